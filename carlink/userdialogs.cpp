/*
 * Holds one installed UserDialogs pointer and otherwise falls back to a logging implementation
 * that writes each text with qWarning, answers every question No and chooses no file.
 */
#include "userdialogs.h"

#include <QDebug>

namespace {

class LoggingDialogs final : public UserDialogs
{
public:
    void showMessage(const QString &text) override { qWarning().noquote() << text; }
    bool askYesNo(const QString &text) override
    {
        qWarning().noquote() << text;
        return false;
    }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
};

LoggingDialogs fallback;
UserDialogs *installed = nullptr;

} // namespace

UserDialogs &UserDialogs::current()
{
    // The installed object is used as it is, without ownership, so it must outlive its
    // installation.
    return installed ? *installed : fallback;
}

void UserDialogs::install(UserDialogs *dialogs)
{
    installed = dialogs;
}
