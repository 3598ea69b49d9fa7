#include "mainwindow.h"

#include "boundedfieldnumber.h"
#include "varnserialport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <array>
#include <cstdint>

namespace {

// Raw field N shows register N.
const std::array<QLineEdit *mainWindow::*, RegisterCount> rawFields{{
    &mainWindow::EditField_Byte1,  &mainWindow::EditField_Byte2,  &mainWindow::EditField_Byte3,
    &mainWindow::EditField_Byte4,  &mainWindow::EditField_Byte5,  &mainWindow::EditField_Byte6,
    &mainWindow::EditField_Byte7,  &mainWindow::EditField_Byte8,  &mainWindow::EditField_Byte9,
    &mainWindow::EditField_Byte10, &mainWindow::EditField_Byte11, &mainWindow::EditField_Byte12,
    &mainWindow::EditField_Byte13, &mainWindow::EditField_Byte14, &mainWindow::EditField_Byte15,
    &mainWindow::EditField_Byte16, &mainWindow::EditField_Byte17, &mainWindow::EditField_Byte18,
}};

constexpr int generalPage = 0;
constexpr int advancedPage = 1;

} // namespace

void mainWindow::rawFieldTextChanged(int registerNumber)
{
    QLineEdit *field = this->*rawFields[registerNumber - 1];
    VarnSerialPort1->registerAt(registerNumber) =
        static_cast<std::uint8_t>(boundedFieldNumber(field, 0));
}

// Every field is set, the disabled and hidden ones too; the handlers store
// back the value just shown, so no register changes.
void mainWindow::updateAdvancedScreen()
{
    for (int number = 1; number <= RegisterCount; ++number)
        (this->*rawFields[number - 1])->setText(QString::number(VarnSerialPort1->registerAt(number)));
}

// The panel, not the caption, says which page is up; the page brought up is
// redrawn, the one left behind is not.
void mainWindow::PushButton_Advanced_Action()
{
    if (PagePanel1->currentIndex() == generalPage) {
        PushButton_Advanced->setText(QStringLiteral("General"));
        PagePanel1->setCurrentIndex(advancedPage);
        updateAdvancedScreen();
    } else {
        PushButton_Advanced->setText(QStringLiteral("Advanced"));
        PagePanel1->setCurrentIndex(generalPage);
        updateCarScreen();
    }
}
