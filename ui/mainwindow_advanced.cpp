#include "mainwindow.h"

// Advanced register page and page switch: filled in with the settings pages.

void mainWindow::rawFieldTextChanged(int) {}
void mainWindow::updateAdvancedScreen() {}
void mainWindow::PushButton_Advanced_Action() {}
