/*
 * Builds the one menu bar shared by every main window. File holds Quit, and Edit is generated from
 * the editItems table. Each Edit action acts on whatever QLineEdit has focus when it fires, and is
 * enabled by its row's predicate. instance() creates the bar on first use and frees it at
 * application teardown.
 */
#include "mainmenubar.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace {

// One row of the Edit menu; a row with a null caption becomes a separator and carries no command
// or predicate.
struct EditItem
{
    // Object name of the action or separator; updateEditItems finds the action again by this name,
    // so names must differ.
    const char *name;
    const char *caption;
    QKeySequence::StandardKey shortcut;
    void (*command)(QLineEdit &);
    // Whether the command can act on the field now, as the field's own
    // context menu decides it.
    bool (*applies)(const QLineEdit &);
};

bool editable(const QLineEdit &field)
{
    return !field.isReadOnly();
}

// Password-style echo modes hide the selection, so Cut and Copy stay off there even with text
// selected.
bool selectionShown(const QLineEdit &field)
{
    return field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
}

// A null name marks a separator.
const EditItem editItems[] = {
    {"EditUndo", "&Undo", QKeySequence::Undo, [](QLineEdit &field) { field.undo(); },
     [](const QLineEdit &field) { return editable(field) && field.isUndoAvailable(); }},
    {"UntitledMenu1", nullptr, QKeySequence::UnknownKey, nullptr, nullptr},
    {"EditCut", "Cu&t", QKeySequence::Cut, [](QLineEdit &field) { field.cut(); },
     [](const QLineEdit &field) { return editable(field) && selectionShown(field); }},
    {"EditCopy", "&Copy", QKeySequence::Copy, [](QLineEdit &field) { field.copy(); },
     [](const QLineEdit &field) { return selectionShown(field); }},
    {"EditPaste", "&Paste", QKeySequence::Paste, [](QLineEdit &field) { field.paste(); },
     [](const QLineEdit &field) {
         // Checked only when the menu opens; a later clipboard change shows at the next opening.
         return editable(field) && !QApplication::clipboard()->text().isEmpty();
     }},
    {"EditClear", "&Delete", QKeySequence::UnknownKey, [](QLineEdit &field) { field.del(); },
     [](const QLineEdit &field) { return editable(field) && field.hasSelectedText(); }},
    {"UntitledMenu0", nullptr, QKeySequence::UnknownKey, nullptr, nullptr},
    {"EditSelectAll", "Select &All", QKeySequence::SelectAll, [](QLineEdit &field) { field.selectAll(); },
     [](const QLineEdit &field) { return !field.text().isEmpty(); }},
};

// Null when nothing has focus or the focused widget is not a QLineEdit; commands then do nothing
// and every item is disabled.
QLineEdit *focusedField()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

} // namespace

mainMenuBar *mainMenuBar::sharedBar = nullptr;

mainMenuBar *mainMenuBar::instance()
{
    if (!sharedBar) {
        sharedBar = new mainMenuBar;
        // Runs when the application object is destroyed; clearing the pointer lets a later
        // instance() build a fresh bar.
        qAddPostRoutine([] {
            delete sharedBar;
            sharedBar = nullptr;
        });
    }
    return sharedBar;
}

mainMenuBar::mainMenuBar()
{
    FileMenu();
    EditMenu();
}

void mainMenuBar::FileMenu()
{
    QMenu *menu = addMenu(QStringLiteral("&File"));
    menu->setObjectName(QStringLiteral("FileMenu"));

    quit = menu->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("FileQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void mainMenuBar::EditMenu()
{
    QMenu *menu = addMenu(QStringLiteral("&Edit"));
    menu->setObjectName(QStringLiteral("EditMenu"));

    for (const EditItem &item : editItems) {
        if (!item.caption) {
            menu->addSeparator()->setObjectName(QLatin1String(item.name));
            continue;
        }
        QAction *action = menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QLatin1String(item.name));
        action->setShortcuts(item.shortcut);
        // The field is looked up when the action fires, not when it was built, so the command
        // follows the current focus.
        connect(action, &QAction::triggered, this, [command = item.command] {
            if (QLineEdit *field = focusedField())
                command(*field);
        });
    }
    connect(menu, &QMenu::aboutToShow, this, &mainMenuBar::updateEditItems);
    // Also sets the state before the menu is first opened, since a disabled action's shortcut does
    // not fire.
    updateEditItems();
}

void mainMenuBar::updateEditItems()
{
    const QLineEdit *field = focusedField();
    for (const EditItem &item : editItems) {
        if (item.applies)
            findChild<QAction *>(QLatin1String(item.name))->setEnabled(field && item.applies(*field));
    }
}
