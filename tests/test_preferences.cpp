/*
 * Checks how the main window remembers its serial port in the preferences XML file. It covers
 * which file contents are accepted when the port is read back at start-up, that choosing a port in
 * the pop-up writes the file at once, and that failed writes stay silent and leave the folder as
 * it was. Each test builds a WindowFixture, lists ports through ListedPorts, and reads or writes
 * the file through PreferencesFile. The window is fetched from the fixture only after the file is
 * set up, so start-up sees it.
 */
#include "caremulator.h"
#include "filecontents.h"
#include "filesizelimit.h"
#include "openwatch.h"
#include "startupfixture.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

class Preferences : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void roundTrip_data();
    void roundTrip();
    void unwritableFolderWritesNothing();
    void fullDiskKeepsRememberedPort();
    void onlyRegularFilesAreReplaced_data();
    void onlyRegularFilesAreReplaced();
};

void Preferences::reading_data()
{
    // Each row pairs the raw file bytes with the port the window should end up with; an empty port
    // means the file was ignored.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("comPort");
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("as written") << PreferencesFile::expectedFor("COM3") << "COM3";
    QTest::newRow("two comPort children, last wins")
        << declaration + "<varnpref><comPort>COM3</comPort><comPort>COM4</comPort></varnpref>" << "COM4";
    QTest::newRow("capitals") << declaration + "<VARNPREF><COMPORT>COM3</COMPORT></VARNPREF>" << "COM3";
    QTest::newRow("another root") << declaration + "<settings><comPort>COM3</comPort></settings>" << "COM3";
    QTest::newRow("other children passed over")
        << declaration + "<varnpref><speed>9600</speed><comPort>COM3</comPort><x>COM9</x></varnpref>"
        << "COM3";
    QTest::newRow("only direct children")
        << declaration + "<varnpref><inner><comPort>COM3</comPort></inner></varnpref>" << "";
    // The text is taken as it stands, blanks kept and &amp; turned into &, so the port becomes "
    // a&b ".
    QTest::newRow("text untrimmed, escapes resolved")
        << declaration + "<varnpref><comPort> a&amp;b </comPort></varnpref>" << " a&b ";
    QTest::newRow("single quotes, white space between elements")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<varnpref>\n  <comPort>COM3</comPort>\n</varnpref>\n")
        << "COM3";
    QTest::newRow("root without children") << declaration + "<varnpref/>" << "";
    QTest::newRow("empty comPort") << declaration + "<varnpref><comPort/></varnpref>" << "";
    // An empty comPort after a named one does not clear it, so COM3 survives although a later
    // non-empty comPort would have replaced it.
    QTest::newRow("empty comPort after a name")
        << declaration + "<varnpref><comPort>COM3</comPort><comPort></comPort></varnpref>" << "COM3";
    QTest::newRow("comPort holding no text")
        << declaration + "<varnpref><comPort><name>COM3</name></comPort></varnpref>" << "";
    // Malformed XML and plain text are dropped whole rather than read up to the error, so the COM3
    // before the break is not kept.
    QTest::newRow("not well-formed") << declaration + "<varnpref><comPort>COM3</varnpref>" << "";
    QTest::newRow("not XML") << QByteArray("COM3") << "";
    // The two size rows pad the same valid file to documentedSizeBound bytes and to one byte more,
    // so the bound itself is accepted and anything past it is refused although the XML is valid.
    QTest::newRow("exactly the size bound")
        << paddedTo(PreferencesFile::expectedFor("COM3"), documentedSizeBound) << "COM3";
    QTest::newRow("one byte over the size bound")
        << paddedTo(PreferencesFile::expectedFor("COM3"), documentedSizeBound + 1) << "";
    QTest::newRow("larger than any real file")
        << declaration + "<varnpref><comPort>COM3</comPort>" + QByteArray(1024 * 1024, ' ') + "</varnpref>"
        << "";
    // A file that declares its own entity is refused outright, so &p; never turns into COM3.
    QTest::newRow("declared entity")
        << QByteArray("<!DOCTYPE varnpref [<!ENTITY p \"COM3\">]><varnpref><comPort>&p;</comPort></varnpref>") << "";
}

void Preferences::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, comPort);
    WindowFixture fixture;
    ListedPorts ports({});
    PreferencesFile preferences(fixture);
    // The file is written before the window is fetched, so the window reads it as it starts.
    preferences.write(file);

    mainWindow &window = *fixture.window();

    QCOMPARE(window.comPort, comPort);
    // Reading must leave the file byte for byte as written, whatever its contents.
    QCOMPARE(preferences.bytes(), file);
}

void Preferences::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << "ttyVarn0" << QByteArray("ttyVarn0");
    // In the written bytes only < and & are escaped; > and both quote marks go out as they are,
    // and non-ASCII text is stored as UTF-8.
    QTest::newRow("markup characters") << "a<b>&\"c'" << QByteArray("a&lt;b>&amp;\"c'");
    QTest::newRow("beyond ASCII") << QString::fromUtf8("ttyÄö") << QByteArray("ttyÄö");
}

void Preferences::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    WindowFixture fixture;
    CarEmulator &car = fixture.addCar();
    ListedPorts ports({{name, car.portPath()}});
    PreferencesFile preferences(fixture);

    // Picking the port writes the file at once, before the window is closed.
    fixture.window()->PopupMenu_SerialPort->setCurrentIndex(0);
    QCOMPARE(preferences.bytes(), PreferencesFile::expectedFor(written));

    // Closing and fetching again gives a fresh window that must read the name back, select the
    // same row and enable Write, and reading must not rewrite the file.
    fixture.closeWindow();
    mainWindow &next = *fixture.window();
    QCOMPARE(next.comPort, name);
    QCOMPARE(next.PopupMenu_SerialPort->currentIndex(), 0);
    QVERIFY(next.PushButton_Write->isEnabled());
    QCOMPARE(preferences.bytes(), PreferencesFile::expectedFor(written));
}

void Preferences::unwritableFolderWritesNothing()
{
    WindowFixture fixture;
    CarEmulator &car = fixture.addCar();
    ListedPorts ports({{"ttyVarn0", car.portPath()}});
    mainWindow &window = *fixture.window();
    const QStringList messagesBefore = fixture.dialogs.messages;
    const QString missingFolder = fixture.folder.filePath(QStringLiteral("missing"));
    // The app folder now points at a subfolder that does not exist, so the write has nowhere to go
    // and must not create that folder.
    AppFolder::setOverride(missingFolder);

    window.PopupMenu_SerialPort->setCurrentIndex(0);

    // A failed preferences write adds no message.
    QCOMPARE(fixture.dialogs.messages, messagesBefore);
    QVERIFY(!QDir(missingFolder).exists());
    QVERIFY(!PreferencesFile(fixture).exists());
    // The port choice itself went through.
    QCOMPARE(window.comPort, QStringLiteral("ttyVarn0"));
    QVERIFY(window.PushButton_Read->isEnabled());
}

void Preferences::fullDiskKeepsRememberedPort()
{
    WindowFixture fixture;
    ListedPorts ports({deadPort(QStringLiteral("ttyVarn0"))});
    PreferencesFile preferences(fixture);
    const QByteArray remembered = PreferencesFile::expectedFor("ttyOld");
    preferences.write(remembered);
    mainWindow &window = *fixture.window();
    const QStringList messagesBefore = fixture.dialogs.messages;
    // The folder is listed beforehand so any temporary file left by a failed write would show up.
    const QStringList entriesBefore = folderEntries(fixture.folder.path());
    {
        // The limit lasts only for this block, so only the write triggered by the selection meets
        // the full disk.
        const FileSizeLimit fullDisk(16);
        window.PopupMenu_SerialPort->setCurrentIndex(0);
    }

    // Only the port's own message: the preferences stay silent.
    QCOMPARE(fixture.dialogs.messages, messagesBefore + QStringList{QStringLiteral("Error opening defined com port")});
    // The earlier file survives whole and no stray file remains, while the window still takes the
    // new port.
    QCOMPARE(preferences.bytes(), remembered);
    QCOMPARE(folderEntries(fixture.folder.path()), entriesBefore);
    QCOMPARE(window.comPort, QStringLiteral("ttyVarn0"));
}

void Preferences::onlyRegularFilesAreReplaced_data()
{
    QTest::addColumn<QString>("kind");
    // Each row puts something other than a plain file at the preferences path before the window
    // starts.
    QTest::newRow("a pipe, neither read nor replaced") << "pipe";
    QTest::newRow("a link to a terminal, never opened") << "terminal";
    QTest::newRow("a link to a file, read and written through") << "file";
}

void Preferences::onlyRegularFilesAreReplaced()
{
    QFETCH(QString, kind);
    WindowFixture fixture;
    ListedPorts ports({deadPort(QStringLiteral("ttyVarn0"))});
    PreferencesFile preferences(fixture);
    // A serial adapter's path, say, stored by hand as the preferences file.
    const CarEmulator &terminal = fixture.addCar();
    QVERIFY(terminal.isOpen());
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    if (kind == "pipe") {
        // A FIFO takes the file's place; opening it for reading would block until a writer
        // appears, so start-up must pass over it.
        QCOMPARE(mkfifo(QFile::encodeName(preferences.path).constData(), 0600), 0);
    } else if (kind == "terminal") {
        QVERIFY(QFile::link(terminal.portPath(), preferences.path));
    } else {
        writeFile(target, PreferencesFile::expectedFor("ttyOld"));
        QVERIFY(QFile::link(target, preferences.path));
    }
    // From here on, any open of the emulated terminal's path is recorded, covering both start-up
    // and the write.
    OpenWatch terminalWatch(terminal.portPath());
    mainWindow &window = *fixture.window();
    // Only the link to a regular file is read at start-up, giving ttyOld; the pipe and the
    // terminal link leave the port empty without a message.
    QCOMPARE(window.comPort, kind == "file" ? QStringLiteral("ttyOld") : QString());
    QCOMPARE(fixture.dialogs.messages, QStringList());

    window.PopupMenu_SerialPort->setCurrentIndex(0);

    // The dead port gives its own error, and that must be the only message.
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("Error opening defined com port")});
    const QFileInfo after(preferences.path);
    // The pipe stays a pipe and each link stays a link, so isFile, which follows links, is true
    // only where the link leads to a regular file.
    QCOMPARE(after.isSymLink(), kind != "pipe");
    QCOMPARE(after.isFile(), kind == "file");
    if (kind == "file")
        QCOMPARE(fileBytes(target), PreferencesFile::expectedFor("ttyVarn0"));
    QVERIFY(!terminalWatch.opened());
    // The app folder ends with just the database and the preferences entry, so no temporary file
    // is left behind.
    QCOMPARE(folderEntries(fixture.folder.path()), (QStringList{QStringLiteral("tbvarndb"), QStringLiteral("varnpref.xml")}));
}

QTEST_MAIN(Preferences)
#include "test_preferences.moc"
