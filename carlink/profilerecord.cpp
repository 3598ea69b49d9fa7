#include "profilerecord.h"

#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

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

int ProfileColumns::registerNumber(QStringView column)
{
    // Read off the name rather than looked up: a load asks this of every
    // column it reads.
    if (column.size() != 6 || !column.startsWith(QLatin1String("byte"), Qt::CaseInsensitive)
        || !isDigit(column[4]) || !isDigit(column[5]))
        return 0;
    const int number = (column[4].unicode() - '0') * 10 + (column[5].unicode() - '0');
    return number <= RegisterCount ? number : 0;
}

std::optional<std::uint8_t> ProfileColumns::registerValue(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok);
    if (!ok || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> ProfileColumns::registerValue(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::LongLong)
        return registerValue(stored.toString());
    const qlonglong value = stored.toLongLong();
    if (value < 0 || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}
