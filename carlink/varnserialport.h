#pragma once

#include "cartypes.h"
#include "profilerecord.h"
#include "profiletable.h"

#include <QByteArray>
#include <QSerialPort>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QSocketNotifier;

// The car at the other end of the serial adapter: its eighteen one-byte
// registers and car type, the serial protocol that reads and writes them,
// and the named profiles kept in the profile database and exchange files.
class VarnSerialPort : public QSerialPort
{
    Q_OBJECT

public:
    explicit VarnSerialPort(QObject *parent = nullptr);
    ~VarnSerialPort() override;

    // The register block, written directly by the window's pages: no event,
    // no checksum, nothing sent to the car.
    std::uint8_t byte01 = 0;
    std::uint8_t byte02 = 0;
    std::uint8_t byte03 = 0;
    std::uint8_t byte04 = 0;
    std::uint8_t byte05 = 0;
    std::uint8_t byte06 = 0;
    std::uint8_t byte07 = 0;
    std::uint8_t byte08 = 0;
    std::uint8_t byte09 = 0;
    std::uint8_t byte10 = 0;
    std::uint8_t byte11 = 0;
    std::uint8_t byte12 = 0;
    std::uint8_t byte13 = 0;
    std::uint8_t byte14 = 0;
    std::uint8_t byte15 = 0;
    std::uint8_t byte16 = 0;
    std::uint8_t byte17 = 0;
    std::uint8_t byte18 = 0;
    QString carType;
    QSqlDatabase tbvarndb;

    // Register `number` (1 to 18), for code that walks the block.
    std::uint8_t &registerAt(int number);
    std::uint8_t registerAt(int number) const;
    RegisterBlock registers() const;
    void setRegisters(const RegisterBlock &values);

    // "none", "read" or "write": what happens to bytes from the car.
    const QString &linkMode() const { return mode; }
    // Bytes from the car not yet dealt with.
    const QByteArray &receiveBuffer() const { return buffer; }

    // A port this object already holds open counts as opened (the window
    // opens the remembered port twice at start-up); DTR is dropped after
    // every open.
    bool open(OpenMode openMode) override;
    void close() override;

    void Event_DataAvailable();
    // What Event_DataAvailable does with the bytes it read at the port: one
    // call per data-available event, so the reply rule can also be driven
    // without a device.
    void takeReceived(const QByteArray &bytes);
    void calculateChecksum();
    bool createProfile(const QString &profileName);
    void deleteProfile(const QString &profileName);
    void exportProfile(const QString &profileName);
    bool importProfile();
    QStringList listProfiles();
    void loadProfile(const QString &profileName);
    void readCar();
    void resetCar();
    void saveProfile(const QString &profileName);
    void setCarType(const QString &typeName);
    void setDefaultValues();
    void writeCar();

signals:
    void profileImported(const QString &profileName);
    void valuesChanged();

private:
    void createDB();
    // Connects to a database file that was there already.
    void openDB();
    bool prepareDB();
    bool reOpenPort();
    void closeOnLostDevice(QSerialPort::SerialPortError error);
    void watchForHangUp();

    ProfileValues liveValues() const;
    void takeValues(const ProfileValues &values);
    enum class Change { Creation, Deletion };
    static void reportFailure(Change change, const QSqlError &error);
    // These two report their failure and leave the transaction to the caller,
    // so that a save can delete and insert as one change.
    bool insertProfile(const QString &profileName, const ProfileValues &values);
    bool removeProfile(const QString &profileName);
    // Replaces (or stores) the row of this name as one change; true when the
    // new row was stored.
    bool replaceProfile(const QString &profileName, const ProfileValues &values);
    // Ends the change begun by transaction(): commits it when `succeeded`,
    // else rolls it back. A commit that fails is rolled back as well and
    // reported as a failed `change`. True when the change was kept.
    bool finishChange(bool succeeded, Change change);

    QByteArray buffer;
    QString mode = QStringLiteral("none");
    std::optional<ProfileTable> profiles;
    // Set while the port is open.
    QSocketNotifier *hangUpWatch = nullptr;
};
