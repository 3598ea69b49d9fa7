/*
 * Checks, one table row at a time, that versionText shows a count of hundredths as "Version" plus
 * a decimal number, dropping trailing zeros of the fraction: 105 gives 1.05, 120 gives 1.2 and 300
 * gives 3.
 */
#include "versiontext.h"

#include <QTest>

class VersionText : public QObject
{
    Q_OBJECT

private slots:
    void shownAsHundredths_data();
    void shownAsHundredths();
};

void VersionText::shownAsHundredths_data()
{
    QTest::addColumn<qint32>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 105 << QStringLiteral("Version 1.05");
    QTest::newRow("trailing zero dropped") << 120 << QStringLiteral("Version 1.2");
    QTest::newRow("whole number") << 300 << QStringLiteral("Version 3");
    QTest::newRow("below one") << 7 << QStringLiteral("Version 0.07");
    // 123456789 hundredths must read 1234567.89, so each digit is kept in plain notation rather
    // than exponent form.
    QTest::newRow("large, no exponent") << 123456789 << QStringLiteral("Version 1234567.89");
}

void VersionText::shownAsHundredths()
{
    QFETCH(qint32, version);
    QFETCH(QString, text);
    QCOMPARE(versionText(version), text);
}

QTEST_GUILESS_MAIN(VersionText)
#include "test_versiontext.moc"
