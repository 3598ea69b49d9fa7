/*
 * Tests the advanced page, where each register of the window's first serial port has a raw text
 * field named after the register's number. Each test starts on a fresh window from WindowTestCase,
 * brings the page up with the Advanced button, then edits or redraws fields and checks both the
 * field texts and the port's register block. Together they cover four things: how a raw entry is
 * clamped and stored on every keystroke, that a redraw rewrites texts from the registers without
 * writing any register back, that a page is redrawn only when it is brought up, and that the
 * button switches by the page shown, not by its caption.
 */
#include "fieldentry.h"
#include "mainwindow.h"
#include "varnserialport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Looks the field up by object name, so a register number with no field gives a null pointer
// rather than a wrong field.
QLineEdit *rawField(mainWindow *window, int registerNumber)
{
    return window->findChild<QLineEdit *>(QStringLiteral("EditField_Byte%1").arg(registerNumber));
}

} // namespace

class AdvancedPage : public WindowTestCase
{
    Q_OBJECT

private slots:
    void rawFieldRule_data();
    void rawFieldRule();
    void everyKeyStoresAtOnce();
    void redrawChangesNoRegister();
    void redrawOnNewValuesKeepsEarlierValueShown();
    void switchRedrawsThePageBroughtUp();
    void switchGoesByPageNotCaption();

private:
    void showAdvancedPage();
};

void AdvancedPage::showAdvancedPage()
{
    // The window must still be on the general page (index 0), since one click only toggles; called
    // twice, this check fails.
    QCOMPARE(window()->PagePanel1->currentIndex(), 0);
    window()->PushButton_Advanced->click();
    QCOMPARE(window()->PagePanel1->currentIndex(), 1);
}

void AdvancedPage::rawFieldRule_data()
{
    QTest::addColumn<int>("registerNumber");
    // Typing and pasting go through the field's keyboard input, while "set" changes the text by
    // code; each of the three must reach the same rule.
    QTest::addColumn<QString>("entry"); // "type", "paste", "set" (by code) or "empty"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");

    // Anything above 255 is shown and stored as 255, and the negative row set by code is handled
    // the same way.
    QTest::newRow("256 typed") << 4 << "type" << "256" << "255" << 255;
    QTest::newRow("999 typed") << 13 << "type" << "999" << "255" << 255;
    QTest::newRow("300 pasted") << 9 << "paste" << "300" << "255" << 255;
    QTest::newRow("-5 set") << 17 << "set" << "-5" << "255" << 255;
    QTest::newRow("255 kept") << 10 << "type" << "255" << "255" << 255;
    QTest::newRow("0 kept") << 14 << "type" << "0" << "0" << 0;
    // A number with leading zeros keeps its typed text but stores its value, 7.
    QTest::newRow("007 kept as typed") << 7 << "type" << "007" << "007" << 7;
    QTest::newRow("no number reads 0") << 11 << "set" << "-" << "-" << 0;
    QTest::newRow("emptied") << 3 << "empty" << "" << "" << 0;
}

// Each edit writes its own register only.
void AdvancedPage::rawFieldRule()
{
    QFETCH(int, registerNumber);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, stored);

    showAdvancedPage();
    // Copies the whole block and changes only the edited register, which is 1-based, so the
    // comparison fails if the edit touches any other register.
    RegisterBlock expected = window()->VarnSerialPort1->registers();
    expected[registerNumber - 1] = std::uint8_t(stored);
    QLineEdit *field = rawField(window(), registerNumber);
    enterText(field, entry, text);

    QCOMPARE(field->text(), shown);
    QCOMPARE(window()->VarnSerialPort1->registers(), expected);
}

void AdvancedPage::everyKeyStoresAtOnce()
{
    showAdvancedPage();
    QLineEdit *field = window()->EditField_Byte8;
    field->setText(QStringLiteral("120"));
    // Moves the cursor to the end so that each backspace removes the last digit: "120" goes to
    // "12", "1" and then the empty text, which stores 0.
    field->end(false);
    for (const int expected : {12, 1, 0}) {
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(reg(8), expected);
    }
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_6);
    QCOMPARE(reg(8), 6);
    QTest::keyClick(field, Qt::Key_4);
    QCOMPARE(reg(8), 64);
}

void AdvancedPage::redrawChangesNoRegister()
{
    showAdvancedPage();
    // Stale texts: a number with leading zeros and an emptied field.
    window()->EditField_Byte7->setText(QStringLiteral("007"));
    window()->EditField_Byte12->clear();
    const RegisterBlock block{213, 90, 0, 255, 7, 1, 7, 64, 9, 10, 11, 0, 255, 14, 15, 16, 17, 201};
    window()->VarnSerialPort1->setRegisters(block);

    // The first click goes back to the general page and the second brings the advanced page up
    // again, redrawing it from the registers.
    window()->PushButton_Advanced->click();
    window()->PushButton_Advanced->click();

    QCOMPARE(window()->VarnSerialPort1->registers(), block);
    for (int number = 1; number <= RegisterCount; ++number)
        QCOMPARE(rawField(window(), number)->text(), QString::number(block[number - 1]));
    // Field 18 is hidden but still redrawn; fields 1, 2 and 18 cannot be edited.
    QVERIFY(!window()->EditField_Byte18->isVisible());
    for (QLineEdit *locked : {window()->EditField_Byte1, window()->EditField_Byte2, window()->EditField_Byte18})
        QVERIFY(!locked->isEnabled());
}

// The advanced page is drawn first; the general page then pulls punch 50
// down to 10, which the advanced page shows only at its next redraw.
void AdvancedPage::redrawOnNewValuesKeepsEarlierValueShown()
{
    reg(5) = 50;
    emit window()->VarnSerialPort1->valuesChanged();
    QCOMPARE(reg(5), 10);
    // The register already holds 10 while the advanced field still shows the 50 it was drawn with.
    QCOMPARE(window()->EditField_Byte5->text(), QStringLiteral("50"));
    showAdvancedPage();
    QCOMPARE(window()->EditField_Byte5->text(), QStringLiteral("10"));
}

void AdvancedPage::switchRedrawsThePageBroughtUp()
{
    mainWindow *w = window();
    QCOMPARE(w->PushButton_Advanced->text(), QStringLiteral("Advanced"));
    reg(3) = 99; // unseen until the advanced page is brought up

    w->PushButton_Advanced->click();
    QCOMPARE(w->PushButton_Advanced->text(), QStringLiteral("General"));
    QCOMPARE(w->PagePanel1->currentIndex(), 1);
    QCOMPARE(w->EditField_Byte3->text(), QStringLiteral("99"));

    w->PushButton_Advanced->click();
    QCOMPARE(w->PushButton_Advanced->text(), QStringLiteral("Advanced"));
    QCOMPARE(w->PagePanel1->currentIndex(), 0);
    // A raw gain of 99 matches no named gain, so the general page shows Custom.
    QCOMPARE(w->PopupMenu_Gain->currentText(), QStringLiteral("Custom"));

    // A raw edit reaches the general page at the switch back.
    w->PushButton_Advanced->click();
    w->EditField_Byte3->selectAll();
    // The typed 100 is stored at once, but the general page keeps showing Custom until it is
    // brought up again and redrawn.
    QTest::keyClicks(w->EditField_Byte3, QStringLiteral("100"));
    QCOMPARE(w->PopupMenu_Gain->currentText(), QStringLiteral("Custom"));
    w->PushButton_Advanced->click();
    QCOMPARE(w->PopupMenu_Gain->currentText(), QStringLiteral("Mid"));
}

void AdvancedPage::switchGoesByPageNotCaption()
{
    mainWindow *w = window();
    // The caption is set to the wrong text by hand; only the current page index decides which page
    // comes up next.
    w->PushButton_Advanced->setText(QStringLiteral("General"));
    reg(9) = 42;
    w->PushButton_Advanced->click();
    QCOMPARE(w->PagePanel1->currentIndex(), 1);
    // The caption is left as it was rather than toggled, and the advanced page is still redrawn.
    QCOMPARE(w->PushButton_Advanced->text(), QStringLiteral("General"));
    QCOMPARE(w->EditField_Byte9->text(), QStringLiteral("42"));
}

QTEST_MAIN(AdvancedPage)
#include "test_advanced_page.moc"
