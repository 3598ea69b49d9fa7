#include "varnserialport.h"

// Profile database: filled in with the profile store.

VarnSerialPort::~VarnSerialPort() = default;

bool VarnSerialPort::prepareDB()
{
    return true;
}

void VarnSerialPort::createDB() {}

bool VarnSerialPort::createProfile(const QString &)
{
    return false;
}

void VarnSerialPort::deleteProfile(const QString &) {}

QStringList VarnSerialPort::listProfiles()
{
    return {};
}

void VarnSerialPort::loadProfile(const QString &) {}

void VarnSerialPort::saveProfile(const QString &) {}
