#include "mainwindow.h"

// General settings page: filled in with the settings pages.

void mainWindow::settingsPopupChanged(QComboBox *mainWindow::*) {}
void mainWindow::sliderValueChanged(QSlider *mainWindow::*) {}
void mainWindow::numberFieldTextChanged(QLineEdit *mainWindow::*) {}
void mainWindow::PopupMenu_CarType_Change() {}
void mainWindow::disableControls() {}
void mainWindow::updateCarScreen() {}
