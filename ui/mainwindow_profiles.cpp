#include "mainwindow.h"

#include "createprofile.h"
#include "userdialogs.h"
#include "varnserialport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

// Profile list controls: the pop-up names the stored profiles, and Save,
// Delete and Export act on the one selected there.

void mainWindow::PopupMenu_Profile_Change()
{
    const QString profileName = PopupMenu_Profile->currentText();
    if (profileName.isEmpty())
        return;
    PushButton_SaveProfile->setEnabled(true);
    PushButton_Delete->setEnabled(true);
    PushButton_Export->setEnabled(true);
    VarnSerialPort1->loadProfile(profileName);
}

void mainWindow::PopupMenu_Profile_Open()
{
    // Filling an empty pop-up selects its first row; start-up loads no
    // profile, so nothing stays selected.
    const QSignalBlocker quiet(PopupMenu_Profile);
    PopupMenu_Profile->addItems(VarnSerialPort1->listProfiles());
    PopupMenu_Profile->setCurrentIndex(-1);
}

void mainWindow::PushButton_SaveProfile_Action()
{
    const QString profileName = PopupMenu_Profile->currentText();
    if (!profileName.isEmpty())
        VarnSerialPort1->saveProfile(profileName);
}

void mainWindow::PushButton_Delete_Action()
{
    const QString profileName = PopupMenu_Profile->currentText();
    if (profileName.isEmpty())
        return;
    VarnSerialPort1->deleteProfile(profileName);
    {
        // Removing the selected row would select and load a neighbour;
        // after a deletion no profile is selected.
        const QSignalBlocker quiet(PopupMenu_Profile);
        PopupMenu_Profile->removeItem(PopupMenu_Profile->currentIndex());
        PopupMenu_Profile->setCurrentIndex(-1);
    }
    PushButton_SaveProfile->setEnabled(false);
    PushButton_Delete->setEnabled(false);
    PushButton_Export->setEnabled(false);
}

void mainWindow::PushButton_Create_Action()
{
    (new createProfile)->show();
}

void mainWindow::PushButton_Import_Action()
{
    if (!VarnSerialPort1->importProfile())
        UserDialogs::current().showMessage(QStringLiteral("Error importing profile"));
}

void mainWindow::PushButton_Export_Action()
{
    const QString profileName = PopupMenu_Profile->currentText();
    if (!profileName.isEmpty())
        VarnSerialPort1->exportProfile(profileName);
}

void mainWindow::VarnSerialPort1_profileImported(const QString &profileName)
{
    PopupMenu_Profile->addItem(profileName);
    PopupMenu_Profile->setCurrentIndex(PopupMenu_Profile->count() - 1);
    updateAdvancedScreen();
    updateCarScreen();
}
