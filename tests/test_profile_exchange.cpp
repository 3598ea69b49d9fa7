/*
 * Tests for VarnSerialPort's profile export and import, driven through scripted file dialogs in a
 * temporary program folder: they check the XML that export writes, the forms that import accepts,
 * and what each one refuses. Most tests build a Workbench, queue the paths the dialogs will
 * return, call exportProfile or importProfile, and then compare the messages shown, the file
 * bytes, the folder listings, the stored rows and the live registers. initTestCase must run first,
 * because it points HOME at a temporary folder so that the Documents folder the dialogs open in
 * belongs to the test. Many cases set up pipes, symbolic and hard links, terminals or names
 * swapped mid-call, to check that neither direction writes over the program's own files or opens
 * anything that is not a regular file.
 */
#include "caremulator.h"
#include "filecontents.h"
#include "filesizelimit.h"
#include "nameswap.h"
#include "openwatch.h"
#include "profilefile.h"
#include "profilerows.h"
#include "registerblocks.h"
#include "scripteddialogs.h"
#include "smallxmlfile.h"
#include "tempappfolder.h"
#include "twofilesystems.h"
#include "varnserialport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The exact question import asks when a profile with the file's name is already stored; tests
// compare the recorded questions against it word for word.
const QString overwriteQuestion =
    QStringLiteral("A profile exists with this name, do you want to overwrite the existing profile?");

// A hand-made file whose size the tests set; every value in it differs from
// the live ones.
const QByteArray sizedProfile("<varnprofile><name>Hand</name><cartype>bRiva</cartype><byte05>77</byte05>"
                              "</varnprofile>");

// Resolves through Qt's standard paths on each call, so once initTestCase has moved HOME it gives
// Documents under the test's home.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The root's name, then each child as "name=text".
QStringList fileElements(const QString &path)
{
    // Yields an empty list when the file cannot be opened or is not well-formed, so a comparison
    // fails instead of reading garbage. Only the root's direct children are listed, and text()
    // joins all text beneath each one. For example,
    // "<varnprofile><id>3</id><name>Street</name></varnprofile>" gives "varnprofile", "id=3",
    // "name=Street", so in an exported file index 2 holds the name.
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    const QDomElement root = document.documentElement();
    QStringList elements{root.tagName()};
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        elements << child.tagName() + QLatin1Char('=') + child.text();
    return elements;
}

// The running program's name: this test's executable, named after its source.
const QString programName = QStringLiteral("test_profile_exchange");

// A car link on its own database in a folder `bin`, with scripted dialogs and
// both events recorded.
struct Workbench
{
    // Declared before car, so the folder is built before the car link and, because members are
    // destroyed in reverse order, it outlives it. Tests take this folder, bin, as the program's
    // own folder and find the database tbvarndb there.
    TempAppFolder folder{QStringLiteral("bin")};
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    // The spies are declared after car, so they record from the car's construction on and are
    // destroyed before it.
    QSignalSpy valuesChanged{&car, &VarnSerialPort::valuesChanged};
    QSignalSpy profileImported{&car, &VarnSerialPort::profileImported};

    // Queues a file with the given bytes as the next path the open dialog returns, then passes on
    // importProfile's result. Each call queues exactly one path.
    bool import(const QByteArray &bytes)
    {
        dialogs.files << writeFile(folder.filePath(QStringLiteral("import.xml")), bytes);
        return car.importProfile();
    }
};

} // namespace

// Qt Test runs every private slot as a test and runs initTestCase once before all of them; each
// _data slot fills the table that its namesake reads one row at a time through QFETCH.
class ProfileExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogsStartInDocumentsOrHome();
    void exportWritesStoredRow_data();
    void exportWritesStoredRow();
    void exportRefusals_data();
    void exportRefusals();
    void exportOnFullDiskKeepsOlderFile_data();
    void exportOnFullDiskKeepsOlderFile();
    void exportReplacesOnlyRegularFiles_data();
    void exportReplacesOnlyRegularFiles();
    void exportNeverWritesOverOwnFiles_data();
    void exportNeverWritesOverOwnFiles();
    void exportUnderOwnNamesElsewhereIsWritten_data();
    void exportUnderOwnNamesElsewhereIsWritten();
    void exportWritesWhereItsCheckLooked();
    void exportedTextsImportUnchanged_data();
    void exportedTextsImportUnchanged();
    void exportRefusesTextsNoFileCanCarry_data();
    void exportRefusesTextsNoFileCanCarry();
    void exportLeavesOutRegistersThatAreNoByte();
    void importOfExportedProfile_data();
    void importOfExportedProfile();
    void importReadsWiderForms_data();
    void importReadsWiderForms();
    void rejectedFilesChangeNothing_data();
    void rejectedFilesChangeNothing();
    void cancelledImportChangesNothing();
    void importRefusesWhatIsNoRegularFile_data();
    void importRefusesWhatIsNoRegularFile();
    void fileSwappedForPipeIsNotWaitedFor();
    void fileSwappedForTerminalAfterItsCheckIsNotOpened();
    void importThatCannotBeStoredChangesNothing();

private:
    // Serves as HOME for every test and is removed only when the test object is destroyed, after
    // the last test.
    QTemporaryDir home;
};

// A home of the test's own, with a documents folder.
void ProfileExchange::initTestCase()
{
    QVERIFY(home.isValid());
    // This has to happen before anything looks up a standard path, so that DocumentsLocation
    // resolves inside the temporary home.
    qputenv("HOME", QFile::encodeName(home.path()));
    // With XDG_CONFIG_HOME unset, the user-dirs settings that can move Documents elsewhere are
    // looked up under the new HOME.
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    // Confirms the move took effect; later tests compare the dialogs' starting folder against this
    // path.
    QCOMPARE(documentsFolder(), home.filePath(QStringLiteral("Documents")));
}

void ProfileExchange::dialogsStartInDocumentsOrHome()
{
    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    // Clears earlier records, runs one export and one import, and returns the folder each file
    // dialog opened in, in the order they were shown.
    const auto dialogFolders = [&bench] {
        bench.dialogs.fileDialogs.clear();
        bench.car.exportProfile(QStringLiteral("Street"));
        bench.car.importProfile();
        QStringList folders;
        for (const ScriptedDialogs::FileDialog &dialog : bench.dialogs.fileDialogs)
            folders << dialog.folder;
        return folders;
    };

    QCOMPARE(dialogFolders(), QStringList(2, documentsFolder()));
    // Removing Documents makes the next round show the fallback to the home folder itself.
    QVERIFY(QDir(documentsFolder()).removeRecursively());
    QCOMPARE(dialogFolders(), QStringList(2, home.path()));
    // Recreated because the tests that follow expect the dialogs to start in Documents.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
}

void ProfileExchange::exportWritesStoredRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suggestedName");
    QTest::newRow("plain") << QStringLiteral("Street") << QStringLiteral("varn_Street.xml");
    // Slashes and backslashes become underscores while markup characters stay: "Dirt/Gravel\Mud
    // <&>" is suggested as "varn_Dirt_Gravel_Mud <&>.xml". The C++ literal "\\" is a single
    // backslash.
    QTest::newRow("path separators")
        << QStringLiteral("Dirt/Gravel\\Mud <&>") << QStringLiteral("varn_Dirt_Gravel_Mud <&>.xml");
}

void ProfileExchange::exportWritesStoredRow()
{
    QFETCH(QString, name);
    QFETCH(QString, suggestedName);

    Workbench bench;
    QVERIFY(bench.car.createProfile(name));
    // Changes that were not saved stay out of the file.
    bench.car.setRegisters(someValues);
    // The live car type changes only after the profile is stored, so a file showing ZT-40 proves
    // export reads the stored row and not the live values.
    bench.car.carType = QStringLiteral("QVM");
    const QString path = bench.folder.filePath(QStringLiteral("export.xml"));
    bench.dialogs.files << path;

    bench.car.exportProfile(name);
    QCOMPARE(bench.dialogs.fileDialogs.size(), 1);
    const ScriptedDialogs::FileDialog dialog = bench.dialogs.fileDialogs.first();
    QCOMPARE(dialog.kind, QStringLiteral("save"));
    QCOMPARE(dialog.title, QStringLiteral("Export your profile"));
    QCOMPARE(dialog.folder, documentsFolder());
    QCOMPARE(dialog.suggestedName, suggestedName);

    // The layout is root, the stored row's id, name, car type, then one element per register.
    QStringList expected{QStringLiteral("varnprofile"),
                         QStringLiteral("id=%1").arg(storedId(bench.car, name)),
                         QStringLiteral("name=") + name, QStringLiteral("cartype=ZT-40")};
    // Numbers are padded to two digits: register 5 gives "byte05".
    for (int number = 1; number <= RegisterCount; ++number)
        expected << QStringLiteral("byte%1=%2").arg(number, 2, 10, QLatin1Char('0')).arg(zt40Defaults[number - 1]);
    QCOMPARE(fileElements(path), expected);
    // Pins the layout: index 0 is the root, 1 the id, 2 the name, 3 the car type, and 4 is byte01,
    // whose default is 213.
    QCOMPARE(expected[4], QStringLiteral("byte01=213"));
    QCOMPARE(bench.dialogs.messages, QStringList());
}

void ProfileExchange::exportRefusals_data()
{
    QTest::addColumn<QString>("chosenFile");
    QTest::addColumn<QString>("profileName");
    QTest::addColumn<QString>("message");

    QTest::newRow("dialog cancelled") << QString() << QStringLiteral("Street")
                                      << QStringLiteral("You must choose a file");
    QTest::newRow("name not stored") << QStringLiteral("export.xml") << QStringLiteral("Track")
                                     << QStringLiteral("No profile to export");
    // The folder "missing" does not exist, so the write fails. The message is this prefix followed
    // by a reason, which is why the test compares with startsWith.
    QTest::newRow("file cannot be written") << QStringLiteral("missing/export.xml") << QStringLiteral("Street")
                                            << QStringLiteral("Could not write the profile file: ");
}

void ProfileExchange::exportRefusals()
{
    QFETCH(QString, chosenFile);
    QFETCH(QString, profileName);
    QFETCH(QString, message);

    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    // An empty path in the queue stands for the user cancelling the save dialog.
    const QString path = chosenFile.isEmpty() ? QString() : bench.folder.filePath(chosenFile);
    bench.dialogs.files << path;

    bench.car.exportProfile(profileName);
    QCOMPARE(bench.dialogs.messages.size(), 1);
    QVERIFY2(bench.dialogs.messages.first().startsWith(message), qPrintable(bench.dialogs.messages.first()));
    // Whatever the refusal, nothing is left at the chosen path.
    QVERIFY(path.isEmpty() || !QFile::exists(path));
}

void ProfileExchange::exportOnFullDiskKeepsOlderFile_data()
{
    QTest::addColumn<QByteArray>("olderFile");
    QTest::newRow("over an existing file") << QByteArray("<varnprofile><name>Older</name></varnprofile>\n");
    QTest::newRow("to a new file") << QByteArray();
}

void ProfileExchange::exportOnFullDiskKeepsOlderFile()
{
    QFETCH(QByteArray, olderFile);

    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    const QString path = bench.folder.filePath(QStringLiteral("export.xml"));
    if (!olderFile.isEmpty())
        writeFile(path, olderFile);
    // Taken before the export so that a temporary file left behind by a failed write would show up
    // as an extra entry.
    const QStringList entriesBefore = folderEntries(bench.folder.filePath(QString()));
    bench.dialogs.files << path;
    {
        // Declared in its own block so the limit lasts only for the export and ends before the
        // checks that follow.
        const FileSizeLimit fullDisk(64);
        bench.car.exportProfile(QStringLiteral("Street"));
    }

    QVERIFY2(bench.dialogs.showedOneMessageWithReason(QStringLiteral("Could not write the profile file: ")),
             qPrintable(bench.dialogs.messages.join('\n')));
    QCOMPARE(folderEntries(bench.folder.filePath(QString())), entriesBefore);
    // In the new-file row olderFile is empty, so the path must still hold nothing afterwards.
    QCOMPARE(fileBytes(path), olderFile);
}

void ProfileExchange::exportReplacesOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("refused");
    QTest::newRow("pipe another program reads") << "pipe" << true;
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("link to a pipe") << "link to pipe" << true;
    // A link named loop that points at loop itself never resolves.
    QTest::newRow("loop of links") << "loop" << true;
    QTest::newRow("link to a file, written through") << "link to file" << false;
    // As many as the kernel follows, and one more.
    QTest::newRow("chain of 40 links, written through") << "link 40" << false;
    QTest::newRow("chain of 41 links") << "link 41" << true;
}

void ProfileExchange::exportReplacesOnlyRegularFiles()
{
    QFETCH(QString, chosen);
    QFETCH(bool, refused);

    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    const QString pipe = bench.folder.filePath(QStringLiteral("pipe"));
    // mkfifo returns 0 on success; the pipe has no reader, so anything that opened it for writing
    // and waited would hang.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QDir().mkdir(bench.folder.filePath(QStringLiteral("folder"))));
    const QString file = writeFile(bench.folder.filePath(QStringLiteral("file")), "older");
    QVERIFY(QFile::link(pipe, bench.folder.filePath(QStringLiteral("link to pipe"))));
    QVERIFY(QFile::link(file, bench.folder.filePath(QStringLiteral("link to file"))));
    // The link targets are relative, so they resolve inside bin.
    QVERIFY(QFile::link(QStringLiteral("loop"), bench.folder.filePath(QStringLiteral("loop"))));
    // "link N" leads to the file through N links.
    QVERIFY(QFile::link(QStringLiteral("file"), bench.folder.filePath(QStringLiteral("link 1"))));
    // Each "link N" points at "link N-1": link 3 leads to link 2, then link 1, then file, which is
    // 3 links deep.
    for (int links = 2; links <= 41; ++links) {
        QVERIFY(QFile::link(QStringLiteral("link %1").arg(links - 1),
                            bench.folder.filePath(QStringLiteral("link %1").arg(links))));
    }
    const QStringList entriesBefore = folderEntries(bench.folder.filePath(QString()));
    const QString path = bench.folder.filePath(chosen);
    // Recorded beforehand so the checks below can show the chosen entry kept its kind, with a link
    // still a link rather than replaced by a regular file.
    const QFileInfo before(path);
    bench.dialogs.files << path;

    bench.car.exportProfile(QStringLiteral("Street"));

    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), before.isFile());
    // The pipe must still be a pipe, whichever entry was chosen.
    QCOMPARE(QFileInfo(pipe).isFile(), false);
    QCOMPARE(folderEntries(bench.folder.filePath(QString())), entriesBefore);
    if (refused) {
        QVERIFY2(bench.dialogs.showedOneMessageWithReason(QStringLiteral("Could not write the profile file: ")),
                 qPrintable(bench.dialogs.messages.join('\n')));
        // On a refusal the real file keeps its old bytes, even when a link leads to it.
        QCOMPARE(fileBytes(file), QByteArray("older"));
    } else {
        QCOMPARE(bench.dialogs.messages, QStringList());
        // When written through a link, the file at the end of the chain receives the export, with
        // the name at index 2.
        QCOMPARE(fileElements(file).value(2), QStringLiteral("name=Street"));
    }
}

void ProfileExchange::exportNeverWritesOverOwnFiles_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("preferencesExist");
    QTest::addColumn<QString>("reason");

    const QString database = QStringLiteral("that is the program's own profile database");
    const QString journal = QStringLiteral("that is the journal of the program's profile database");
    const QString preferences = QStringLiteral("that is the program's own preferences file");
    const QString program = QStringLiteral("that is the program itself");
    // Rows with elsewhere set resolve chosen inside a second temporary folder, and the others
    // resolve it inside bin.
    QTest::newRow("the program itself") << false << programName << true << program;
    QTest::newRow("symbolic link elsewhere to the program") << true << "link to program" << true << program;
    QTest::newRow("database by its own name") << false << "tbvarndb" << true << database;
    QTest::newRow("symbolic link elsewhere to the database") << true << "link to database" << true << database;
    QTest::newRow("hard link elsewhere to the database") << true << "hard link to database" << true << database;
    // The journal is there only while a change is under way.
    QTest::newRow("journal") << false << "tbvarndb-journal" << true << journal;
    QTest::newRow("journal through a link to the program's folder")
        << true << "program folder/tbvarndb-journal" << true << journal;
    QTest::newRow("preferences file") << false << "varnpref.xml" << true << preferences;
    // The preferences file does not exist yet, but its path is refused all the same.
    QTest::newRow("preferences file before a first port choice") << false << "varnpref.xml" << false << preferences;
    QTest::newRow("link elsewhere to the preferences file to come")
        << true << "link to preferences" << false << preferences;
    // y/link is the program's folder `bin`: the kernel follows it, then goes
    // up, while y/bin is another folder.
    QTest::newRow("database through a linked folder and ..")
        << true << "y/link/../bin/tbvarndb" << true << database;
    // Follows the same route as the row above, but to a preferences file that does not exist yet.
    QTest::newRow("preferences file to come through a linked folder and ..")
        << true << "y/link/../bin/varnpref.xml" << false << preferences;
}

// The save dialog asks only whether to replace the file; a Yes must not cost
// the profiles.
void ProfileExchange::exportNeverWritesOverOwnFiles()
{
    QFETCH(bool, elsewhere);
    QFETCH(QString, chosen);
    QFETCH(bool, preferencesExist);
    QFETCH(QString, reason);

    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    const QString database = bench.folder.filePath(QStringLiteral("tbvarndb"));
    const QString preferences = bench.folder.filePath(QStringLiteral("varnpref.xml"));
    // Written under the program's name in bin. The literal is split because a hex escape takes
    // every hex digit that follows, so "\x7fELF" would read E and F as part of the escape.
    const QString program = writeFile(bench.folder.filePath(programName), "\x7f" "ELF");
    if (preferencesExist)
        writeFile(preferences, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<varnpref><comPort>ttyS0</comPort></varnpref>");
    QTemporaryDir other;
    QVERIFY(QFile::link(program, other.filePath(QStringLiteral("link to program"))));
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("y/bin")));
    // y/link leads to bin. The kernel resolves "y/link/../bin" through the link and then up to
    // bin's parent, while the same text folded as a plain string would name the unrelated y/bin.
    QVERIFY(QFile::link(bench.folder.filePath(QString()), other.filePath(QStringLiteral("y/link"))));
    QVERIFY(QFile::link(database, other.filePath(QStringLiteral("link to database"))));
    // A hard link shares the database's file but has another name in another folder, so only a
    // check by file identity can recognise it, not one by path.
    QCOMPARE(::link(QFile::encodeName(database).constData(),
                    QFile::encodeName(other.filePath(QStringLiteral("hard link to database"))).constData()), 0);
    QVERIFY(QFile::link(bench.folder.filePath(QString()), other.filePath(QStringLiteral("program folder"))));
    QVERIFY(QFile::link(preferences, other.filePath(QStringLiteral("link to preferences"))));
    const QByteArray databaseBefore = fileBytes(database);
    const QByteArray programBefore = fileBytes(program);
    const QStringList programFolderBefore = folderEntries(bench.folder.filePath(QString()));
    const QStringList otherBefore = folderEntries(other.path());
    // y/bin must stay empty too, so the export may not land in the folder the path names as plain
    // text.
    const QStringList unrelatedBefore = folderEntries(other.filePath(QStringLiteral("y/bin")));
    const QString target = elsewhere ? other.filePath(chosen) : bench.folder.filePath(chosen);
    // For the hard-link row these are the database's own bytes, and they must stay unchanged
    // afterwards.
    const QByteArray targetBefore = fileBytes(target);
    bench.dialogs.files << target;

    bench.car.exportProfile(QStringLiteral("Street"));

    QCOMPARE(bench.dialogs.messages, QStringList{QStringLiteral("Could not write the profile file: ") + reason});
    QCOMPARE(fileBytes(database), databaseBefore);
    QCOMPARE(fileBytes(program), programBefore);
    QCOMPARE(folderEntries(bench.folder.filePath(QString())), programFolderBefore);
    QCOMPARE(folderEntries(other.path()), otherBefore);
    QCOMPARE(folderEntries(other.filePath(QStringLiteral("y/bin"))), unrelatedBefore);
    // A save through a hard link would leave the database alone but break the link.
    QCOMPARE(fileBytes(target), targetBefore);

    // After the refusal the profiles still work: loading restores the stored defaults, a new
    // profile can be created, and a fresh VarnSerialPort reading from disk sees both names.
    bench.car.setRegisters(someValues);
    bench.car.loadProfile(QStringLiteral("Street"));
    QCOMPARE(bench.car.registers(), zt40Defaults);
    QVERIFY(bench.car.createProfile(QStringLiteral("Track")));
    VarnSerialPort nextStart;
    QCOMPARE(sortedNames(nextStart), (QStringList{QStringLiteral("Street"), QStringLiteral("Track")}));
}

void ProfileExchange::exportUnderOwnNamesElsewhereIsWritten_data()
{
    // As chosen and where the file lands, both in another folder or,
    // starting with "..", from the program's folder. The other folder may be
    // on a file system that numbers its files as the program's folder's does.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // Set only for the row that needs a second file system.
    QTest::addColumn<bool>("numberedAlike");
    QTest::newRow("database's name") << "tbvarndb" << "tbvarndb" << false;
    QTest::newRow("journal's name") << "tbvarndb-journal" << "tbvarndb-journal" << false;
    QTest::newRow("preferences file's name") << "varnpref.xml" << "varnpref.xml" << false;
    QTest::newRow("program's name") << programName << programName << false;
    // Beside the program's folder, `beside` is the other folder's `bin`: the
    // kernel follows it, goes up and finds the link there, which leads on
    // from its own folder. Taken as text, the path would name the database.
    QTest::newRow("relative link through a linked folder and ..")
        << "../beside/../bin/link" << "bin/tbvarndb" << false;
    // Linux tells names apart by their letter case.
    QTest::newRow("database's name in capitals in the program's folder")
        << "../bin/TBVARNDB" << "../bin/TBVARNDB" << false;
    // There `bin` and its `tbvarndb` have the numbers of the program's folder
    // and its database.
    QTest::newRow("database's name on another file system, numbered alike")
        << "bin/tbvarndb" << "bin/tbvarndb" << true;
}

// The program's names are free in any other folder, and other names in its own.
void ProfileExchange::exportUnderOwnNamesElsewhereIsWritten()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, numberedAlike);

    // The second file system exists only for the numberedAlike row, and the test skips when the
    // machine cannot provide it.
    std::optional<TwoFileSystems> fileSystems;
    if (numberedAlike) {
        fileSystems.emplace();
        if (!fileSystems->refusal.isEmpty())
            QSKIP(qPrintable(fileSystems->refusal));
    }
    Workbench bench;
    // Set before the profile is created so the stored row carries someValues, which shows that the
    // file came from the store.
    bench.car.setRegisters(someValues);
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    const QString database = bench.folder.filePath(QStringLiteral("tbvarndb"));
    QTemporaryDir otherFolder;
    const QDir other(fileSystems ? fileSystems->second() : otherFolder.path());
    if (fileSystems) {
        const QString programFolder = bench.folder.filePath(QString());
        // Gives other's bin and its tbvarndb the same numbers as the program's folder and
        // database, so a check that compares those numbers alone, without telling the two file
        // systems apart, would refuse a file that belongs elsewhere.
        QVERIFY(TwoFileSystems::makeNumberedAs(other.filePath(QStringLiteral("bin")), programFolder, true));
        QVERIFY(TwoFileSystems::makeNumberedAs(other.filePath(QStringLiteral("bin/tbvarndb")), database, false));
    } else {
        QVERIFY(other.mkdir(QStringLiteral("bin")));
    }
    // A relative target: bin/link leads to the tbvarndb beside it in the other folder, not to the
    // database.
    QVERIFY(QFile::link(QStringLiteral("tbvarndb"), other.filePath(QStringLiteral("bin/link"))));
    // Creates "beside" next to bin. "../beside/../bin/link" then goes through beside to the other
    // bin, up to the other folder, back down into its bin, and through link to its tbvarndb.
    QVERIFY(QFile::link(other.filePath(QStringLiteral("bin")), bench.folder.filePath(QStringLiteral("../beside"))));
    const QByteArray databaseBefore = fileBytes(database);
    // Names starting with ".." are resolved from the program's folder, and all others from the
    // other folder.
    const auto pathOf = [&](const QString &name) {
        return name.startsWith(QLatin1String("..")) ? bench.folder.filePath(name) : other.filePath(name);
    };
    bench.dialogs.files << pathOf(chosen);

    bench.car.exportProfile(QStringLiteral("Street"));

    QCOMPARE(bench.dialogs.messages, QStringList());
    const std::optional<ProfileFile> file = readProfileFile(fileBytes(pathOf(written)));
    QVERIFY(file);
    QCOMPARE(file->name, QStringLiteral("Street"));
    const ProfileValues values = file->over({});
    // ZT-40 is the car type that was stored, since the live one was never changed.
    QCOMPARE(values.carType, QStringLiteral("ZT-40"));
    QCOMPARE(values.registers, someValues);
    // Even when the chosen text looks like the database's path, the database is left untouched.
    QCOMPARE(fileBytes(database), databaseBefore);
}

// A link changed after the check of where it leads, as another program could
// change it, must not send the save where no check looked.
void ProfileExchange::exportWritesWhereItsCheckLooked()
{
    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    const QString database = bench.folder.filePath(QStringLiteral("tbvarndb"));
    const QByteArray databaseBefore = fileBytes(database);
    QTemporaryDir other;
    const QString exported = other.filePath(QStringLiteral("export.xml"));
    const QString chosen = other.filePath(QStringLiteral("link"));
    const QString swappedIn = other.filePath(QStringLiteral("link to database"));
    // The link first leads to a file that does not exist yet in the other folder; the swap puts in
    // a link to the database under the same name.
    QVERIFY(QFile::link(exported, chosen));
    QVERIFY(QFile::link(database, swappedIn));
    bench.dialogs.files << chosen;
    swapAfterLookUp(QFile::encodeName(chosen).constData(), QFile::encodeName(swappedIn).constData());

    bench.car.exportProfile(QStringLiteral("Street"));

    // Confirms the swap really happened during the export, so the checks below are not passing for
    // nothing.
    QVERIFY(nameSwapped());
    QCOMPARE(bench.dialogs.messages, QStringList());
    // The export lands where the check looked before the swap.
    QCOMPARE(fileElements(exported).value(2), QStringLiteral("name=Street"));
    QCOMPARE(fileBytes(database), databaseBefore);
}

void ProfileExchange::exportedTextsImportUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("carType");

    QTest::newRow("name of blanks only") << QStringLiteral("   ") << QStringLiteral("ZT-40");
    QTest::newRow("car type of blanks only") << QStringLiteral("Street") << QStringLiteral("  ");
    // XML line-end handling turns \r and \r\n in parsed text into \n, so these come back unchanged
    // only if export keeps them from being folded.
    QTest::newRow("carriage returns") << QStringLiteral("a\rb\r\nc\r") << QStringLiteral("\rQVM");
    QTest::newRow("tabs, line feeds and blanks around")
        << QStringLiteral("\t Street \n") << QStringLiteral("\nbRiva\t ");
    QTest::newRow("markup") << QStringLiteral("<a> & \"b\" 'c' ]]>") << QStringLiteral("&amp;<!-- -->");
    // Includes characters beyond the basic plane, which a QString holds as surrogate pairs, and
    // line-separator characters outside ASCII.
    QTest::newRow("beyond ASCII") << QString::fromUtf8("Straße \u00a0\u2028 \U0001F3CE") << QStringLiteral("\u0085");
}

// Through the real export and import, with the profile gone in between.
void ProfileExchange::exportedTextsImportUnchanged()
{
    QFETCH(QString, name);
    QFETCH(QString, carType);

    Workbench bench;
    bench.car.setRegisters(someValues);
    bench.car.carType = carType;
    QVERIFY(bench.car.createProfile(name));
    const QString path = bench.folder.filePath(QStringLiteral("export.xml"));
    // Two paths: the first answers the save dialog and the second the open dialog.
    bench.dialogs.files << path << path;
    bench.car.exportProfile(name);
    // Deleting the profile first lets the import store it without asking whether to overwrite.
    bench.car.deleteProfile(name);
    // The live values are reset so that only the import can bring back someValues and the exported
    // car type.
    bench.car.setRegisters(zt40Defaults);
    bench.car.carType = QStringLiteral("bRiva");

    QVERIFY(bench.car.importProfile());
    QCOMPARE(bench.dialogs.messages, QStringList());
    QCOMPARE(bench.profileImported.count(), 1);
    QCOMPARE(bench.profileImported.first().first().toString(), name);
    QCOMPARE(storedValues(bench.car, name), rowValues(name, carType, someValues));
    QCOMPARE(bench.car.carType, carType);
}

void ProfileExchange::exportRefusesTextsNoFileCanCarry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("carType");
    QTest::addColumn<QString>("message");

    const QString unwritable = QStringLiteral("The profile's name or car type holds a character that cannot be exported");
    QTest::newRow("control character in the name") << QStringLiteral("Street\x01") << QStringLiteral("ZT-40")
                                                   << unwritable;
    QTest::newRow("escape in the car type") << QStringLiteral("Street") << QStringLiteral("\x1b[1mQVM")
                                            << unwritable;
    // The name alone has documentedSizeBound characters, so no file holding it can stay within the
    // bound.
    QTest::newRow("file larger than any real one")
        << QString(documentedSizeBound, QLatin1Char('n')) << QStringLiteral("ZT-40")
        << QStringLiteral("The profile's name or car type is too long to export");
}

void ProfileExchange::exportRefusesTextsNoFileCanCarry()
{
    QFETCH(QString, name);
    QFETCH(QString, carType);
    QFETCH(QString, message);

    Workbench bench;
    bench.car.carType = carType;
    QVERIFY(bench.car.createProfile(name));
    const QString path = bench.folder.filePath(QStringLiteral("export.xml"));
    bench.dialogs.files << path;

    bench.car.exportProfile(name);
    // The save dialog was still shown once, so the refusal comes after a file has been chosen, and
    // nothing is written.
    QCOMPARE(bench.dialogs.fileDialogs.size(), 1);
    QCOMPARE(bench.dialogs.messages, QStringList{message});
    QVERIFY(!QFile::exists(path));
}

// A row another program wrote: a register column that holds no byte is left
// out of the file, and the import then leaves that register as a load does.
void ProfileExchange::exportLeavesOutRegistersThatAreNoByte()
{
    Workbench bench;
    // Puts in register columns holding no byte, which are out of range, negative, text or NULL,
    // alongside 7 and " 9 ", which both become bytes.
    QVERIFY(runSql(bench.car, QStringLiteral("INSERT INTO carprofiles (name, cartype, byte01, byte02, byte03, "
                                             "byte04, byte05, byte06) "
                                             "VALUES ('Foreign', 'QVM', 7, 256, -1, 'abc', ' 9 ', NULL)")));
    // someValues first, so that the captured block shows what a load leaves in the registers whose
    // columns hold no byte.
    bench.car.setRegisters(someValues);
    bench.car.loadProfile(QStringLiteral("Foreign"));
    const RegisterBlock loaded = bench.car.registers();
    const QString path = bench.folder.filePath(QStringLiteral("export.xml"));
    bench.dialogs.files << path << path;

    bench.car.exportProfile(QStringLiteral("Foreign"));
    // mid(2) skips the root and the id; of the six registers only byte01 and byte05 are written.
    QCOMPARE(fileElements(path).mid(2), (QStringList{QStringLiteral("name=Foreign"), QStringLiteral("cartype=QVM"),
                                                     QStringLiteral("byte01=7"), QStringLiteral("byte05=9")}));
    bench.car.deleteProfile(QStringLiteral("Foreign"));
    bench.car.setRegisters(someValues);
    QVERIFY(bench.car.importProfile());
    // The import leaves the registers exactly as the load did.
    QCOMPARE(bench.car.registers(), loaded);
    QCOMPARE(bench.dialogs.messages, QStringList());
}

void ProfileExchange::importOfExportedProfile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("numbersTaken");
    QTest::addColumn<QString>("storedName");

    QTest::newRow("Yes") << true << 0 << QStringLiteral("Street");
    QTest::newRow("No") << false << 0 << QStringLiteral("Street1");
    // With Street1 to Street2 taken the new name is Street3; the rows for 31 and 40 check suffixes
    // that have two digits.
    QTest::newRow("No, 1 to 2 taken") << false << 2 << QStringLiteral("Street3");
    QTest::newRow("No, 1 to 31 taken") << false << 31 << QStringLiteral("Street32");
    QTest::newRow("No, 1 to 40 taken") << false << 40 << QStringLiteral("Street41");
}

void ProfileExchange::importOfExportedProfile()
{
    QFETCH(bool, overwrite);
    QFETCH(int, numbersTaken);
    QFETCH(QString, storedName);

    Workbench bench;
    bench.car.setRegisters(someValues);
    QVERIFY(bench.car.createProfile(QStringLiteral("Street")));
    for (int number = 1; number <= numbersTaken; ++number)
        QVERIFY(bench.car.createProfile(QStringLiteral("Street%1").arg(number)));
    const QString path = bench.folder.filePath(QStringLiteral("varn_Street.xml"));
    // The first path answers export's save dialog and the second import's open dialog.
    bench.dialogs.files << path << path;
    bench.car.exportProfile(QStringLiteral("Street"));
    bench.car.setRegisters(zt40Defaults);
    bench.car.carType = QStringLiteral("bRiva");
    // The queued answer to the overwrite question that import asks because Street already exists.
    bench.dialogs.answers << overwrite;

    QVERIFY(bench.car.importProfile());
    const ScriptedDialogs::FileDialog dialog = bench.dialogs.fileDialogs.last();
    QCOMPARE(dialog.kind, QStringLiteral("open"));
    QCOMPARE(dialog.title, QStringLiteral("Select a profile to import"));
    QCOMPARE(dialog.folder, documentsFolder());
    QCOMPARE(bench.dialogs.questions, QStringList{overwriteQuestion});
    QCOMPARE(bench.dialogs.messages, QStringList());

    QCOMPARE(bench.car.registers(), someValues);
    QCOMPARE(bench.car.carType, QStringLiteral("ZT-40"));
    QCOMPARE(storedValues(bench.car, storedName), rowValues(storedName, QStringLiteral("ZT-40"), someValues));
    // Street plus the numbered profiles, plus one more when the answer was No.
    QCOMPARE(bench.car.listProfiles().size(), 1 + numbersTaken + (overwrite ? 0 : 1));
    // A Yes overwrites the profile and emits valuesChanged once, while a No stores the profile
    // under a new name and emits profileImported with that name.
    QCOMPARE(bench.valuesChanged.count(), overwrite ? 1 : 0);
    QCOMPARE(bench.profileImported.count(), overwrite ? 0 : 1);
    if (!overwrite)
        QCOMPARE(bench.profileImported.first().first().toString(), storedName);
}

void ProfileExchange::importReadsWiderForms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("carType");
    QTest::addColumn<int>("changedRegister");
    QTest::addColumn<int>("value");

    // Element names are matched whatever their letter case.
    QTest::newRow("capitals") << QByteArray("<VARNPROFILE><NAME>Hand</NAME><CarType>bRiva</CarType>"
                                            "<BYTE05>77</BYTE05></VARNPROFILE>")
                              << "bRiva" << 5 << 77;
    // Another root name and an XML declaration are both accepted.
    QTest::newRow("another root") << QByteArray("<?xml version='1.0'?><profile><name>Hand</name>"
                                                "<byte03>200</byte03></profile>")
                                  << "QVM" << 3 << 200;
    QTest::newRow("only name and byte05") << QByteArray("<varnprofile><name>Hand</name><byte05>12</byte05>"
                                                        "</varnprofile>")
                                          << "QVM" << 5 << 12;
    // When an element repeats, the later one wins: byte07 ends up 4.
    QTest::newRow("two byte07") << QByteArray("<varnprofile><byte07>3</byte07><name>Hand</name>"
                                              "<byte07>4</byte07></varnprofile>")
                                << "QVM" << 7 << 4;
    // The second name and car type win; changedRegister 0 means no register changes.
    QTest::newRow("two names and two car types")
        << QByteArray("<varnprofile><name>First</name><cartype>ZT-40</cartype><name>Hand</name>"
                      "<cartype>bRiva</cartype></varnprofile>")
        << "bRiva" << 0 << 0;
    QTest::newRow("car type of no known kind")
        << QByteArray("<varnprofile><name>Hand</name><cartype>Monster truck</cartype></varnprofile>")
        << "Monster truck" << 0 << 0;
    QTest::newRow("blanks around a number, indented")
        << QByteArray("<varnprofile>\n  <name>Hand</name>\n  <byte18>\n 0 \n</byte18>\n</varnprofile>\n")
        << "QVM" << 18 << 0;
    // Unknown elements, comments and registers that are empty or hold only blanks or comments are
    // all ignored, and an empty cartype leaves the live car type as it was.
    QTest::newRow("other and empty elements passed over")
        << QByteArray("<varnprofile><id>99</id><colour>red</colour><!--x--><byte10/><cartype></cartype>"
                      "<name>Hand</name><byte11><!--nothing--></byte11><byte12> \n </byte12></varnprofile>")
        << "QVM" << 0 << 0;
    // Only the root's own children count.
    QTest::newRow("register nested one level deeper")
        << QByteArray("<varnprofile><name>Hand</name><g><byte05>7</byte05></g></varnprofile>") << "QVM" << 0 << 0;
    // A UTF-8 byte order mark in front of the root is accepted.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<varnprofile><name>Hand</name>"
                                                   "<byte04>9</byte04></varnprofile>")
                                     << "QVM" << 4 << 9;
    const QString utf16 = QStringLiteral("\uFEFF<?xml version='1.0' encoding='UTF-16'?>"
                                         "<varnprofile><name>Hand</name><byte04>9</byte04></varnprofile>");
    // utf16() gives the text in the host's byte order; the leading U+FEFF lets the parser find
    // that order.
    QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
                            << "QVM" << 4 << 9;
    QTest::newRow("default namespace") << QByteArray("<varnprofile xmlns='urn:varn'><name>Hand</name>"
                                                     "<byte04>9</byte04></varnprofile>")
                                       << "QVM" << 4 << 9;
    // 8000 levels of nesting stay accepted as long as the file fits the bound.
    QTest::newRow("deep nesting within the size bound")
        << QByteArray("<varnprofile><name>Hand</name>") + QByteArray("<x>").repeated(8000)
               + QByteArray("</x>").repeated(8000) + QByteArray("<byte04>9</byte04></varnprofile>")
        << "QVM" << 4 << 9;
    // A file of exactly documentedSizeBound bytes is accepted; the rejected rows have one more.
    QTest::newRow("exactly the size bound") << paddedTo(sizedProfile, documentedSizeBound) << "bRiva" << 5 << 77;
}

void ProfileExchange::importReadsWiderForms()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, carType);
    QFETCH(int, changedRegister);
    QFETCH(int, value);

    Workbench bench;
    bench.car.setRegisters(someValues);
    bench.car.carType = QStringLiteral("QVM");

    QVERIFY(bench.import(file));
    // Registers are numbered from 1: the capitals row sets expected[4] to 77.
    RegisterBlock expected = someValues;
    if (changedRegister)
        expected[changedRegister - 1] = std::uint8_t(value);
    QCOMPARE(bench.car.registers(), expected);
    QCOMPARE(bench.car.carType, carType);
    QCOMPARE(storedValues(bench.car, QStringLiteral("Hand")),
             rowValues(QStringLiteral("Hand"), carType, expected));
    QCOMPARE(bench.profileImported.count(), 1);
    QCOMPARE(bench.profileImported.first().first().toString(), QStringLiteral("Hand"));
    QCOMPARE(bench.dialogs.questions, QStringList());
}

void ProfileExchange::rejectedFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("not XML") << QByteArray("name=Hand\nbyte05=12\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not closed") << QByteArray("<varnprofile><name>Hand</name><byte05>12</byte05>");
    QTest::newRow("elements crossed") << QByteArray("<varnprofile><name>Hand<byte05></name>12</byte05></varnprofile>");
    // Each text becomes a row named after it, such as "byte05 256". Out-of-range values, signs,
    // fractions, hex, inner blanks and overlong digit runs all reject the whole file, while blanks
    // around a number, as in an accepted row, do not.
    for (const char *text : {"256", "-1", "+5", "abc", "1.5", "0x10", "1 2", "99999999999999999999"}) {
        QTest::newRow(qPrintable(QStringLiteral("byte05 %1").arg(QLatin1String(text))))
            << QByteArray("<varnprofile><name>Hand</name><cartype>bRiva</cartype><byte05>") + text
                   + "</byte05></varnprofile>";
    }
    QTest::newRow("no name") << QByteArray("<varnprofile><cartype>bRiva</cartype><byte05>12</byte05></varnprofile>");
    QTest::newRow("empty name") << QByteArray("<varnprofile><name/><byte05>12</byte05></varnprofile>");

    const QByteArray profile("<varnprofile><name>Hand</name><byte05>12</byte05>");
    QTest::newRow("one byte over the size bound") << paddedTo(sizedProfile, documentedSizeBound + 1);
    QTest::newRow("larger than any real file")
        << profile + QByteArray(1024 * 1024, ' ') + "</varnprofile>";
    QTest::newRow("deeply nested") << profile + QByteArray("<x>").repeated(1000000)
                                          + QByteArray("</x>").repeated(1000000) + "</varnprofile>";
    QTest::newRow("50 MB name") << "<varnprofile><name>" + QByteArray(50 * 1024 * 1024, 'n') + "</name></varnprofile>";
    // d stands for 10 c, 100 b or 1000 a, which is 10000 characters, so the name expands to 100000
    // characters from a file of a few hundred bytes.
    QTest::newRow("entity bomb")
        << QByteArray("<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                      "<varnprofile><name>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</name></varnprofile>");
    // Thousands of such references would make gigabytes of a small file.
    QTest::newRow("declared entity") << QByteArray("<!DOCTYPE p [<!ENTITY a \"Hand\">]>"
                                                   "<varnprofile><name>&a;</name></varnprofile>");
}

void ProfileExchange::rejectedFilesChangeNothing()
{
    QFETCH(QByteArray, file);

    Workbench bench;
    bench.car.setRegisters(someValues);
    // Hand is already stored, yet the test expects no overwrite question, so rejection happens
    // before the name is compared.
    QVERIFY(bench.car.createProfile(QStringLiteral("Hand")));
    bench.car.carType = QStringLiteral("QVM");

    QVERIFY(!bench.import(file));
    QCOMPARE(bench.car.registers(), someValues);
    QCOMPARE(bench.car.carType, QStringLiteral("QVM"));
    QCOMPARE(bench.car.listProfiles(), QStringList{QStringLiteral("Hand")});
    QCOMPARE(storedValues(bench.car, QStringLiteral("Hand")),
             rowValues(QStringLiteral("Hand"), QStringLiteral("ZT-40"), someValues));
    QCOMPARE(bench.dialogs.questions, QStringList());
    QCOMPARE(bench.dialogs.messages, QStringList());
    QCOMPARE(bench.valuesChanged.count(), 0);
    QCOMPARE(bench.profileImported.count(), 0);
}

void ProfileExchange::cancelledImportChangesNothing()
{
    Workbench bench;
    // An empty path is a cancelled dialog; the second path names a file that does not exist.
    bench.dialogs.files << QString() << bench.folder.filePath(QStringLiteral("no such file.xml"));

    QVERIFY(!bench.car.importProfile());
    QVERIFY(!bench.car.importProfile());
    QCOMPARE(bench.dialogs.fileDialogs.size(), 2);
    QCOMPARE(bench.car.registers(), zt40Defaults);
    QCOMPARE(bench.car.listProfiles(), QStringList());
    QCOMPARE(bench.valuesChanged.count() + bench.profileImported.count(), 0);
}

void ProfileExchange::importRefusesWhatIsNoRegularFile_data()
{
    // In the program's folder, a path of its own where absolute, or empty for
    // the car's terminal itself.
    QTest::addColumn<QString>("chosen");
    QTest::newRow("pipe") << "pipe.xml";
    QTest::newRow("folder") << "folder.xml";
    // QDir::filePath returns an absolute path unchanged, so this row chooses /dev/zero itself.
    QTest::newRow("device") << "/dev/zero";
    QTest::newRow("terminal") << QString();
    QTest::newRow("link to the terminal") << "terminal.xml";
}

// A pipe or device chosen by mistake must not hang the window, and is not
// even opened: opening a terminal, such as the car's serial adapter, raises
// its modem lines.
void ProfileExchange::importRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, chosen);

    Workbench bench;
    const CarEmulator terminal;
    QVERIFY(terminal.isOpen());
    const QString pipe = bench.folder.filePath(QStringLiteral("pipe.xml"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QDir().mkdir(bench.folder.filePath(QStringLiteral("folder.xml"))));
    QVERIFY(QFile::link(terminal.portPath(), bench.folder.filePath(QStringLiteral("terminal.xml"))));
    // An empty chosen value means the terminal's own path.
    bench.dialogs.files << (chosen.isEmpty() ? terminal.portPath()
                                             : QDir(bench.folder.filePath(QString())).filePath(chosen));
    // Both watches are set up after the fixtures are made, so only opens done by the import count.
    OpenWatch pipeWatch(pipe);
    OpenWatch terminalWatch(terminal.portPath());

    QVERIFY(!bench.car.importProfile());
    QCOMPARE(bench.dialogs.fileDialogs.size(), 1);
    QVERIFY(!terminalWatch.opened());
    QVERIFY(!pipeWatch.opened());
    // No message appears either: refusing such a choice is silent.
    QCOMPARE(bench.dialogs.messages, QStringList());
    QCOMPARE(bench.car.registers(), zt40Defaults);
    QCOMPARE(bench.car.listProfiles(), QStringList());
    QCOMPARE(bench.valuesChanged.count() + bench.profileImported.count(), 0);
}

// A file that becomes a pipe between a look at its type and its opening
// would block the window for good: a second thread swaps the two all along.
void ProfileExchange::fileSwappedForPipeIsNotWaitedFor()
{
    QTemporaryDir folder;
    const QByteArray content = "<varnprofile/>";
    const QByteArray file = QFile::encodeName(writeFile(folder.filePath(QStringLiteral("profile.xml")), content));
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<bool> readerWaited{false};
    // renameat2 with RENAME_EXCHANGE swaps the two names in one step, so at any moment one name is
    // the file and the other the pipe.
    std::thread swapper([&] {
        int readsSeen = -1;
        QElapsedTimer sinceProgress;
        while (!done) {
            renameat2(AT_FDCWD, file.constData(), AT_FDCWD, pipe.constData(), RENAME_EXCHANGE);
            // Each new read restarts the timer, so only five seconds without progress, or a known
            // wait, gets the writer step going.
            if (reads != readsSeen) {
                readsSeen = reads;
                sinceProgress.start();
            } else if (readerWaited || sinceProgress.hasExpired(5000)) {
                // The reader waits at a pipe for a writer: be one, and let it go.
                for (const QByteArray &name : {file, pipe}) {
                    // A non-blocking writer either opens at once or fails, so this thread never
                    // blocks itself. A successful open gives a blocked reader its writer and marks
                    // the test as failed.
                    const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0) {
                        readerWaited = true;
                        ::close(writer);
                    }
                }
            }
        }
    });
    int wrongReads = 0;
    // Stops after 20000 reads, or as soon as a wait has been recorded.
    for (; reads < 20000 && !readerWaited; ++reads) {
        const std::optional<QByteArray> bytes = SmallXmlFile::read(QFile::decodeName(file));
        // A refusal, an empty optional, is allowed, but bytes that are returned must be the file's
        // content and never anything read through the pipe.
        wrongReads += bytes && *bytes != content;
    }
    done = true;
    swapper.join();

    QVERIFY(!readerWaited);
    QCOMPARE(wrongReads, 0);
}

// A file swapped for a link to the car's terminal right after its check, as
// another program could swap it, must not open the terminal: what is read is
// the file that was checked.
void ProfileExchange::fileSwappedForTerminalAfterItsCheckIsNotOpened()
{
    Workbench bench;
    const CarEmulator terminal;
    QVERIFY(terminal.isOpen());
    // The file holds sizedProfile, whose name is Hand.
    const QString chosen = writeFile(bench.folder.filePath(QStringLiteral("import.xml")), sizedProfile);
    const QString swappedIn = bench.folder.filePath(QStringLiteral("terminal.xml"));
    QVERIFY(QFile::link(terminal.portPath(), swappedIn));
    bench.dialogs.files << chosen;
    OpenWatch terminalWatch(terminal.portPath());
    swapAfterLookUp(QFile::encodeName(chosen).constData(), QFile::encodeName(swappedIn).constData());

    const bool imported = bench.car.importProfile();

    QVERIFY(nameSwapped());
    QVERIFY(!terminalWatch.opened());
    // The import still succeeds, using the content of the file that was checked.
    QVERIFY(imported);
    QCOMPARE(bench.car.listProfiles(), QStringList{QStringLiteral("Hand")});
}

void ProfileExchange::importThatCannotBeStoredChangesNothing()
{
    Workbench bench;
    QVERIFY(bench.car.createProfile(QStringLiteral("Hand")));
    // Set up after Hand is stored, so only the import's insert fails.
    QVERIFY(makeInsertsFail(bench.car));
    const QByteArray file("<varnprofile><name>Hand</name><byte05>12</byte05></varnprofile>");

    // The first import answers Yes to overwriting Hand and the second answers No, so both the
    // overwrite path and the new-name path meet the failing insert.
    bench.dialogs.answers << true << false;
    QVERIFY(!bench.import(file));
    QVERIFY(!bench.import(file));
    QCOMPARE(bench.dialogs.questions, (QStringList{overwriteQuestion, overwriteQuestion}));
    QCOMPARE(bench.dialogs.messages,
             QStringList(2, QStringLiteral("Error creating profile, database or disk is full")));
    // Not even the Yes path changes the live registers when storing fails.
    QCOMPARE(bench.car.registers(), zt40Defaults);
    QCOMPARE(sortedNames(bench.car), QStringList{QStringLiteral("Hand")});
    QCOMPARE(storedValues(bench.car, QStringLiteral("Hand")),
             rowValues(QStringLiteral("Hand"), QStringLiteral("ZT-40"), zt40Defaults));
    QCOMPARE(bench.valuesChanged.count() + bench.profileImported.count(), 0);
}

// Runs the tests with a QCoreApplication, with no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ProfileExchange)
#include "test_profile_exchange.moc"
