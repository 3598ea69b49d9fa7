#include "mainwindow.h"

#include "boundedfieldnumber.h"
#include "varnserialport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A settings pop-up, the register(s) it shows and, by item index, the value
// that each fixed item stands for, one per register. The item after the last
// fixed one is "Custom", which stands for every other value.
struct PopupValueTable
{
    QComboBox *mainWindow::*popup;
    std::vector<int> registers;
    std::vector<std::vector<int>> items;
};

const std::array<PopupValueTable, 8> popupValueTables{{
    {&mainWindow::PopupMenu_Gain, {3}, {{50}, {100}, {255}}},
    {&mainWindow::PopupMenu_Speed, {4}, {{10}, {20}, {30}, {40}, {255}}},
    {&mainWindow::PopupMenu_DBand, {6}, {{1}, {2}, {3}}},
    {&mainWindow::PopupMenu_Dump, {7}, {{1}, {2}}},
    {&mainWindow::PopupMenu_DFreq, {8}, {{64}, {120}, {255}}},
    {&mainWindow::PopupMenu_Nuetral, {11, 12}, {{130, 124}, {136, 120}, {148, 108}}},
    {&mainWindow::PopupMenu_VerticalInteria, {13}, {{1}, {2}, {3}, {4}, {255}}},
    {&mainWindow::PopupMenu_BackTiming, {15}, {{1}, {5}, {10}, {20}, {40}}},
}};

// A slider and the number field beside it, editing one register together.
struct SliderPair
{
    QSlider *mainWindow::*slider;
    QLineEdit *mainWindow::*field;
    int registerNumber;
};

const std::array<SliderPair, 3> sliderPairs{{
    {&mainWindow::Slider_Punch, &mainWindow::EditField_Punch, 5},
    {&mainWindow::Slider_STGain, &mainWindow::EditField_STGain, 16},
    {&mainWindow::Slider_THGain, &mainWindow::EditField_THGain, 17},
}};

template <typename Table, typename Key>
const auto &entryOf(const Table &table, Key Table::value_type::*keyMember, Key key)
{
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](const auto &row) { return row.*keyMember == key; });
    Q_ASSERT(entry != table.end());
    return *entry;
}

const PopupValueTable &valueTableOf(QComboBox *mainWindow::*popup)
{
    return entryOf(popupValueTables, &PopupValueTable::popup, popup);
}

const SliderPair &pairOf(QSlider *mainWindow::*slider)
{
    return entryOf(sliderPairs, &SliderPair::slider, slider);
}

const SliderPair &pairOf(QLineEdit *mainWindow::*field)
{
    return entryOf(sliderPairs, &SliderPair::field, field);
}

// The fixed item whose values all equal the registers, else "Custom".
void showValueItem(mainWindow &window, QComboBox *mainWindow::*popup)
{
    const PopupValueTable &table = valueTableOf(popup);
    const std::size_t custom = table.items.size();
    std::size_t shown = custom;
    for (std::size_t item = 0; item < custom && shown == custom; ++item) {
        bool matches = true;
        for (std::size_t i = 0; i < table.registers.size() && matches; ++i)
            matches = window.VarnSerialPort1->registerAt(table.registers[i]) == table.items[item][i];
        if (matches)
            shown = item;
    }
    (window.*popup)->setCurrentIndex(static_cast<int>(shown));
}

// A slider given a number outside its range stops at the nearer end; where it
// already stood there it emits nothing, yet register and field must still
// take that end.
void moveSlider(mainWindow &window, const SliderPair &pair, int number)
{
    QSlider *slider = window.*pair.slider;
    const int before = slider->value();
    slider->setValue(number);
    if (slider->value() != number && slider->value() == before)
        window.sliderValueChanged(pair.slider);
}

// The register is read again after the slider: the slider may have stored
// the end of its range.
void showSliderPair(mainWindow &window, QSlider *mainWindow::*slider)
{
    const SliderPair &pair = pairOf(slider);
    VarnSerialPort *car = window.VarnSerialPort1;
    moveSlider(window, pair, car->registerAt(pair.registerNumber));
    (window.*pair.field)->setText(QString::number(car->registerAt(pair.registerNumber)));
}

} // namespace

// "Custom" and no selection store nothing.
void mainWindow::settingsPopupChanged(QComboBox *mainWindow::*popup)
{
    const PopupValueTable &table = valueTableOf(popup);
    const int item = (this->*popup)->currentIndex();
    if (item < 0 || item >= static_cast<int>(table.items.size()))
        return;
    for (std::size_t i = 0; i < table.registers.size(); ++i)
        VarnSerialPort1->registerAt(table.registers[i]) =
            static_cast<std::uint8_t>(table.items[item][i]);
}

void mainWindow::sliderValueChanged(QSlider *mainWindow::*slider)
{
    const SliderPair &pair = pairOf(slider);
    const int value = (this->*slider)->value();
    VarnSerialPort1->registerAt(pair.registerNumber) = static_cast<std::uint8_t>(value);
    const QString text = QString::number(value);
    QLineEdit *field = this->*pair.field;
    if (field->text() != text)
        field->setText(text);
}

// The field's bounds are 1 and 255 for every pair, punch included; the
// slider then pulls a number outside its own range to its nearer end.
void mainWindow::numberFieldTextChanged(QLineEdit *mainWindow::*field)
{
    const SliderPair &pair = pairOf(field);
    const int number = boundedFieldNumber(this->*field, 1);
    VarnSerialPort1->registerAt(pair.registerNumber) = static_cast<std::uint8_t>(number);
    moveSlider(*this, pair, number);
}

// Every earlier edit gives way to the new type's defaults, unasked.
void mainWindow::PopupMenu_CarType_Change()
{
    VarnSerialPort1->setCarType(PopupMenu_CarType->currentText());
    VarnSerialPort1->setDefaultValues();
    disableControls();
}

// A car type not in the table leaves every control as it was.
void mainWindow::disableControls()
{
    const CarType *type = findCarType(VarnSerialPort1->carType);
    if (!type)
        return;

    PopupMenu_BackTiming->setEnabled(type->backTimingAdjustable);
    StaticText_BackTiming->setEnabled(type->backTimingAdjustable);
    // One past the last row: no selection, which stores nothing.
    if (!type->backTimingAdjustable)
        PopupMenu_BackTiming->setCurrentIndex(PopupMenu_BackTiming->count());

    struct GainGroup
    {
        QSlider *slider;
        QLabel *label;
        QLineEdit *field;
    };
    for (const GainGroup &group : {GainGroup{Slider_STGain, StaticText_STGain, EditField_STGain},
                                   GainGroup{Slider_THGain, StaticText_THGain, EditField_THGain}}) {
        group.slider->setEnabled(type->gainsAdjustable);
        group.label->setEnabled(type->gainsAdjustable);
        if (!type->gainsAdjustable)
            group.slider->setValue(255);
        group.field->setEnabled(type->gainsAdjustable);
    }
}

void mainWindow::updateCarScreen()
{
    showValueItem(*this, &mainWindow::PopupMenu_Gain);
    showValueItem(*this, &mainWindow::PopupMenu_Speed);
    showSliderPair(*this, &mainWindow::Slider_Punch);
    showValueItem(*this, &mainWindow::PopupMenu_DBand);
    showValueItem(*this, &mainWindow::PopupMenu_Dump);
    showValueItem(*this, &mainWindow::PopupMenu_DFreq);
    showValueItem(*this, &mainWindow::PopupMenu_Nuetral);
    showValueItem(*this, &mainWindow::PopupMenu_VerticalInteria);
    showValueItem(*this, &mainWindow::PopupMenu_BackTiming);
    showSliderPair(*this, &mainWindow::Slider_STGain);
    showSliderPair(*this, &mainWindow::Slider_THGain);
}
