/*
 * Keeps the three car types in one function-local static table, built on the first call.
 * findCarType searches it by name, ignoring letter case, and returns a pointer into that table,
 * which stays valid until the program ends.
 */
#include "cartypes.h"

const std::array<CarType, 3> &carTypes()
{
    static const std::array<CarType, 3> types{{
        {"ZT-40", {213, 90, 100, 255, 2, 2, 1, 255, 188, 68, 136, 120, 255, 44, 5, 90, 60, 135},
         true, true},
        {"bRiva", {213, 90, 255, 255, 10, 3, 1, 64, 188, 68, 136, 120, 3, 255, 255, 128, 128, 167},
         false, true},
        {"QVM", {213, 90, 255, 255, 10, 3, 1, 120, 188, 68, 136, 120, 3, 255, 255, 255, 255, 221},
         false, false},
    }};
    return types;
}

const CarType *findCarType(const QString &typeName)
{
    for (const CarType &type : carTypes()) {
        if (typeName.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0)
            return &type;
    }
    return nullptr;
}
