/*
 * Runs the debian-archive script under bash against a temporary root and checks what it prints.
 * Each data row lays out apt source files, keyed by their path under etc/apt/, and gives the
 * archive URI expected on standard output. An empty expectation means the script prints nothing
 * and exits with 1. Standard error must stay empty in every row. The rows mix deb822 stanzas and
 * one-line entries, with and without Debian's keyring named, with vendors listed earlier, a
 * disabled stanza, and a file lacking its final blank line.
 */
#include "filecontents.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// scripts/debian-archive picks the archive that test-in-debian makes its
// Debian root from: only Debian's own, whatever other vendors list before it.
// The rows lay out apt sources under a temporary root.

namespace {

using Sources = QMap<QString, QByteArray>; // file under etc/apt/, its text

// The plain Debian archive: the answer expected in most rows.
const QByteArray debian = "http://deb.debian.org/debian";
// A vendor's repository whose path also ends in /debian, so the path alone does not tell it from
// Debian's.
const QByteArray vendor = "https://repo.vendor.example/linux/debian";

// Ending in the blank line that ends a stanza.
QByteArray stanza(const QByteArray &fields, const QByteArray &uri, const QByteArray &suites)
{
    // `fields` must be empty or end in a newline, as both keys do; either way the result ends in
    // "\n\n", so stanzas joined with + stay apart.
    return "Types: deb\nURIs: " + uri + "\nSuites: " + suites + "\nComponents: main\n" + fields + '\n';
}

// Only Debian's keyring path differs from the vendor's, which lets the rows tell a stanza signed
// for Debian from one that is not.
const QByteArray debiansKey = "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n";
const QByteArray vendorsKey = "Signed-By: /usr/share/keyrings/vendor.gpg\n";

} // namespace

class DebianArchive : public QObject
{
    Q_OBJECT

private slots:
    void takesDebiansOwnArchive_data()
    {
        QTest::addColumn<Sources>("sources");
        QTest::addColumn<QByteArray>("archive"); // empty: none, and the script fails

        // Debian's main archive comes before its security archive, so the first stanza gives the
        // answer.
        QTest::newRow("Debian 13's stock sources")
            << Sources{{"sources.list.d/debian.sources",
                        stanza(debiansKey, debian, "trixie trixie-updates")
                            + stanza(debiansKey, "http://deb.debian.org/debian-security", "trixie-security")}}
            << debian;
        // The security line and a deb-src line come before the main archive, and the expected URI
        // keeps its trailing slash as written.
        QTest::newRow("Debian 12's stock one-line entries, no keyring named")
            << Sources{{"sources.list", "deb http://deb.debian.org/debian-security/ bookworm-security main\n"
                                        "deb-src http://ftp.de.debian.org/debian/ bookworm main\n"
                                        "deb http://ftp.de.debian.org/debian/ bookworm main\n"}}
            << QByteArray("http://ftp.de.debian.org/debian/");
        // "a-vendor.sources" sorts before "debian.sources", so the vendor's stanza with suite
        // stable is read first.
        QTest::newRow("a vendor's file sorting first, suite stable")
            << Sources{{"sources.list.d/a-vendor.sources", stanza(vendorsKey, vendor, "stable")},
                       {"sources.list.d/debian.sources", stanza(debiansKey, debian, "bookworm")}}
            << debian;
        // The vendor's line names the release bookworm as its suite, like Debian's line after it;
        // its bracketed options name the vendor's keyring.
        QTest::newRow("a vendor's one-line entry for the release first")
            << Sources{{"sources.list", "deb [arch=amd64 signed-by=/etc/apt/keyrings/vendor.gpg] " + vendor
                                            + " bookworm stable\n"
                                              "deb " + debian + " bookworm main\n"}}
            << debian;
        // The vendor's line names no keyring, as Debian 12's stock lines do, yet Debian's stanza
        // must still win.
        QTest::newRow("a vendor's entry naming no keyring, Debian's naming it")
            << Sources{{"sources.list", "deb " + vendor + " bookworm stable\n"},
                       {"sources.list.d/debian.sources", stanza(debiansKey, debian, "bookworm")}}
            << debian;
        // The first stanza has "Enabled: no", so its old-mirror URI must be passed over for the
        // second.
        QTest::newRow("a disabled stanza first")
            << Sources{{"sources.list.d/debian.sources",
                        stanza("Enabled: no\n" + debiansKey, "http://old-mirror.example/debian", "bookworm")
                            + stanza(debiansKey, debian, "bookworm")}}
            << debian;
        // Run together, the vendor's stanza would take the keyring of the
        // first file's.
        QTest::newRow("a file without a final blank line before another")
            << Sources{{"sources.list.d/debian.sources", stanza(debiansKey, debian, "bookworm").chopped(1)},
                       {"sources.list.d/vendor.sources", stanza(QByteArray(), vendor, "stable")}}
            << debian;
        // Debian's security archive alone does not count as its archive, so nothing is printed and
        // the exit code is 1.
        QTest::newRow("only a vendor's and Debian's security archive")
            << Sources{{"sources.list.d/a-vendor.sources", stanza(vendorsKey, vendor, "stable")},
                       {"sources.list.d/debian.sources",
                        stanza(debiansKey, "http://deb.debian.org/debian-security", "bookworm-security")}}
            << QByteArray();
    }

    void takesDebiansOwnArchive()
    {
        QFETCH(Sources, sources);
        QFETCH(QByteArray, archive);
        // Removed with its contents when the test function returns.
        const QTemporaryDir root;
        for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
            const QString path = root.filePath(QStringLiteral("etc/apt/") + source.key());
            // Makes sources.list.d/ as needed before the file is written.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            writeFile(path, source.value());
        }

        QProcess script;
        // DEBIAN_ARCHIVE supplies the script's path, and the temporary root is its only argument.
        script.start(QStringLiteral("bash"), {QStringLiteral(DEBIAN_ARCHIVE), root.path()});
        // Uses QProcess's default timeout of 30 seconds; a hang fails here.
        QVERIFY(script.waitForFinished());
        QCOMPARE(script.readAllStandardError(), QByteArray());
        // trimmed() drops the newline after the URI, and for a failing run it leaves an empty
        // array to compare.
        QCOMPARE(script.readAllStandardOutput().trimmed(), archive);
        // Exit code 1 goes with an empty answer and 0 with any URI.
        QCOMPARE(script.exitCode(), archive.isEmpty() ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(DebianArchive)
#include "test_debian_archive.moc"
