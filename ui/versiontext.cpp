#include "versiontext.h"

#include <QLocale>

QString versionText(qint32 nonReleaseVersion)
{
    // Shortest plain decimal: no exponent, no trailing zeros, no point for a
    // whole number.
    return QStringLiteral("Version ")
        + QString::number(nonReleaseVersion / 100.0, 'f', QLocale::FloatingPointShortest);
}
