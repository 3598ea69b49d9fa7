#include "mainwindow.h"

// Start-up, port choice and car buttons: filled in with the car buttons.

void mainWindow::Event_Open() {}
void mainWindow::PopupMenu_SerialPort_Change() {}
void mainWindow::PushButton_Read_Action() {}
void mainWindow::PushButton_Write_Action() {}
void mainWindow::PushButton_Default_Action() {}
void mainWindow::VarnSerialPort1_valuesChanged() {}
void mainWindow::resizeLinuxControls() {}
