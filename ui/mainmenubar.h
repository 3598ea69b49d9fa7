#pragma once

#include <QMenuBar>

// The program's one menu bar: File with Quit, and Edit with the standard
// editing commands for the focused text field. Built on first use, shared by
// every main window, released when the application finishes.
class mainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    static mainMenuBar *instance();

    // File's Quit item. A window that does not show this bar takes it into
    // its own actions, so that Ctrl+Q quits from there too: Qt fires a
    // shortcut only through a visible widget that holds its action.
    QAction *quitItem() const { return quit; }

private:
    mainMenuBar();

    void FileMenu();
    void EditMenu();
    void updateEditItems();

    QAction *quit = nullptr;

    static mainMenuBar *sharedBar;
};
