#pragma once

#include <QLineEdit>
#include <QString>

// The number in a register field's text. A number above 255 or below
// `lowest` turns the text into "255" first, whose own text-change handler
// runs at once; then the text as left is read again, an empty text or one
// holding no number reading 0. A number in range keeps its text as typed.
inline int boundedFieldNumber(QLineEdit *field, int lowest)
{
    const QString typed = field->text();
    if (!typed.isEmpty()) {
        const int number = typed.toInt();
        if (number > 255 || number < lowest)
            field->setText(QStringLiteral("255"));
    }
    return field->text().toInt();
}
