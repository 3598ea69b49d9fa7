#include "filecontents.h"
#include "processstate.h"
#include "scripteddialogs.h"
#include "tempappfolder.h"
#include "varnserialport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>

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

// A process that a failed check leaves behind, stopped or not, is killed
// when its QProcess goes.
std::unique_ptr<QProcess> launchStart(const QString &folder, long stopAt = 0, const char *signal = "KILL")
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLDER_CHANGES_WATCH"), folder);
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

Start runStart(const QString &folder, long killAt = 0)
{
    return endOf(launchStart(folder, killAt));
}

// The number (from 1) of the change in which the database is moved to its name.
long moveIntoPlace(const Start &start, const QString &folder)
{
    return start.changes.indexOf(QStringLiteral("rename %1/tbvarndb").arg(folder)) + 1;
}

// A first start in `folder` (empty) that has stopped itself with its
// database built under the temporary name, just before the move into place.
std::unique_ptr<QProcess> startStoppedBeforeTheMove(const TempAppFolder &folder)
{
    const QString path = canonicalFolder(folder);
    const long move = moveIntoPlace(runStart(path), path);
    if (move < 2 || !QFile::remove(folder.filePath(QStringLiteral("tbvarndb"))))
        return nullptr;
    std::unique_ptr<QProcess> start = launchStart(path, move, "STOP");
    QDeadlineTimer deadline(30000);
    while (!hasStopped(start->processId()) && !deadline.hasExpired())
        QThread::msleep(10);
    return hasStopped(start->processId()) ? std::move(start) : nullptr;
}

} // namespace

class InterruptedFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void startEndedAtAnyStepLeavesAWorkingStore();
    void databasePutInPlaceBeforeTheMoveIsKept();
    void secondStartWaitsForTheFirst();
};

void InterruptedFirstStart::startEndedAtAnyStepLeavesAWorkingStore()
{
    long steps = 0;
    for (long killAt = 1;; ++killAt) {
        TempAppFolder folder;
        const Start ended = runStart(canonicalFolder(folder), killAt);
        if (ended.finished) {
            // Every step has been tried: the start without a kill.
            QCOMPARE(ended.messages, QStringList());
            QCOMPARE(ended.profiles, QString());
            QVERIFY2(moveIntoPlace(ended, canonicalFolder(folder)) > 0, qPrintable(ended.changes.join('\n')));
            break;
        }
        steps = killAt;
        const QString lastStep = ended.changes.value(int(killAt) - 1);

        ScriptedDialogs dialogs;
        {
            VarnSerialPort next;
            QVERIFY2(next.createProfile(QStringLiteral("Street")), qPrintable(lastStep));
            QCOMPARE(next.listProfiles(), QStringList{QStringLiteral("Street")});
        }
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(lastStep + ": " + dialogs.messages.join('\n')));
        QVERIFY2(folderEntries(folder.filePath(QString())) == QStringList{QStringLiteral("tbvarndb")},
                 qPrintable(lastStep + ": " + folderEntries(folder.filePath(QString())).join(' ')));
    }
    // The database is written to before it is moved into place.
    QVERIFY2(steps >= 3, qPrintable(QString::number(steps)));
}

void InterruptedFirstStart::databasePutInPlaceBeforeTheMoveIsKept()
{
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
    std::unique_ptr<QProcess> start = startStoppedBeforeTheMove(folder);
    QVERIFY(start);
    QVERIFY(QFile::copy(restored, folder.filePath(QStringLiteral("tbvarndb"))));
    ::kill(pid_t(start->processId()), SIGCONT);
    const Start ended = endOf(std::move(start));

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
    std::unique_ptr<QProcess> first = startStoppedBeforeTheMove(folder);
    QVERIFY(first);
    std::unique_ptr<QProcess> second = launchStart(canonicalFolder(folder));
    // A second start that does not wait would be done well within this.
    QVERIFY(!second->waitForFinished(500));
    ::kill(pid_t(first->processId()), SIGCONT);

    for (const Start &ended : {endOf(std::move(first)), endOf(std::move(second))}) {
        QVERIFY(ended.finished);
        QCOMPARE(ended.messages, QStringList());
        QCOMPARE(ended.profiles, QString());
    }
    QCOMPARE(folderEntries(folder.filePath(QString())), QStringList{QStringLiteral("tbvarndb")});
}

QTEST_GUILESS_MAIN(InterruptedFirstStart)
#include "test_database_creation.moc"
