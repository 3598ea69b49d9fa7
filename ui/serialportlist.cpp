#include "serialportlist.h"

// Filled in with the car buttons.

QList<SerialPortEntry> listSerialPorts()
{
    return {};
}

void setSerialPortLister(SerialPortLister) {}
