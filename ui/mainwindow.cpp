#include "mainwindow.h"

#include "varnserialport.h"

// Window class, layout and controls: filled in with the window.

QPointer<mainWindow> mainWindow::openWindow;

mainWindow *mainWindow::instance()
{
    if (!openWindow)
        openWindow = new mainWindow;
    return openWindow;
}

mainWindow::mainWindow()
{
    Layout();
    CreateControls();
    PopupMenu_Profile_Open();
    Event_Open();
}

mainWindow::~mainWindow() = default;

void mainWindow::Layout() {}

void mainWindow::CreateControls()
{
    VarnSerialPort1 = new VarnSerialPort(this);
}
