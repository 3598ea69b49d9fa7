#pragma once

#include <vector>

// The calls that raise, drop or set a device's modem lines (TIOCMBIS,
// TIOCMBIC, TIOCMSET), recorded as the program makes them and then passed on
// unchanged, or refused while a RefusedModemLineCalls lives. A
// pseudo-terminal has no modem lines and refuses every such call, so only
// this record tells DTR dropped from DTR raised. A test that links this
// library ahead of the C library gets its ioctl.
struct ModemLineCall
{
    int descriptor;
    unsigned long request;
    int lines;
};

std::vector<ModemLineCall> modemLineCalls();
void forgetModemLineCalls();
// Whether DTR stands asserted on `descriptor` after the calls recorded for
// it, taken as asserted before them, as opening a serial device leaves it.
bool dataTerminalReadyAsserted(int descriptor);

// While one lives, each such call is recorded and then fails with `error`
// without reaching the device: EIO, say, as from an adapter pulled out.
class RefusedModemLineCalls
{
public:
    explicit RefusedModemLineCalls(int error);
    ~RefusedModemLineCalls();
    RefusedModemLineCalls(const RefusedModemLineCalls &) = delete;
    RefusedModemLineCalls &operator=(const RefusedModemLineCalls &) = delete;
};
