#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLatin1String>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Puts text over a field's whole text in one of the ways it arrives: "type"
// types it key by key, "paste" pastes it in one change of the text, "set"
// sets it as the program does, "empty" deletes the old text and types nothing.
inline void enterText(QLineEdit *field, const QString &how, const QString &text)
{
    field->selectAll();
    if (how == QLatin1String("type")) {
        QTest::keyClicks(field, text);
    } else if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(text);
        field->paste();
    } else if (how == QLatin1String("set")) {
        field->setText(text);
    } else {
        QTest::keyClick(field, Qt::Key_Delete);
    }
}
