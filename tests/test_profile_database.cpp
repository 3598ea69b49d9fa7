/*
 * Tests VarnSerialPort's profile store without a window: an SQLite database named tbvarndb,
 * holding one carprofiles table, in an application folder that TempAppFolder points at a temporary
 * directory. Each test sets up that folder, then ScriptedDialogs to record the messages the port
 * shows, then the port, whose constructor opens or creates the database. The tests cover first
 * creation and its failure, unusable files, and create, save, load and delete. They also cover
 * names full of SQL characters, failing inserts and commits, and values written by other programs.
 */
#include "filecontents.h"
#include "filesizelimit.h"
#include "profilerows.h"
#include "registerblocks.h"
#include "scripteddialogs.h"
#include "tempappfolder.h"
#include "varnserialport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// The schema must match the text stored in sqlite_master character for character; UNIQUE(name) is
// what makes a second profile with the same name fail.
const QString createTableStatement = QStringLiteral(
    "CREATE TABLE carprofiles (id INTEGER PRIMARY KEY, name VARCHAR, cartype VARCHAR, byte01 INTEGER, "
    "byte02 INTEGER, byte03 INTEGER, byte04 INTEGER, byte05 INTEGER, byte06 INTEGER, byte07 INTEGER, "
    "byte08 INTEGER, byte09 INTEGER, byte10 INTEGER, byte11 INTEGER, byte12 INTEGER, byte13 INTEGER, "
    "byte14 INTEGER, byte15 INTEGER, byte16 INTEGER, byte17 INTEGER, byte18 INTEGER, UNIQUE(name))");

} // namespace

class ProfileDatabase : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesFileAndTable();
    void existingFileIsUsedUnchanged();
    void failedFirstCreationLeavesNoFile_data();
    void failedFirstCreationLeavesNoFile();
    void unusableDatabase_data();
    void unusableDatabase();
    void createStoresLiveValues();
    void createRefusesStoredAndEmptyNames();
    void namesWithSqlCharacters_data();
    void namesWithSqlCharacters();
    void saveReplacesRowWithNewId();
    void saveKeepsOldRowWhenInsertFails();
    void failedCommitIsReportedAndUndone();
    void emptyNamesAreRefused();
    void loadTakesStoredTextsAndRegisters();
    void loadLeavesRegistersOutsideByteRange();
    void loadOfMissingNameChangesNothing();
    void deleteRemovesOnlyThatName();
    void eachObjectHasItsOwnConnection();
};

void ProfileDatabase::firstStartCreatesFileAndTable()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;

    // Constructing the port alone creates the database file and its table.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("tbvarndb"))));
    QSqlQuery schema(car.tbvarndb);
    QVERIFY(schema.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'carprofiles'")));
    QVERIFY(schema.next());
    QCOMPARE(schema.value(0).toString(), createTableStatement);
    QCOMPARE(car.listProfiles(), QStringList());
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::existingFileIsUsedUnchanged()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    {
        VarnSerialPort first;
        QVERIFY(first.createProfile(QStringLiteral("Street")));
        QVERIFY(first.createProfile(QStringLiteral("Track")));
    }
    VarnSerialPort car;
    // The names are sorted before comparing, since only the set of names is checked here.
    QCOMPARE(sortedNames(car), (QStringList{QStringLiteral("Street"), QStringLiteral("Track")}));
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::failedFirstCreationLeavesNoFile_data()
{
    QTest::addColumn<int>("fileSizeLimit");
    // Where SQLite meets the full disk depends on how much room is left.
    QTest::newRow("statement fails") << 0;
    // A limit of 0 makes the table statement fail, while 1024 lets it run and fails only at the
    // commit; both paths must report once and remove the file.
    QTest::newRow("commit fails") << 1024;
}

void ProfileDatabase::failedFirstCreationLeavesNoFile()
{
    QFETCH(int, fileSizeLimit);

    TempAppFolder folder;
    ScriptedDialogs dialogs;
    {
        // The limit covers only the constructor, so the next port below starts with room on the
        // disk.
        const FileSizeLimit fullDisk(fileSizeLimit);
        VarnSerialPort car;
    }
    // The message is shown once and begins with this text, followed by the reason SQLite gives; on
    // failure all recorded messages are printed.
    QVERIFY2(dialogs.showedOneMessageWithReason(QStringLiteral("Database Error (carprofiles):")),
             qPrintable(dialogs.messages.join('\n')));
    // The folder must be empty afterwards, so no half-made database is left to be taken as valid.
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList());

    dialogs.messages.clear();
    // A fresh port then creates the database normally.
    VarnSerialPort next;
    QVERIFY(next.createProfile(QStringLiteral("Street")));
    QCOMPARE(next.listProfiles(), QStringList{QStringLiteral("Street")});
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::unusableDatabase_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("startMessages");

    // An empty file opens without a message, a missing folder fails at file creation, and a
    // directory named tbvarndb fails at connection.
    QTest::newRow("file without the table") << "empty file" << QStringList();
    QTest::newRow("folder that cannot hold the file")
        << "missing folder" << QStringList{QStringLiteral("Failed to create database file")};
    QTest::newRow("file that cannot be connected")
        << "folder in its place" << QStringList{QStringLiteral("Database connection failed")};
}

void ProfileDatabase::unusableDatabase()
{
    QFETCH(QString, setUp);
    QFETCH(QStringList, startMessages);

    TempAppFolder folder;
    const QString databaseFile = folder.filePath(QStringLiteral("tbvarndb"));
    if (setUp == QLatin1String("empty file")) {
        QFile file(databaseFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setUp == QLatin1String("missing folder")) {
        AppFolder::setOverride(folder.filePath(QStringLiteral("missing")));
    } else {
        // A directory takes the database file's name, so the file can be neither created nor
        // opened.
        QVERIFY(QDir(folder.filePath(QString())).mkdir(QStringLiteral("tbvarndb")));
    }
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QCOMPARE(dialogs.messages, startMessages);
    // Whatever the start-up failure, the registers keep the ZT-40 defaults.
    QCOMPARE(car.registers(), zt40Defaults);
    dialogs.messages.clear();

    QSignalSpy valuesChanged(&car, &VarnSerialPort::valuesChanged);
    // Every later call fails softly: the listing is empty and loading emits nothing.
    QCOMPARE(car.listProfiles(), QStringList());
    car.loadProfile(QStringLiteral("Street"));
    QCOMPARE(valuesChanged.count(), 0);
    QCOMPARE(car.registers(), zt40Defaults);

    QVERIFY(!car.createProfile(QStringLiteral("Street")));
    car.deleteProfile(QStringLiteral("Street"));
    car.saveProfile(QStringLiteral("Street"));
    // Create and save each give "Error creating profile, " followed by a non-empty reason, the
    // same text both times, while delete gives a fixed message without a reason.
    QCOMPARE(dialogs.messages.size(), 3);
    QVERIFY(dialogs.messages[0].startsWith(QLatin1String("Error creating profile, ")));
    QVERIFY(dialogs.messages[0].size() > int(qstrlen("Error creating profile, ")));
    QCOMPARE(dialogs.messages[1], QStringLiteral("Error deleting profile"));
    QCOMPARE(dialogs.messages[2], dialogs.messages[0]);

    // The empty file stays at zero bytes, so the table is never created in a file that already
    // existed.
    if (setUp == QLatin1String("empty file"))
        QCOMPARE(QFileInfo(databaseFile).size(), 0);
}

void ProfileDatabase::createStoresLiveValues()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    // The stored row must hold the live name, car type and registers, not the defaults.
    car.setRegisters(someValues);
    car.carType = QStringLiteral("Buggy");

    QVERIFY(car.createProfile(QStringLiteral("Street")));
    QCOMPARE(storedValues(car, QStringLiteral("Street")), rowValues(QStringLiteral("Street"), QStringLiteral("Buggy"), someValues));
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::createRefusesStoredAndEmptyNames()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    const QVariantList before = storedRow(car, QStringLiteral("Street"));
    car.setRegisters(someValues);

    // The second create of Street fails on the UNIQUE constraint and reports SQLite's text after
    // the comma. It leaves the first row as it was although the registers have changed.
    QVERIFY(!car.createProfile(QStringLiteral("Street")));
    QCOMPARE(dialogs.messages,
             QStringList{QStringLiteral("Error creating profile, UNIQUE constraint failed: carprofiles.name")});
    QCOMPARE(storedRow(car, QStringLiteral("Street")), before);

    dialogs.messages.clear();
    // An empty name is refused without any message, unlike save and delete.
    QVERIFY(!car.createProfile(QString()));
    QCOMPARE(dialogs.messages, QStringList());
    QCOMPARE(car.listProfiles(), QStringList{QStringLiteral("Street")});
}

void ProfileDatabase::namesWithSqlCharacters_data()
{
    QTest::addColumn<QString>("name");
    // Stored beside it; each must be left alone.
    QTest::addColumn<QStringList>("neighbours");
    const QStringList other{QStringLiteral("Other")};
    QTest::newRow("quote") << QStringLiteral("O'Brien's car") << other;
    QTest::newRow("statement") << QStringLiteral("x'); DROP TABLE carprofiles; --") << other;
    QTest::newRow("comment") << QStringLiteral("-- street") << other;
    QTest::newRow("semicolon") << QStringLiteral("a;b") << other;
    // Beside names that it would match as a pattern, and in another letter case.
    QTest::newRow("double quote and wildcards")
        << QStringLiteral("\"50% _off_\"")
        << QStringList{QStringLiteral("\"50 or more XoffX\""), QStringLiteral("\"50% _OFF_\"")};
    QTest::newRow("placeholders") << QStringLiteral("? :name @x $y") << other;
    // Leading and trailing blanks are part of the name and must survive as stored.
    QTest::newRow("blanks and non-ASCII") << QStringLiteral("  Grüne Strecke  ") << other;
}

void ProfileDatabase::namesWithSqlCharacters()
{
    QFETCH(QString, name);
    QFETCH(QStringList, neighbours);
    // The neighbours are sorted once so they can be compared with sortedNames after the delete.
    neighbours.sort();

    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    for (const QString &neighbour : std::as_const(neighbours))
        QVERIFY(car.createProfile(neighbour));
    QVERIFY(car.createProfile(name));
    QStringList allNames = neighbours + QStringList{name};
    allNames.sort();
    QCOMPARE(sortedNames(car), allNames);

    car.setRegisters(someValues);
    car.saveProfile(name);
    // The car type was never set, so the saved row carries the ZT-40 default.
    QCOMPARE(storedValues(car, name), rowValues(name, QStringLiteral("ZT-40"), someValues));

    car.setRegisters(zt40Defaults);
    // The registers are reset first, so the load has to bring someValues back from the row.
    car.loadProfile(name);
    QCOMPARE(car.registers(), someValues);

    car.deleteProfile(name);
    // Only the neighbours remain, so the delete matched the name exactly.
    QCOMPARE(sortedNames(car), neighbours);
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::saveReplacesRowWithNewId()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    // SQLite would give the highest id out again to the row that replaces it.
    QVERIFY(car.createProfile(QStringLiteral("Other")));
    const qlonglong oldId = storedId(car, QStringLiteral("Street"));

    car.setRegisters(someValues);
    car.carType = QStringLiteral("QVM");
    // Saving over Street removes the old row and inserts a new one, so the id changes while the
    // car type and registers are replaced.
    car.saveProfile(QStringLiteral("Street"));
    QCOMPARE(storedValues(car, QStringLiteral("Street")), rowValues(QStringLiteral("Street"), QStringLiteral("QVM"), someValues));
    QVERIFY(storedId(car, QStringLiteral("Street")) != oldId);

    // Saving a name that is not stored simply inserts it.
    car.saveProfile(QStringLiteral("Track"));
    QCOMPARE(storedValues(car, QStringLiteral("Track")), rowValues(QStringLiteral("Track"), QStringLiteral("QVM"), someValues));
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::saveKeepsOldRowWhenInsertFails()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    const QVariantList before = storedRow(car, QStringLiteral("Street"));
    // From here on each insert into carprofiles fails with the disk-full error.
    QVERIFY(makeInsertsFail(car));

    car.setRegisters(someValues);
    // Because save removes and then reinserts, the removal must be undone when the insert fails,
    // so Street keeps its old row.
    car.saveProfile(QStringLiteral("Street"));
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error creating profile, database or disk is full")});
    QCOMPARE(storedRow(car, QStringLiteral("Street")), before);
    // No change stays open after the failure.
    QVERIFY(car.tbvarndb.transaction());
    // Starting a transaction succeeds only when none is left open, and the rollback leaves the
    // database untouched.
    QVERIFY(car.tbvarndb.rollback());
}

void ProfileDatabase::failedCommitIsReportedAndUndone()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    const QVariantList before = storedRow(car, QStringLiteral("Street"));
    // A check that the database makes only at the commit, where a full disk
    // shows up as well.
    QVERIFY(runSql(car, QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(runSql(car, QStringLiteral("CREATE TABLE owner (id INTEGER PRIMARY KEY)")));
    // The owner table stays empty, so each audit row pointing at owner 1 breaks the deferred key,
    // and only the commit fails.
    QVERIFY(runSql(car, QStringLiteral("CREATE TABLE audit (owner REFERENCES owner(id) "
                                       "DEFERRABLE INITIALLY DEFERRED)")));
    // Triggers on both insert and delete make create, save and delete all fail at the commit.
    for (const char *event : {"INSERT", "DELETE"}) {
        QVERIFY(runSql(car, QStringLiteral("CREATE TRIGGER audit_%1 AFTER %1 ON carprofiles "
                                           "BEGIN INSERT INTO audit VALUES (1); END").arg(QLatin1String(event))));
    }

    car.setRegisters(someValues);
    QVERIFY(!car.createProfile(QStringLiteral("Track")));
    car.saveProfile(QStringLiteral("Street"));
    car.deleteProfile(QStringLiteral("Street"));
    // Save reports the same creation message as create, and delete its own message; all three
    // leave Street and its row as before.
    const QString creationFailed = QStringLiteral("Error creating profile, FOREIGN KEY constraint failed");
    QCOMPARE(dialogs.messages,
             (QStringList{creationFailed, creationFailed, QStringLiteral("Error deleting profile")}));
    QCOMPARE(car.listProfiles(), QStringList{QStringLiteral("Street")});
    QCOMPARE(storedRow(car, QStringLiteral("Street")), before);
    // No transaction is left open after the failed commits.
    QVERIFY(car.tbvarndb.transaction());
    QVERIFY(car.tbvarndb.rollback());
}

void ProfileDatabase::emptyNamesAreRefused()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QVERIFY(car.createProfile(QStringLiteral("Street")));

    // With an empty name, save and delete each show a message, unlike create.
    car.saveProfile(QString());
    car.deleteProfile(QString());
    QCOMPARE(dialogs.messages, (QStringList{QStringLiteral("Please select a profile to modify"),
                                            QStringLiteral("Please select a profile to delete")}));
    QCOMPARE(car.listProfiles(), QStringList{QStringLiteral("Street")});
}

void ProfileDatabase::loadTakesStoredTextsAndRegisters()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    car.setRegisters(someValues);
    car.carType = QStringLiteral("Monster truck");
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    // Monster truck is not a known car type, so setDefaultValues reports it; the type and
    // registers are then reset by hand before the load.
    car.setDefaultValues();
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error invalid car type")});
    car.carType = QStringLiteral("ZT-40");
    car.setRegisters(zt40Defaults);

    QSignalSpy valuesChanged(&car, &VarnSerialPort::valuesChanged);
    car.loadProfile(QStringLiteral("Street"));
    // There is exactly one valuesChanged, and the stored car type text comes back although it is
    // not a known type.
    QCOMPARE(valuesChanged.count(), 1);
    QCOMPARE(car.carType, QStringLiteral("Monster truck"));
    QCOMPARE(car.registers(), someValues);
}

void ProfileDatabase::loadLeavesRegistersOutsideByteRange()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    // A row written by some other program: a missing car type, values out of
    // range, a text and a missing value.
    QVERIFY(runSql(car, QStringLiteral("INSERT INTO carprofiles (name, cartype, byte01, byte02, byte03, "
                                       "byte04, byte05, byte06, byte07) "
                                       "VALUES ('Foreign', NULL, 7, 256, -1, 'abc', '', 0, 255)")));

    car.loadProfile(QStringLiteral("Foreign"));
    // Only 7, 0 and 255 fit a byte, so they replace byte01, byte06 and byte07 at indexes 0, 5 and
    // 6. The values 256, -1, 'abc' and the empty text leave byte02 to byte05 at their defaults, as
    // do the NULL columns from byte08 on. The NULL car type keeps ZT-40.
    RegisterBlock expected = zt40Defaults;
    expected[0] = 7;
    expected[5] = 0;
    expected[6] = 255;
    QCOMPARE(car.registers(), expected);
    QCOMPARE(car.carType, QStringLiteral("ZT-40"));
}

void ProfileDatabase::loadOfMissingNameChangesNothing()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    car.setRegisters(someValues);
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    car.setRegisters(zt40Defaults);

    QSignalSpy valuesChanged(&car, &VarnSerialPort::valuesChanged);
    // Lookup is case-sensitive, so street does not find Street. valuesChanged is still emitted
    // once, while the registers and car type stay unchanged and no message is shown.
    car.loadProfile(QStringLiteral("street"));
    QCOMPARE(valuesChanged.count(), 1);
    QCOMPARE(car.registers(), zt40Defaults);
    QCOMPARE(car.carType, QStringLiteral("ZT-40"));
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::deleteRemovesOnlyThatName()
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QVERIFY(car.createProfile(QStringLiteral("Street")));
    QVERIFY(car.createProfile(QStringLiteral("Track")));

    car.deleteProfile(QStringLiteral("Street"));
    // Deleting a name that is not stored is silent.
    car.deleteProfile(QStringLiteral("Nowhere"));
    QCOMPARE(car.listProfiles(), QStringList{QStringLiteral("Track")});
    QCOMPARE(dialogs.messages, QStringList());
}

void ProfileDatabase::eachObjectHasItsOwnConnection()
{
    // "connection still in use" or "duplicate connection name" would show here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    {
        VarnSerialPort first;
        QVERIFY(first.createProfile(QStringLiteral("Street")));
        QCOMPARE(first.listProfiles(), QStringList{QStringLiteral("Street")});
    }
    VarnSerialPort second;
    QCOMPARE(second.listProfiles(), QStringList{QStringLiteral("Street")});
    {
        VarnSerialPort alongside;
        // Two live objects use different connection names over the same file, so each sees the
        // other's changes.
        QVERIFY(alongside.tbvarndb.connectionName() != second.tbvarndb.connectionName());
        QVERIFY(alongside.createProfile(QStringLiteral("Track")));
        // A delete through second while alongside is open must show up in alongside's listing.
        second.deleteProfile(QStringLiteral("Street"));
        QCOMPARE(alongside.listProfiles(), QStringList{QStringLiteral("Track")});
    }
    // After alongside is destroyed, second keeps working and sees Track.
    QCOMPARE(second.listProfiles(), QStringList{QStringLiteral("Track")});
    QCOMPARE(dialogs.messages, QStringList());
}

QTEST_GUILESS_MAIN(ProfileDatabase)
#include "test_profile_database.moc"
