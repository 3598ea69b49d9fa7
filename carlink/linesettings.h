#pragma once

class QSerialPort;

// The car's serial line: 9600 bit/s, 8 data bits, no parity, one stop bit,
// no flow control. DTR can only be set on an open port, so the car link drops
// it after every open.
void applyCarLineSettings(QSerialPort &port);
