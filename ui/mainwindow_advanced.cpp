#include "mainwindow.h"

#include "boundedfieldnumber.h"
#include "registerfields.h"
#include "varnserialport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdint>

namespace {

constexpr int generalPage = 0;
constexpr int advancedPage = 1;

} // namespace

void mainWindow::rawFieldTextChanged(const RegisterField &raw)
{
    VarnSerialPort1->registerAt(raw.registerNumber) =
        static_cast<std::uint8_t>(boundedFieldNumber(this->*raw.field.member, 0));
}

// Every field is set, the disabled and hidden ones too; the handlers store
// back the value just shown, so no register changes.
void mainWindow::updateAdvancedScreen()
{
    for (const RegisterField &raw : registerFields()) {
        const int value = VarnSerialPort1->registerAt(raw.registerNumber);
        (this->*raw.field.member)->setText(QString::number(value));
    }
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
