/*
 * Records each message, question and file dialog the program shows, and answers from queues taken
 * front first. The object is installed with UserDialogs from construction until destruction, which
 * installs nullptr.
 */
#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    UserDialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    UserDialogs::install(nullptr);
}

bool ScriptedDialogs::showedOneMessageWithReason(const QString &prefix) const
{
    return oneMessageWithReason(messages, prefix);
}

bool ScriptedDialogs::oneMessageWithReason(const QStringList &messages, const QString &prefix)
{
    // True only for exactly one message that starts with prefix and is longer than it. For prefix
    // "Cannot save: ", the message "Cannot save: disk full" passes, but "Cannot save: " alone
    // fails.
    return messages.size() == 1 && messages.first().startsWith(prefix) && messages.first().size() > prefix.size();
}

void ScriptedDialogs::showMessage(const QString &text)
{
    messages << text;
}

bool ScriptedDialogs::askYesNo(const QString &text)
{
    questions << text;
    return answers.isEmpty() ? false : answers.takeFirst();
}

QString ScriptedDialogs::chooseSaveFile(const QString &title, const QString &folder,
                                        const QString &suggestedName)
{
    fileDialogs.append({QStringLiteral("save"), title, folder, suggestedName});
    return nextFile();
}

QString ScriptedDialogs::chooseOpenFile(const QString &title, const QString &folder)
{
    fileDialogs.append({QStringLiteral("open"), title, folder, QString()});
    return nextFile();
}

QString ScriptedDialogs::nextFile()
{
    // Save and open dialogs share this one queue, taken in the order the dialogs are shown.
    return files.isEmpty() ? QString() : files.takeFirst();
}
