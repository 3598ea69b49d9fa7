#pragma once

#include "cartypes.h"

#include <QByteArray>

// The car types' default rows, written out here rather than taken from the
// program's car-type table, so a wrong entry there shows.
inline const RegisterBlock zt40Defaults{213, 90, 100, 255, 2, 2, 1, 255, 188, 68, 136, 120, 255, 44, 5, 90, 60, 135};
inline const RegisterBlock bRivaDefaults{213, 90, 255, 255, 10, 3, 1, 64, 188, 68, 136, 120, 3, 255, 255, 128, 128, 167};
inline const RegisterBlock qvmDefaults{213, 90, 255, 255, 10, 3, 1, 120, 188, 68, 136, 120, 3, 255, 255, 255, 255, 221};

// Registers that match no car type's defaults.
inline const RegisterBlock someValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 255};

// The block as bytes, register 1 first: as the car receives it.
inline QByteArray bytesOf(const RegisterBlock &block)
{
    return QByteArray(reinterpret_cast<const char *>(block.data()), qsizetype(block.size()));
}
