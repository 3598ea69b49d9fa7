#pragma once

#include <QList>
#include <QString>

#include <functional>

// One serial port of the computer: the name the port pop-up shows and the
// device the car link opens for it.
struct SerialPortEntry
{
    QString displayName;
    QString systemLocation;
};

// The computer's serial ports, in the system's order.
QList<SerialPortEntry> listSerialPorts();

// Tests list their emulated ports through this; an empty function goes back
// to the system's list.
using SerialPortLister = std::function<QList<SerialPortEntry>()>;
void setSerialPortLister(SerialPortLister lister);
