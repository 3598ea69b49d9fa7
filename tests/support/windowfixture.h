#pragma once

#include "appfolder.h"
#include "mainwindow.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

// A main window on an empty temporary application folder, with scripted
// dialogs. Whatever window is open when the fixture ends is closed and deleted.
struct WindowFixture
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;

    WindowFixture() { AppFolder::setOverride(folder.path()); }

    ~WindowFixture()
    {
        closeWindow();
        AppFolder::setOverride(QString());
    }

    // The open main window, built if there is none.
    static mainWindow *window() { return mainWindow::instance(); }

    // Closes every open main window (as its close button does) and lets Qt
    // delete it.
    static void closeWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<mainWindow *>(widget) && widget->isVisible())
                widget->close();
        }
        flushDeletes();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
