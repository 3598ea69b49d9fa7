#pragma once

#include <QComboBox>
#include <QStringList>

// The texts of a pop-up's rows, top to bottom.
inline QStringList rowsOf(const QComboBox *popup)
{
    QStringList texts;
    for (int row = 0; row < popup->count(); ++row)
        texts << popup->itemText(row);
    return texts;
}
