#include "filecontents.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// scripts/setup installs the missing packages as root, through sudo, or tells
// the user how to. Stand-ins for id, dpkg-query, sudo and apt-get, alone on
// PATH, play each kind of user and record what the script runs. The stand-in
// sudo speaks German unless LC_ALL=C, as a real one does for a German user.

namespace {

const QString missingPackage = QStringLiteral("qt6-serialport-dev");

// What sudo does for the user: "allows" without a password, "asks" for one,
// "refuses" the user, or "" for no sudo installed.
QByteArray sudoStandIn(const QByteArray &kind, const QByteArray &calls)
{
    return "echo \"sudo $*\" >> '" + calls + "'\nkind=" + kind + R"(
if [ "${LC_ALL:-}" = C ]; then
    refused="Sorry, user $(id -un) may not run sudo on tobrin."
    password="sudo: a password is required"
else
    refused="Leider darf der Benutzer $(id -un) sudo auf tobrin nicht ausführen."
    password="sudo: Ein Passwort ist notwendig"
fi
case "$1" in
    -n) [ "$kind" = allows ] && exit 0
        if [ "$2 $kind" = "-v refuses" ]; then echo "$refused" >&2; else echo "$password" >&2; fi
        exit 1 ;;
esac # -v: the password typed, taken; a command: done as root
)";
}

// Stand-ins for the commands the script asks, alone on PATH with the two it
// needs as they are.
class StandIns
{
public:
    StandIns(const QByteArray &user, const QByteArray &sudo, const QByteArray &missing)
    {
        const QByteArray uid = user == "root" ? "0" : "1000";
        // id answers only -u, with 0 for root and 1000 for anyone else, and -un with the user's
        // name; any other option exits 1.
        write("id", "case \"$1\" in -u) echo " + uid + " ;; -un) echo " + user + " ;; *) exit 1 ;; esac\n");
        // Exits 1 when the last argument is the missing package and otherwise prints "install ok
        // installed", so every other package the script asks about looks installed.
        write("dpkg-query", "[ \"${!#}\" = '" + missing + "' ] && exit 1\nprintf 'install ok installed'\n");
        // Only records its arguments; nothing is installed, and the call always succeeds.
        write("apt-get", "echo \"apt-get $*\" >> '" + callsPath().toUtf8() + "'\n");
        // With an empty kind no sudo file is written, and since PATH holds only this directory,
        // the script finds no sudo at all.
        if (!sudo.isEmpty())
            write("sudo", sudoStandIn(sudo, callsPath().toUtf8()));
        for (const char *command : {"grep", "env"}) {
            // A failed link aborts the whole test run, for example when /usr/bin lacks one of the
            // two.
            if (!QFile::link(QStringLiteral("/usr/bin/") + QLatin1String(command), bin.filePath(QLatin1String(command))))
                qFatal("cannot link %s", command);
        }
    }

    QString path() const { return bin.path(); }

    QStringList calls() const
    {
        return QString::fromUtf8(fileBytes(callsPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString callsPath() const { return bin.filePath(QStringLiteral("calls")); }

    void write(const char *name, const QByteArray &body)
    {
        writeCommand(bin.filePath(QLatin1String(name)), "#!/bin/bash\n" + body);
    }

    const QTemporaryDir bin;
};

struct Result
{
    QStringList output; // stdout and stderr, by line
    // Stays -1 for a crash or kill, because runSetup maps any abnormal exit to -1.
    int exitCode = -1;
};

// The script run in a session of its own, with a terminal that controls it
// or none.
Result runSetup(const StandIns &standIns, bool terminal)
{
    // O_NOCTTY keeps the test process from taking the master side as its own controlling terminal.
    // grantpt and unlockpt make the slave named by ptsname openable by the child.
    const int terminalSide = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminalSide < 0 || ::grantpt(terminalSide) != 0 || ::unlockpt(terminalSide) != 0)
        qFatal("cannot open a pseudo-terminal");
    const QByteArray terminalName = ::ptsname(terminalSide);

    QProcess setup;
    // The environment starts empty, so the script sees only PATH and LANG. With LANG German, the
    // English refusal that one row expects appears only if the script runs sudo with LC_ALL=C.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), standIns.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    setup.setProcessEnvironment(environment);
    // Merged, so a "said" line is found whichever stream the script wrote it to.
    setup.setProcessChannelMode(QProcess::MergedChannels);
    // A session leader without a terminal takes the first it opens as its own.
    setup.setChildProcessModifier([&terminalName, terminal] {
        ::setsid();
        // Runs in the child before bash starts. With terminal false the new session has no
        // controlling terminal at all, which the row without a terminal relies on.
        if (terminal)
            ::open(terminalName.constData(), O_RDWR);
    });
    setup.start(QStringLiteral("/bin/bash"), {QStringLiteral(SETUP)});
    // The master side stays open until the script has finished, so the slave the child opened
    // keeps its other end for the whole run.
    setup.waitForFinished();
    ::close(terminalSide);
    // Output is split into lines with blank ones dropped; a crash or kill yields -1 rather than a
    // stale exit code.
    return {QString::fromUtf8(setup.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1};
}

} // namespace

class Setup : public QObject
{
    Q_OBJECT

private slots:
    void installsOrTellsHow_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("sudo");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QByteArray>("missing");
        QTest::addColumn<QString>("said"); // a line of its output; empty: no output
        QTest::addColumn<QStringList>("advised"); // the commands it prints, without their indent
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<int>("exitCode");

        const QByteArray missing = missingPackage.toUtf8();
        const QString install = QStringLiteral("apt-get install --no-install-recommends ") + missingPackage;
        // viaSu and viaSudo are advice lines as printed, and are compared after the four-space
        // indent is stripped.
        const QString viaSu = QStringLiteral("su - -c 'apt-get update && ") + install + QLatin1Char('\'');
        const QString viaSudo = QStringLiteral("sudo apt-get update && sudo ") + install;
        const QString installArgs = QStringLiteral("install -y --no-install-recommends ") + missingPackage;
        const QStringList asRoot{QStringLiteral("apt-get update"), QStringLiteral("apt-get ") + installArgs};
        const QStringList throughSudo{QStringLiteral("sudo apt-get update"),
                                      QStringLiteral("sudo env DEBIAN_FRONTEND=noninteractive apt-get ") + installArgs};
        const QString installing = QStringLiteral("scripts/setup: installing them through sudo:");
        const QString cannot = QStringLiteral("scripts/setup: cannot install them as alice: ");

        // With nothing missing, the script must print nothing, run nothing and exit 0, even though
        // sudo would refuse.
        QTest::newRow("nothing missing")
            << QByteArray("alice") << QByteArray("refuses") << false << QByteArray() << QString() << QStringList()
            << QStringList() << 0;
        // Root installs directly, so no sudo call is recorded, although a refusing sudo is
        // present.
        QTest::newRow("root, whom sudo would refuse")
            << QByteArray("root") << QByteArray("refuses") << false << missing
            << QStringLiteral("scripts/setup: installing them:") << QStringList()
            << asRoot << 0;
        // "sudo -n true" succeeds at once, so the install follows without a "-v" probe.
        QTest::newRow("a user sudo lets in")
            << QByteArray("alice") << QByteArray("allows") << false << missing << installing << QStringList()
            << QStringList{QStringLiteral("sudo -n true")} + throughSudo << 0;
        // "-n true" fails and "-n -v" reveals the refusal, which must appear in English. Only su
        // is advised, and nothing is installed.
        QTest::newRow("a user sudo refuses, on a terminal")
            << QByteArray("alice") << QByteArray("refuses") << true << missing
            << cannot + QStringLiteral("sudo refused: Sorry, user alice may not run sudo on tobrin.")
            << QStringList{viaSu} << QStringList{QStringLiteral("sudo -n true"), QStringLiteral("sudo -n -v")} << 1;
        QTest::newRow("a user sudo asks a password of, on a terminal")
            << QByteArray("alice") << QByteArray("asks") << true << missing << installing << QStringList()
            << QStringList{QStringLiteral("sudo -n true"), QStringLiteral("sudo -n -v"), QStringLiteral("sudo -v")}
                   + throughSudo
            << 0;
        // Without a terminal there is no plain "sudo -v". Both the sudo route and the su route are
        // advised, and the run fails.
        QTest::newRow("a user sudo asks a password of, without a terminal")
            << QByteArray("alice") << QByteArray("asks") << false << missing
            << cannot + QStringLiteral("sudo needs your password, and this run has no terminal to ask for it on.")
            << QStringList{viaSudo, viaSu} << QStringList{QStringLiteral("sudo -n true"), QStringLiteral("sudo -n -v")}
            << 1;
        // With no sudo, no call at all is recorded, and only su is advised.
        QTest::newRow("no sudo installed")
            << QByteArray("alice") << QByteArray() << true << missing
            << cannot + QStringLiteral("sudo is not installed.") << QStringList{viaSu} << QStringList() << 1;
    }

    void installsOrTellsHow()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, sudo);
        QFETCH(bool, terminal);
        QFETCH(QByteArray, missing);
        QFETCH(QString, said);
        QFETCH(QStringList, advised);
        QFETCH(QStringList, runs);
        QFETCH(int, exitCode);

        const StandIns standIns(user, sudo, missing);
        const Result result = runSetup(standIns, terminal);
        const QString indent(4, QLatin1Char(' '));
        QStringList printed;
        // Only lines starting with four spaces count as advice; they are compared in order with
        // the indent removed.
        for (const QString &line : result.output) {
            if (line.startsWith(indent))
                printed << line.mid(indent.size());
        }
        // Other output need only contain said somewhere, or be empty when said is empty. On
        // failure, the whole output is shown.
        QVERIFY2(said.isEmpty() ? result.output.isEmpty() : result.output.contains(said),
                 qPrintable(result.output.join(QLatin1Char('\n'))));
        QCOMPARE(printed, advised);
        QCOMPARE(standIns.calls(), runs);
        QCOMPARE(result.exitCode, exitCode);
    }
};

QTEST_GUILESS_MAIN(Setup)
#include "test_setup.moc"
