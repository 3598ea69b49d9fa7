#pragma once

#include "createprofile.h"
#include "mainwindow.h"

#include <QApplication>
#include <QList>
#include <QPushButton>
#include <QTest>

// Clicks Create on the open main window; the create-profile dialog that
// click opened, or null.
inline createProfile *openCreateProfileDialog()
{
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    QTest::mouseClick(mainWindow::instance()->PushButton_Create, Qt::LeftButton);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<createProfile *>(window);
        if (dialog && !before.contains(dialog))
            return dialog;
    }
    return nullptr;
}

// Deletes every create-profile dialog still open: they outlive the main window.
inline void deleteCreateProfileDialogs()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<createProfile *>(window))
            delete window;
    }
}
