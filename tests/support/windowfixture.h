#pragma once

#include "appfolder.h"
#include "caremulator.h"
#include "createprofiledialogs.h"
#include "mainwindow.h"
#include "popuprows.h"
#include "scripteddialogs.h"
#include "varnserialport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

// A main window on an empty temporary application folder, with scripted
// dialogs and the cars at the ends of its serial ports. Whatever window is open
// when the fixture ends, create-profile dialogs included, is closed and
// deleted before the cars go.
struct WindowFixture
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;

    WindowFixture() { AppFolder::setOverride(folder.path()); }

    ~WindowFixture()
    {
        deleteCreateProfileDialogs();
        closeWindow();
        AppFolder::setOverride(QString());
    }

    // The open main window, built if there is none.
    static mainWindow *window() { return mainWindow::instance(); }

    // A car at the end of a new pseudo-terminal, kept until the window is
    // gone. A port closes its device before it drops its lock file: were the
    // car gone first, that close would free the pseudo-terminal for a test
    // running in parallel while the lock still stands.
    CarEmulator &addCar() { return *cars.emplace_back(std::make_unique<CarEmulator>()); }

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

private:
    std::vector<std::unique_ptr<CarEmulator>> cars;
};

// Base of a test class whose every test function starts on a fresh
// WindowFixture: init() builds it and cleanup() ends it.
class WindowTestCase : public QObject
{
    Q_OBJECT

protected slots:
    void init()
    {
        fixture = std::make_unique<WindowFixture>();
        dialogs = &fixture->dialogs;
    }

    void cleanup() { fixture.reset(); }

protected:
    static mainWindow *window() { return WindowFixture::window(); }
    static std::uint8_t &reg(int number) { return window()->VarnSerialPort1->registerAt(number); }
    static QStringList profileRows() { return rowsOf(window()->PopupMenu_Profile); }

    std::unique_ptr<WindowFixture> fixture;
    ScriptedDialogs *dialogs = nullptr;
};
