#include "varnserialport.h"

// Profile exchange files: filled in with the profile store.

void VarnSerialPort::exportProfile(const QString &) {}

bool VarnSerialPort::importProfile()
{
    return false;
}
