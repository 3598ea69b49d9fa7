#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// scripts/check-folders stops a user whose clone holds what another user's
// run left, and prints the command that gives it back. Users paste that
// command as printed, so the test does too, on clones whose paths need
// quoting, with the script run as the unprivileged user "nobody".

namespace {

const QString otherUser = QStringLiteral("nobody");

struct Result
{
    int exitCode = -1;
    QString err;
};

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // su - starts root's login shell, whose time is the machine's: the test
    // function's own limit bounds the wait.
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

Result runAsOtherUser(const QStringList &command)
{
    return run(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=") + otherUser,
                                                      QStringLiteral("--regid=nogroup"),
                                                      QStringLiteral("--clear-groups")}
                                              + command);
}

// A shell command line, pasted as printed.
Result paste(const QString &commandLine, bool asOtherUser)
{
    const QStringList command{QStringLiteral("bash"), QStringLiteral("-c"), commandLine};
    return asOtherUser ? runAsOtherUser(command) : run(command.first(), command.mid(1));
}

void giveTo(const QString &user, const QString &path)
{
    if (run(QStringLiteral("chown"), {QStringLiteral("-R"), user + QLatin1Char(':'), path}).exitCode != 0)
        qFatal("cannot give %s to %s", qPrintable(path), qPrintable(user));
}

// The line of the advice that starts with `start`, without its indent.
QString adviceLine(const QString &advice, const QString &start)
{
    const QString indent(4, QLatin1Char(' '));
    for (const QString &line : advice.split(QLatin1Char('\n'))) {
        if (line.startsWith(indent + start))
            return line.mid(indent.size());
    }
    return QString();
}

// The other user's clone, holding the script, with the folders scripts/run
// checks.
struct Clone
{
    explicit Clone(const QString &name)
        : path(root.path() + QLatin1Char('/') + name)
    {
        // The other user must reach the clone through the temporary folder.
        if (!QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther)
            || !QDir().mkpath(path + QStringLiteral("/scripts")) || !QDir().mkpath(path + QStringLiteral("/build/ui"))
            || !QDir().mkpath(path + QStringLiteral("/app/bin"))
            || !QFile::copy(QStringLiteral(CHECK_FOLDERS), path + QStringLiteral("/scripts/check-folders")))
            qFatal("cannot lay out %s", qPrintable(path));
        giveTo(otherUser, path);
    }

    // As scripts/run calls it.
    Result check() const
    {
        return runAsOtherUser({QStringLiteral("bash"), path + QStringLiteral("/scripts/check-folders"),
                               QStringLiteral("run"), QStringLiteral("build"), QStringLiteral("app")});
    }

    const QTemporaryDir root{QDir::tempPath() + QStringLiteral("/check-folders-XXXXXX")};
    const QString path;
};

// The script stops the user with advice; the advice line that starts with
// `start`, pasted as printed, lets the next check pass without a word.
void followAdvice(const Clone &clone, const QString &start, bool asOtherUser)
{
    const Result stopped = clone.check();
    QCOMPARE(stopped.exitCode, 1);
    const QString line = adviceLine(stopped.err, start);
    QVERIFY2(!line.isEmpty(), qPrintable(stopped.err));

    const Result pasted = paste(line, asOtherUser);
    QVERIFY2(pasted.exitCode == 0, qPrintable(line + QLatin1Char('\n') + pasted.err));
    const Result next = clone.check();
    QCOMPARE(next.err, QString());
    QCOMPARE(next.exitCode, 0);
}

} // namespace

class CheckFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSKIP with a text alone is a GNU extension of variadic macros to clang.
        if (::geteuid() != 0)
            return QTest::qSkip("acting as another user needs root", __FILE__, __LINE__);
    }

    void givesBackAnotherUsersFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rootsPart"); // what a run as root left
        for (const auto &[row, name] : clonePaths())
            QTest::newRow(row) << name << QStringLiteral("build");
        // Only the file is root's, not the folders above it.
        QTest::newRow("a file two folders down") << QStringLiteral("my clone") << QStringLiteral("build/ui/TobrinVarn");
    }
    void givesBackAnotherUsersFolders()
    {
        QFETCH(QString, name);
        QFETCH(QString, rootsPart);
        const Clone clone(name);
        const QString rootsPath = clone.path + QLatin1Char('/') + rootsPart;
        QVERIFY(QFileInfo::exists(rootsPath) || QFile(rootsPath).open(QIODevice::WriteOnly));
        QStringList forms{QStringLiteral("su - -c ")};
        if (!QStandardPaths::findExecutable(QStringLiteral("sudo")).isEmpty())
            forms << QStringLiteral("sudo ");
        for (const QString &form : forms) {
            giveTo(QStringLiteral("root"), rootsPath);
            followAdvice(clone, form, false);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void makesTheUsersOwnFoldersWritable_data() { clonePathRows(); }
    void makesTheUsersOwnFoldersWritable()
    {
        QFETCH(QString, name);
        const Clone clone(name);
        QVERIFY(QFile::setPermissions(clone.path + QStringLiteral("/build/ui"),
                                      QFile::ReadOwner | QFile::ExeOwner));
        followAdvice(clone, QStringLiteral("chmod "), true);
    }

    // What a move of a relative link from build/ui/ leaves: a link that
    // leads nowhere from app/bin/, which the program cannot write through.
    void removesALinkThatLeadsNowhere_data() { clonePathRows(); }
    void removesALinkThatLeadsNowhere()
    {
        QFETCH(QString, name);
        const Clone clone(name);
        const QString link = clone.path + QStringLiteral("/app/bin/tbvarndb");
        QVERIFY(QFile::link(QStringLiteral("../keep/tbvarndb"), link));
        giveTo(otherUser, link);

        const Result stopped = clone.check();
        QVERIFY2(stopped.err.startsWith(QStringLiteral("scripts/run: app/bin/tbvarndb is a link that leads nowhere: "
                                                       "nothing is at ")
                                        + clone.path + QStringLiteral("/app/keep/tbvarndb.\n")),
                 qPrintable(stopped.err));
        followAdvice(clone, QStringLiteral("rm "), true);
    }

private:
    // Row names and clone names that the advice must quote.
    static QList<std::pair<const char *, QString>> clonePaths()
    {
        return {{"a space", QStringLiteral("my clone")},
                {"a single quote", QStringLiteral("Tom's clone")},
                // Nothing in it names a real file, should a broken advice let
                // the shell expand it: the command runs as root.
                {"what a shell expands", QStringLiteral("clone $x `true` \"q\" \\ ;&")}};
    }

    static void clonePathRows()
    {
        QTest::addColumn<QString>("name");
        for (const auto &[row, name] : clonePaths())
            QTest::newRow(row) << name;
    }
};

QTEST_GUILESS_MAIN(CheckFolders)
#include "test_check_folders.moc"
