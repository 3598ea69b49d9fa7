#include "scripteddialogs.h"
#include "varnserialport.h"

#include <QSignalSpy>
#include <QTest>

class CarLinkRegisters : public QObject
{
    Q_OBJECT

private slots:
    void constructedWithZt40Defaults();
};

void CarLinkRegisters::constructedWithZt40Defaults()
{
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    const RegisterBlock expected{213, 90, 100, 255, 2, 2, 1, 255, 188, 68, 136, 120, 255, 44, 5, 90, 60, 135};
    QCOMPARE(car.registers(), expected);
    QCOMPARE(car.carType, QStringLiteral("ZT-40"));
    QCOMPARE(car.linkMode(), QStringLiteral("none"));
}

QTEST_GUILESS_MAIN(CarLinkRegisters)
#include "test_carlink_registers.moc"
