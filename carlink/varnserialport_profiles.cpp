#include "varnserialport.h"

#include "appfolder.h"
#include "userdialogs.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString createTableStatement = QStringLiteral(
    "CREATE TABLE carprofiles (id INTEGER PRIMARY KEY, name VARCHAR, cartype VARCHAR, byte01 INTEGER, "
    "byte02 INTEGER, byte03 INTEGER, byte04 INTEGER, byte05 INTEGER, byte06 INTEGER, byte07 INTEGER, "
    "byte08 INTEGER, byte09 INTEGER, byte10 INTEGER, byte11 INTEGER, byte12 INTEGER, byte13 INTEGER, "
    "byte14 INTEGER, byte15 INTEGER, byte16 INTEGER, byte17 INTEGER, byte18 INTEGER, UNIQUE(name))");

// Every car-link object has a connection of its own.
int connectionsMade = 0;

void showMessage(const QString &text)
{
    UserDialogs::current().showMessage(text);
}

// The database's own words, or the driver's where the database gave none.
QString errorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

} // namespace

VarnSerialPort::~VarnSerialPort()
{
    // The connection can be released only once nothing uses it any more.
    const QString connection = tbvarndb.connectionName();
    profiles.reset();
    tbvarndb = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

bool VarnSerialPort::prepareDB()
{
    tbvarndb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                         QStringLiteral("tbvarndb-%1").arg(++connectionsMade));
    const QString file = AppFolder::filePath(QStringLiteral("tbvarndb"));
    tbvarndb.setDatabaseName(file);
    profiles.emplace(tbvarndb);
    return QFileInfo::exists(file);
}

void VarnSerialPort::createDB()
{
    // Opening would create the file as well, but its failures would then be
    // indistinguishable from those of connecting.
    QFile file(tbvarndb.databaseName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        showMessage(QStringLiteral("Failed to create database file"));
        return;
    }
    file.close();
    if (!tbvarndb.open()) {
        showMessage(QStringLiteral("Failed to connect to new database file"));
        return;
    }
    tbvarndb.transaction();
    QSqlQuery create(tbvarndb);
    if (create.exec(createTableStatement)) {
        tbvarndb.commit();
    } else {
        showMessage(QStringLiteral("Database Error (carprofiles):") + errorText(create.lastError()));
        tbvarndb.rollback();
    }
}

ProfileValues VarnSerialPort::liveValues() const
{
    return {carType, registers()};
}

void VarnSerialPort::takeValues(const ProfileValues &values)
{
    carType = values.carType;
    setRegisters(values.registers);
}

bool VarnSerialPort::finishChange(bool succeeded)
{
    if (succeeded)
        tbvarndb.commit();
    else
        tbvarndb.rollback();
    return succeeded;
}

bool VarnSerialPort::insertProfile(const QString &profileName, const ProfileValues &values)
{
    if (profiles->insert(profileName, values))
        return true;
    showMessage(QStringLiteral("Error creating profile, ") + errorText(profiles->lastError()));
    return false;
}

bool VarnSerialPort::removeProfile(const QString &profileName)
{
    if (profiles->remove(profileName))
        return true;
    showMessage(QStringLiteral("Error deleting profile"));
    return false;
}

bool VarnSerialPort::replaceProfile(const QString &profileName, const ProfileValues &values)
{
    tbvarndb.transaction();
    // A failed lookup leaves the row alone; the insertion then tells why.
    if (profiles->lookUp(profileName))
        removeProfile(profileName);
    // The old row goes only if the new one is stored.
    return finishChange(insertProfile(profileName, values));
}

bool VarnSerialPort::createProfile(const QString &profileName)
{
    if (profileName.isEmpty())
        return false;
    tbvarndb.transaction();
    return finishChange(insertProfile(profileName, liveValues()));
}

void VarnSerialPort::deleteProfile(const QString &profileName)
{
    if (profileName.isEmpty()) {
        showMessage(QStringLiteral("Please select a profile to delete"));
        return;
    }
    tbvarndb.transaction();
    finishChange(removeProfile(profileName));
}

QStringList VarnSerialPort::listProfiles()
{
    return profiles->names();
}

void VarnSerialPort::loadProfile(const QString &profileName)
{
    const std::optional<QSqlRecord> row = profiles->lookUp(profileName);
    if (!row)
        return;
    if (!row->isEmpty()) {
        const QString storedType = row->value(ProfileColumns::carType).toString();
        if (!storedType.isEmpty())
            carType = storedType;
        // A value outside 0 to 255 (a row written by something else) leaves
        // its register alone.
        for (int number = 1; number <= RegisterCount; ++number) {
            const QString column = ProfileColumns::registers()[number - 1];
            if (const auto value = ProfileColumns::registerValue(row->value(column).toString()))
                registerAt(number) = *value;
        }
    }
    emit valuesChanged();
}

void VarnSerialPort::saveProfile(const QString &profileName)
{
    if (profileName.isEmpty()) {
        showMessage(QStringLiteral("Please select a profile to modify"));
        return;
    }
    replaceProfile(profileName, liveValues());
}
