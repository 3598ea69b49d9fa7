// The profile operations on a table of 10,000 profiles, each beside the same
// statements issued straight through the SQLite C API on the same file. The
// reads also run through QSqlQuery alone: what the Qt driver costs by itself.
#include "appfolder.h"
#include "userdialogs.h"
#include "varnserialport.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int storedProfiles = 10000;

class SilentDialogs final : public UserDialogs
{
public:
    void showMessage(const QString &) override {}
    bool askYesNo(const QString &) override { return false; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
};

// One statement of the C API side, prepared once like the car link's own.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *operator*() const { return statement; }

private:
    sqlite3_stmt *statement = nullptr;
};

void check(int result, int expected)
{
    if (result != expected)
        qFatal("SQLite: %s", sqlite3_errstr(result));
}

void bindText(sqlite3_stmt *statement, int index, const QByteArray &text)
{
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
}

QString profileName(int number)
{
    return QStringLiteral("profile-%1").arg(number, 5, 10, QLatin1Char('0'));
}

// The car link and a C API connection on one database of `storedProfiles`
// rows. Messages go nowhere: nothing may wait for a user.
class Store
{
public:
    Store()
    {
        UserDialogs::install(&dialogs);
        AppFolder::setOverride(folder.path());
        car = std::make_unique<VarnSerialPort>();
        const QByteArray file = AppFolder::filePath(QStringLiteral("tbvarndb")).toUtf8();
        check(sqlite3_open(file.constData(), &db), SQLITE_OK);
        list = std::make_unique<Statement>(db, "SELECT name FROM carprofiles");
        lookup = std::make_unique<Statement>(db, "SELECT * FROM carprofiles WHERE name = ?");
        remove = std::make_unique<Statement>(db, "DELETE FROM carprofiles WHERE name = ?");
        insert = std::make_unique<Statement>(
            db, "INSERT INTO carprofiles (name, cartype, byte01, byte02, byte03, byte04, byte05, byte06, "
                "byte07, byte08, byte09, byte10, byte11, byte12, byte13, byte14, byte15, byte16, byte17, "
                "byte18) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int number = 0; number < storedProfiles; ++number)
            names << profileName(number);
        sqlExec("BEGIN");
        for (const QString &name : names)
            insertRow(name.toUtf8());
        sqlExec("COMMIT");
    }

    ~Store()
    {
        list.reset();
        lookup.reset();
        remove.reset();
        insert.reset();
        sqlite3_close(db);
        car.reset();
        UserDialogs::install(nullptr);
    }

    void sqlExec(const char *sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    QStringList listNames()
    {
        QStringList result;
        while (sqlite3_step(**list) == SQLITE_ROW) {
            result << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(**list, 0)),
                                        sqlite3_column_bytes(**list, 0));
        }
        sqlite3_reset(**list);
        return result;
    }

    // The whole row by column name, as the car link reads it; false when no
    // row has the name.
    bool loadRow(const QByteArray &name, ProfileValues &values)
    {
        sqlite3_stmt *statement = **lookup;
        bindText(statement, 1, name);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        if (found) {
            const int columns = sqlite3_column_count(statement);
            for (int column = 0; column < columns; ++column) {
                const char *columnName = sqlite3_column_name(statement, column);
                if (qstrcmp(columnName, "cartype") == 0) {
                    values.carType = QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
                } else if (qstrncmp(columnName, "byte", 4) == 0) {
                    const int number = QByteArray(columnName + 4).toInt();
                    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
                    if (number >= 1 && number <= RegisterCount && value >= 0 && value <= 255)
                        values.registers[number - 1] = std::uint8_t(value);
                }
            }
        }
        sqlite3_reset(statement);
        return found;
    }

    void insertRow(const QByteArray &name)
    {
        sqlite3_stmt *statement = **insert;
        bindText(statement, 1, name);
        bindText(statement, 2, carType);
        for (int number = 1; number <= RegisterCount; ++number)
            sqlite3_bind_int(statement, 2 + number, car->registerAt(number));
        check(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_reset(statement);
    }

    void deleteRow(const QByteArray &name)
    {
        bindText(**remove, 1, name);
        check(sqlite3_step(**remove), SQLITE_DONE);
        sqlite3_reset(**remove);
    }

    QTemporaryDir folder;
    SilentDialogs dialogs;
    std::unique_ptr<VarnSerialPort> car;
    sqlite3 *db = nullptr;
    std::unique_ptr<Statement> list;
    std::unique_ptr<Statement> lookup;
    std::unique_ptr<Statement> remove;
    std::unique_ptr<Statement> insert;
    QStringList names;
    const QByteArray carType = "ZT-40";
};

Store *store = nullptr;

void List_CarLink(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(store->car->listProfiles());
}

void List_SqliteC(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(store->listNames());
}

void List_QtSql(benchmark::State &state)
{
    QSqlQuery query(store->car->tbvarndb);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT name FROM carprofiles"));
    for (auto _ : state) {
        QStringList names;
        query.exec();
        while (query.next())
            names << query.value(0).toString();
        query.finish();
        benchmark::DoNotOptimize(names);
    }
}

void Load_CarLink(benchmark::State &state)
{
    int number = 0;
    for (auto _ : state)
        store->car->loadProfile(store->names[number++ % storedProfiles]);
}

void Load_SqliteC(benchmark::State &state)
{
    ProfileValues values;
    int number = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->loadRow(store->names[number++ % storedProfiles].toUtf8(), values));
    }
}

void Load_QtSql(benchmark::State &state)
{
    QSqlQuery query(store->car->tbvarndb);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM carprofiles WHERE name = ?"));
    int number = 0;
    for (auto _ : state) {
        query.bindValue(0, store->names[number++ % storedProfiles]);
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.record());
        query.finish();
    }
}

void Save_CarLink(benchmark::State &state)
{
    int number = 0;
    for (auto _ : state)
        store->car->saveProfile(store->names[number++ % storedProfiles]);
}

void Save_SqliteC(benchmark::State &state)
{
    ProfileValues values;
    int number = 0;
    for (auto _ : state) {
        const QByteArray name = store->names[number++ % storedProfiles].toUtf8();
        store->sqlExec("BEGIN");
        store->loadRow(name, values);
        store->deleteRow(name);
        store->insertRow(name);
        store->sqlExec("COMMIT");
    }
}

// New names, removed again after the run so the table keeps its size.
void Create_CarLink(benchmark::State &state)
{
    int number = storedProfiles;
    for (auto _ : state)
        store->car->createProfile(profileName(number++));
    store->sqlExec("DELETE FROM carprofiles WHERE name >= 'profile-10000'");
}

void Create_SqliteC(benchmark::State &state)
{
    int number = storedProfiles;
    for (auto _ : state) {
        const QByteArray name = profileName(number++).toUtf8();
        store->sqlExec("BEGIN");
        store->insertRow(name);
        store->sqlExec("COMMIT");
    }
    store->sqlExec("DELETE FROM carprofiles WHERE name >= 'profile-10000'");
}

// Each round deletes a row stored for it outside the timing.
void Delete_CarLink(benchmark::State &state)
{
    const QString name = profileName(storedProfiles);
    for (auto _ : state) {
        state.PauseTiming();
        store->insertRow(name.toUtf8());
        state.ResumeTiming();
        store->car->deleteProfile(name);
    }
}

void Delete_SqliteC(benchmark::State &state)
{
    const QByteArray name = profileName(storedProfiles).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        store->insertRow(name);
        state.ResumeTiming();
        store->sqlExec("BEGIN");
        store->deleteRow(name);
        store->sqlExec("COMMIT");
    }
}

} // namespace

BENCHMARK(List_CarLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(List_SqliteC)->Unit(benchmark::kMicrosecond);
BENCHMARK(List_QtSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_CarLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_SqliteC)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_QtSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_CarLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_SqliteC)->Unit(benchmark::kMicrosecond);
BENCHMARK(Create_CarLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(Create_SqliteC)->Unit(benchmark::kMicrosecond);
BENCHMARK(Delete_CarLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(Delete_SqliteC)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Store profiles;
    store = &profiles;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
