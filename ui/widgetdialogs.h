#pragma once

#include "userdialogs.h"

// The program's message boxes and file dialogs, as real modal windows.
// Installed while it lives.
class WidgetDialogs final : public UserDialogs
{
public:
    WidgetDialogs();
    ~WidgetDialogs() override;

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;
    QString chooseSaveFile(const QString &title, const QString &folder,
                           const QString &suggestedName) override;
    QString chooseOpenFile(const QString &title, const QString &folder) override;
};
