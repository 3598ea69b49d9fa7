#pragma once

#include <QString>

// Every message box, question and file dialog the program shows goes through
// this one seam, so the car link stays free of window code and tests can
// script the answers and record what was shown.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    // A modal box with one text.
    virtual void showMessage(const QString &text) = 0;
    // A modal question with the caution icon and the buttons "Yes" and "No";
    // true when "Yes" was pressed.
    virtual bool askYesNo(const QString &text) = 0;
    // Empty when the user chose no file.
    virtual QString chooseSaveFile(const QString &title, const QString &folder,
                                   const QString &suggestedName) = 0;
    virtual QString chooseOpenFile(const QString &title, const QString &folder) = 0;

    // The dialogs in use; before anything is installed, messages go to the
    // log, questions answer "No" and no file is chosen.
    static UserDialogs &current();
    // Does not take ownership; nullptr goes back to the fallback.
    static void install(UserDialogs *dialogs);
};
