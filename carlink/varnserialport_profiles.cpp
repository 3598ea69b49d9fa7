/*
 * Keeps named car profiles in an SQLite file and moves values between the live car type and
 * registers and the stored rows. prepareDB gives each object its own connection name and sets up
 * `profiles` on it, so it must run before any method that reaches the table; createDB or openDB
 * then opens the connection. Every change runs in a transaction that finishChange ends.
 * insertProfile and removeProfile only report a failure, so replaceProfile can delete and insert
 * as one change that is kept or rolled back whole. Failures reach the user as messages.
 */
#include "varnserialport.h"

#include "appfolder.h"
#include "databasecreation.h"
#include "userdialogs.h"

#include <QFileInfo>
#include <QSqlField>

namespace {

// UNIQUE(name) allows one row per name, so inserting under a stored name fails; this is why
// replaceProfile removes the old row inside the same transaction before inserting.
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

// The connection name is taken first because resetting the handle loses it. removeDatabase comes
// only after both `profiles` and tbvarndb have let go of the connection.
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
    // The pre-increment gives the names tbvarndb-1, tbvarndb-2 and so on, so a second object's
    // addDatabase does not replace the first object's connection.
    tbvarndb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                         QStringLiteral("tbvarndb-%1").arg(++connectionsMade));
    const QString file = AppFolder::filePath(AppFolder::databaseName);
    tbvarndb.setDatabaseName(file);
    profiles.emplace(tbvarndb);
    // The connection is not opened here; the result only tells whether the database file was
    // already there.
    return QFileInfo::exists(file);
}

void VarnSerialPort::createDB()
{
    const DatabaseCreation creation = createDatabaseFile(tbvarndb.databaseName(), createTableStatement);
    // A file found in place is opened as an existing one through openDB. The other failure
    // outcomes each show their own message and leave the connection closed.
    switch (creation.outcome) {
    case DatabaseCreation::Created:
        if (!tbvarndb.open())
            showMessage(QStringLiteral("Failed to connect to new database file"));
        break;
    case DatabaseCreation::FoundInPlace:
        openDB();
        break;
    case DatabaseCreation::FileNotCreated:
        showMessage(creation.reason.isEmpty()
                        ? QStringLiteral("Failed to create database file")
                        : QStringLiteral("Failed to create database file: ") + creation.reason);
        break;
    case DatabaseCreation::NotConnected:
        showMessage(QStringLiteral("Failed to connect to new database file"));
        break;
    case DatabaseCreation::TableNotCreated:
        showMessage(QStringLiteral("Database Error (carprofiles):") + errorText(creation.error));
        break;
    }
}

void VarnSerialPort::openDB()
{
    removeSecondName(tbvarndb.databaseName());
    if (!tbvarndb.open())
        showMessage(QStringLiteral("Database connection failed"));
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

void VarnSerialPort::reportFailure(Change change, const QSqlError &error)
{
    if (change == Change::Creation)
        showMessage(QStringLiteral("Error creating profile, ") + errorText(error));
    else
        showMessage(QStringLiteral("Error deleting profile"));
}

// Take two cases. If an insert fails, succeeded is false: insertProfile has already reported it,
// so this only rolls back. If the statements succeed but the commit fails, the commit error is
// reported as `change`, then rolled back, and false is returned.
bool VarnSerialPort::finishChange(bool succeeded, Change change)
{
    // A full disk may first show here: the statements write to memory.
    if (succeeded && tbvarndb.commit())
        return true;
    if (succeeded)
        reportFailure(change, tbvarndb.lastError());
    tbvarndb.rollback();
    return false;
}

bool VarnSerialPort::insertProfile(const QString &profileName, const ProfileValues &values)
{
    const bool inserted = profiles->insert(profileName, values);
    if (!inserted)
        reportFailure(Change::Creation, profiles->lastError());
    return inserted;
}

bool VarnSerialPort::removeProfile(const QString &profileName)
{
    const bool removed = profiles->remove(profileName);
    if (!removed)
        reportFailure(Change::Deletion, profiles->lastError());
    return removed;
}

bool VarnSerialPort::replaceProfile(const QString &profileName, const ProfileValues &values)
{
    // The lookup's result is not checked for an empty record, so removal is tried whenever the
    // lookup itself works. Its own result is not used; only the insertion decides whether the
    // change is kept.
    tbvarndb.transaction();
    // A failed lookup leaves the row alone; the insertion then tells why.
    if (profiles->lookUp(profileName))
        removeProfile(profileName);
    // The old row goes only if the new one is stored.
    return finishChange(insertProfile(profileName, values), Change::Creation);
}

bool VarnSerialPort::createProfile(const QString &profileName)
{
    // An empty name returns false with no message, unlike delete and save, which ask for a
    // selection.
    if (profileName.isEmpty())
        return false;
    tbvarndb.transaction();
    return finishChange(insertProfile(profileName, liveValues()), Change::Creation);
}

void VarnSerialPort::deleteProfile(const QString &profileName)
{
    if (profileName.isEmpty()) {
        showMessage(QStringLiteral("Please select a profile to delete"));
        return;
    }
    tbvarndb.transaction();
    finishChange(removeProfile(profileName), Change::Deletion);
}

QStringList VarnSerialPort::listProfiles()
{
    return profiles->names();
}

void VarnSerialPort::loadProfile(const QString &profileName)
{
    // A failed lookup returns early, so valuesChanged is not emitted.
    const std::optional<QSqlRecord> row = profiles->lookUp(profileName);
    if (!row)
        return;
    // No row gives an empty record: nothing changes.
    for (int index = 0; index < row->count(); ++index) {
        const QSqlField field = row->field(index);
        // The column name is matched without regard to letter case. An empty car type in the row
        // leaves the current one as it is.
        if (field.name().compare(ProfileColumns::carType, Qt::CaseInsensitive) == 0) {
            const QString text = field.value().toString();
            if (!text.isEmpty())
                carType = text;
        } else if (const int number = ProfileColumns::registerNumber(field.name())) {
            // A value outside 0 to 255 (a row written by something else)
            // leaves its register alone.
            if (const auto value = ProfileColumns::registerValue(field.value()))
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
