#include "filecontents.h"
#include "hotjournal.h"
#include "processstate.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString database = QStringLiteral("tbvarndb");
const QString journal = QStringLiteral("tbvarndb-journal");
const QString preferences = QStringLiteral("varnpref.xml");
const QByteArray preferencesBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<varnpref><port>ttyUSB0</port></varnpref>";

// Without its folder a test cannot go on: an empty path would stand for
// the working folder.
QString made(const QTemporaryDir &folder)
{
    if (!folder.isValid())
        qFatal("cannot make a temporary folder: %s", qPrintable(folder.errorString()));
    return folder.path();
}

QString canonical(const QTemporaryDir &folder)
{
    return QDir(made(folder)).canonicalPath();
}

const QString oldFolderPattern = QStringLiteral("/old-files-XXXXXX");

// Why the old place cannot lie in `base`, on another file system than the
// temporary folders'; empty when it can, or when there is no such base.
QString whyNotApart(const QString &base)
{
    if (base.isEmpty())
        return QString();
    struct stat apart, temporary;
    if (::stat(QFile::encodeName(base).constData(), &apart) != 0
        || ::stat(QFile::encodeName(QDir::tempPath()).constData(), &temporary) != 0
        || apart.st_dev == temporary.st_dev)
        return QStringLiteral("%1 is no other file system than %2").arg(base, QDir::tempPath());
    const QTemporaryDir probe(base + oldFolderPattern);
    return probe.isValid() ? QString()
                           : QStringLiteral("no folder can be made in %1: %2").arg(base, probe.errorString());
}

// A project folder as scripts/run sees it: the old place build/ui/ and the
// new one app/bin/. The old place can lie on another file system instead,
// where no hard link reaches.
struct Layout
{
    explicit Layout(const QString &oldBase = QString())
        : oldRoot(oldBase.isEmpty() ? nullptr
                                    : std::make_unique<QTemporaryDir>(oldBase + oldFolderPattern))
        , project(canonical(projectRoot))
        , from((oldRoot ? canonical(*oldRoot) : project) + QStringLiteral("/build/ui"))
        , to(project + QStringLiteral("/app/bin"))
    {
        if (!QDir().mkpath(from) || !QDir().mkpath(to))
            qFatal("cannot lay out %s", qPrintable(project));
    }

    // The one folder whose changes are counted: the project's, which holds
    // both places, or else the new place.
    QString watched() const { return oldRoot ? to : project; }

    // The folders are made before their paths are taken.
    const QTemporaryDir projectRoot;
    const std::unique_ptr<QTemporaryDir> oldRoot;
    const QString project;
    const QString from;
    const QString to;
};

// How a run of the move ended.
struct Run
{
    bool finished = false; // else it was ended from outside
    int exitCode = -1;
    QString out;
    QString err;
};

// Started from the project's folder, as scripts/run starts it; `around` is
// a command that runs the script in a setting of its own.
void startMove(QProcess &process, const Layout &layout, const QProcessEnvironment &environment,
               const QStringList &around = {})
{
    const QStringList command
        = around + QStringList{QStringLiteral("bash"), QStringLiteral(MOVE_OLD_FILES), layout.from, layout.to};
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(layout.project);
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(command.first()));
}

// Waited for to its end, however slow a busy machine's disk makes it: the
// test function's own limit catches a run that hangs, where a limit here
// would take a run still going for one that had finished.
Run endOf(QProcess &process)
{
    process.waitForFinished(-1);
    Run run;
    run.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run runMove(const Layout &layout,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
            const QStringList &around = {})
{
    QProcess process;
    startMove(process, layout, environment, around);
    return endOf(process);
}

// The system's environment, where the command `name` is the shell script
// given, put in `commands`.
QProcessEnvironment withStandIn(const QTemporaryDir &commands, const QString &name, const QByteArray &script)
{
    writeCommand(made(commands) + '/' + name, script);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), commands.path() + ':' + environment.value(QStringLiteral("PATH")));
    return environment;
}

// Runs the move and kills it, script and command, before its change number
// `stopAt` (from 1) to the watched folder; or there lets `meanwhile` act and
// then the run go on. The folder-changes library counts in each process: it
// stops every command of the script before its first change, and the test
// lets them go on in turn. This shows that a run ended between any two of
// its steps leaves what the next run finishes; what has been written stays
// in the system's cache, so it does not show what a power cut leaves of
// writes that were not yet on the disk.
Run runMoveStoppedBefore(const Layout &layout, int stopAt, const std::function<void()> &meanwhile = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FOLDER_CHANGES_LIBRARY));
    environment.insert(QStringLiteral("FOLDER_CHANGES_WATCH"), layout.watched());
    environment.insert(QStringLiteral("FOLDER_CHANGES_STOP_AT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FOLDER_CHANGES_SIGNAL"), QStringLiteral("STOP"));
    QProcess process;
    startMove(process, layout, environment);
    QSet<qint64> goneOn;
    while (!process.waitForFinished(10)) {
        for (const qint64 child : childrenOf(process.processId())) {
            if (goneOn.contains(child) || !hasStopped(child))
                continue;
            if (goneOn.size() + 1 == stopAt && meanwhile) {
                meanwhile();
            } else if (goneOn.size() + 1 == stopAt) {
                // The script first, while the command it waits for is stopped
                // and cannot end: the other way round, the script could see
                // the command fail and run on to its end before its kill.
                ::kill(pid_t(process.processId()), SIGKILL);
                const Run run = endOf(process);
                ::kill(pid_t(child), SIGKILL);
                return run;
            }
            goneOn.insert(child);
            ::kill(pid_t(child), SIGCONT);
        }
    }
    return endOf(process);
}

QString describe(const Run &run)
{
    return QStringLiteral("exit %1\n%2%3").arg(QString::number(run.exitCode), run.out, run.err);
}

// The other file system for the old place, where the system has one.
const QString sharedMemory = QStringLiteral("/dev/shm");

// Where the move puts an old journal that the database in the new place
// stands without.
const QString staleJournal = QStringLiteral("tbvarndb-journal.stale");

// Whether the new place holds the old database, beside its own files: as a
// second name of the same file, or a copy.
enum class OldDatabaseThere { No, Linked, Copied };

// How one folder comes to have the names of both places.
enum class TwoNames { NewIsLinkToOld, OldIsLinkToNew, OldBoundOntoNew };

// Where a symbolic link in the new place leads.
enum class LinkLeads { ToOldFile, ThroughOldLink, Nowhere };

// What happens while a run is stopped in the middle of a move.
enum class Meanwhile { FileOfItsOwn, OldOneRemoved, AnotherRun };

// A path as the messages name it: below the project's folder, from there.
QString shown(const Layout &layout, const QString &path)
{
    return path.startsWith(layout.project + '/') ? path.mid(layout.project.size() + 1) : path;
}

// The first old name that a run's change log shows removed without a sync
// of the new folder since the name before it went, or since a name was made
// there; empty when there is none. The script sends ln's standard error
// away, log lines included.
QString unsyncedRemoval(const QString &log, const QString &newFolder)
{
    static const QRegularExpression change(QStringLiteral("^folder change \\d+: (\\w+) (.*)$"),
                                           QRegularExpression::MultilineOption);
    bool synced = false;
    for (auto line = change.globalMatch(log); line.hasNext();) {
        const QRegularExpressionMatch made = line.next();
        const QString call = made.captured(1);
        const QString path = made.captured(2);
        if (call == QLatin1String("fsync") && path == newFolder) {
            synced = true;
        } else if (call == QLatin1String("unlink")) {
            if (!synced)
                return path;
            synced = false;
        } else if (call == QLatin1String("link") || call == QLatin1String("rename")) {
            synced = synced && !path.startsWith(newFolder + '/');
        }
    }
    return QString();
}

// Runs a command with the old place bound onto the new one, in a mount
// namespace of its own: the bind mount ends with it, whatever happens.
QStringList boundOntoNew(const Layout &layout)
{
    return {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--map-root-user"),
            QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind -- \"$1\" \"$2\" && shift 2 && exec \"$@\""), QStringLiteral("sh"),
            layout.from, layout.to};
}

// Why no bind mount can be made here; empty when one can.
QString whyNoBindMount(const Layout &layout)
{
    QProcess probe;
    const QStringList command = boundOntoNew(layout) << QStringLiteral("true");
    probe.start(command.first(), command.mid(1));
    if (!probe.waitForFinished(-1))
        return QStringLiteral("no bind mount in a namespace of its own: %1").arg(probe.errorString());
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("no bind mount in a namespace of its own: %1")
            .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(OldDatabaseThere)
Q_DECLARE_METATYPE(TwoNames)
Q_DECLARE_METATYPE(LinkLeads)
Q_DECLARE_METATYPE(Meanwhile)

class OldFilesMove : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void databaseMovesWithItsJournal_data();
    void databaseMovesWithItsJournal();
    void moveStoppedAtAnyStepEndsWhole_data();
    void moveStoppedAtAnyStepEndsWhole();
    void oneFolderUnderTwoNamesIsLeftAlone_data();
    void oneFolderUnderTwoNamesIsLeftAlone();
    void fileInNewPlaceIsNeverReplaced_data();
    void fileInNewPlaceIsNeverReplaced();
    void linkInNewPlace_data();
    void linkInNewPlace();
    void linkInOldPlaceLeadsThereFromTheNew_data();
    void linkInOldPlaceLeadsThereFromTheNew();
    void changeMeanwhileIsKept_data();
    void changeMeanwhileIsKept();
    void failedMoveLeavesTheOldFiles_data();
    void failedMoveLeavesTheOldFiles();

private:
    void fileSystems();
    void putOldFiles(const Layout &layout, bool withJournal = true);
    QString changeToOldFiles(const Layout &layout, const QStringList &files);
    QString notAsPut(const QString &folder, const QStringList &files);

    QTemporaryDir fixture; // the database as a commit ended midway left it
    QStringList rowsBefore;
};

void OldFilesMove::initTestCase()
{
    const QString path = made(fixture) + '/' + database;
    rowsBefore = writeProfiles(path);
    QCOMPARE(rowsBefore.size(), 3000);
    QVERIFY(interruptCommit(path));

    // As found: the database moved without its journal reads malformed or short.
    QTemporaryDir alone;
    const QString copy = made(alone) + '/' + database;
    QVERIFY(QFile::copy(path, copy));
    const DatabaseContents withoutJournal = contentsOf(copy);
    QVERIFY2(withoutJournal.integrity != QLatin1String("ok") || withoutJournal.rows != rowsBefore,
             qPrintable(withoutJournal.integrity));
}

void OldFilesMove::fileSystems()
{
    QTest::addColumn<QString>("oldBase");
    QTest::newRow("one file system: linked") << QString();
    QTest::newRow("another file system: copied") << sharedMemory;
}

void OldFilesMove::putOldFiles(const Layout &layout, bool withJournal)
{
    QStringList files{database};
    if (withJournal)
        files << journal;
    for (const QString &file : std::as_const(files)) {
        if (!QFile::copy(fixture.filePath(file), layout.from + '/' + file))
            qFatal("cannot copy %s", qPrintable(file));
    }
    writeFile(layout.from + '/' + preferences, preferencesBytes);
}

// What is no longer as it was put in the old place; empty when nothing is.
QString OldFilesMove::changeToOldFiles(const Layout &layout, const QStringList &files)
{
    if (folderEntries(layout.from) != files)
        return QStringLiteral("the old place holds %1").arg(folderEntries(layout.from).join(' '));
    return notAsPut(layout.from, files);
}

// Which of the old files, found in `folder`, is not as it was put in the old
// place; empty when all are. The database, read with its journal, must give
// every profile: it is read from a copy, as reading rolls the journal back.
QString OldFilesMove::notAsPut(const QString &folder, const QStringList &files)
{
    for (const QString &file : files) {
        const QString original = file == staleJournal ? journal : file;
        const QByteArray before = file == preferences ? preferencesBytes : fileBytes(fixture.filePath(original));
        if (fileBytes(folder + '/' + file) != before)
            return file + QStringLiteral(" changed");
    }
    if (!files.contains(database) || !files.contains(journal))
        return QString();
    QTemporaryDir copy;
    for (const QString &file : {database, journal}) {
        if (!QFile::copy(folder + '/' + file, made(copy) + '/' + file))
            return QStringLiteral("cannot copy ") + file;
    }
    const DatabaseContents old = contentsOf(copy.filePath(database));
    if (old.integrity != QLatin1String("ok") || old.rows != rowsBefore)
        return QStringLiteral("the old database reads %1 profiles: %2").arg(old.rows.size()).arg(old.integrity);
    return QString();
}

void OldFilesMove::databaseMovesWithItsJournal_data()
{
    QTest::addColumn<QString>("oldBase");
    QTest::addColumn<bool>("lockRefused");
    QTest::newRow("one file system: linked") << QString() << false;
    QTest::newRow("another file system: copied") << sharedMemory << false;
    // As over NFS, where an exclusive lock needs a file open for writing.
    QTest::newRow("a folder that cannot be locked") << QString() << true;
}

void OldFilesMove::databaseMovesWithItsJournal()
{
    QFETCH(QString, oldBase);
    QFETCH(bool, lockRefused);
    if (const QString why = whyNotApart(oldBase); !why.isEmpty())
        return QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    Layout layout(oldBase);
    putOldFiles(layout);
    QTemporaryDir commands;
    const QProcessEnvironment environment
        = lockRefused ? withStandIn(commands, QStringLiteral("flock"),
                                    "#!/bin/sh\necho \"flock: Bad file descriptor\" >&2\nexit 1\n")
                      : QProcessEnvironment::systemEnvironment();
    const Run run = runMove(layout, environment);

    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(describe(run)));
    const DatabaseContents moved = contentsOf(layout.to + '/' + database);
    QCOMPARE(moved.integrity, QStringLiteral("ok"));
    QCOMPARE(moved.rows, rowsBefore);
    QCOMPARE(run.err, QString());
    if (oldBase.isEmpty()) {
        QCOMPARE(run.out, QStringLiteral("scripts/run: moved build/ui/tbvarndb to app/bin/\n"
                                         "scripts/run: moved build/ui/tbvarndb-journal to app/bin/\n"
                                         "scripts/run: moved build/ui/varnpref.xml to app/bin/\n"));
    }
    QCOMPARE(folderEntries(layout.from), QStringList());
    QCOMPARE(folderEntries(layout.to), (QStringList{database, preferences}));
    QCOMPARE(fileBytes(layout.to + '/' + preferences), preferencesBytes);
}

void OldFilesMove::moveStoppedAtAnyStepEndsWhole_data()
{
    QTest::addColumn<QString>("oldBase");
    QTest::addColumn<bool>("programBetween");
    QTest::newRow("one file system: linked") << QString() << false;
    QTest::newRow("another file system: copied") << sharedMemory << false;
    QTest::newRow("one file system, the program started between") << QString() << true;
    QTest::newRow("another file system, the program started between") << sharedMemory << true;
}

void OldFilesMove::moveStoppedAtAnyStepEndsWhole()
{
    QFETCH(QString, oldBase);
    QFETCH(bool, programBetween);
    if (const QString why = whyNotApart(oldBase); !why.isEmpty())
        return QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    int steps = 0;
    for (int stopAt = 1;; ++stopAt) {
        Layout layout(oldBase);
        putOldFiles(layout);
        const Run stopped = runMoveStoppedBefore(layout, stopAt);
        if (stopped.finished) {
            // Every step has been tried: the run without a stop.
            QVERIFY2(stopped.exitCode == 0, qPrintable(describe(stopped)));
            // Only a command's first change is stopped before. Later ones may
            // only fill a temporary copy: stopped there, it is left in part,
            // as it is left empty when stopped before its first write.
            static const QRegularExpression laterChange(QStringLiteral("^folder change ([2-9]|\\d\\d+): (.*)$"),
                                                        QRegularExpression::MultilineOption);
            for (auto change = laterChange.globalMatch(stopped.err); change.hasNext();) {
                const QString made = change.next().captured(2);
                QVERIFY2(made.startsWith(QLatin1String("write ")) && made.endsWith(QLatin1String(".moving")),
                         qPrintable(made));
            }
            // Where the watched folder holds both places, the log shows each
            // old name removed only once its new one is on the disk.
            if (oldBase.isEmpty()) {
                const QString early = unsyncedRemoval(stopped.err, layout.to);
                QVERIFY2(early.isEmpty(), qPrintable(early + QStringLiteral(" removed unsynced:\n") + stopped.err));
            }
            break;
        }
        steps = stopAt;
        // A start of the program opens the database the stopped run left in
        // the new place, or makes one, and a profile is saved.
        const QString saved = programBetween
                                  ? saveAfterStart(layout.to + '/' + database, QStringLiteral("Saved between runs"))
                                  : QString();

        const Run next = runMove(layout);
        const QString step = QStringLiteral("stopped before change %1, then: %2").arg(stopAt).arg(describe(next));
        QVERIFY2(next.finished && next.exitCode == 0, qPrintable(step));
        QVERIFY2(fileBytes(layout.to + '/' + preferences) == preferencesBytes, qPrintable(step));
        const QStringList left = folderEntries(layout.from);
        const QString change = changeToOldFiles(layout, left);
        QVERIFY2(change.isEmpty(), qPrintable(step + change));
        const DatabaseContents moved = contentsOf(layout.to + '/' + database);
        QVERIFY2(moved.integrity == QLatin1String("ok"), qPrintable(step + moved.integrity));
        // Rolled back, the journal is gone; nothing else is left behind.
        QVERIFY2(folderEntries(layout.to) == (QStringList{database, preferences}),
                 qPrintable(step + folderEntries(layout.to).join(' ')));
        if (!programBetween) {
            QVERIFY2(moved.rows == rowsBefore, qPrintable(step + QString::number(moved.rows.size())));
            QVERIFY2(left.isEmpty(), qPrintable(step + left.join(' ')));
            continue;
        }
        // The saved profile stays. So do the old ones: in the new place, or
        // whole in the old one beside a database the program made. An old
        // journal its database stands without is set aside.
        QVERIFY2(moved.rows == rowsBefore + QStringList{saved}
                     || (moved.rows == QStringList{saved} && left == (QStringList{database, journal})),
                 qPrintable(step + QString::number(moved.rows.size()) + ' ' + left.join(' ')));
        QVERIFY2(left.isEmpty() || left == QStringList{staleJournal} || left == (QStringList{database, journal}),
                 qPrintable(step + left.join(' ')));
    }
    // Each of the three files is put in the new place and then leaves the old.
    QVERIFY2(steps >= 6, qPrintable(QString::number(steps)));
}

void OldFilesMove::oneFolderUnderTwoNamesIsLeftAlone_data()
{
    QTest::addColumn<TwoNames>("twoNames");
    QTest::newRow("app/bin a link to build/ui") << TwoNames::NewIsLinkToOld;
    QTest::newRow("build/ui a link to app/bin") << TwoNames::OldIsLinkToNew;
    QTest::newRow("build/ui bound onto app/bin") << TwoNames::OldBoundOntoNew;
}

void OldFilesMove::oneFolderUnderTwoNamesIsLeftAlone()
{
    QFETCH(TwoNames, twoNames);
    Layout layout;
    QStringList around;
    if (twoNames == TwoNames::OldBoundOntoNew) {
        if (const QString why = whyNoBindMount(layout); !why.isEmpty())
            return QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
        around = boundOntoNew(layout);
    } else {
        const bool newIsLink = twoNames == TwoNames::NewIsLinkToOld;
        const QString &link = newIsLink ? layout.to : layout.from;
        QVERIFY(QDir(link).removeRecursively() && QFile::link(newIsLink ? layout.from : layout.to, link));
    }
    putOldFiles(layout);
    const QStringList oldFiles = folderEntries(layout.from);

    const Run run = runMove(layout, QProcessEnvironment::systemEnvironment(), around);

    const QString change = changeToOldFiles(layout, oldFiles);
    QVERIFY2(change.isEmpty(), qPrintable(change));
    QVERIFY2(run.finished && run.exitCode == 0 && run.out.isEmpty() && run.err.isEmpty(), qPrintable(describe(run)));
}

void OldFilesMove::fileInNewPlaceIsNeverReplaced_data()
{
    QTest::addColumn<QStringList>("alreadyThere"); // the new place's own
    QTest::addColumn<OldDatabaseThere>("oldDatabaseThere");
    QTest::addColumn<bool>("oldJournal");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("leftInOldPlace");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("advisedOut"); // what the message advises to move out of the new place

    const QString foreignJournal = QStringLiteral(
        "scripts/run: app/bin/ holds a tbvarndb-journal without a tbvarndb, and it is not the journal of "
        "build/ui/tbvarndb.\nNothing was moved. If nothing needs app/bin/tbvarndb-journal, remove it and run again.\n");
    const QString databaseAndJournalStay = QStringLiteral(
        "scripts/run: did not move build/ui/tbvarndb and build/ui/tbvarndb-journal: app/bin/ has a tbvarndb of its "
        "own, which the program uses.\nTo use the one in build/ui/ instead, quit the program, move app/bin/tbvarndb "
        "and any app/bin/tbvarndb-journal together out of app/bin/ and run again. Removing them from build/ui/ ends "
        "this message.\n");
    const QString databaseStays = QStringLiteral(
        "scripts/run: did not move build/ui/tbvarndb: app/bin/ has a tbvarndb of its own, which the program uses.\n"
        "To use the one in build/ui/ instead, quit the program, move app/bin/tbvarndb and any "
        "app/bin/tbvarndb-journal together out of app/bin/ and run again. Removing it from build/ui/ ends this "
        "message.\n");
    const QString preferencesStay = QStringLiteral(
        "scripts/run: did not move build/ui/varnpref.xml: app/bin/ has a varnpref.xml of its own, which the program "
        "uses.\nTo use the one in build/ui/ instead, quit the program, move app/bin/varnpref.xml out of app/bin/ and "
        "run again. Removing it from build/ui/ ends this message.\n");
    const QString journalSetAside = QStringLiteral(
        "scripts/run: set build/ui/tbvarndb-journal aside as build/ui/tbvarndb-journal.stale: app/bin/tbvarndb "
        "stands without it, and the program may have changed that database since. Played back into it, the journal "
        "would undo those changes.\n");
    const auto none = OldDatabaseThere::No;
    const auto linked = OldDatabaseThere::Linked;
    const auto copied = OldDatabaseThere::Copied;
    // As a start of the program leaves it after a run stopped once the
    // journal was over: it removes that journal and makes a new database.
    QTest::newRow("database") << QStringList{database} << none << true << 0 << QStringList{database, journal}
                              << databaseAndJournalStay << QStringList{database};
    QTest::newRow("database, and the old one has no journal") << QStringList{database} << none << false << 0
                                                              << QStringList{database} << databaseStays
                                                              << QStringList{database};
    QTest::newRow("database and journal") << QStringList{database, journal} << none << true << 0
                                          << QStringList{database, journal} << databaseAndJournalStay
                                          << QStringList{database, journal};
    // The old database stands in the new place without the old journal: the
    // program has rolled it back there, or the journal there is its own.
    QTest::newRow("the old database without its journal") << QStringList() << linked << true << 0
                                                           << QStringList{staleJournal} << journalSetAside
                                                           << QStringList();
    // A copy that is still the old database, made by hand, say: nothing has
    // rolled it back, and it is whole only with the old journal.
    QTest::newRow("a copy of the old database without its journal") << QStringList() << copied << true << 0
                                                                     << QStringList() << QString() << QStringList();
    QTest::newRow("the old database, with a journal of its own") << QStringList{journal} << copied << true << 0
                                                                 << QStringList{staleJournal} << journalSetAside
                                                                 << QStringList();
    QTest::newRow("journal") << QStringList{journal} << none << true << 1
                             << QStringList{database, journal, preferences} << foreignJournal << QStringList{journal};
    QTest::newRow("journal, and the old database has none")
        << QStringList{journal} << none << false << 1 << QStringList{database, preferences} << foreignJournal
        << QStringList{journal};
    QTest::newRow("preferences") << QStringList{preferences} << none << true << 0 << QStringList{preferences}
                                 << preferencesStay << QStringList{preferences};
}

void OldFilesMove::fileInNewPlaceIsNeverReplaced()
{
    QFETCH(QStringList, alreadyThere);
    QFETCH(OldDatabaseThere, oldDatabaseThere);
    QFETCH(bool, oldJournal);
    QFETCH(int, exitCode);
    QFETCH(QStringList, leftInOldPlace);
    QFETCH(QString, message);
    QFETCH(QStringList, advisedOut);
    Layout layout;
    putOldFiles(layout, oldJournal);
    const QStringList oldFiles = folderEntries(layout.from);
    for (const QString &file : std::as_const(alreadyThere))
        writeFile(layout.to + '/' + file, "the new place's own " + file.toUtf8());
    QStringList newFiles = alreadyThere;
    const QByteArray oldName = QFile::encodeName(layout.from + '/' + database);
    const QByteArray newName = QFile::encodeName(layout.to + '/' + database);
    if (oldDatabaseThere != OldDatabaseThere::No) {
        QVERIFY(oldDatabaseThere == OldDatabaseThere::Linked ? ::link(oldName, newName) == 0
                                                             : QFile::copy(oldName, newName));
        newFiles << database;
    }
    QMap<QString, QByteArray> newBytes;
    for (const QString &file : std::as_const(newFiles))
        newBytes.insert(file, fileBytes(layout.to + '/' + file));

    const Run first = runMove(layout);
    QVERIFY2(first.finished && first.exitCode == exitCode, qPrintable(describe(first)));
    QCOMPARE(first.err, message);
    // A message that asks for a choice is said on every run until it is made.
    const Run again = runMove(layout);
    QVERIFY2(again.finished && again.exitCode == (advisedOut.isEmpty() ? 0 : exitCode), qPrintable(describe(again)));
    QCOMPARE(again.err, advisedOut.isEmpty() ? QString() : message);

    for (auto file = newBytes.cbegin(); file != newBytes.cend(); ++file)
        QVERIFY2(fileBytes(layout.to + '/' + file.key()) == file.value(), qPrintable(file.key()));
    // What did not stay in the old place, nor was set aside there, is in the new one.
    const bool setAside = leftInOldPlace.contains(staleJournal);
    QSet<QString> expected(newFiles.cbegin(), newFiles.cend());
    for (const QString &file : oldFiles) {
        if (!leftInOldPlace.contains(file) && !(setAside && file == journal))
            expected << file;
    }
    QStringList newPlace = expected.values();
    newPlace.sort();
    QCOMPARE(folderEntries(layout.to), newPlace);
    const QString change = changeToOldFiles(layout, leftInOldPlace);
    QVERIFY2(change.isEmpty(), qPrintable(change));
    // An old journal that came over stands beside its database.
    if (newPlace.contains(journal) && !alreadyThere.contains(journal)) {
        const QString whole = notAsPut(layout.to, {database, journal});
        QVERIFY2(whole.isEmpty(), qPrintable(whole));
    }
    if (advisedOut.isEmpty())
        return;

    // Followed, the advice brings the old files over whole and keeps those
    // moved out.
    QTemporaryDir kept;
    for (const QString &file : std::as_const(advisedOut))
        QVERIFY(QFile::rename(layout.to + '/' + file, made(kept) + '/' + file));
    const Run followed = runMove(layout);
    QVERIFY2(followed.finished && followed.exitCode == 0 && followed.err.isEmpty(), qPrintable(describe(followed)));
    QCOMPARE(folderEntries(layout.from), QStringList());
    const QString moved = notAsPut(layout.to, leftInOldPlace);
    QVERIFY2(moved.isEmpty(), qPrintable(moved));
    for (const QString &file : std::as_const(advisedOut))
        QVERIFY2(fileBytes(kept.filePath(file)) == newBytes.value(file), qPrintable(file));
}

void OldFilesMove::linkInNewPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<LinkLeads>("leads");
    QTest::addColumn<QString>("message");
    // One file under two names is nothing to move.
    QTest::newRow("tbvarndb, to the old one") << database << LinkLeads::ToOldFile << QString();
    QTest::newRow("varnpref.xml, to the old one") << preferences << LinkLeads::ToOldFile << QString();
    // Removing the old name would leave the new one leading nowhere.
    QTest::newRow("tbvarndb, to the old one, itself a link") << database << LinkLeads::ThroughOldLink << QString();
    // Where it leads may be back later; that stays the user's choice.
    QTest::newRow("tbvarndb, leading nowhere")
        << database << LinkLeads::Nowhere
        << QStringLiteral("scripts/run: did not move build/ui/tbvarndb and build/ui/tbvarndb-journal: "
                          "app/bin/tbvarndb is a symbolic link that leads nowhere (to ../nowhere/tbvarndb).\n"
                          "To have them moved, quit the program, remove that link and run again.\n");
    QTest::newRow("varnpref.xml, leading nowhere")
        << preferences << LinkLeads::Nowhere
        << QStringLiteral("scripts/run: did not move build/ui/varnpref.xml: app/bin/varnpref.xml is a symbolic link "
                          "that leads nowhere (to ../nowhere/varnpref.xml).\n"
                          "To have it moved, quit the program, remove that link and run again.\n");
}

void OldFilesMove::linkInNewPlace()
{
    QFETCH(QString, file);
    QFETCH(LinkLeads, leads);
    QFETCH(QString, message);
    Layout layout;
    putOldFiles(layout);
    const QString old = layout.from + '/' + file;
    if (leads == LinkLeads::ThroughOldLink) {
        const QString elsewhere = QDir::cleanPath(layout.from + QStringLiteral("/../keep"));
        QVERIFY(QDir().mkpath(elsewhere) && QFile::rename(old, elsewhere + '/' + file));
        QVERIFY(QFile::link(QStringLiteral("../keep/") + file, old));
    }
    const bool leadsNowhere = leads == LinkLeads::Nowhere;
    const QString link = layout.to + '/' + file;
    const QString target = leadsNowhere ? QStringLiteral("../nowhere/") + file : old;
    QVERIFY(QFile::link(target, link));

    // The program starts after each run.
    for (const Run &run : {runMove(layout), runMove(layout)}) {
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(describe(run)));
        QCOMPARE(run.err, message);
    }

    QCOMPARE(QFile::symLinkTarget(link), QDir::cleanPath(QDir(layout.to).absoluteFilePath(target)));
    const QStringList stays = file == database ? QStringList{database, journal} : QStringList{preferences};
    const QString change = changeToOldFiles(layout, stays);
    QVERIFY2(change.isEmpty(), qPrintable(change));
    if (!leadsNowhere)
        return;

    QVERIFY(QFile::remove(link));
    const Run followed = runMove(layout);
    QVERIFY2(followed.finished && followed.exitCode == 0 && followed.err.isEmpty(), qPrintable(describe(followed)));
    QCOMPARE(folderEntries(layout.from), QStringList());
    const QString moved = notAsPut(layout.to, stays);
    QVERIFY2(moved.isEmpty(), qPrintable(moved));
}

void OldFilesMove::linkInOldPlaceLeadsThereFromTheNew_data()
{
    QTest::addColumn<QString>("oldBase");
    QTest::addColumn<bool>("newLinkThere");
    QTest::newRow("one file system") << QString() << false;
    QTest::newRow("another file system") << sharedMemory << false;
    // A run stopped once the new link stood, before the old one went.
    QTest::newRow("the new link made by a stopped run") << QString() << true;
}

void OldFilesMove::linkInOldPlaceLeadsThereFromTheNew()
{
    QFETCH(QString, oldBase);
    QFETCH(bool, newLinkThere);
    if (const QString why = whyNotApart(oldBase); !why.isEmpty())
        return QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    Layout layout(oldBase);
    // The database lies elsewhere, its journal beside it, where SQLite puts
    // the journal of a database opened through a link.
    const QString elsewhere = QDir::cleanPath(layout.from + QStringLiteral("/../keep"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::copy(fixture.filePath(database), elsewhere + QStringLiteral("/db")));
    QVERIFY(QFile::copy(fixture.filePath(journal), elsewhere + QStringLiteral("/db-journal")));
    QVERIFY(QFile::link(QStringLiteral("../keep/db"), layout.from + '/' + database));
    writeFile(layout.from + '/' + preferences, preferencesBytes);
    if (newLinkThere)
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/db"), layout.to + '/' + database));

    const Run run = runMove(layout);

    QVERIFY2(run.finished && run.exitCode == 0 && run.err.isEmpty(), qPrintable(describe(run)));
    QCOMPARE(run.out, QStringLiteral("scripts/run: moved %1 to app/bin/ as a symbolic link to %2/db\n"
                                     "scripts/run: moved %3 to app/bin/\n")
                          .arg(shown(layout, layout.from + '/' + database), elsewhere,
                               shown(layout, layout.from + '/' + preferences)));
    QCOMPARE(folderEntries(layout.from), QStringList());
    QCOMPARE(QFile::symLinkTarget(layout.to + '/' + database), elsewhere + QStringLiteral("/db"));
    const DatabaseContents moved = contentsOf(layout.to + '/' + database);
    QCOMPARE(moved.integrity, QStringLiteral("ok"));
    QCOMPARE(moved.rows, rowsBefore);
}

void OldFilesMove::changeMeanwhileIsKept_data()
{
    QTest::addColumn<QString>("oldBase");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<QString>("message"); // %1: the old place; empty where the run succeeds
    // Stopped before the copy takes its name: ln, cp, sync, then mv.
    QTest::newRow("a file of its own appears during the copy")
        << sharedMemory << Meanwhile::FileOfItsOwn << 4
        << QStringLiteral("scripts/run: could not move %1/varnpref.xml to app/bin/; it is still in %1/.\n");
    // Stopped before its link.
    QTest::newRow("the old one is removed")
        << QString() << Meanwhile::OldOneRemoved << 1
        << QStringLiteral("scripts/run: could not move %1/varnpref.xml to app/bin/, and something else has moved or "
                          "removed it from %1/ meanwhile.\n");
    // Stopped before the copy takes its name: the other run, let go on,
    // would remove the copy as the rest of a stopped run.
    QTest::newRow("another run waits for its turn") << sharedMemory << Meanwhile::AnotherRun << 4 << QString();
}

void OldFilesMove::changeMeanwhileIsKept()
{
    QFETCH(QString, oldBase);
    QFETCH(Meanwhile, meanwhile);
    QFETCH(int, stopAt);
    QFETCH(QString, message);
    if (const QString why = whyNotApart(oldBase); !why.isEmpty())
        return QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    Layout layout(oldBase);
    writeFile(layout.from + '/' + preferences, preferencesBytes);
    const QByteArray own = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<varnpref><port>ttyACM0</port></varnpref>";
    QProcess otherRun;
    bool otherRunWaited = false;

    const Run run = runMoveStoppedBefore(layout, stopAt, [&] {
        switch (meanwhile) {
        case Meanwhile::FileOfItsOwn:
            writeFile(layout.to + '/' + preferences, own);
            break;
        case Meanwhile::OldOneRemoved:
            QVERIFY(QFile::remove(layout.from + '/' + preferences));
            break;
        case Meanwhile::AnotherRun:
            startMove(otherRun, layout, QProcessEnvironment::systemEnvironment());
            while (!otherRunWaited && !otherRun.waitForFinished(10))
                otherRunWaited = waitsForAFileLock(otherRun.processId());
            break;
        }
    });

    const bool succeeds = message.isEmpty();
    QVERIFY2(run.finished && run.exitCode == (succeeds ? 0 : 1)
                 && (succeeds || run.err.endsWith(message.arg(shown(layout, layout.from)))),
             qPrintable(describe(run)));
    QStringList newPlace{preferences};
    QByteArray moved = preferencesBytes;
    QStringList oldPlace;
    switch (meanwhile) {
    case Meanwhile::FileOfItsOwn:
        moved = own;
        oldPlace << preferences;
        break;
    case Meanwhile::OldOneRemoved:
        newPlace.clear();
        break;
    case Meanwhile::AnotherRun: {
        QVERIFY(otherRunWaited);
        const Run other = endOf(otherRun);
        QVERIFY2(other.finished && other.exitCode == 0 && other.out.isEmpty()
                     && other.err == QLatin1String("scripts/run: another run, or a start of the program, is changing "
                                                   "app/bin/: waiting for it to end.\n"),
                 qPrintable(describe(other)));
        break;
    }
    }
    QCOMPARE(folderEntries(layout.to), newPlace);
    if (!newPlace.isEmpty())
        QCOMPARE(fileBytes(layout.to + '/' + preferences), moved);
    QCOMPARE(folderEntries(layout.from), oldPlace);
}

void OldFilesMove::failedMoveLeavesTheOldFiles_data()
{
    QTest::addColumn<QString>("oldBase");
    QTest::addColumn<bool>("noRoomForDatabase"); // else app/bin/ is missing
    QTest::addColumn<QString>("message");        // %1: the old place
    QTest::newRow("no app/bin/") << QString() << false
                                 << QStringLiteral("scripts/run: could not move %1/tbvarndb-journal to app/bin/; it is "
                                                   "still in %1/. So is tbvarndb, which goes only together with it.\n");
    // The journal's copy made, the database's fails; so will the next run's.
    QTest::newRow("no room for the database") << sharedMemory << true
                                              << QStringLiteral("scripts/run: could not move %1/tbvarndb to app/bin/; "
                                                                "it is still in %1/. So is tbvarndb-journal, which "
                                                                "goes only together with it.\n");
}

void OldFilesMove::failedMoveLeavesTheOldFiles()
{
    QFETCH(QString, oldBase);
    QFETCH(bool, noRoomForDatabase);
    QFETCH(QString, message);
    if (const QString why = whyNotApart(oldBase); !why.isEmpty())
        return QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    Layout layout(oldBase);
    putOldFiles(layout);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QTemporaryDir commands;
    if (noRoomForDatabase) {
        // A cp that finds the disk full when it copies the database.
        environment = withStandIn(commands, QStringLiteral("cp"),
                                  "#!/bin/sh\n"
                                  "case \"$*\" in */tbvarndb\\ *)\n"
                                  "    echo \"cp: error writing: No space left on device\" >&2; exit 1 ;;\n"
                                  "esac\n"
                                  "exec /bin/cp \"$@\"\n");
    } else {
        QVERIFY(QDir(layout.to).removeRecursively());
    }
    const Run run = runMove(layout, environment);

    QVERIFY2(run.finished && run.exitCode == 1 && run.err.endsWith(message.arg(shown(layout, layout.from))),
             qPrintable(describe(run)));
    const QString change = changeToOldFiles(layout, {database, journal, preferences});
    QVERIFY2(change.isEmpty(), qPrintable(change));
    QCOMPARE(folderEntries(layout.to), QStringList());
}

QTEST_GUILESS_MAIN(OldFilesMove)
#include "test_old_files_move.moc"
