/*
 * Lists ports from an installed lister when one is set, otherwise from Qt's available ports as a
 * name and a system location.
 */
#include "serialportlist.h"

#include <QSerialPortInfo>

namespace {
SerialPortLister installedLister;
}

QList<SerialPortEntry> listSerialPorts()
{
    if (installedLister)
        return installedLister();
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation()});
    return ports;
}

void setSerialPortLister(SerialPortLister lister)
{
    installedLister = std::move(lister);
}
