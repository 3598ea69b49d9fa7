/*
 * Drives the main window against emulated cars on pseudo-terminals and checks several behaviours:
 * the start-up port choice, reading, writing, the car-type defaults, ports that fail, and the
 * serial settings the program leaves on its port. Each test builds a WindowFixture, adds
 * CarEmulator instances, lists ports through ListedPorts and may write a preferences file, all
 * before fetching the window, so that the window's start-up sees them. The tests then act on
 * widgets and wait with QTRY_ for the asynchronous serial exchange. Finally they compare the
 * dialogs shown, the preferences file and what each car received.
 */
#include "caremulator.h"
#include "buildversion.h"
#include "cartypes.h"
#include "linesettingcalls.h"
#include "modemlinecalls.h"
#include "registerblocks.h"
#include "startupfixture.h"
#include "varnserialport.h"
#include "versiontext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cerrno>
#include <optional>
#include <termios.h>

namespace {

// The only dialog text the tests expect; every failure to open a port is checked against it.
const QString portError = QStringLiteral("Error opening defined com port");

// Registers 3 to 17 of a car whose every setting differs from the defaults
// and lies in its control's range.
const QByteArray carRegisters("\x32\x14\x07\x03\x02\x78\x0B\x16\x94\x6C\x04\x21\x0A\x96\xC8", 15);

// The block is taken by value and a changed copy is returned. number must be 3 to 17, because
// index number - 3 is written unchecked; for example, number 3 writes index 0.
QByteArray withRegister(QByteArray registers3to17, int number, quint8 value)
{
    registers3to17[number - 3] = char(value);
    return registers3to17;
}

// Maps the listed termios speed codes back to bits per second; any other code is shown raw, so a
// mismatch still reads plainly in a failure message.
QString bitRate(speed_t speed)
{
    const struct
    {
        speed_t code;
        int bitsPerSecond;
    } rates[] = {
        {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
    };
    for (const auto &rate : rates) {
        if (rate.code == speed)
            return QStringLiteral("%1 bit/s").arg(rate.bitsPerSecond);
    }
    return QStringLiteral("speed code %1").arg(speed);
}

QString dataBits(tcflag_t controlFlags)
{
    const struct
    {
        tcflag_t size;
        int bits;
    } sizes[] = {{CS5, 5}, {CS6, 6}, {CS7, 7}, {CS8, 8}};
    for (const auto &size : sizes) {
        // CSIZE masks the character-size field, whose four values are CS5 to CS8, so the loop
        // returns for any flags.
        if (size.size == (controlFlags & CSIZE))
            return QStringLiteral("%1 data bits").arg(size.bits);
    }
    Q_UNREACHABLE();
}

QString parity(tcflag_t controlFlags)
{
    if (!(controlFlags & PARENB))
        return QStringLiteral("no parity");
    const bool odd = controlFlags & PARODD;
    // CMSPAR selects stick parity, where PARODD means mark and its absence means space; without
    // CMSPAR, PARODD picks odd over even.
    if (controlFlags & CMSPAR)
        return odd ? QStringLiteral("mark parity") : QStringLiteral("space parity");
    return odd ? QStringLiteral("odd parity") : QStringLiteral("even parity");
}

// The serial line as the car meets it: the terminal's settings at the car's
// end, and DTR as the window's port left it. A pseudo-terminal carries
// neither parity nor a character size other than eight bits, so those two
// are every one the program set on its port (Qt sets them, then changes
// other settings on top of what the terminal kept). Qt's own port defaults
// are the car's settings, so only the line itself shows what the program set.
QString carLine(const CarEmulator &car, int portDescriptor)
{
    QStringList sizes;
    QStringList parities;
    // Each termios the program applied to the port adds a size and a parity. Distinct ones are
    // then joined with "and", so two applied settings with 8 and then 7 bits read "8 data bits and
    // 7 data bits".
    for (const termios &set : lineSettingsSet(portDescriptor)) {
        sizes << dataBits(set.c_cflag);
        parities << parity(set.c_cflag);
    }
    // No recorded setting means the program never configured the port, and that text can never
    // equal theCarsLine.
    if (sizes.isEmpty())
        return QStringLiteral("nothing set on the port");
    sizes.removeDuplicates();
    parities.removeDuplicates();
    const termios line = car.line();
    return QStringList{
        bitRate(cfgetispeed(&line)) + QStringLiteral(" in"),
        bitRate(cfgetospeed(&line)) + QStringLiteral(" out"),
        sizes.join(QStringLiteral(" and ")),
        parities.join(QStringLiteral(" and ")),
        line.c_cflag & CSTOPB ? QStringLiteral("2 stop bits") : QStringLiteral("1 stop bit"),
        line.c_cflag & CRTSCTS ? QStringLiteral("RTS/CTS") : QStringLiteral("no RTS/CTS"),
        line.c_iflag & (IXON | IXOFF) ? QStringLiteral("XON/XOFF") : QStringLiteral("no XON/XOFF"),
        dataTerminalReadyAsserted(portDescriptor) ? QStringLiteral("DTR asserted")
                                                  : QStringLiteral("DTR not asserted"),
    }.join(QStringLiteral(", "));
}

// 9600 bit/s each way, 8N1, no flow control of either kind, and DTR left low.
const QString theCarsLine = QStringLiteral("9600 bit/s in, 9600 bit/s out, 8 data bits, no parity, "
                                          "1 stop bit, no RTS/CTS, no XON/XOFF, DTR not asserted");

bool readWriteEnabled(const mainWindow &window)
{
    return window.PushButton_Read->isEnabled() && window.PushButton_Write->isEnabled();
}

bool readWriteDisabled(const mainWindow &window)
{
    // Both buttons must be disabled. A window with only one button enabled satisfies neither
    // helper, so the two helpers are not each other's negation.
    return !window.PushButton_Read->isEnabled() && !window.PushButton_Write->isEnabled();
}

// What is there before the window is built: the only listed port, remembered,
// with a car at its end that answers a read with carRegisters.
struct RememberedCar
{
    WindowFixture fixture;
    CarEmulator &car;
    ListedPorts ports;

    // fixture is declared before car and ports, so car can come from it and ports can be built
    // from car's path in this initializer list.
    RememberedCar()
        : car(fixture.addCar())
        , ports({{"ttyVarn0", car.portPath()}})
    {
        // The reply and the remembered port are in place before any test fetches the window, so
        // start-up opens this car's port.
        car.setReply(CarEmulator::replyFor(carRegisters));
        PreferencesFile(fixture).write(PreferencesFile::expectedFor("ttyVarn0"));
    }
};

} // namespace

// QtTest runs each private slot as a test, and each _data slot supplies the rows for the slot with
// the same name minus that suffix.
class StartUp : public QObject
{
    Q_OBJECT

public:
    // When the window opens the car's port.
    enum class Moment { StartUp, PortChoice, Read, Write };
    // Lets Moment serve as a data column and be printed by name in failures.
    Q_ENUM(Moment)

private slots:
    void rememberedPortOpens_data();
    void rememberedPortOpens();
    void noPortChosen_data();
    void noPortChosen();
    void readShowsTheCarOnBothPages();
    void writeSendsTheEditedBlock();
    void defaultThenWriteSendsTheCarTypeDefaults_data();
    void defaultThenWriteSendsTheCarTypeDefaults();
    void portThatCannotOpen_data();
    void portThatCannotOpen();
    void rememberedPortThatCannotOpen();
    void hangUpDuringReadLeavesAWorkingWindow();
    void carMeetsItsLine_data();
    void carMeetsItsLine();
    void twoRowsWithOneNameUseTheFirst();
    void rowKeepsTheListedPortWhenPortsChange();
};

void StartUp::rememberedPortOpens_data()
{
    QTest::addColumn<QByteArray>("remembered");
    QTest::newRow("same letter case") << QByteArray("ttyVarn0");
    QTest::newRow("other letter case") << QByteArray("TTYvarn0");
}

// In the second row the remembered name differs from the listed one only in letter case. It still
// selects that row, and the file is rewritten with the listed spelling.
void StartUp::rememberedPortOpens()
{
    QFETCH(QByteArray, remembered);
    WindowFixture fixture;
    CarEmulator &car = fixture.addCar();
    ListedPorts ports({deadPort("ttyS0"), {"ttyVarn0", car.portPath()}});
    PreferencesFile preferences(fixture);
    preferences.write(PreferencesFile::expectedFor(remembered));

    mainWindow &window = *fixture.window();

    QCOMPARE(window.StaticText_Version->text(), versionText(NonReleaseVersion));
    // Row 1, because the dead ttyS0 is listed first.
    QCOMPARE(window.PopupMenu_SerialPort->currentIndex(), 1);
    QCOMPARE(window.comPort, QStringLiteral("ttyVarn0"));
    QCOMPARE(preferences.bytes(), PreferencesFile::expectedFor("ttyVarn0"));
    QVERIFY(window.VarnSerialPort1->isOpen());
    QVERIFY(readWriteEnabled(window));
    QCOMPARE(fixture.dialogs.messages, QStringList());
}

void StartUp::noPortChosen_data()
{
    QTest::addColumn<QByteArray>("fileBefore");
    QTest::addColumn<QString>("remembered");
    QTest::newRow("no preferences file") << QByteArray() << QString();
    QTest::newRow("remembered port not listed")
        << QByteArray("<?xml version='1.0'?>\n<varnpref>\n  <comPort>ttyGone</comPort>\n</varnpref>\n")
        << QStringLiteral("ttyGone");
}

// Neither a missing file nor a remembered name absent from the list selects a row. comPort keeps
// whatever was remembered, and the file is left byte for byte as it was, or absent.
void StartUp::noPortChosen()
{
    QFETCH(QByteArray, fileBefore);
    QFETCH(QString, remembered);
    WindowFixture fixture;
    CarEmulator &car = fixture.addCar();
    ListedPorts ports({{"ttyVarn0", car.portPath()}});
    PreferencesFile preferences(fixture);
    if (!fileBefore.isEmpty())
        preferences.write(fileBefore);

    mainWindow &window = *fixture.window();

    QCOMPARE(window.PopupMenu_SerialPort->count(), 1);
    QCOMPARE(window.PopupMenu_SerialPort->itemText(0), QStringLiteral("ttyVarn0"));
    QCOMPARE(window.PopupMenu_SerialPort->currentIndex(), -1);
    QCOMPARE(window.comPort, remembered);
    QVERIFY(!window.VarnSerialPort1->isOpen());
    QVERIFY(readWriteDisabled(window));
    QCOMPARE(fixture.dialogs.messages, QStringList());
    QCOMPARE(preferences.exists(), !fileBefore.isEmpty());
    QCOMPARE(preferences.bytes(), fileBefore);
    // The start-up car type and its defaults are in place all the same.
    QCOMPARE(window.VarnSerialPort1->carType, QStringLiteral("ZT-40"));
    QCOMPARE(window.VarnSerialPort1->registers(), findCarType("ZT-40")->defaults);
    QVERIFY(window.PopupMenu_BackTiming->isEnabled());
}

void StartUp::readShowsTheCarOnBothPages()
{
    RememberedCar setup;
    mainWindow &window = *setup.fixture.window();

    window.PushButton_Read->click();

    // Reading is asynchronous, so the test waits for the first field to show the reply's first
    // register before checking the rest.
    QTRY_COMPARE(window.EditField_Byte3->text(), QStringLiteral("50"));
    QLineEdit *const rawFields[] = {
        window.EditField_Byte3,  window.EditField_Byte4,  window.EditField_Byte5,
        window.EditField_Byte6,  window.EditField_Byte7,  window.EditField_Byte8,
        window.EditField_Byte9,  window.EditField_Byte10, window.EditField_Byte11,
        window.EditField_Byte12, window.EditField_Byte13, window.EditField_Byte14,
        window.EditField_Byte15, window.EditField_Byte16, window.EditField_Byte17,
    };
    // Fields show each register as an unsigned decimal; the quint8 cast keeps bytes above 127 from
    // turning negative.
    for (int i = 0; i < carRegisters.size(); ++i)
        QCOMPARE(rawFields[i]->text(), QString::number(quint8(carRegisters[i])));

    // The row each popup must show for the register values in carRegisters.
    const struct
    {
        QComboBox *popup;
        int row;
    } popups[] = {
        {window.PopupMenu_Gain, 0},    {window.PopupMenu_Speed, 1},
        {window.PopupMenu_DBand, 2},   {window.PopupMenu_Dump, 1},
        {window.PopupMenu_DFreq, 1},   {window.PopupMenu_Nuetral, 2},
        {window.PopupMenu_VerticalInteria, 3}, {window.PopupMenu_BackTiming, 2},
    };
    for (const auto &shown : popups)
        QCOMPARE(shown.popup->currentIndex(), shown.row);
    QCOMPARE(window.Slider_Punch->value(), 7);
    QCOMPARE(window.EditField_Punch->text(), QStringLiteral("7"));
    QCOMPARE(window.Slider_STGain->value(), 150);
    QCOMPARE(window.EditField_STGain->text(), QStringLiteral("150"));
    QCOMPARE(window.Slider_THGain->value(), 200);
    QCOMPARE(window.EditField_THGain->text(), QStringLiteral("200"));
    QCOMPARE(setup.fixture.dialogs.messages, QStringList());
}

void StartUp::writeSendsTheEditedBlock()
{
    RememberedCar setup;
    mainWindow &window = *setup.fixture.window();
    window.PushButton_Read->click();
    QTRY_COMPARE(window.EditField_Byte3->text(), QStringLiteral("50"));

    // Choosing "Strong" is expected to set register 3 to 255 and change nothing else, so the
    // written block is the read one with that single register replaced.
    window.PopupMenu_Gain->setCurrentIndex(window.PopupMenu_Gain->findText("Strong"));
    window.PushButton_Write->click();

    QTRY_COMPARE(setup.car.writtenBlocks().size(), 1);
    // The block as the car sends it back: D5 5A, registers 3 to 17, checksum.
    QCOMPARE(setup.car.writtenBlocks().first(), CarEmulator::replyFor(withRegister(carRegisters, 3, 255)));
}

void StartUp::defaultThenWriteSendsTheCarTypeDefaults_data()
{
    QTest::addColumn<QString>("carType");
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("ZT-40") << QStringLiteral("ZT-40") << bytesOf(zt40Defaults);
    QTest::newRow("bRiva") << QStringLiteral("bRiva") << bytesOf(bRivaDefaults);
}

// Default puts the chosen car type's defaults on both pages without sending them. Only the
// following Write sends them, as exactly that block.
void StartUp::defaultThenWriteSendsTheCarTypeDefaults()
{
    QFETCH(QString, carType);
    QFETCH(QByteArray, block);
    RememberedCar setup;
    mainWindow &window = *setup.fixture.window();
    window.PopupMenu_CarType->setCurrentIndex(window.PopupMenu_CarType->findText(carType));
    window.PushButton_Read->click();
    QTRY_COMPARE(window.EditField_Byte3->text(), QStringLiteral("50"));
    const int carTypeRow = window.PopupMenu_CarType->currentIndex();

    window.PushButton_Default->click();

    // Both pages show the defaults at once; nothing went to the car.
    QCOMPARE(bytesOf(window.VarnSerialPort1->registers()), block);
    // After the two header bytes, indexes 2 and 4 of the block are registers 3 and 5.
    QCOMPARE(window.EditField_Byte3->text(), QString::number(quint8(block[2])));
    QCOMPARE(window.Slider_Punch->value(), int(block[4]));
    // Default must leave the car-type choice as it was.
    QCOMPARE(window.PopupMenu_CarType->currentIndex(), carTypeRow);
    QCOMPARE(setup.car.writtenBlocks().size(), 0);

    window.PushButton_Write->click();
    QTRY_COMPARE(setup.car.writtenBlocks().size(), 1);
    QCOMPARE(setup.car.writtenBlocks().first(), block);
}

void StartUp::portThatCannotOpen_data()
{
    QTest::addColumn<bool>("lostAsItOpens");
    QTest::newRow("no such device") << false;
    // The adapter pulled out the moment it opened: the drop of DTR that
    // follows fails with EIO.
    QTest::newRow("device lost as it opens") << true;
}

// ttyVarn0 opens first so that the buttons start enabled. Choosing ttyDead must then disable them
// and leave the port closed, even though a port was open before.
void StartUp::portThatCannotOpen()
{
    QFETCH(bool, lostAsItOpens);
    WindowFixture fixture;
    CarEmulator &car = fixture.addCar();
    // In the lost case the path leads to a real emulated car, so opening succeeds and only the
    // modem-line call after it fails.
    const SerialPortEntry dead = lostAsItOpens ? SerialPortEntry{"ttyDead", fixture.addCar().portPath()}
                                               : deadPort("ttyDead");
    ListedPorts ports({{"ttyVarn0", car.portPath()}, dead});
    PreferencesFile preferences(fixture);
    mainWindow &window = *fixture.window();
    window.PopupMenu_SerialPort->setCurrentIndex(0);
    QVERIFY(readWriteEnabled(window));

    // Created only after ttyVarn0 has opened, so only the choice of ttyDead meets the refused
    // calls.
    std::optional<RefusedModemLineCalls> adapterGone;
    if (lostAsItOpens)
        adapterGone.emplace(EIO);
    window.PopupMenu_SerialPort->setCurrentIndex(1);

    QCOMPARE(fixture.dialogs.messages, QStringList{portError});
    QVERIFY(readWriteDisabled(window));
    QVERIFY(!window.VarnSerialPort1->isOpen());
    // Remembered all the same.
    QCOMPARE(window.comPort, QStringLiteral("ttyDead"));
    QCOMPARE(preferences.bytes(), PreferencesFile::expectedFor("ttyDead"));
}

void StartUp::rememberedPortThatCannotOpen()
{
    WindowFixture fixture;
    ListedPorts ports({deadPort("ttyDead")});
    PreferencesFile preferences(fixture);
    // The name remembered in capitals still matches the listed ttyDead, and the file is rewritten
    // with the listed spelling even though opening fails.
    preferences.write(PreferencesFile::expectedFor("TTYDEAD"));

    mainWindow &window = *fixture.window();

    // Once from the port choice, once from the start-up's own opening.
    QCOMPARE(fixture.dialogs.messages, (QStringList{portError, portError}));
    QVERIFY(readWriteDisabled(window));
    // Row 0 stays selected after the failure.
    QCOMPARE(window.PopupMenu_SerialPort->currentIndex(), 0);
    QCOMPARE(preferences.bytes(), PreferencesFile::expectedFor("ttyDead"));
}

void StartUp::hangUpDuringReadLeavesAWorkingWindow()
{
    WindowFixture fixture;
    CarEmulator &lost = fixture.addCar();
    CarEmulator &other = fixture.addCar();
    other.setReply(CarEmulator::replyFor(carRegisters));
    ListedPorts ports({{"ttyVarn0", lost.portPath()}, {"ttyVarn1", other.portPath()}});
    PreferencesFile(fixture).write(PreferencesFile::expectedFor("ttyVarn0"));
    mainWindow &window = *fixture.window();
    const RegisterBlock before = window.VarnSerialPort1->registers();

    // The lost car gets a read request, sends only the first five bytes of its reply, then hangs
    // up. The window must close the port, keep its registers and show no dialog.
    window.PushButton_Read->click();
    QTRY_COMPARE(lost.readRequests(), 1);
    lost.send(CarEmulator::replyFor(carRegisters).left(5));
    lost.hangUp();

    QTRY_VERIFY(!window.VarnSerialPort1->isOpen());
    QCOMPARE(window.VarnSerialPort1->registers(), before);
    QCOMPARE(fixture.dialogs.messages, QStringList());

    // The vanished port cannot be read; another one can.
    window.PushButton_Read->click();
    // A read on the vanished port shows exactly one message.
    QCOMPARE(fixture.dialogs.messages, QStringList{portError});
    // Choosing ttyVarn1 reopens the port; the read that follows succeeds without adding another
    // message.
    window.PopupMenu_SerialPort->setCurrentIndex(1);
    QVERIFY(readWriteEnabled(window));
    window.PushButton_Read->click();
    QTRY_COMPARE(window.EditField_Byte3->text(), QStringLiteral("50"));
    QCOMPARE(fixture.dialogs.messages, QStringList{portError});
}

void StartUp::carMeetsItsLine_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::newRow("start-up with the remembered port") << Moment::StartUp;
    QTest::newRow("port chosen") << Moment::PortChoice;
    QTest::newRow("Read opens the port again") << Moment::Read;
    QTest::newRow("Write opens the port again") << Moment::Write;
}

void StartUp::carMeetsItsLine()
{
    QFETCH(Moment, moment);
    WindowFixture fixture;
    CarEmulator &car = fixture.addCar();
    ListedPorts ports({{"ttyVarn0", car.portPath()}});
    // Only the port-choice row leaves nothing remembered, so start-up opens nothing and the choice
    // itself opens the port.
    if (moment != Moment::PortChoice)
        PreferencesFile(fixture).write(PreferencesFile::expectedFor("ttyVarn0"));
    forgetModemLineCalls();
    forgetLineSettings();
    mainWindow &window = *fixture.window();

    // Clearing again after start-up leaves, for the other moments, only the settings made by the
    // action under test; at start-up, only start-up's own settings remain.
    if (moment != Moment::StartUp) {
        forgetModemLineCalls();
        forgetLineSettings();
    }
    if (moment == Moment::PortChoice)
        window.PopupMenu_SerialPort->setCurrentIndex(0);
    else if (moment == Moment::Read)
        window.PushButton_Read->click();
    else if (moment == Moment::Write)
        window.PushButton_Write->click();

    QVERIFY(window.VarnSerialPort1->isOpen());
    // handle() gives the port's descriptor, which carLine uses to find the settings applied to it
    // and to read DTR.
    QCOMPARE(carLine(car, int(window.VarnSerialPort1->handle())), theCarsLine);
}

void StartUp::twoRowsWithOneNameUseTheFirst()
{
    WindowFixture fixture;
    CarEmulator &first = fixture.addCar();
    CarEmulator &second = fixture.addCar();
    // Both rows carry one name at different paths. Writing after choosing the second row must
    // still reach the first car, and the second must receive nothing.
    ListedPorts ports({{"ttyVarn0", first.portPath()}, {"ttyVarn0", second.portPath()}});
    PreferencesFile(fixture).write(PreferencesFile::expectedFor("ttyVarn0"));
    mainWindow &window = *fixture.window();
    QCOMPARE(window.PopupMenu_SerialPort->currentIndex(), 0);

    window.PopupMenu_SerialPort->setCurrentIndex(1);
    window.PushButton_Write->click();

    QTRY_COMPARE(first.writtenBlocks().size(), 1);
    QCOMPARE(second.received(), QByteArray());
}

void StartUp::rowKeepsTheListedPortWhenPortsChange()
{
    WindowFixture fixture;
    CarEmulator &listed = fixture.addCar();
    CarEmulator &pluggedInLater = fixture.addCar();
    ListedPorts ports({{"ttyVarn0", listed.portPath()}});
    mainWindow &window = *fixture.window();
    // After the window is built, the lister reports the same name at another path. Writing must go
    // to the path listed when the row was made, not one looked up again.
    setSerialPortLister([&] { return QList<SerialPortEntry>{{"ttyVarn0", pluggedInLater.portPath()}}; });

    window.PopupMenu_SerialPort->setCurrentIndex(0);
    window.PushButton_Write->click();

    QTRY_COMPARE(listed.writtenBlocks().size(), 1);
    QCOMPARE(pluggedInLater.received(), QByteArray());
}

QTEST_MAIN(StartUp)
#include "test_startup.moc"
