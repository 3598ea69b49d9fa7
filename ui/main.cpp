/*
 * Builds the application and dialog service, creates the menu bar before the main window, then
 * runs the event loop. Any exception that escapes them is shown in a critical box, and main then
 * returns 0.
 */
#include "mainmenubar.h"
#include "mainwindow.h"
#include "programtitle.h"
#include "tobrinvarn.h"
#include "widgetdialogs.h"

#include <QMessageBox>

#include <exception>

namespace {

void reportUnhandledFailure(const QString &what)
{
    // The box has no parent, so it can appear even when no window exists.
    QMessageBox::critical(nullptr, programTitle,
                          QStringLiteral("An error the program could not handle has occurred, "
                                         "so it will now quit.\n\n%1").arg(what));
}

} // namespace

int main(int argc, char *argv[])
{
    TobrinVarn app(argc, argv);
    WidgetDialogs dialogs;
    int status = 0;
    try {
        // The menu bar first: every main window shows this one.
        mainMenuBar::instance();
        mainWindow::instance();
        status = app.exec();
    } catch (const std::exception &failure) {
        reportUnhandledFailure(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        reportUnhandledFailure(QStringLiteral("Unknown error."));
    }
    // The status is still 0 when an exception ended the run.
    return status;
}
