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
};

// "ZT-40", "bRiva", "QVM", in this order; "ZT-40" is the type at start-up.
const std::array<CarType, 3> &carTypes();

// The first car type whose name equals typeName, letter case disregarded;
// nullptr when there is none.
const CarType *findCarType(const QString &typeName);
