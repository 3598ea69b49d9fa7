// The register block, the car types and their defaults, and the checksum.
#include "registerblocks.h"
#include "scripteddialogs.h"
#include "tempappfolder.h"
#include "varnserialport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A car link in a folder of its own, seen through its event and messages.
struct Car
{
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    // A bare link that is never opened, so each test sees only the register operations.
    std::unique_ptr<VarnSerialPort> port;
    std::unique_ptr<QSignalSpy> valuesChanged;

    Car()
    {
        port = std::make_unique<VarnSerialPort>();
        valuesChanged = std::make_unique<QSignalSpy>(port.get(), &VarnSerialPort::valuesChanged);
        // Only what the registers' own operations show from here on.
        dialogs.messages.clear();
    }

    // The eighteen register bytes in order, from register 1 to the checksum in register 18.
    QByteArray block() const { return bytesOf(port->registers()); }
};

} // namespace

class CarLinkRegisters : public QObject
{
    Q_OBJECT

private slots:
    void constructedWithZt40Defaults();
    void setCarType_data();
    void setCarType();
    void setDefaultValues_data();
    void setDefaultValues();
    void calculateChecksum_data();
    void calculateChecksum();
};

void CarLinkRegisters::constructedWithZt40Defaults()
{
    Car car;
    QCOMPARE(car.port->registers(), zt40Defaults);
    // A new link also reports the ZT-40 type, no link mode and a closed port.
    QCOMPARE(car.port->carType, QStringLiteral("ZT-40"));
    QCOMPARE(car.port->linkMode(), QStringLiteral("none"));
    QVERIFY(!car.port->isOpen());
}

void CarLinkRegisters::setCarType_data()
{
    QTest::addColumn<QString>("typeName");
    // Registers 15 to 17 afterwards; empty: the name is no car type.
    QTest::addColumn<QByteArray>("timingAndGains");
    // The row a following setDefaultValues loads.
    QTest::addColumn<QByteArray>("defaults");

    QTest::newRow("ZT-40") << QStringLiteral("ZT-40") << QByteArray::fromHex("055A3C") << bytesOf(zt40Defaults);
    // Car type names are matched without regard to case, and the name is kept as given.
    QTest::newRow("zt-40") << QStringLiteral("zt-40") << QByteArray::fromHex("055A3C") << bytesOf(zt40Defaults);
    QTest::newRow("bRiva") << QStringLiteral("bRiva") << QByteArray::fromHex("FF8080") << bytesOf(bRivaDefaults);
    QTest::newRow("BRIVA") << QStringLiteral("BRIVA") << QByteArray::fromHex("FF8080") << bytesOf(bRivaDefaults);
    QTest::newRow("qVm") << QStringLiteral("qVm") << QByteArray::fromHex("FFFFFF") << bytesOf(qvmDefaults);
    QTest::newRow("empty") << QString() << QByteArray() << bytesOf(zt40Defaults);
    QTest::newRow("Custom") << QStringLiteral("Custom") << QByteArray() << bytesOf(zt40Defaults);
    // Only whole names match, so a shorter name or a trailing space is no car type.
    QTest::newRow("ZT-4") << QStringLiteral("ZT-4") << QByteArray() << bytesOf(zt40Defaults);
    QTest::newRow("QVM with a space") << QStringLiteral("QVM ") << QByteArray() << bytesOf(zt40Defaults);
}

void CarLinkRegisters::setCarType()
{
    QFETCH(QString, typeName);
    QFETCH(QByteArray, timingAndGains);
    QFETCH(QByteArray, defaults);
    Car car;
    // Values no car type uses, so that a change to registers 15 to 17 is visible.
    car.port->byte15 = 1;
    car.port->byte16 = 2;
    car.port->byte17 = 3;
    const QByteArray before = car.block();
    const bool known = !timingAndGains.isEmpty();

    car.port->setCarType(typeName);

    QByteArray expected = before;
    if (known)
        expected.replace(14, 3, timingAndGains);
    // Register 18 keeps the old checksum until the next write.
    QCOMPARE(car.block(), expected);
    // An unknown name falls back to ZT-40 and shows a message, while the registers keep their
    // values.
    QCOMPARE(car.port->carType, known ? typeName : QStringLiteral("ZT-40"));
    QCOMPARE(car.dialogs.messages,
             known ? QStringList() : QStringList{QStringLiteral("Error setting Car Type")});
    // valuesChanged is raised once whether or not the name matched.
    QCOMPARE(car.valuesChanged->count(), 1);

    // Loads the row of the type now stored, which is ZT-40 after an unknown name.
    car.port->setDefaultValues();
    QCOMPARE(car.block(), defaults);
    QCOMPARE(car.valuesChanged->count(), 2);
}

void CarLinkRegisters::setDefaultValues_data()
{
    QTest::addColumn<QString>("carType");
    // Empty: no car type, nothing changes.
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ZT-40") << QStringLiteral("ZT-40") << bytesOf(zt40Defaults);
    QTest::newRow("bRiva") << QStringLiteral("bRiva") << bytesOf(bRivaDefaults);
    QTest::newRow("QVM") << QStringLiteral("QVM") << bytesOf(qvmDefaults);
    QTest::newRow("Qvm") << QStringLiteral("Qvm") << bytesOf(qvmDefaults);
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("Custom") << QStringLiteral("Custom") << QByteArray();
}

void CarLinkRegisters::setDefaultValues()
{
    QFETCH(QString, carType);
    QFETCH(QByteArray, expected);
    Car car;
    // As a loaded profile leaves them: any text, any values.
    car.port->carType = carType;
    // Each register is set to its own number, so that every register a defaults row loads is
    // visibly changed.
    for (int number = 1; number <= RegisterCount; ++number)
        car.port->registerAt(number) = std::uint8_t(number);
    const QByteArray before = car.block();
    const bool known = !expected.isEmpty();

    car.port->setDefaultValues();

    // An unknown type leaves every register, the type text and the signal untouched and shows a
    // message.
    QCOMPARE(car.block(), known ? expected : before);
    QCOMPARE(car.port->carType, carType);
    QCOMPARE(car.dialogs.messages,
             known ? QStringList() : QStringList{QStringLiteral("Error invalid car type")});
    QCOMPARE(car.valuesChanged->count(), known ? 1 : 0);
}

void CarLinkRegisters::calculateChecksum_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("checksum");

    // Takes the block by value, so each row starts from an unchanged copy of the defaults.
    const auto changed = [](RegisterBlock block, int number, std::uint8_t value) {
        block[number - 1] = value;
        return bytesOf(block);
    };
    QTest::newRow("ZT-40") << bytesOf(zt40Defaults) << 135;
    // Register 3 raised by one raises the checksum by one, from 135 to 136.
    QTest::newRow("gain 101") << changed(zt40Defaults, 3, 101) << 136;
    // Registers 1 and 18 are outside the sum, but register 2 is inside it: zeroing register 2
    // lowers the checksum by its value.
    QTest::newRow("first header") << changed(zt40Defaults, 1, 0) << 135;
    QTest::newRow("second header") << changed(zt40Defaults, 2, 0) << 45;
    QTest::newRow("old checksum") << changed(zt40Defaults, 18, 0) << 135;
    QTest::newRow("bRiva") << bytesOf(bRivaDefaults) << 167;
    // The checksum is the sum of registers 2 to 17 modulo 256: 2269 minus 8 × 256 gives 221.
    QTest::newRow("QVM, 2269 wraps") << bytesOf(qvmDefaults) << 221;
    // Sixteen registers of 255 sum to 4080, and 4080 minus 15 × 256 gives 240.
    QTest::newRow("all 255") << QByteArray(RegisterCount, char(255)) << 240;
}

void CarLinkRegisters::calculateChecksum()
{
    QFETCH(QByteArray, block);
    QFETCH(int, checksum);
    Car car;
    // Loads the row into every register, including a stale register 18 that calculateChecksum
    // overwrites.
    for (int number = 1; number <= RegisterCount; ++number)
        car.port->registerAt(number) = std::uint8_t(block.at(number - 1));

    car.port->calculateChecksum();

    QByteArray expected = block;
    // Only register 18 may differ from the row, and it must hold the expected checksum.
    expected[RegisterCount - 1] = char(checksum);
    QCOMPARE(car.block(), expected);
    // Computing the checksum raises no valuesChanged.
    QCOMPARE(car.valuesChanged->count(), 0);
}

QTEST_GUILESS_MAIN(CarLinkRegisters)
#include "test_carlink_registers.moc"
