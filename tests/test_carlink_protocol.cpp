// The serial protocol against a car emulator at the far end of a
// pseudo-terminal: the block written, the reply taken, the link modes, and
// ports that will not open or go away.
#include "caremulator.h"
#include "linesettings.h"
#include "modemlinecalls.h"
#include "registerblocks.h"
#include "scripteddialogs.h"
#include "tempappfolder.h"
#include "varnserialport.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <memory>

#include <sys/ioctl.h>

namespace {

// The message the link raises through the dialogs whenever its port cannot be opened.
const QString openFailed = QStringLiteral("Error opening defined com port");

// Fifteen distinct setting values, none of them 0x5A.
QByteArray sampleSettings(char first)
{
    QByteArray settings;
    // Counts up from first until fifteen bytes are collected.
    for (char value = first; settings.size() < 15; ++value)
        settings += value;
    return settings;
}

// The changes of modem lines made on one descriptor, as "drop DTR" or
// "raise DTR+RTS".
QStringList modemLineChanges(int descriptor)
{
    QStringList changes;
    for (const ModemLineCall &call : modemLineCalls()) {
        if (call.descriptor != descriptor)
            continue;
        // TIOCMBIS and TIOCMBIC are the ioctl requests that raise and clear modem lines; any other
        // request, such as a whole-set, is shown as "set".
        const char *const verb = call.request == TIOCMBIS ? "raise" : call.request == TIOCMBIC ? "drop" : "set";
        QStringList lines;
        if (call.lines & TIOCM_DTR)
            lines << QStringLiteral("DTR");
        if (call.lines & TIOCM_RTS)
            lines << QStringLiteral("RTS");
        // Bits other than DTR and RTS are kept as hexadecimal so that an unexpected line still
        // shows up in the comparison.
        if (const int others = call.lines & ~(TIOCM_DTR | TIOCM_RTS))
            lines << QStringLiteral("0x%1").arg(others, 0, 16);
        changes << QStringLiteral("%1 %2").arg(QLatin1String(verb), lines.join(QLatin1Char('+')));
    }
    return changes;
}

// A car link as the window sets it up, bound to the emulator's port.
struct LinkedCar
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    // Before the port, so that the port closes and drops its lock file while
    // the car still holds the pseudo-terminal.
    CarEmulator car;
    std::unique_ptr<VarnSerialPort> port;
    std::unique_ptr<QSignalSpy> valuesChanged;

    LinkedCar()
    {
        // Set up in the order the window uses: the line settings first, then the emulator's
        // pseudo-terminal as the port's name.
        port = std::make_unique<VarnSerialPort>();
        applyCarLineSettings(*port);
        port->setPortName(car.portPath());
        // Spies from construction on, so the counts cover every valuesChanged the link raises
        // during the test.
        valuesChanged = std::make_unique<QSignalSpy>(port.get(), &VarnSerialPort::valuesChanged);
        // Only what the link itself shows from here on.
        dialogs.messages.clear();
    }

    // Sends one chunk and lets the link handle it.
    bool deliver(const QByteArray &chunk)
    {
        // Returns false if the port does not become readable within five seconds, and each caller
        // wraps the call in QVERIFY.
        QSignalSpy arrived(port.get(), &QIODevice::readyRead);
        car.send(chunk);
        return arrived.wait(5000);
    }
};

} // namespace

class CarLinkProtocol : public QObject
{
    Q_OBJECT

private slots:
    void writeCarSendsBlockWithFreshChecksum_data();
    void writeCarSendsBlockWithFreshChecksum();
    void replyTakenIntoSettingRegisters_data();
    void replyTakenIntoSettingRegisters();
    void bytesOutsideReadModeThrownAway_data();
    void bytesOutsideReadModeThrownAway();
    void incompleteReplyDoesNotMixIntoNextRead();
    void bytesWaitingAtThePortDoNotMixIntoNextRead();
    void floodWithoutReplyStartKeepsNothing();
    void secondReadTakesNewReply();
    void dataTerminalReadyDroppedAfterEveryOpen_data();
    void dataTerminalReadyDroppedAfterEveryOpen();
    void portThatWillNotOpen_data();
    void portThatWillNotOpen();
    void portOpenedTwiceStaysUsable();
    void hangUpClosesPortAndNextReadReports_data();
    void hangUpClosesPortAndNextReadReports();
    void resetCarWritesDefaults_data();
    void resetCarWritesDefaults();
};

void CarLinkProtocol::writeCarSendsBlockWithFreshChecksum_data()
{
    QTest::addColumn<int>("registerNumber");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expected");

    // Register 3 set to 100 leaves the block as the ZT-40 defaults, including their checksum.
    QTest::newRow("ZT-40 defaults") << 3 << 100 << bytesOf(zt40Defaults);
    QTest::newRow("gain 101") << 3 << 101 << QByteArray::fromHex("D55A65FF020201FFBC448878FF2C055A3C88");
    // A zeroed register 18 is recomputed by writeCar, so the sent block still carries the
    // defaults' checksum.
    QTest::newRow("stale checksum") << 18 << 0 << bytesOf(zt40Defaults);
    // Register 1 is changed to 0 while the checksum stays the same as for the defaults.
    QTest::newRow("first header outside the sum")
        << 1 << 0 << QByteArray::fromHex("005A64FF020201FFBC448878FF2C055A3C87");
}

void CarLinkProtocol::writeCarSendsBlockWithFreshChecksum()
{
    QFETCH(int, registerNumber);
    QFETCH(int, value);
    QFETCH(QByteArray, expected);
    LinkedCar link;
    link.port->registerAt(registerNumber) = std::uint8_t(value);

    // writeCar opens the port itself, stores the fresh checksum in register 18 and queues the
    // whole block.
    link.port->writeCar();

    QCOMPARE(link.port->linkMode(), QStringLiteral("write"));
    QCOMPARE(bytesOf(link.port->registers()), expected);
    // Waits until every byte of the block has reached the car before its blocks are split and
    // compared.
    QTRY_COMPARE(link.car.received().size(), expected.size());
    QCOMPARE(link.car.writtenBlocks(), QList<QByteArray>{expected});
    // Writing never raises valuesChanged and shows no message.
    QCOMPARE(link.valuesChanged->count(), 0);
    QCOMPARE(link.dialogs.messages, QStringList());
}

void CarLinkProtocol::replyTakenIntoSettingRegisters_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    // valuesChanged raised so far, after each chunk.
    QTest::addColumn<QList<int>>("raisedAfter");
    QTest::addColumn<QByteArray>("settings");

    const QByteArray settings = sampleSettings(0x10);
    const QByteArray reply = CarEmulator::replyFor(settings);
    // reply holds one leading byte before the 0x5A start, so afterStart keeps seventeen of its
    // eighteen bytes.
    const QByteArray afterStart = reply.mid(1); // 0x5A, fifteen registers, checksum

    QTest::newRow("one chunk") << QByteArrayList{reply} << QList<int>{1} << settings;
    // The split falls inside the registers, so nothing is taken until the second chunk completes
    // the reply.
    QTest::newRow("5 then 13 bytes")
        << QByteArrayList{reply.left(5), reply.mid(5)} << QList<int>{0, 1} << settings;
    // Sixteen bytes after the start make 0x5A and the fifteen registers but no checksum, so the
    // last byte still has to arrive.
    QTest::newRow("15 after the start wait for one more")
        << QByteArrayList{afterStart.left(16), afterStart.mid(16)} << QList<int>{0, 1} << settings;
    QTest::newRow("16 after the start") << QByteArrayList{afterStart} << QList<int>{1} << settings;
    // The four extra bytes hold a start of their own: kept, the thirteen
    // that follow would complete a second reply.
    QTest::newRow("20 after the start, extra bytes dropped")
        << QByteArrayList{afterStart + QByteArray::fromHex("5A010203"), QByteArray(13, 0x11)}
        << QList<int>{1, 1} << settings;
    // Leading bytes without a 0x5A are skipped until the start is found.
    QTest::newRow("junk in front")
        << QByteArrayList{QByteArray::fromHex("C5D500FF") + reply} << QList<int>{1} << settings;
    // The first 0x5A is taken as the start, so the registers become 0x02, the reply's first two
    // bytes and the first twelve settings.
    QTest::newRow("stray start in front")
        << QByteArrayList{QByteArray::fromHex("015A02") + reply} << QList<int>{1}
        << QByteArray::fromHex("02D55A") + settings.left(12);
    // Thirty bytes with no 0x5A among them leave every register as it was.
    QTest::newRow("no start at all")
        << QByteArrayList{settings + settings} << QList<int>{0} << QByteArray();
}

void CarLinkProtocol::replyTakenIntoSettingRegisters()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QList<int>, raisedAfter);
    QFETCH(QByteArray, settings);
    LinkedCar link;
    // Registers 1, 2 and 18 are never taken from a reply: make them differ
    // from anything in it.
    link.port->byte01 = 1;
    link.port->byte02 = 2;
    link.port->byte18 = 18;
    // Starts from the link's own block, so the registers outside the reply must keep their values.
    QByteArray expected = bytesOf(link.port->registers());
    // Registers 3 to 17 sit at bytes 2 to 16 of the block.
    if (!settings.isEmpty())
        expected.replace(2, 15, settings);

    link.port->readCar();
    QCOMPARE(link.port->linkMode(), QStringLiteral("read"));
    // The car must have seen the read request before any reply is sent, or the reply could arrive
    // before read mode is set.
    QTRY_COMPARE(link.car.readRequests(), 1);
    for (int i = 0; i < chunks.size(); ++i) {
        QVERIFY(link.deliver(chunks.at(i)));
        // Checked after each chunk, so a reply taken too early or twice shows up at the chunk that
        // caused it.
        QCOMPARE(link.valuesChanged->count(), raisedAfter.at(i));
    }

    QCOMPARE(bytesOf(link.port->registers()), expected);
    QCOMPARE(link.port->linkMode(), QStringLiteral("read"));
    QCOMPARE(link.dialogs.messages, QStringList());
}

void CarLinkProtocol::bytesOutsideReadModeThrownAway_data()
{
    QTest::addColumn<bool>("afterWrite");
    QTest::newRow("none") << false;
    QTest::newRow("write") << true;
}

void CarLinkProtocol::bytesOutsideReadModeThrownAway()
{
    QFETCH(bool, afterWrite);
    LinkedCar link;
    // In the "none" row the port is opened directly, so the link is open but in no mode.
    if (afterWrite)
        link.port->writeCar();
    else
        QVERIFY(link.port->open(QIODevice::ReadWrite));
    const QByteArray before = bytesOf(link.port->registers());

    // A complete reply outside read mode must leave the registers unchanged.
    QVERIFY(link.deliver(CarEmulator::replyFor(sampleSettings(0x20))));
    // A reply's first half, then its second half after a read request:
    // were the first half kept, the two would make a reply.
    const QByteArray reply = CarEmulator::replyFor(sampleSettings(0x30));
    QVERIFY(link.deliver(reply.left(8)));
    QCOMPARE(bytesOf(link.port->registers()), before);
    QCOMPARE(link.valuesChanged->count(), 0);

    // The new read request comes between the two halves, which must not be joined.
    link.port->readCar();
    QTRY_COMPARE(link.car.readRequests(), 1);
    QVERIFY(link.deliver(reply.mid(8)));
    QCOMPARE(bytesOf(link.port->registers()), before);
    QCOMPARE(link.valuesChanged->count(), 0);
}

void CarLinkProtocol::incompleteReplyDoesNotMixIntoNextRead()
{
    LinkedCar link;
    const QByteArray settings = sampleSettings(0x40);
    link.port->readCar();
    QTRY_COMPARE(link.car.readRequests(), 1);
    // A start and three registers leave an unfinished reply in the link at the time of the next
    // read.
    QVERIFY(link.deliver(QByteArray::fromHex("5A010203")));

    // The second readCar must drop the unfinished bytes; otherwise the new reply's bytes would
    // complete the old one and the registers would be shifted.
    link.car.setReply(CarEmulator::replyFor(settings));
    link.port->readCar();

    QTRY_COMPARE(link.valuesChanged->count(), 1);
    // Bytes 2 to 16 of the block are registers 3 to 17.
    QCOMPARE(bytesOf(link.port->registers()).mid(2, 15), settings);
}

void CarLinkProtocol::bytesWaitingAtThePortDoNotMixIntoNextRead()
{
    LinkedCar link;
    const QByteArray settings = sampleSettings(0x01);
    link.port->readCar();
    QTRY_COMPARE(link.car.readRequests(), 1);
    // The tail of an old reply, received at the port but not yet handed to
    // the link when Read is pressed.
    link.car.send(QByteArray::fromHex("5A010203"));

    link.car.setReply(CarEmulator::replyFor(settings));
    // readCar has to discard whatever is waiting at the port before it takes the new reply.
    link.port->readCar();

    QTRY_COMPARE(link.valuesChanged->count(), 1);
    QCOMPARE(bytesOf(link.port->registers()).mid(2, 15), settings);
}

void CarLinkProtocol::floodWithoutReplyStartKeepsNothing()
{
    LinkedCar link;
    QByteArray noStart(4096, 0);
    // Cycles through every byte value except 0x5A, which is replaced by 0x5B.
    for (qsizetype i = 0; i < noStart.size(); ++i)
        noStart[i] = char(i % 256 == 0x5A ? 0x5B : i % 256);
    link.port->readCar();
    QTRY_COMPARE(link.car.readRequests(), 1);

    // Sixteen chunks of 4096 bytes deliver 65536 bytes, and after each chunk the buffer must still
    // be empty, so bytes before a start are never kept.
    for (int i = 0; i < 16; ++i) {
        QVERIFY(link.deliver(noStart));
        QCOMPARE(link.port->receiveBuffer(), QByteArray());
    }

    const QByteArray settings = sampleSettings(0x20);
    // After the flood, a real reply is still found and taken.
    link.car.send(CarEmulator::replyFor(settings));
    QTRY_COMPARE(link.valuesChanged->count(), 1);
    QCOMPARE(bytesOf(link.port->registers()).mid(2, 15), settings);
}

void CarLinkProtocol::secondReadTakesNewReply()
{
    LinkedCar link;
    const QByteArray first = sampleSettings(0x40);
    const QByteArray second = sampleSettings(0x60);
    link.car.setReply(CarEmulator::replyFor(first));
    link.port->readCar();
    QTRY_COMPARE(link.valuesChanged->count(), 1);
    QCOMPARE(bytesOf(link.port->registers()).mid(2, 15), first);

    link.car.setReply(CarEmulator::replyFor(second));
    link.port->readCar();
    QTRY_COMPARE(link.valuesChanged->count(), 2);
    QCOMPARE(bytesOf(link.port->registers()).mid(2, 15), second);
    // Each readCar sends exactly one read request, and the car has received nothing else.
    QCOMPARE(link.car.readRequests(), 2);
    QCOMPARE(link.car.received(), QByteArray::fromHex("C5C5"));
}

void CarLinkProtocol::dataTerminalReadyDroppedAfterEveryOpen_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("readCar") << false;
    QTest::newRow("writeCar") << true;
}

void CarLinkProtocol::dataTerminalReadyDroppedAfterEveryOpen()
{
    QFETCH(bool, write);
    LinkedCar link;
    QSignalSpy errors(link.port.get(), &QSerialPort::errorOccurred);
    const QByteArray settings = sampleSettings(0x10);
    link.car.setReply(CarEmulator::replyFor(settings));
    // Clears the recorded modem-line calls so that only the calls of the next open are compared.
    forgetModemLineCalls();

    // As the window opens a chosen port.
    QVERIFY(link.port->open(QIODevice::ReadWrite));
    // Opening drops DTR once and changes no other line; the descriptor filter ignores calls made
    // on other terminals.
    QCOMPARE(modemLineChanges(int(link.port->handle())), QStringList{QStringLiteral("drop DTR")});

    forgetModemLineCalls();
    if (write)
        link.port->writeCar();
    else
        link.port->readCar();
    // readCar and writeCar on a port that is already open drop DTR once more.
    QCOMPARE(modemLineChanges(int(link.port->handle())), QStringList{QStringLiteral("drop DTR")});

    // A pseudo-terminal has no modem lines and refuses the drop; the link
    // goes on regardless.
    QVERIFY(errors.contains(QVariantList{QVariant::fromValue(QSerialPort::UnsupportedOperationError)}));
    if (write) {
        // Both the write and the read still go through after the refused drop.
        QTRY_COMPARE(link.car.writtenBlocks(), QList<QByteArray>{bytesOf(zt40Defaults)});
    } else {
        QTRY_COMPARE(link.valuesChanged->count(), 1);
        QCOMPARE(bytesOf(link.port->registers()).mid(2, 15), settings);
    }
}

void CarLinkProtocol::portThatWillNotOpen_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("readCar") << false;
    QTest::newRow("writeCar") << true;
}

void CarLinkProtocol::portThatWillNotOpen()
{
    QFETCH(bool, write);
    LinkedCar link;
    // The first read opens the real port and sets read mode; after that the name points at a file
    // that does not exist.
    link.port->readCar();
    QTRY_COMPARE(link.car.readRequests(), 1);
    link.port->setPortName(link.folder.filePath(QStringLiteral("no-such-port")));
    // A marker value: writeCar must fail before it recomputes the checksum into register 18.
    link.port->byte18 = 7;

    if (write)
        link.port->writeCar();
    else
        link.port->readCar();

    // One open-failure message is shown, and the port stays closed.
    QCOMPARE(link.dialogs.messages, QStringList{openFailed});
    QVERIFY(!link.port->isOpen());
    // A failed open leaves the mode from the last successful operation.
    QCOMPARE(link.port->linkMode(), QStringLiteral("read"));
    QCOMPARE(link.port->byte18, std::uint8_t(7));
    QTest::qWait(50);
    // After a short wait, the car has still received only the first read request.
    QCOMPARE(link.car.received(), QByteArray::fromHex("C5"));
}

void CarLinkProtocol::portOpenedTwiceStaysUsable()
{
    LinkedCar link;
    QVERIFY(link.port->open(QIODevice::ReadWrite));
    // A second open on a port that is already open still reports success and leaves the port
    // working.
    QVERIFY(link.port->open(QIODevice::ReadWrite));
    QVERIFY(link.port->isOpen());

    link.port->writeCar();
    QTRY_COMPARE(link.car.writtenBlocks(), QList<QByteArray>{bytesOf(zt40Defaults)});
    QCOMPARE(link.dialogs.messages, QStringList());
}

void CarLinkProtocol::hangUpClosesPortAndNextReadReports_data()
{
    QTest::addColumn<QString>("linkMode");
    QTest::newRow("idle after open") << QStringLiteral("none");
    QTest::newRow("mid-read") << QStringLiteral("read");
    QTest::newRow("block still to be sent") << QStringLiteral("write");
}

void CarLinkProtocol::hangUpClosesPortAndNextReadReports()
{
    QFETCH(QString, linkMode);
    LinkedCar link;
    QSignalSpy errors(link.port.get(), &QSerialPort::errorOccurred);
    if (linkMode == QLatin1String("read")) {
        link.port->readCar();
        QTRY_COMPARE(link.car.readRequests(), 1);
        QVERIFY(link.deliver(QByteArray::fromHex("D55A0102")));
    } else if (linkMode == QLatin1String("write")) {
        link.port->writeCar(); // sent once the loop runs, by then into nothing
    } else {
        QVERIFY(link.port->open(QIODevice::ReadWrite));
    }
    // Drops the errors of the setup, so that only the ones after the hang-up are counted.
    errors.clear();

    link.car.hangUp();

    // The link closes the port itself when the far end hangs up.
    QTRY_VERIFY(!link.port->isOpen());
    // Nothing is left to wake the event loop for the hung-up terminal.
    QVERIFY(link.port->findChildren<QSocketNotifier *>().isEmpty());
    // Left open, the port would report the lost device tens of thousands of
    // times while the loop runs.
    QTest::qWait(50);
    // Fewer than ten errors are allowed within the 50 ms; the count is printed on failure.
    QVERIFY2(errors.count() < 10, qPrintable(QString::number(errors.count())));
    QCOMPARE(link.dialogs.messages, QStringList());
    QCOMPARE(link.valuesChanged->count(), 0);

    // With the terminal gone, both readCar and writeCar fail to reopen it and each shows the
    // open-failure message.
    link.port->readCar();
    QCOMPARE(link.dialogs.messages, QStringList{openFailed});
    link.port->writeCar();
    QCOMPARE(link.dialogs.messages, (QStringList{openFailed, openFailed}));
    // The failed attempts keep the mode the link had before the hang-up.
    QCOMPARE(link.port->linkMode(), linkMode);
}

void CarLinkProtocol::resetCarWritesDefaults_data()
{
    QTest::addColumn<QString>("carType");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("raised");

    // The car type is matched without regard to case, and loading the defaults raises
    // valuesChanged once.
    QTest::newRow("QVM in lower case")
        << QStringLiteral("qvm") << bytesOf(qvmDefaults)
        << QStringList() << 1;
    // Gain 77 stays, with the checksum made for it.
    QTest::newRow("unknown type")
        << QStringLiteral("Custom") << QByteArray::fromHex("D55A4DFF020201FFBC448878FF2C055A3C70")
        << QStringList{QStringLiteral("Error invalid car type")} << 0;
}

void CarLinkProtocol::resetCarWritesDefaults()
{
    QFETCH(QString, carType);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, messages);
    QFETCH(int, raised);
    LinkedCar link;
    // carType is set directly, so resetCar sees a type setCarType never checked.
    link.port->carType = carType; // as a loaded profile sets it
    link.port->byte03 = 77;
    link.port->byte18 = 0;

    // resetCar loads the defaults of the car type and then writes the block; with an unknown type
    // it still writes the current registers.
    link.port->resetCar();

    QCOMPARE(link.dialogs.messages, messages);
    QCOMPARE(link.valuesChanged->count(), raised);
    // The type text is kept exactly as it was set, whether or not it matched.
    QCOMPARE(link.port->carType, carType);
    QTRY_COMPARE(link.car.writtenBlocks(), QList<QByteArray>{expected});
}

QTEST_GUILESS_MAIN(CarLinkProtocol)
#include "test_carlink_protocol.moc"
