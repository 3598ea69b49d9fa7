#include "mainwindow.h"

#include "boundedfieldnumber.h"
#include "generalsettings.h"
#include "varnserialport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cstddef>
#include <cstdint>

namespace {

// The fixed item whose values all equal the registers, else "Custom".
void showSetting(mainWindow &window, const ValuePopup &setting)
{
    const std::size_t custom = setting.items.size();
    std::size_t shown = custom;
    for (std::size_t item = 0; item < custom && shown == custom; ++item) {
        bool matches = true;
        for (std::size_t i = 0; i < setting.registers.size() && matches; ++i)
            matches = window.VarnSerialPort1->registerAt(setting.registers[i])
                      == setting.items[item].values[i];
        if (matches)
            shown = item;
    }
    (window.*setting.popup.member)->setCurrentIndex(static_cast<int>(shown));
}

// A slider given a number outside its range stops at the nearer end; where it
// already stood there it emits nothing, yet register and field must still
// take that end.
void moveSlider(mainWindow &window, const SliderPair &pair, int number)
{
    QSlider *slider = window.*pair.slider.member;
    const int before = slider->value();
    slider->setValue(number);
    if (slider->value() != number && slider->value() == before)
        window.sliderValueChanged(pair);
}

// The register is read again after the slider: the slider may have stored
// the end of its range.
void showSetting(mainWindow &window, const SliderPair &pair)
{
    VarnSerialPort *car = window.VarnSerialPort1;
    moveSlider(window, pair, car->registerAt(pair.registerNumber));
    (window.*pair.field.member)->setText(QString::number(car->registerAt(pair.registerNumber)));
}

// The car type stays as the user chose it.
void showSetting(mainWindow &, const CarTypePopup &) {}

} // namespace

// "Custom" and no selection store nothing.
void mainWindow::settingsPopupChanged(const ValuePopup &setting)
{
    const int item = (this->*setting.popup.member)->currentIndex();
    if (item < 0 || item >= static_cast<int>(setting.items.size()))
        return;
    for (std::size_t i = 0; i < setting.registers.size(); ++i)
        VarnSerialPort1->registerAt(setting.registers[i]) =
            static_cast<std::uint8_t>(setting.items[item].values[i]);
}

void mainWindow::sliderValueChanged(const SliderPair &pair)
{
    const int value = (this->*pair.slider.member)->value();
    VarnSerialPort1->registerAt(pair.registerNumber) = static_cast<std::uint8_t>(value);
    const QString text = QString::number(value);
    QLineEdit *field = this->*pair.field.member;
    if (field->text() != text)
        field->setText(text);
}

// The field's bounds are 1 and 255 for every pair, punch included; the
// slider then pulls a number outside its own range to its nearer end.
void mainWindow::numberFieldTextChanged(const SliderPair &pair)
{
    const int number = boundedFieldNumber(this->*pair.field.member, 1);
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
    for (const GeneralSetting &setting : generalSettings())
        std::visit([this](const auto &control) { showSetting(*this, control); }, setting.control);
}
