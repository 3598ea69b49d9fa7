/*
 * Builds the register column names once and turns register text from a file or the table into a
 * byte.
 */
#include "profilerecord.h"

#include <algorithm>

const std::array<QString, RegisterCount> &ProfileColumns::registers()
{
    static const std::array<QString, RegisterCount> columns = [] {
        std::array<QString, RegisterCount> names;
        for (int number = 1; number <= RegisterCount; ++number)
            names[number - 1] = QStringLiteral("byte%1").arg(number, 2, 10, QLatin1Char('0'));
        return names;
    }();
    return columns;
}

std::optional<std::uint8_t> ProfileColumns::registerValue(const QString &text)
{
    const QString digits = text.trimmed();
    // Only ASCII digits after trimming pass: " 42 " gives 42, while "+7", "4.0" and "1 2" give
    // none.
    const bool allDigits = !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!allDigits)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok);
    // "300" passes the digit test and fails here; ok is false when the digits overflow uint.
    if (!ok || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}
