#pragma once

#include "cartypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What a stored profile holds besides its name, and the names of the columns
// that hold it. A profile exchange file names its elements after the same
// columns.
struct ProfileValues
{
    QString carType;
    RegisterBlock registers;
};

namespace ProfileColumns {

inline const QString name = QStringLiteral("name");
inline const QString carType = QStringLiteral("cartype");
// "byte01" to "byte18": the column of register n at index n - 1.
const std::array<QString, RegisterCount> &registers();

// A register's value from its text: a whole number from 0 to 255, with
// blanks around it allowed. Anything else, the empty text included, has no
// value.
std::optional<std::uint8_t> registerValue(const QString &text);

} // namespace ProfileColumns
