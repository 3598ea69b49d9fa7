#pragma once

#include "cartypes.h"
#include "objectrecord.h"

#include <array>
#include <vector>

// The advanced page's raw fields, one record per register: the layout, the
// redraw and the rule that stores what the user types all read them.

// Whether the user can type into a register's field. Registers 1, 2 and 18
// are only ever set by the car link; the field of 18 is not even shown.
enum class FieldUse { Editable, Shown, Hidden };

struct RegisterField
{
    int registerNumber;
    WindowObject<QLineEdit> field;
    WindowObject<QLabel> label;
    QString caption;
    QPoint place; // of the field; the label stands beside it
    int labelLeft;
    FieldUse use;
};

// In register order.
const std::array<RegisterField, RegisterCount> &registerFields();

std::vector<ObjectRecord> registerFieldObjects();
