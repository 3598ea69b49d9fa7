#pragma once

#include "objectrecord.h"

#include <array>
#include <variant>
#include <vector>

// The general page's settings, one record each: the layout, the redraw and
// the rules that store what the user chooses all read them.

// A fixed item of a settings pop-up: its caption and the value it stands for
// in each of the pop-up's registers.
struct PopupItem
{
    QString caption;
    std::vector<int> values;
};

// A pop-up whose fixed items stand for values of its registers; the item
// "Custom" after them stands for every other value.
struct ValuePopup
{
    WindowObject<QComboBox> popup;
    std::vector<int> registers;
    std::vector<PopupItem> items;
};

// A slider and the number field beside it, editing one register together.
struct SliderPair
{
    WindowObject<QSlider> slider;
    WindowObject<QLineEdit> field;
    int registerNumber;
    int minimum;
    int maximum;
};

// The choice of car type, one row per car type.
struct CarTypePopup
{
    WindowObject<QComboBox> popup;
};

// A row of the general page: its control (a slider pair is two), then its
// label, all sharing one help tag.
struct GeneralSetting
{
    WindowObject<QLabel> label;
    QString caption;
    QPoint place; // of the control
    int labelWidth;
    QString helpTag;
    std::variant<CarTypePopup, ValuePopup, SliderPair> control;
};

// The car type first, then the settings in the order of their registers,
// which is the order in which the page is redrawn.
const std::array<GeneralSetting, 12> &generalSettings();

std::vector<ObjectRecord> generalSettingObjects();
