#pragma once

#include <vector>

#include <termios.h>

// The terminal settings that the program sets on a device (tcsetattr),
// recorded as it makes them and passed on unchanged. A pseudo-terminal keeps
// neither parity nor a character size other than eight bits (the kernel
// clears PARENB and sets CS8 on every change), so only this record tells what
// the program set there. A test that links this library ahead of the C
// library gets its tcsetattr.

// The settings set with success on `descriptor`, in order.
std::vector<termios> lineSettingsSet(int descriptor);
void forgetLineSettings();
