#include "mainwindow.h"

#include "backdropwidget.h"
#include "background.h"
#include "mainmenubar.h"
#include "programtitle.h"

#include <QCloseEvent>
#include <QLayout>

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

mainWindow::~mainWindow()
{
    // The menu bar is shared by every main window: it must outlive this one.
    if (QWidget *bar = menuWidget())
        bar->setParent(nullptr);
}

void mainWindow::Layout()
{
    setCentralWidget(new BackdropWidget(background(), this));
    setMenuBar(mainMenuBar::instance());

    setWindowTitle(programTitle);
    centralWidget()->setFixedSize(720, 428);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Visible from here on, so messages shown while it is built stand over it.
    show();
}

void mainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The window counts as gone once closed, though Qt deletes it later.
    if (event->isAccepted() && openWindow == this)
        openWindow = nullptr;
}
