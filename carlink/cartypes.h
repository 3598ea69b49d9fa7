#pragma once

#include <QString>

#include <array>
#include <cstdint>

constexpr int RegisterCount = 18;
using RegisterBlock = std::array<std::uint8_t, RegisterCount>;

// One car type: the default value of every register, register 1 first, and
// whether the type leaves back timing and the two gains to the user.
struct CarType
{
    const char *name;
    RegisterBlock defaults;
    bool backTimingAdjustable;
    bool gainsAdjustable; // steering gain and throttle gain

    QString typeName() const { return QString::fromLatin1(name); }
};

// "ZT-40", "bRiva", "QVM", in this order.
const std::array<CarType, 3> &carTypes();

// The first of them, "ZT-40": the type at start-up.
inline const CarType &startUpCarType()
{
    return carTypes().front();
}

// The first car type whose name equals typeName, letter case disregarded;
// nullptr when there is none.
const CarType *findCarType(const QString &typeName);
