/*
 * Turns one table of twelve general-page settings into the page's object records. generalSettings
 * builds the table once in a function-static array. generalSettingObjects walks it in order, hands
 * each setting's control variant to the matching addControl overload, and then appends the row's
 * label. The change callbacks capture references to controls inside that static array, which lives
 * until the program ends, so they stay valid after the records are built.
 */
#include "generalsettings.h"

#include "cartypes.h"

namespace {

// Left to right in a row: the control, a slider's number field, the label.
constexpr int popupWidth = 144;
// The field sits one slider width plus spacing right of the slider's place. The label sits one
// pop-up width plus spacing right of the control, for slider rows too. For Car Type at {197, 92},
// that puts the label at x = 197 + 144 + 12 = 353.
constexpr int spacing = 12;
constexpr QPoint fieldOffset(sliderSize.width() + spacing, 0);
constexpr QPoint labelOffset(popupWidth + spacing, 0);

// The rows follow carTypes() in order, so a row's index is the position of its car type in that
// list.
void addControl(std::vector<ObjectRecord> &records, const GeneralSetting &setting,
                const CarTypePopup &control)
{
    QStringList rows;
    for (const CarType &type : carTypes())
        rows << type.typeName();
    records.push_back(popup(control.popup, Page::General,
                            QRect(setting.place, QSize(popupWidth, popupHeight)), setting.helpTag,
                            rows, &mainWindow::PopupMenu_CarType_Change));
}

// The fixed captions come first and "Custom" last. For Gain that gives Min, Mid, Strong, Custom,
// with Custom at index 3, one past the item count.
void addControl(std::vector<ObjectRecord> &records, const GeneralSetting &setting,
                const ValuePopup &control)
{
    QStringList rows;
    for (const PopupItem &item : control.items)
        rows << item.caption;
    rows << QStringLiteral("Custom");
    records.push_back(popup(control.popup, Page::General,
                            QRect(setting.place, QSize(popupWidth, popupHeight)), setting.helpTag,
                            rows, [&control](mainWindow &window) {
                                window.settingsPopupChanged(control);
                            }));
}

// The slider and the field share the row's help tag, and each handler receives the whole pair.
// Only the slider is given the pair's minimum and maximum here.
void addControl(std::vector<ObjectRecord> &records, const GeneralSetting &setting,
                const SliderPair &control)
{
    records.push_back(slider(control.slider, Page::General, setting.place, setting.helpTag,
                             control.minimum, control.maximum, [&control](mainWindow &window) {
                                 window.sliderValueChanged(control);
                             }));
    records.push_back(numberField(control.field, Page::General, setting.place + fieldOffset,
                                  setting.helpTag, [&control](mainWindow &window) {
                                      window.numberFieldTextChanged(control);
                                  }));
}

} // namespace

// Each entry holds the label object, caption, control place, label width, help text and control.
// For a pop-up over several registers, each item carries one value per register. Neutral's "Mid"
// stands for 136 in register 11 and 120 in register 12.
const std::array<GeneralSetting, 12> &generalSettings()
{
    // Made in place: a vector would copy each setting out of an initializer
    // list, a needless copy in which GCC 14 sees an uninitialized string.
    static const std::array settings{
        GeneralSetting{{OBJECT(StaticText_CarType), 41, 25}, "Car Type", {197, 92}, 81,
            "Setting a car type will enable and disable the appropriate options on this screen.",
            CarTypePopup{{OBJECT(PopupMenu_CarType), 42, 26}}},
        GeneralSetting{{OBJECT(StaticText_Gain), 40, 24}, "Gain", {197, 124}, 81,
            "GAIN controls the amount of force the servo motor will use to stay in position.",
            ValuePopup{{OBJECT(PopupMenu_Gain), 39, 23},
                       {3},
                       {{"Min", {50}}, {"Mid", {100}}, {"Strong", {255}}}}},
        GeneralSetting{{OBJECT(StaticText_Speed), 38, 22}, "Speed", {197, 156}, 81,
            "SPEED controls the speed that the servo will respond to input from the transmitter.",
            ValuePopup{{OBJECT(PopupMenu_Speed), 37, 21},
                       {4},
                       {{"Slow", {10}}, {"2", {20}}, {"3", {30}}, {"4", {40}}, {"Fast", {255}}}}},
        GeneralSetting{{OBJECT(StaticText_Punch), 36, 20}, "Punch", {197, 188}, 81,
            "PUNCH controls the servo's response.  Setting this high can cause a twitchy response "
            "to steering.",
            SliderPair{{OBJECT(Slider_Punch), 34, 18}, {OBJECT(EditField_Punch), 35, 19}, 5, 1, 10}},
        GeneralSetting{{OBJECT(StaticText_DBand), 33, 17}, "Dead Band", {197, 220}, 81,
            "DEAD BAND adjusts how close to the correct position the servo must be.",
            ValuePopup{{OBJECT(PopupMenu_DBand), 32, 16},
                       {6},
                       {{"Narrow", {1}}, {"Mid", {2}}, {"Wide", {3}}}}},
        GeneralSetting{{OBJECT(StaticText_Dump), 31, 15}, "Dump", {197, 252}, 81,
            "DUMP sets the behavior of the servo when it needs to stop.  When set to Smooth the "
            "servo begins stopping before getting to the set point.  When set to Over the servo "
            "will go past the set point before stopping and then return back to the set point.",
            ValuePopup{{OBJECT(PopupMenu_Dump), 30, 14}, {7}, {{"Over", {1}}, {"Smooth", {2}}}}},
        GeneralSetting{{OBJECT(StaticText_DFreq), 29, 13}, "Drive Frequency", {436, 92}, 106,
            "DRIVE FREQUENCY sets the frequency of the signal sent to the motor.  A lower "
            "frequency can provide higher torque but result in lower battery life.",
            ValuePopup{{OBJECT(PopupMenu_DFreq), 28, 12},
                       {8},
                       {{"High", {64}}, {"Medium", {120}}, {"Low", {255}}}}},
        GeneralSetting{{OBJECT(StaticText_Nuetral), 27, 11}, "Neutral", {436, 124}, 128,
            "NEUTRAL sets the width of the neutral area for the throttle trigger on the "
            "transmitter.",
            ValuePopup{{OBJECT(PopupMenu_Nuetral), 26, 10},
                       {11, 12},
                       {{"Narrow", {130, 124}}, {"Mid", {136, 120}}, {"Wide", {148, 108}}}}},
        GeneralSetting{{OBJECT(StaticText_VerticalIntertia), 25, 9}, "Virtual Inertia", {436, 156}, 128,
            "VIRTUAL INERTIA sets how far the car will roll after the throttle is released.",
            ValuePopup{{OBJECT(PopupMenu_VerticalInteria), 24, 8},
                       {13},
                       {{"Strong", {1}}, {"2", {2}}, {"3", {3}}, {"4", {4}}, {"Off", {255}}}}},
        GeneralSetting{{OBJECT(StaticText_BackTiming), 23, 7}, "Back Timing", {436, 188}, 128,
            "BACK TIMING sets the delay needed at neutral before you can use reverse.",
            ValuePopup{{OBJECT(PopupMenu_BackTiming), 22, 6},
                       {15},
                       {{"1", {1}}, {"2", {5}}, {"3", {10}}, {"4", {20}}, {"5", {40}}}}},
        GeneralSetting{{OBJECT(StaticText_STGain), 21, 5}, "Steering Gain", {436, 220}, 128,
            "STEERING GAIN adjusts how the Gryo will impact steering.",
            SliderPair{{OBJECT(Slider_STGain), 19, 3}, {OBJECT(EditField_STGain), 20, 4}, 16, 1, 255}},
        GeneralSetting{{OBJECT(StaticText_THGain), 18, 2}, "Throttle Gain", {436, 252}, 128,
            "THROTTLE GAIN adjusts how the Gryo will impact throttle.",
            SliderPair{{OBJECT(Slider_THGain), 16, 0}, {OBJECT(EditField_THGain), 17, 1}, 17, 1, 255}},
    };
    // Callers keep references into this array, so it has to be returned by reference and never
    // copied.
    return settings;
}

// Each setting yields its control's records, then its label. The three slider pairs give three
// records each and the nine pop-ups two each, 27 in all.
std::vector<ObjectRecord> generalSettingObjects()
{
    std::vector<ObjectRecord> records;
    for (const GeneralSetting &setting : generalSettings()) {
        // std::visit calls the addControl overload that matches the alternative the variant holds.
        std::visit([&](const auto &control) { addControl(records, setting, control); },
                   setting.control);
        // The label's width comes from the table (81 in the left column, 106 or 128 in the right)
        // and its height is the shared labelHeight.
        records.push_back(label(setting.label, Page::General,
                                QRect(setting.place + labelOffset,
                                      QSize(setting.labelWidth, labelHeight)),
                                setting.caption, setting.helpTag));
    }
    return records;
}
