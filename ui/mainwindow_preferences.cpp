#include "mainwindow.h"

// Preferences file: filled in with the car buttons.

void mainWindow::readPreferences() {}
void mainWindow::savePreferences() {}
