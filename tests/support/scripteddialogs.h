#pragma once

#include "userdialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the message boxes and file dialogs: records what the program
// showed and answers from a script. Installed while it lives.
class ScriptedDialogs final : public UserDialogs
{
public:
    struct FileDialog
    {
        QString kind; // "save" or "open"
        QString title;
        QString folder;
        QString suggestedName;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // What was shown, in order.
    QStringList messages;
    QStringList questions;
    QList<FileDialog> fileDialogs;

    // Answers, taken from the front; an empty queue answers "No" or no file.
    QList<bool> answers;
    QStringList files;

    // Whether exactly one message was shown: `prefix` followed by a reason.
    bool showedOneMessageWithReason(const QString &prefix) const;
    // The same of messages another process showed.
    static bool oneMessageWithReason(const QStringList &messages, const QString &prefix);

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;
    QString chooseSaveFile(const QString &title, const QString &folder,
                           const QString &suggestedName) override;
    QString chooseOpenFile(const QString &title, const QString &folder) override;

private:
    QString nextFile();
};
