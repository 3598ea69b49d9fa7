/*
 * Loads the resource once into a function-static, retrying only while it stays null.
 */
#include "background.h"

QPixmap background()
{
    static QPixmap pic;
    if (pic.isNull())
        pic.load(QStringLiteral(":/background.jpg"));
    return pic;
}
