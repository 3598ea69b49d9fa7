#include "mainwindow.h"

#include "buildversion.h"
#include "userdialogs.h"
#include "varnserialport.h"
#include "versiontext.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString portErrorMessage = QStringLiteral("Error opening defined com port");

// The first row showing `name`, in any letter case, so that of two ports with
// one name the first always wins; -1 if none does.
int firstRowNamed(const QComboBox *popup, const QString &name)
{
    return popup->findText(name, Qt::MatchFixedString);
}

} // namespace

void mainWindow::Event_Open()
{
    StaticText_Version->setText(versionText(NonReleaseVersion));
    VarnSerialPort1->setCarType(startUpCarType().typeName());
    VarnSerialPort1->setDefaultValues();
    disableControls();
    readPreferences();

    listedPorts = listSerialPorts();
    {
        // Adding rows to the empty pop-up selects the first by itself; no
        // port is chosen until the remembered one is found.
        const QSignalBlocker blocker(PopupMenu_SerialPort);
        for (const SerialPortEntry &port : listedPorts)
            PopupMenu_SerialPort->addItem(port.displayName);
        PopupMenu_SerialPort->setCurrentIndex(-1);
    }

    if (comPort.isEmpty())
        return;
    const int row = firstRowNamed(PopupMenu_SerialPort, comPort);
    if (row < 0)
        return;
    // Runs the port choice, which opens the port and saves the preferences.
    PopupMenu_SerialPort->setCurrentIndex(row);
    VarnSerialPort1->setPortName(listedPorts.at(row).systemLocation);
    // The car link counts the port that the choice has just opened as opened,
    // so only a port that really cannot be opened brings the message.
    if (VarnSerialPort1->open(QIODevice::ReadWrite)) {
        PushButton_Read->setEnabled(true);
        PushButton_Write->setEnabled(true);
    } else {
        UserDialogs::current().showMessage(portErrorMessage);
    }
}

void mainWindow::PopupMenu_SerialPort_Change()
{
    const QString chosen = PopupMenu_SerialPort->currentText();
    if (chosen.isEmpty())
        return;
    const int row = firstRowNamed(PopupMenu_SerialPort, chosen);
    if (row < 0)
        return;
    VarnSerialPort1->setPortName(listedPorts.at(row).systemLocation);
    VarnSerialPort1->close();
    const bool opened = VarnSerialPort1->open(QIODevice::ReadWrite);
    if (!opened)
        UserDialogs::current().showMessage(portErrorMessage);
    PushButton_Read->setEnabled(opened);
    PushButton_Write->setEnabled(opened);
    // A port that failed to open is remembered all the same.
    comPort = chosen;
    savePreferences();
}

void mainWindow::PushButton_Read_Action()
{
    VarnSerialPort1->readCar();
}

void mainWindow::PushButton_Write_Action()
{
    VarnSerialPort1->writeCar();
}

void mainWindow::PushButton_Default_Action()
{
    VarnSerialPort1->setDefaultValues();
}

void mainWindow::VarnSerialPort1_valuesChanged()
{
    updateAdvancedScreen();
    updateCarScreen();
}

void mainWindow::resizeLinuxControls()
{
    const struct
    {
        QList<QWidget *> controls;
        int height;
    } heights[] = {
        {{PushButton_Create, PushButton_Default, PushButton_Delete, PushButton_Export, PushButton_Import,
          PushButton_Read, PushButton_SaveProfile, PushButton_Write},
         24},
        {{PopupMenu_BackTiming, PopupMenu_CarType, PopupMenu_DBand, PopupMenu_DFreq, PopupMenu_Dump,
          PopupMenu_Gain, PopupMenu_Nuetral, PopupMenu_Profile, PopupMenu_SerialPort, PopupMenu_Speed,
          PopupMenu_VerticalInteria},
         26},
    };
    for (const auto &row : heights) {
        for (QWidget *control : row.controls)
            control->resize(control->width(), row.height);
    }
}
