#include "mainwindow.h"

// Profile list controls: filled in with the profile controls.

void mainWindow::PopupMenu_Profile_Change() {}
void mainWindow::PopupMenu_Profile_Open() {}
void mainWindow::PushButton_SaveProfile_Action() {}
void mainWindow::PushButton_Delete_Action() {}
void mainWindow::PushButton_Create_Action() {}
void mainWindow::PushButton_Import_Action() {}
void mainWindow::PushButton_Export_Action() {}
void mainWindow::VarnSerialPort1_profileImported(const QString &) {}
