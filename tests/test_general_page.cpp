/*
 * Drives the main window's general page through its widgets and checks the register block held by
 * its serial port object. The settingsPopups table ties each popup to the registers it writes and
 * the values its items stand for. The pairs table ties each slider and its number field to one
 * register. Tests set registers through reg(), redraw by visiting the advanced page and returning,
 * then compare widgets and the whole block. Number-field rows cover typing, pasting, setting and
 * emptying the field.
 */
#include "cartypes.h"
#include "fieldentry.h"
#include "mainwindow.h"
#include "varnserialport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include <array>

namespace {

// One popup's row in the table that both a pick and a redraw must follow.
struct SettingsPopup
{
    const char *name;
    // A pointer to member, applied to the window with ->*.
    QComboBox *mainWindow::*popup;
    // Numbered from 1; the neutral popup writes two registers, 11 and 12.
    QList<int> registers;
    QList<QList<int>> items; // by item index, one value per register
};

// For example, gain item 1 stores 100 in register 3, and neutral item 0 stores 130 in register 11
// and 124 in register 12.
const std::array<SettingsPopup, 8> settingsPopups{{
    {"gain", &mainWindow::PopupMenu_Gain, {3}, {{50}, {100}, {255}}},
    {"speed", &mainWindow::PopupMenu_Speed, {4}, {{10}, {20}, {30}, {40}, {255}}},
    {"dead band", &mainWindow::PopupMenu_DBand, {6}, {{1}, {2}, {3}}},
    {"dump", &mainWindow::PopupMenu_Dump, {7}, {{1}, {2}}},
    {"drive frequency", &mainWindow::PopupMenu_DFreq, {8}, {{64}, {120}, {255}}},
    {"neutral", &mainWindow::PopupMenu_Nuetral, {11, 12}, {{130, 124}, {136, 120}, {148, 108}}},
    {"virtual inertia", &mainWindow::PopupMenu_VerticalInteria, {13}, {{1}, {2}, {3}, {4}, {255}}},
    {"back timing", &mainWindow::PopupMenu_BackTiming, {15}, {{1}, {5}, {10}, {20}, {40}}},
}};

// A slider and the number field that shows its value, both tied to one register.
struct Pair
{
    QSlider *mainWindow::*slider;
    QLineEdit *mainWindow::*field;
    // Numbered from 1, so the register block is indexed with registerNumber - 1.
    int registerNumber;
};

const std::array<Pair, 3> pairs{{
    {&mainWindow::Slider_Punch, &mainWindow::EditField_Punch, 5},
    {&mainWindow::Slider_STGain, &mainWindow::EditField_STGain, 16},
    {&mainWindow::Slider_THGain, &mainWindow::EditField_THGain, 17},
}};
// Indexes pairs in its order; the data rows store these as int.
enum PairIndex { Punch, STGain, THGain };

// Registers besides the three slider pairs', each shown by its control as
// something other than the first row.
const QList<QPair<int, int>> otherRegisters{{1, 213}, {2, 90}, {3, 99}, {4, 20},  {6, 3},
                                             {7, 0},   {8, 64}, {9, 7},  {10, 8}, {11, 136},
                                             {12, 124}, {13, 4}, {14, 9}, {15, 255}, {18, 77}};

} // namespace

class GeneralPage : public WindowTestCase
{
    Q_OBJECT

private slots:
    void pickAndRedrawUseOneTable_data();
    void pickAndRedrawUseOneTable();
    void customAndNoSelectionStoreNothing();
    void unmatchedValuesShowCustom_data();
    void unmatchedValuesShowCustom();

    void numberFieldRule_data();
    void numberFieldRule();
    void outOfRangeTextTurnsInto255First();
    void movingSliderFillsField();

    void redrawWriteBack_data();
    void redrawWriteBack();

    void carTypeChoice();
    void disabledControlsFollowRegisters();

private:
    // The general page redrawn the user's way: to the advanced page and back.
    void redrawGeneralPage();
};

// The general page, index 0, must be showing; two clicks leave it for the advanced page and come
// back, so it is redrawn from the registers.
void GeneralPage::redrawGeneralPage()
{
    QCOMPARE(window()->PagePanel1->currentIndex(), 0);
    window()->PushButton_Advanced->click();
    window()->PushButton_Advanced->click();
}

void GeneralPage::pickAndRedrawUseOneTable_data()
{
    QTest::addColumn<int>("popupIndex");
    QTest::addColumn<int>("item");
    // One row per popup item, named like "neutral item 2".
    for (int p = 0; p < int(settingsPopups.size()); ++p) {
        for (int item = 0; item < settingsPopups[p].items.size(); ++item)
            QTest::addRow("%s item %d", settingsPopups[p].name, item) << p << item;
    }
}

// Item to value on a pick, value to item on a redraw.
void GeneralPage::pickAndRedrawUseOneTable()
{
    QFETCH(int, popupIndex);
    QFETCH(int, item);
    const SettingsPopup &setting = settingsPopups[popupIndex];
    QComboBox *popup = window()->*setting.popup;
    const QList<int> &values = setting.items[item];

    // Starting on the last item makes the later pick a real change, and zeroing the registers
    // after it shows whether the pick writes them.
    popup->setCurrentIndex(popup->count() - 1);
    for (int r : setting.registers)
        reg(r) = 0;
    // For example, speed item 1 must leave register 4 at 20.
    popup->setCurrentIndex(item);
    for (int i = 0; i < setting.registers.size(); ++i)
        QCOMPARE(reg(setting.registers[i]), values[i]);

    // The popup is moved off `item` again, so the check after the redraw shows the item was chosen
    // from the registers alone.
    popup->setCurrentIndex(popup->count() - 1);
    redrawGeneralPage();
    QCOMPARE(popup->currentIndex(), item);
    for (int i = 0; i < setting.registers.size(); ++i)
        QCOMPARE(reg(setting.registers[i]), values[i]);
}

void GeneralPage::customAndNoSelectionStoreNothing()
{
    // The "Mid" pick stores 100, matching gain item 1 in the table.
    QComboBox *gain = window()->PopupMenu_Gain;
    gain->setCurrentIndex(gain->findText(QStringLiteral("Mid")));
    QCOMPARE(reg(3), 100);
    // Choosing "Custom", and then no item at all, must leave register 3 at 100; the redraw then
    // shows "Mid" again.
    gain->setCurrentIndex(gain->findText(QStringLiteral("Custom")));
    QCOMPARE(reg(3), 100);
    gain->setCurrentIndex(-1);
    QCOMPARE(reg(3), 100);
    redrawGeneralPage();
    QCOMPARE(gain->currentText(), QStringLiteral("Mid"));
}

void GeneralPage::unmatchedValuesShowCustom_data()
{
    QTest::addColumn<QComboBox *mainWindow::*>("popup");
    // Flat pairs: {11, 136, 12, 124} sets register 11 to 136 and register 12 to 124.
    QTest::addColumn<QList<int>>("registerValues"); // register, value, register, value ...
    QTest::addColumn<QString>("shown");

    // 99 is none of gain's values 50, 100 and 255.
    QTest::newRow("gain 99") << &mainWindow::PopupMenu_Gain << QList<int>{3, 99} << "Custom";
    QTest::newRow("dump 0") << &mainWindow::PopupMenu_Dump << QList<int>{7, 0} << "Custom";
    QTest::newRow("dump 3") << &mainWindow::PopupMenu_Dump << QList<int>{7, 3} << "Custom";
    QTest::newRow("back timing 255") << &mainWindow::PopupMenu_BackTiming << QList<int>{15, 255} << "Custom";
    // 136 is item 1's first value and 124 is item 0's second; only a whole row matches an item.
    QTest::newRow("neutral 136 124 mixed") << &mainWindow::PopupMenu_Nuetral << QList<int>{11, 136, 12, 124}
                                          << "Custom";
    QTest::newRow("neutral 148 120 mixed") << &mainWindow::PopupMenu_Nuetral << QList<int>{11, 148, 12, 120}
                                          << "Custom";
    // 130 and 124 form neutral item 0 exactly, which is shown as "Narrow".
    QTest::newRow("neutral 130 124 whole row") << &mainWindow::PopupMenu_Nuetral
                                              << QList<int>{11, 130, 12, 124} << "Narrow";
}

void GeneralPage::unmatchedValuesShowCustom()
{
    QFETCH(QComboBox *mainWindow::*, popup);
    QFETCH(QList<int>, registerValues);
    QFETCH(QString, shown);

    for (int i = 0; i < registerValues.size(); i += 2)
        reg(registerValues[i]) = std::uint8_t(registerValues[i + 1]);
    // A redraw that shows "Custom" must not write any register, so the whole block is compared.
    const RegisterBlock before = window()->VarnSerialPort1->registers();
    redrawGeneralPage();
    QCOMPARE((window()->*popup)->currentText(), shown);
    QCOMPARE(window()->VarnSerialPort1->registers(), before);
}

void GeneralPage::numberFieldRule_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("sliderBefore");
    QTest::addColumn<QString>("entry"); // "type", "paste", "set" (by code) or "empty"
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    // Out-of-range text such as 0, 256, 999 or -5 becomes 255 in the gain fields.
    QTest::newRow("gain 0 typed") << int(STGain) << 90 << "type" << "0" << 255 << "255";
    QTest::newRow("gain 256 typed") << int(THGain) << 60 << "type" << "256" << 255 << "255";
    QTest::newRow("gain 999 typed") << int(STGain) << 90 << "type" << "999" << 255 << "255";
    QTest::newRow("gain -5 set") << int(THGain) << 60 << "set" << "-5" << 255 << "255";
    QTest::newRow("gain 1 kept") << int(THGain) << 60 << "type" << "1" << 1 << "1";
    QTest::newRow("gain 255 kept") << int(STGain) << 90 << "type" << "255" << 255 << "255";
    QTest::newRow("gain 200 typed") << int(THGain) << 60 << "type" << "200" << 200 << "200";
    // Punch is capped at 10 by its slider: 12 typed with the slider at 2 ends as 10 in both the
    // register and the field.
    QTest::newRow("punch 12 typed below 10") << int(Punch) << 2 << "type" << "12" << 10 << "10";
    QTest::newRow("punch 50 pasted at 10") << int(Punch) << 10 << "paste" << "50" << 10 << "10";
    QTest::newRow("punch 0 pasted") << int(Punch) << 5 << "paste" << "0" << 10 << "10";
    QTest::newRow("punch 7 typed") << int(Punch) << 2 << "type" << "7" << 7 << "7";
    // An emptied field ends as 1, whether or not the slider was already there.
    QTest::newRow("gain emptied above 1") << int(STGain) << 90 << "empty" << "" << 1 << "1";
    QTest::newRow("gain emptied at 1") << int(THGain) << 1 << "empty" << "" << 1 << "1";
    QTest::newRow("punch emptied at 1") << int(Punch) << 1 << "empty" << "" << 1 << "1";
}

void GeneralPage::numberFieldRule()
{
    QFETCH(int, pair);
    QFETCH(int, sliderBefore);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(QString, shown);

    QSlider *slider = window()->*pairs[pair].slider;
    QLineEdit *field = window()->*pairs[pair].field;
    const int number = pairs[pair].registerNumber;
    // Set before the redraw, so the slider starts at sliderBefore, as the next check confirms.
    reg(number) = std::uint8_t(sliderBefore);
    redrawGeneralPage();
    QCOMPARE(slider->value(), sliderBefore);
    // The whole block is expected to stay the same except the one register, so a write to any
    // other fails the test.
    RegisterBlock expected = window()->VarnSerialPort1->registers();
    expected[number - 1] = std::uint8_t(stored);

    enterText(field, entry, text);

    QCOMPARE(window()->VarnSerialPort1->registers(), expected);
    QCOMPARE(slider->value(), stored);
    QCOMPARE(field->text(), shown);
}

// The replacement "255" comes first; the punch slider then pulls it to 10.
// The spy, connected after the handler, hears the nested changes first.
void GeneralPage::outOfRangeTextTurnsInto255First()
{
    // Starting at 5, the slider's move to 10 is a real change and emits its own text change.
    window()->Slider_Punch->setValue(5);
    QSignalSpy texts(window()->EditField_Punch, &QLineEdit::textChanged);
    window()->EditField_Punch->setText(QStringLiteral("999"));
    QStringList heard;
    // The spy holds 10, 255, 999 in that order, and prepending reverses it into the order in which
    // the values were set.
    for (const QList<QVariant> &change : texts)
        heard.prepend(change.at(0).toString());
    QCOMPARE(heard, QStringList({"999", "255", "10"}));
    QCOMPARE(reg(5), 10);
}

void GeneralPage::movingSliderFillsField()
{
    // The slider alone writes register 17 and fills the field; no text is entered.
    window()->Slider_THGain->setValue(200);
    QCOMPARE(reg(17), 200);
    QCOMPARE(window()->EditField_THGain->text(), QStringLiteral("200"));
}

void GeneralPage::redrawWriteBack_data()
{
    QTest::addColumn<QList<int>>("slidersBefore");
    QTest::addColumn<QList<int>>("registers"); // 5, 16, 17
    QTest::addColumn<QList<int>>("after");

    // Out-of-range registers are pulled to the slider ends: punch 50 becomes 10, and gains of 0
    // become 1.
    QTest::newRow("outside, sliders inside their ranges") << QList<int>{5, 90, 60} << QList<int>{50, 0, 0}
                                                          << QList<int>{10, 1, 1};
    QTest::newRow("outside, sliders already at the ends") << QList<int>{10, 1, 1} << QList<int>{50, 0, 0}
                                                          << QList<int>{10, 1, 1};
    // Punch 0 becomes 1, so punch's range starts at 1 like the gains'.
    QTest::newRow("punch 0, gains at the top") << QList<int>{5, 90, 60} << QList<int>{0, 255, 255}
                                               << QList<int>{1, 255, 255};
    QTest::newRow("punch 255 with slider at 10") << QList<int>{10, 90, 60} << QList<int>{255, 1, 1}
                                                 << QList<int>{10, 1, 1};
    QTest::newRow("all inside") << QList<int>{5, 90, 60} << QList<int>{7, 200, 1} << QList<int>{7, 200, 1};
}

// A redraw changes registers 5, 16 and 17 only, and those only to pull them
// into their sliders' ranges; slider and field end on the same value.
void GeneralPage::redrawWriteBack()
{
    QFETCH(QList<int>, slidersBefore);
    QFETCH(QList<int>, registers);
    QFETCH(QList<int>, after);

    // Each slider move also writes its register; the register values are set afterwards.
    for (int p = 0; p < int(pairs.size()); ++p)
        (window()->*pairs[p].slider)->setValue(slidersBefore[p]);
    // Every other register is set to a value its control shows as other than the first row, so a
    // redraw writing a popup's choice back would change the block.
    for (const auto &[number, value] : otherRegisters)
        reg(number) = std::uint8_t(value);
    // The snapshot is taken before the pair registers are set, so only the three expected values
    // are patched into it.
    RegisterBlock expected = window()->VarnSerialPort1->registers();
    for (int p = 0; p < int(pairs.size()); ++p) {
        reg(pairs[p].registerNumber) = std::uint8_t(registers[p]);
        expected[pairs[p].registerNumber - 1] = std::uint8_t(after[p]);
    }

    redrawGeneralPage();

    QCOMPARE(window()->VarnSerialPort1->registers(), expected);
    for (int p = 0; p < int(pairs.size()); ++p) {
        QCOMPARE((window()->*pairs[p].slider)->value(), after[p]);
        QCOMPARE((window()->*pairs[p].field)->text(), QString::number(after[p]));
    }
}

void GeneralPage::carTypeChoice()
{
    mainWindow *w = window();
    QComboBox *carType = w->PopupMenu_CarType;
    // Counts the serial port's valuesChanged signals from the gain pick onwards.
    QSignalSpy valuesChanged(w->VarnSerialPort1, &VarnSerialPort::valuesChanged);
    const QList<QWidget *> backTiming{w->PopupMenu_BackTiming, w->StaticText_BackTiming};
    const QList<QWidget *> gains{w->Slider_STGain, w->StaticText_STGain, w->EditField_STGain,
                                 w->Slider_THGain, w->StaticText_THGain, w->EditField_THGain};
    // True when every widget in the group has the given enabled state.
    const auto enabled = [](const QList<QWidget *> &group, bool state) {
        return std::all_of(group.begin(), group.end(), [state](QWidget *c) { return c->isEnabled() == state; });
    };

    // An edit gives way to the new type's defaults.
    w->PopupMenu_Gain->setCurrentIndex(1);
    // Choosing QVM replaces the whole block with carTypes()[2]'s defaults, and the gain edit does
    // not survive.
    carType->setCurrentIndex(carType->findText(QStringLiteral("QVM")));
    QCOMPARE(valuesChanged.size(), 2);
    QCOMPARE(w->VarnSerialPort1->carType, QStringLiteral("QVM"));
    QCOMPARE(w->VarnSerialPort1->registers(), carTypes()[2].defaults);
    QCOMPARE(w->PopupMenu_Gain->currentText(), QStringLiteral("Strong"));
    // QVM disables back timing and both gain pairs; the gains show 255 and back timing shows no
    // item.
    QVERIFY(enabled(backTiming, false));
    QVERIFY(enabled(gains, false));
    QCOMPARE(w->PopupMenu_BackTiming->currentIndex(), -1);
    QCOMPARE(w->Slider_STGain->value(), 255);
    QCOMPARE(w->EditField_STGain->text(), QStringLiteral("255"));
    QCOMPARE(w->Slider_THGain->value(), 255);
    QCOMPARE(w->EditField_THGain->text(), QStringLiteral("255"));

    // bRiva loads carTypes()[1]'s defaults, enables the gains and keeps back timing disabled.
    carType->setCurrentIndex(carType->findText(QStringLiteral("bRiva")));
    QCOMPARE(w->VarnSerialPort1->registers(), carTypes()[1].defaults);
    QVERIFY(enabled(backTiming, false));
    QVERIFY(enabled(gains, true));
    // Set after the redraws, which showed register 15's 255 as "Custom".
    QCOMPARE(w->PopupMenu_BackTiming->currentIndex(), -1);
    QCOMPARE(w->Slider_STGain->value(), 128);

    // ZT-40 loads carTypes()[0]'s defaults and enables every control again.
    carType->setCurrentIndex(carType->findText(QStringLiteral("ZT-40")));
    QCOMPARE(w->VarnSerialPort1->registers(), carTypes()[0].defaults);
    QVERIFY(enabled(backTiming, true));
    QVERIFY(enabled(gains, true));
    QCOMPARE(w->PopupMenu_BackTiming->currentText(), QStringLiteral("2"));
    QVERIFY(carType->isEnabled());
}

void GeneralPage::disabledControlsFollowRegisters()
{
    mainWindow *w = window();
    // Under QVM, back timing and the gains are disabled, yet they must still show the registers.
    w->PopupMenu_CarType->setCurrentIndex(w->PopupMenu_CarType->findText(QStringLiteral("QVM")));
    // 10 is back timing's third value in the table, so the popup shows "3".
    reg(15) = 10;
    reg(16) = 7;
    // 0 lies below the slider's range; the redraw shows 1 and also writes 1 back, even though the
    // slider is disabled.
    reg(17) = 0;
    redrawGeneralPage();
    QCOMPARE(w->PopupMenu_BackTiming->currentText(), QStringLiteral("3"));
    QCOMPARE(w->Slider_STGain->value(), 7);
    QCOMPARE(w->EditField_STGain->text(), QStringLiteral("7"));
    QCOMPARE(w->Slider_THGain->value(), 1);
    QCOMPARE(reg(17), 1);
    QVERIFY(!w->PopupMenu_BackTiming->isEnabled());
    QVERIFY(!w->Slider_STGain->isEnabled());
}

// A full application object, since the widgets need one; the archive test gets by without a GUI.
QTEST_MAIN(GeneralPage)
#include "test_general_page.moc"
