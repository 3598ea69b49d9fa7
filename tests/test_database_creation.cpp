#include "filecontents.h"
#include "hotjournal.h"
#include "processstate.h"
#include "scripteddialogs.h"
#include "tempappfolder.h"
#include "varnserialport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

// How one start of the profile store in a process of its own ended.
struct Start
{
    bool finished = false; // else it was ended by a signal
    QStringList messages;
    QString profiles;
    QStringList changes; // the folder changes it made, "CALL PATH"
};

QString canonicalFolder(const TempAppFolder &folder)
{
    return QDir(folder.filePath(QString())).canonicalPath();
}

// A start in `folder`, whose folder and file system refuse what `refused`
// names (see folderchanges.h), stopped with `signal` before change `stopAt`.
// A process that a failed check leaves behind, stopped or not, is killed
// when its QProcess goes.
std::unique_ptr<QProcess> launchStart(const QString &folder, const QString &refused = QString(), long stopAt = 0,
                                      const char *signal = "KILL")
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLDER_CHANGES_WATCH"), folder);
    environment.insert(QStringLiteral("FOLDER_CHANGES_REFUSE"), refused);
    if (stopAt > 0) {
        environment.insert(QStringLiteral("FOLDER_CHANGES_STOP_AT"), QString::number(stopAt));
        environment.insert(QStringLiteral("FOLDER_CHANGES_SIGNAL"), QString::fromLatin1(signal));
    }
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(PROFILE_STORE_START), {folder});
    if (!process->waitForStarted())
        qFatal("cannot start %s", PROFILE_STORE_START);
    return process;
}

Start endOf(std::unique_ptr<QProcess> process)
{
    process->waitForFinished(60000);
    Start start;
    start.finished = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    const QStringList lines = QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("message: ")))
            start.messages << line.mid(9);
        else if (line.startsWith(QLatin1String("profiles: ")))
            start.profiles = line.mid(10);
    }
    static const QRegularExpression change(QStringLiteral("^folder change \\d+: (.*)$"),
                                           QRegularExpression::MultilineOption);
    auto changes = change.globalMatch(QString::fromUtf8(process->readAllStandardError()));
    while (changes.hasNext())
        start.changes << changes.next().captured(1);
    return start;
}

Start runStart(const QString &folder, const QString &refused = QString(), long killAt = 0)
{
    return endOf(launchStart(folder, refused, killAt));
}

// The number (from 1) of the first change that matches; 0 when none does.
long firstChange(const Start &start, const QString &pattern)
{
    return start.changes.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(pattern))) + 1;
}

// The first try to put the new database at its name.
QString moveIntoPlace(const QString &folder)
{
    return QStringLiteral("rename ") + QRegularExpression::escape(folder + QStringLiteral("/tbvarndb"));
}

// The file a start builds its database in: one name under the folder lock,
// a name of its own without it.
QString temporaryFile(const QString &folder)
{
    return QRegularExpression::escape(folder + QStringLiteral("/tbvarndb.new")) + QStringLiteral("(-[0-9a-f]+)?");
}

// The calls that put the new database at its name, in order.
QStringList placingCalls(const Start &start, const QString &folder)
{
    QStringList calls;
    for (const QString &change : start.changes) {
        const QString call = change.section(QLatin1Char(' '), 0, 0);
        if ((call == QLatin1String("rename") || call == QLatin1String("link"))
            && change.section(QLatin1Char(' '), 1) == folder + QStringLiteral("/tbvarndb"))
            calls << call;
    }
    return calls;
}

// The number of the change before which a first start in `folder` reaches
// `step`, found by one start that is then undone.
long changeBefore(const TempAppFolder &folder, const QString &refused, const QString &step)
{
    const Start dryRun = runStart(canonicalFolder(folder), refused);
    const long number = firstChange(dryRun, step);
    if (!dryRun.finished || number == 0 || !QFile::remove(folder.filePath(QStringLiteral("tbvarndb"))))
        qFatal("cannot find the step %s of a first start", qPrintable(step));
    return number;
}

// A first start that has stopped itself before change `stopAt`.
std::unique_ptr<QProcess> startStoppedAt(const TempAppFolder &folder, const QString &refused, long stopAt)
{
    std::unique_ptr<QProcess> start = launchStart(canonicalFolder(folder), refused, stopAt, "STOP");
    QDeadlineTimer deadline(30000);
    while (!hasStopped(start->processId()) && !deadline.hasExpired())
        QThread::msleep(10);
    return hasStopped(start->processId()) ? std::move(start) : nullptr;
}

Start resumed(std::unique_ptr<QProcess> start)
{
    ::kill(pid_t(start->processId()), SIGCONT);
    return endOf(std::move(start));
}

// What a user's next start does: no message, and a profile can be stored.
void checkNextStartWorks(const QString &context)
{
    ScriptedDialogs dialogs;
    {
        VarnSerialPort next;
        QVERIFY2(next.createProfile(QStringLiteral("Street")), qPrintable(context));
        QCOMPARE(next.listProfiles(), QStringList{QStringLiteral("Street")});
    }
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(context + ": " + dialogs.messages.join('\n')));
}

// How many names the file at `path` has.
nlink_t linkCount(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_nlink : 0;
}

// What the folder holds besides the database: files a start left behind.
QStringList besidesTheDatabase(const TempAppFolder &folder)
{
    QStringList entries = folderEntries(folder.filePath(QString()));
    entries.removeOne(QStringLiteral("tbvarndb"));
    return entries;
}

void addRefusalRows()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("no refusal") << QString();
    QTest::newRow("no move without replacing") << QStringLiteral("noreplace");
    QTest::newRow("neither such a move nor a link") << QStringLiteral("noreplace,link");
    QTest::newRow("no folder lock") << QStringLiteral("lock");
    QTest::newRow("no folder lock, no move without replacing") << QStringLiteral("lock,noreplace");
}

} // namespace

class InterruptedFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void startEndedAtAnyStepLeavesAWorkingStore_data();
    void startEndedAtAnyStepLeavesAWorkingStore();
    void databasePutInPlaceBeforeTheMoveIsKept_data();
    void databasePutInPlaceBeforeTheMoveIsKept();
    void secondStartWaitsForTheFirst();
    void startsWithoutTheLockLeaveEachOthersFilesAlone_data();
    void startsWithoutTheLockLeaveEachOthersFilesAlone();
    void withoutTheLockNorASafeMoveNothingIsCreated();
    void journalOfAGoneDatabaseIsNotPlayedIntoTheNewOne();
    void onlyASecondNameOfTheDatabaseIsRemoved_data();
    void onlyASecondNameOfTheDatabaseIsRemoved();
};

void InterruptedFirstStart::startEndedAtAnyStepLeavesAWorkingStore_data()
{
    QTest::addColumn<QString>("refused");
    // The calls that put the database at its name: the fallbacks are taken.
    QTest::addColumn<QStringList>("placing");
    const QString rename = QStringLiteral("rename");
    const QString link = QStringLiteral("link");
    QTest::newRow("no refusal") << QString() << QStringList{rename};
    QTest::newRow("no move without replacing") << QStringLiteral("noreplace") << QStringList{rename, link};
    QTest::newRow("no renameat2 at all") << QStringLiteral("renameat2") << QStringList{rename, link};
    QTest::newRow("neither such a move nor a link")
        << QStringLiteral("noreplace,link") << QStringList{rename, link, rename};
    QTest::newRow("no folder lock") << QStringLiteral("lock") << QStringList{rename};
    QTest::newRow("no folder lock, no move without replacing")
        << QStringLiteral("lock,noreplace") << QStringList{rename, link};
}

void InterruptedFirstStart::startEndedAtAnyStepLeavesAWorkingStore()
{
    QFETCH(QString, refused);
    QFETCH(QStringList, placing);
    // Without the lock a start builds under a name of its own, which no later
    // start can tell from one that is still being built.
    const QRegularExpression ownTemporaryFile(QStringLiteral("^tbvarndb\\.new-[0-9a-f]+(-journal)?$"));
    const bool locked = !refused.contains(QLatin1String("lock"));

    for (long killAt = 1;; ++killAt) {
        TempAppFolder folder;
        const QString path = canonicalFolder(folder);
        const Start ended = runStart(path, refused, killAt);
        if (ended.finished) {
            // Every step has been tried: the start without a kill.
            QCOMPARE(ended.messages, QStringList());
            QCOMPARE(ended.profiles, QString());
            QCOMPARE(placingCalls(ended, path), placing);
            // What the kills rely on: the new database is written before it
            // gets its name.
            const long written = firstChange(ended, QStringLiteral("pwrite ") + temporaryFile(path));
            QVERIFY2(written > 0 && written < firstChange(ended, moveIntoPlace(path)),
                     qPrintable(ended.changes.join('\n')));
            QCOMPARE(folderEntries(folder.filePath(QString())), QStringList{QStringLiteral("tbvarndb")});
            break;
        }
        const QString lastStep = ended.changes.value(int(killAt) - 1);
        checkNextStartWorks(lastStep);
        const QStringList leftBehind = besidesTheDatabase(folder);
        QVERIFY2(leftBehind.isEmpty() || (!locked && leftBehind.filter(ownTemporaryFile) == leftBehind),
                 qPrintable(lastStep + ": " + leftBehind.join(' ')));
        // The next start holds the lock: a start ended between its link and
        // its removal left no second name of the database behind.
        const nlink_t names = linkCount(folder.filePath(QStringLiteral("tbvarndb")));
        QVERIFY2(names == 1, qPrintable(QStringLiteral("%1: the database has %2 names").arg(lastStep).arg(names)));
    }
}

void InterruptedFirstStart::databasePutInPlaceBeforeTheMoveIsKept_data()
{
    addRefusalRows();
}

void InterruptedFirstStart::databasePutInPlaceBeforeTheMoveIsKept()
{
    QFETCH(QString, refused);
    QTemporaryDir elsewhere;
    const QString restored = elsewhere.filePath(QStringLiteral("tbvarndb"));
    {
        TempAppFolder folder;
        ScriptedDialogs dialogs;
        VarnSerialPort car;
        for (const char *name : {"Street", "Track", "Rain"})
            QVERIFY(car.createProfile(QString::fromLatin1(name)));
        car.tbvarndb.close();
        QVERIFY(QFile::copy(folder.filePath(QStringLiteral("tbvarndb")), restored));
    }
    const QByteArray restoredBytes = fileBytes(restored);

    TempAppFolder folder;
    std::unique_ptr<QProcess> start
        = startStoppedAt(folder, refused, changeBefore(folder, refused, moveIntoPlace(canonicalFolder(folder))));
    QVERIFY(start);
    QVERIFY(QFile::copy(restored, folder.filePath(QStringLiteral("tbvarndb"))));
    const Start ended = resumed(std::move(start));

    QVERIFY(ended.finished);
    QCOMPARE(ended.messages, QStringList());
    QStringList names = ended.profiles.split(QLatin1Char('|'));
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Rain"), QStringLiteral("Street"), QStringLiteral("Track")}));
    QCOMPARE(fileBytes(folder.filePath(QStringLiteral("tbvarndb"))), restoredBytes);
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList{QStringLiteral("tbvarndb")});
}

void InterruptedFirstStart::secondStartWaitsForTheFirst()
{
    TempAppFolder folder;
    std::unique_ptr<QProcess> first
        = startStoppedAt(folder, QString(), changeBefore(folder, QString(), moveIntoPlace(canonicalFolder(folder))));
    QVERIFY(first);
    std::unique_ptr<QProcess> second = launchStart(canonicalFolder(folder));
    // Until it is seen waiting for the first one's lock; a second start that
    // does not wait finishes instead.
    while (!waitsForAFileLock(second->processId()))
        QVERIFY2(second->state() == QProcess::Running && !second->waitForFinished(10),
                 "the second start did not wait for the first");
    QVERIFY2(!second->readAllStandardError().contains("folder change"), "the second start changed the folder");

    for (const Start &ended : {resumed(std::move(first)), endOf(std::move(second))}) {
        QVERIFY(ended.finished);
        QCOMPARE(ended.messages, QStringList());
        QCOMPARE(ended.profiles, QString());
    }
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList{QStringLiteral("tbvarndb")});
}

void InterruptedFirstStart::startsWithoutTheLockLeaveEachOthersFilesAlone_data()
{
    // With and without the move that never replaces, so both ways of putting
    // the database in place meet another start's file.
    QTest::addColumn<QString>("refused");
    QTest::newRow("no folder lock") << QStringLiteral("lock");
    QTest::newRow("no folder lock, no move without replacing") << QStringLiteral("lock,noreplace");
}

void InterruptedFirstStart::startsWithoutTheLockLeaveEachOthersFilesAlone()
{
    QFETCH(QString, refused);
    TempAppFolder folder;
    const QString path = canonicalFolder(folder);
    // The first has built its database and is about to move it into place;
    // the second has just made the file it builds in.
    std::unique_ptr<QProcess> first = startStoppedAt(folder, refused, changeBefore(folder, refused, moveIntoPlace(path)));
    QVERIFY(first);
    std::unique_ptr<QProcess> second = startStoppedAt(
        folder, refused, changeBefore(folder, refused, QStringLiteral("open ") + temporaryFile(path)) + 1);
    QVERIFY(second);

    for (const Start &ended : {resumed(std::move(first)), resumed(std::move(second))}) {
        QVERIFY(ended.finished);
        QCOMPARE(ended.messages, QStringList());
        QCOMPARE(ended.profiles, QString());
    }
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList{QStringLiteral("tbvarndb")});
    checkNextStartWorks(QStringLiteral("after two starts without the lock"));
}

void InterruptedFirstStart::withoutTheLockNorASafeMoveNothingIsCreated()
{
    TempAppFolder folder;
    const Start ended = runStart(canonicalFolder(folder), QStringLiteral("lock,noreplace,link"));
    QVERIFY(ended.finished);
    QVERIFY2(ScriptedDialogs::oneMessageWithReason(ended.messages, QStringLiteral("Failed to create database file: ")),
             qPrintable(ended.messages.join('\n')));
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList());
}

void InterruptedFirstStart::journalOfAGoneDatabaseIsNotPlayedIntoTheNewOne()
{
    TempAppFolder folder;
    // The journal of a commit ended midway, whose database is gone.
    QTemporaryDir elsewhere;
    const QString gone = elsewhere.filePath(QStringLiteral("tbvarndb"));
    writeProfiles(gone);
    QVERIFY(interruptCommit(gone));
    QVERIFY(QFile::rename(gone + QStringLiteral("-journal"), folder.filePath(QStringLiteral("tbvarndb-journal"))));

    checkNextStartWorks(QStringLiteral("beside the journal of a database that is gone"));
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList{QStringLiteral("tbvarndb")});
    QCOMPARE(contentsOf(folder.filePath(QStringLiteral("tbvarndb"))).integrity, QStringLiteral("ok"));
}

void InterruptedFirstStart::onlyASecondNameOfTheDatabaseIsRemoved_data()
{
    QTest::addColumn<QString>("temporaryName");
    // What stands there: another file, or a symbolic link to the database.
    QTest::addColumn<bool>("symbolicLink");
    QTest::newRow("of a start with the lock") << QStringLiteral("tbvarndb.new") << false;
    // Another start without the lock may still be building its database there.
    QTest::newRow("of a start without the lock") << QStringLiteral("tbvarndb.new-5eed") << false;
    // A name of its own, not one of the database's.
    QTest::newRow("symbolic link to the database") << QStringLiteral("tbvarndb.new") << true;
}

void InterruptedFirstStart::onlyASecondNameOfTheDatabaseIsRemoved()
{
    QFETCH(QString, temporaryName);
    QFETCH(bool, symbolicLink);
    TempAppFolder folder;
    QTemporaryDir elsewhere;
    const QString database = folder.filePath(QStringLiteral("tbvarndb"));
    const QString temporary = folder.filePath(temporaryName);
    {
        ScriptedDialogs dialogs;
        VarnSerialPort car;
        QVERIFY(car.createProfile(QStringLiteral("Street")));
    }
    // The database has a second name, but elsewhere.
    QVERIFY(::link(QFile::encodeName(database).constData(),
                   QFile::encodeName(elsewhere.filePath(QStringLiteral("backup"))).constData()) == 0);
    if (symbolicLink)
        QVERIFY(QFile::link(QStringLiteral("tbvarndb"), temporary));
    else
        writeFile(temporary, "another file");
    ScriptedDialogs dialogs;
    VarnSerialPort next;
    QCOMPARE(next.listProfiles(), QStringList{QStringLiteral("Street")});
    if (symbolicLink)
        QCOMPARE(QFileInfo(temporary).symLinkTarget(), database);
    else
        QCOMPARE(fileBytes(temporary), QByteArray("another file"));
    QCOMPARE(dialogs.messages, QStringList());
}

QTEST_GUILESS_MAIN(InterruptedFirstStart)
#include "test_database_creation.moc"
