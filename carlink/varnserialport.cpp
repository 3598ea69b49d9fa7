#include "varnserialport.h"

#include "replyscan.h"
#include "userdialogs.h"

#include <QSocketNotifier>

namespace {

using RegisterMember = std::uint8_t VarnSerialPort::*;
constexpr RegisterMember registerMembers[RegisterCount] = {
    &VarnSerialPort::byte01, &VarnSerialPort::byte02, &VarnSerialPort::byte03,
    &VarnSerialPort::byte04, &VarnSerialPort::byte05, &VarnSerialPort::byte06,
    &VarnSerialPort::byte07, &VarnSerialPort::byte08, &VarnSerialPort::byte09,
    &VarnSerialPort::byte10, &VarnSerialPort::byte11, &VarnSerialPort::byte12,
    &VarnSerialPort::byte13, &VarnSerialPort::byte14, &VarnSerialPort::byte15,
    &VarnSerialPort::byte16, &VarnSerialPort::byte17, &VarnSerialPort::byte18,
};

constexpr char readRequest = char(0xC5);
const QString readMode = QStringLiteral("read");
const QString writeMode = QStringLiteral("write");

} // namespace

VarnSerialPort::VarnSerialPort(QObject *parent)
    : QSerialPort(parent)
{
    connect(this, &QIODevice::readyRead, this, &VarnSerialPort::Event_DataAvailable);
    connect(this, &QSerialPort::errorOccurred, this, &VarnSerialPort::closeOnLostDevice);

    if (prepareDB())
        openDB();
    else
        createDB();
    setRegisters(startUpCarType().defaults);
    carType = startUpCarType().typeName();
}

std::uint8_t &VarnSerialPort::registerAt(int number)
{
    return this->*registerMembers[number - 1];
}

std::uint8_t VarnSerialPort::registerAt(int number) const
{
    return this->*registerMembers[number - 1];
}

RegisterBlock VarnSerialPort::registers() const
{
    RegisterBlock values{};
    for (int number = 1; number <= RegisterCount; ++number)
        values[number - 1] = registerAt(number);
    return values;
}

void VarnSerialPort::setRegisters(const RegisterBlock &values)
{
    for (int number = 1; number <= RegisterCount; ++number)
        registerAt(number) = values[number - 1];
}

bool VarnSerialPort::open(OpenMode openMode)
{
    if (isOpen())
        return true;
    if (!QSerialPort::open(openMode))
        return false;
    watchForHangUp();
    // Devices without modem lines (a pseudo-terminal) refuse this; the port
    // still works. A device lost in this instant has closed it again.
    setDataTerminalReady(false);
    return isOpen();
}

void VarnSerialPort::close()
{
    // Its descriptor's number soon belongs to another file. The watch itself
    // may be the caller, still emitting, so it goes once that is over.
    if (hangUpWatch) {
        hangUpWatch->setEnabled(false);
        hangUpWatch->deleteLater();
        hangUpWatch = nullptr;
    }
    QSerialPort::close();
}

void VarnSerialPort::watchForHangUp()
{
    // A terminal that has hung up (an adapter pulled out, the far end of a
    // pseudo-terminal closed) reads nothing and polls ready for ever. Qt 6.4
    // reports that as ReadError; from Qt 6.6.1 on the port reports nothing
    // and would keep the event loop busy. A terminal reports an exceptional
    // condition (POLLHUP, POLLERR) only once it has gone.
    hangUpWatch = new QSocketNotifier(handle(), QSocketNotifier::Exception, this);
    connect(hangUpWatch, &QSocketNotifier::activated, this, &VarnSerialPort::close);
}

void VarnSerialPort::closeOnLostDevice(QSerialPort::SerialPortError error)
{
    // A lost device makes the port report errors in a tight loop; the next
    // Read or Write opens it again.
    const bool deviceLost = error == ReadError || error == WriteError || error == ResourceError;
    if (deviceLost && isOpen())
        close();
}

void VarnSerialPort::setCarType(const QString &typeName)
{
    if (const CarType *type = findCarType(typeName)) {
        carType = typeName;
        for (int number = 15; number <= 17; ++number)
            registerAt(number) = type->defaults[number - 1];
    } else {
        UserDialogs::current().showMessage(QStringLiteral("Error setting Car Type"));
    }
    emit valuesChanged();
}

void VarnSerialPort::setDefaultValues()
{
    const CarType *type = findCarType(carType);
    if (!type) {
        UserDialogs::current().showMessage(QStringLiteral("Error invalid car type"));
        return;
    }
    setRegisters(type->defaults);
    emit valuesChanged();
}

void VarnSerialPort::calculateChecksum()
{
    unsigned sum = 0;
    for (int number = 2; number <= 17; ++number)
        sum = (sum + registerAt(number)) % 256;
    byte18 = static_cast<std::uint8_t>(sum);
}

bool VarnSerialPort::reOpenPort()
{
    close();
    if (!open(QIODevice::ReadWrite)) {
        UserDialogs::current().showMessage(QStringLiteral("Error opening defined com port"));
        return false;
    }
    return true;
}

void VarnSerialPort::readCar()
{
    if (!reOpenPort())
        return;
    mode = readMode;
    // Remains of an earlier reply, whether still in the buffer or already
    // received at the port, must not be taken for the start of this one.
    buffer.clear();
    clear(QSerialPort::Input);
    write(QByteArray(1, readRequest));
}

void VarnSerialPort::writeCar()
{
    if (!reOpenPort())
        return;
    mode = writeMode;
    calculateChecksum();
    const RegisterBlock block = registers();
    write(reinterpret_cast<const char *>(block.data()), qint64(block.size()));
}

void VarnSerialPort::resetCar()
{
    setDefaultValues();
    writeCar();
}

void VarnSerialPort::Event_DataAvailable()
{
    takeReceived(readAll());
}

void VarnSerialPort::takeReceived(const QByteArray &bytes)
{
    buffer += bytes;
    if (mode != readMode) {
        buffer.clear();
        return;
    }
    const std::optional<ReplyRegisters> reply = takeReply(buffer);
    if (!reply)
        return;
    for (std::size_t i = 0; i < reply->size(); ++i)
        registerAt(3 + int(i)) = (*reply)[i];
    emit valuesChanged();
}
