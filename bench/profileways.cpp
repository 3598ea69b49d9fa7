#include "profileways.h"

#include "varnserialport.h"

#include <QSqlError>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

// Run by every constructor below on its own connection, and also printed in the results title.
const char *const synchronousPragma = "PRAGMA synchronous = OFF";

namespace {

// Executes a statement that has no parameters. The query is dropped at once, so none of its rows
// are ever read.
void runOn(const QSqlDatabase &database, const char *statement)
{
    QSqlQuery query(database);
    if (!query.exec(QString::fromLatin1(statement)))
        qFatal("QtSql: %s", qPrintable(query.lastError().text()));
}

} // namespace

// Reads the start-up type twice: once for its name, once for its eighteen defaults.
ProfileValues startValues()
{
    return {startUpCarType().typeName(), startUpCarType().defaults};
}

CarLinkWay::CarLinkWay(VarnSerialPort &car)
    : car(car)
{
    runOn(car.tbvarndb, synchronousPragma);
}

void CarLinkWay::list()
{
    // DoNotOptimize marks the returned list as used, so the listing cannot be optimised away.
    benchmark::DoNotOptimize(car.listProfiles());
}

void CarLinkWay::load(const QString &name)
{
    car.loadProfile(name);
}

void CarLinkWay::save(const QString &name)
{
    car.saveProfile(name);
}

void CarLinkWay::create(const QString &name)
{
    car.createProfile(name);
}

void CarLinkWay::remove(const QString &name)
{
    car.deleteProfile(name);
}

// QtSqlWay and SqliteWay each prepare their own copies of these. The insert's twenty placeholders
// are the name, the car type and the RegisterCount registers.
const char *const StatementWay::listStatement = "SELECT name FROM carprofiles";
const char *const StatementWay::lookupStatement = "SELECT * FROM carprofiles WHERE name = ?";
const char *const StatementWay::deleteStatement = "DELETE FROM carprofiles WHERE name = ?";
const char *const StatementWay::insertStatement =
    "INSERT INTO carprofiles (name, cartype, byte01, byte02, byte03, byte04, byte05, byte06, "
    "byte07, byte08, byte09, byte10, byte11, byte12, byte13, byte14, byte15, byte16, byte17, "
    "byte18) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The columns of a looked-up row: id, name, cartype, then the registers.
constexpr int carTypeColumn = 2;
// For example, register index 5 is read from column 8.
constexpr int firstRegisterColumn = 3;

void StatementWay::list()
{
    benchmark::DoNotOptimize(names());
}

void StatementWay::load(const QString &name)
{
    // values is filled only on a hit. Handing both it and the found flag to DoNotOptimize keeps
    // the column reads from being dropped.
    ProfileValues values;
    benchmark::DoNotOptimize(lookUp(name, values));
    benchmark::DoNotOptimize(values);
}

void StatementWay::save(const QString &name)
{
    ProfileValues stored;
    begin();
    // The lookup only decides whether a delete is needed; the row it reads is never used.
    if (lookUp(name, stored))
        removeRow(name);
    // The row is always inserted with the fixed start values, so saving under a name that has no
    // row creates one.
    insertRow(name, liveValues);
    commit();
}

void StatementWay::create(const QString &name)
{
    begin();
    insertRow(name, liveValues);
    commit();
}

void StatementWay::remove(const QString &name)
{
    begin();
    removeRow(name);
    commit();
}

QtSqlWay::Connection::Connection(const QString &file)
    : database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain QtSql")))
{
    database.setDatabaseName(file);
    if (!database.open())
        qFatal("QtSql: %s", qPrintable(database.lastError().text()));
    runOn(database, synchronousPragma);
}

QtSqlWay::Connection::~Connection()
{
    const QString name = database.connectionName();
    // The member's handle is dropped first; otherwise Qt would still see the connection as in use
    // when it is removed.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

// Members are initialised in declaration order, so the connection is open before prepared() uses
// it for the four queries.
QtSqlWay::QtSqlWay(const QString &file)
    : connection(file)
    , listQuery(prepared(listStatement))
    , lookupQuery(prepared(lookupStatement))
    , deleteQuery(prepared(deleteStatement))
    , insertQuery(prepared(insertStatement))
{
}

QSqlQuery QtSqlWay::prepared(const char *statement)
{
    QSqlQuery query(connection.database);
    // Forward-only lets the driver step through rows without keeping them for moving back.
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromLatin1(statement)))
        qFatal("QtSql: %s", qPrintable(query.lastError().text()));
    return query;
}

void QtSqlWay::run(QSqlQuery &query)
{
    if (!query.exec())
        qFatal("QtSql: %s", qPrintable(query.lastError().text()));
}

void QtSqlWay::begin()
{
    if (!connection.database.transaction())
        qFatal("QtSql: %s", qPrintable(connection.database.lastError().text()));
}

void QtSqlWay::commit()
{
    if (!connection.database.commit())
        qFatal("QtSql: %s", qPrintable(connection.database.lastError().text()));
}

QStringList QtSqlWay::names()
{
    QStringList names;
    run(listQuery);
    while (listQuery.next())
        names << listQuery.value(0).toString();
    // finish tells the driver no more rows will be fetched, so no read stays active before the
    // next exec or commit.
    listQuery.finish();
    return names;
}

bool QtSqlWay::lookUp(const QString &name, ProfileValues &values)
{
    // The name is rebound on every call, because each round passes a different name.
    lookupQuery.bindValue(0, name);
    run(lookupQuery);
    const bool found = lookupQuery.next();
    if (found) {
        values.carType = lookupQuery.value(carTypeColumn).toString();
        // Each register column is read as an int and narrowed to a byte; column 3 fills
        // registers[0].
        for (int index = 0; index < RegisterCount; ++index)
            values.registers[index] = std::uint8_t(lookupQuery.value(firstRegisterColumn + index).toInt());
    }
    lookupQuery.finish();
    return found;
}

void QtSqlWay::removeRow(const QString &name)
{
    deleteQuery.bindValue(0, name);
    run(deleteQuery);
    deleteQuery.finish();
}

void QtSqlWay::insertRow(const QString &name, const ProfileValues &values)
{
    insertQuery.bindValue(0, name);
    insertQuery.bindValue(1, values.carType);
    // Register 0 goes to placeholder 2 and register 17 to placeholder 19.
    for (int index = 0; index < RegisterCount; ++index)
        insertQuery.bindValue(2 + index, int(values.registers[index]));
    run(insertQuery);
    insertQuery.finish();
}

SqliteWay::SqliteWay(const QString &file)
{
    // sqlite3_open usually sets db even when it fails, which lets check report its message.
    check(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    execute(synchronousPragma);
    listQuery = prepared(listStatement);
    lookupQuery = prepared(lookupStatement);
    deleteQuery = prepared(deleteStatement);
    insertQuery = prepared(insertStatement);
}

SqliteWay::~SqliteWay()
{
    // Statements are finalised before the close, because sqlite3_close refuses a connection that
    // still has unfinalised statements.
    for (sqlite3_stmt *statement : {listQuery, lookupQuery, deleteQuery, insertQuery})
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

sqlite3_stmt *SqliteWay::prepared(const char *statement)
{
    sqlite3_stmt *query = nullptr;
    check(sqlite3_prepare_v2(db, statement, -1, &query, nullptr), SQLITE_OK);
    return query;
}

// The caller names the code it expects: SQLITE_OK for prepare and exec, SQLITE_DONE after a step
// that returns no row.
void SqliteWay::check(int result, int expected)
{
    if (result != expected)
        qFatal("SQLite: %s", sqlite3_errmsg(db));
}

void SqliteWay::bindName(sqlite3_stmt *statement, const QByteArray &name)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes. The caller's QByteArray is a temporary that is
    // gone before the statement is stepped.
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
}

void SqliteWay::runToEnd(sqlite3_stmt *statement)
{
    check(sqlite3_step(statement), SQLITE_DONE);
    // Reset lets the statement run again. The old bindings stay, but the next call overwrites
    // them.
    sqlite3_reset(statement);
}

void SqliteWay::execute(const char *sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
}

void SqliteWay::begin()
{
    execute("BEGIN");
}

void SqliteWay::commit()
{
    execute("COMMIT");
}

QStringList SqliteWay::names()
{
    QStringList names;
    int result;
    while ((result = sqlite3_step(listQuery)) == SQLITE_ROW) {
        // sqlite3_column_text is called before sqlite3_column_bytes, so the count is the length of
        // the UTF-8 text just returned.
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(listQuery, 0)),
                                   sqlite3_column_bytes(listQuery, 0));
    }
    // Stepping stops at the first result other than a row; only SQLITE_DONE counts as a clean end.
    check(result, SQLITE_DONE);
    sqlite3_reset(listQuery);
    return names;
}

bool SqliteWay::lookUp(const QString &name, ProfileValues &values)
{
    bindName(lookupQuery, name.toUtf8());
    const int result = sqlite3_step(lookupQuery);
    // An unknown name gives SQLITE_DONE on the first step and leaves values untouched; any other
    // code is fatal.
    const bool found = result == SQLITE_ROW;
    if (found) {
        values.carType = QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(lookupQuery, carTypeColumn)),
            sqlite3_column_bytes(lookupQuery, carTypeColumn));
        for (int index = 0; index < RegisterCount; ++index)
            values.registers[index] = std::uint8_t(sqlite3_column_int(lookupQuery, firstRegisterColumn + index));
    } else {
        check(result, SQLITE_DONE);
    }
    // The statement is reset even after a hit, because only the first row is read and the result
    // would otherwise stay open.
    sqlite3_reset(lookupQuery);
    return found;
}

void SqliteWay::removeRow(const QString &name)
{
    bindName(deleteQuery, name.toUtf8());
    runToEnd(deleteQuery);
}

void SqliteWay::insertRow(const QString &name, const ProfileValues &values)
{
    bindName(insertQuery, name.toUtf8());
    const QByteArray carType = values.carType.toUtf8();
    // SQLite numbers parameters from 1: the car type goes to 2 and the registers to 3 through 20.
    sqlite3_bind_text(insertQuery, 2, carType.constData(), int(carType.size()), SQLITE_TRANSIENT);
    for (int index = 0; index < RegisterCount; ++index)
        sqlite3_bind_int(insertQuery, 3 + index, values.registers[index]);
    runToEnd(insertQuery);
}
