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

private:
    mainMenuBar();

    void FileMenu();
    void EditMenu();
    void updateEditItems();

    static mainMenuBar *sharedBar;
};
