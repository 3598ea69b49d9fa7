/*
 * Tests the main window's frame: the accessor that keeps one window, the menu bar shared across
 * windows, the File and Edit menus' items, and Quit ending the event loop. Menus and items are
 * found by object name under mainMenuBar::instance(), so they are reached without a window. Edit
 * items are opened and chosen as a user would. WindowFixture supplies the window, and its dialogs
 * record lets tests check that no question was asked.
 */
#include "createprofile.h"
#include "createprofiledialogs.h"
#include "mainmenubar.h"
#include "varnserialport.h"
#include "windowfixture.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

QMenu *menu(const char *name)
{
    // Searches the whole tree under the single menu bar by object name, and returns null when no
    // menu has that name.
    return mainMenuBar::instance()->findChild<QMenu *>(QLatin1String(name));
}

QAction *item(const char *name)
{
    return mainMenuBar::instance()->findChild<QAction *>(QLatin1String(name));
}

int menuBarCount()
{
    int count = 0;
    // Counts every live widget that is a mainMenuBar, so a second bar built for a reopened window
    // would show up as 2.
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<mainMenuBar *>(widget) != nullptr;
    return count;
}

// Shows the Edit menu as the user opens it, so it can update its items.
void openEditMenu()
{
    menu("EditMenu")->popup(QPoint());
    menu("EditMenu")->hide();
}

// Chooses an Edit item as the user does: open the menu, then the item if it
// is enabled.
bool choose(const char *name)
{
    openEditMenu();
    // An item greyed out after the menu refreshes cannot be picked by the user, so false is
    // returned and the caller's QVERIFY fails.
    if (!item(name)->isEnabled())
        return false;
    item(name)->trigger();
    return true;
}

} // namespace

class WindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void accessorKeepsOneWindowAndBuildsAnewAfterClose();
    void menuBarIsSharedAndOutlivesTheWindow();
    void menusHoldTheirItems_data();
    void menusHoldTheirItems();
    void editItemsActOnTheFocusedField();
    void quitEndsTheEventLoopWithoutQuestion_data();
    void quitEndsTheEventLoopWithoutQuestion();
};

void WindowFrame::accessorKeepsOneWindowAndBuildsAnewAfterClose()
{
    WindowFixture fixture;
    QPointer<mainWindow> first = mainWindow::instance();
    QPointer<VarnSerialPort> firstCar = first->VarnSerialPort1;
    QCOMPARE(mainWindow::instance(), first.data());
    QCOMPARE(first->VarnSerialPort1, firstCar.data());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    // Closed counts at the close itself, before Qt deletes the window.
    QVERIFY(first->close());
    // The old window still exists here (see the check below), yet a new one is built, so the
    // accessor must let go of the window at close rather than when it is destroyed.
    mainWindow *second = mainWindow::instance();
    QVERIFY(first);
    QVERIFY(second != first);
    // Each window owns its own port object, so the new window has a different one.
    QVERIFY(second->VarnSerialPort1 != firstCar);
    QVERIFY(second->isVisible());

    // Once pending deletions run, the closed window and the port it owns are both gone, and the
    // accessor keeps returning the second window.
    fixture.flushDeletes();
    QVERIFY(!first);
    QVERIFY(!firstCar);
    QCOMPARE(mainWindow::instance(), second);
}

void WindowFrame::menuBarIsSharedAndOutlivesTheWindow()
{
    WindowFixture fixture;
    QPointer<mainMenuBar> bar = mainMenuBar::instance();
    QCOMPARE(mainMenuBar::instance(), bar.data());

    // The window shows the shared bar as its menu widget; closing the window must leave the bar
    // alive, since it outlives the window.
    QCOMPARE(fixture.window()->menuWidget(), bar.data());
    fixture.closeWindow();
    QVERIFY(bar);
    QCOMPARE(mainMenuBar::instance(), bar.data());

    mainWindow *again = fixture.window();
    QCOMPARE(again->menuWidget(), bar.data());
    QVERIFY(bar->isVisible());
    // Reopening reuses the one bar rather than building a second.
    QCOMPARE(menuBarCount(), 1);
}

// One row per menu. Item names, captions and shortcuts are parallel lists in menu order, and an
// empty caption marks a separator.
void WindowFrame::menusHoldTheirItems_data()
{
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");

    QTest::newRow("File") << "FileMenu" << "&File" << QStringList{"FileQuit"}
                          << QStringList{"&Quit"}
                          << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)};
    QTest::newRow("Edit")
        << "EditMenu" << "&Edit"
        << QStringList{"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste",
                       "EditClear", "UntitledMenu0", "EditSelectAll"}
        << QStringList{"&Undo", "", "Cu&t", "&Copy", "&Paste", "&Delete", "", "Select &All"}
        << QList<QKeySequence>{QKeySequence::keyBindings(QKeySequence::Undo).value(0),
                               QKeySequence(),
                               QKeySequence::keyBindings(QKeySequence::Cut).value(0),
                               QKeySequence::keyBindings(QKeySequence::Copy).value(0),
                               QKeySequence::keyBindings(QKeySequence::Paste).value(0),
                               QKeySequence(),
                               QKeySequence(),
                               QKeySequence::keyBindings(QKeySequence::SelectAll).value(0)};
}

void WindowFrame::menusHoldTheirItems()
{
    QFETCH(QString, menuName);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    QFETCH(QList<QKeySequence>, shortcuts);

    QMenu *shown = menu(qPrintable(menuName));
    QVERIFY(shown);
    QCOMPARE(shown->title(), caption);
    // The menu title itself carries no shortcut.
    QVERIFY(shown->menuAction()->shortcut().isEmpty());
    const QList<QAction *> actions = shown->actions();
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), items[i]);
        QCOMPARE(actions[i]->isSeparator(), captions[i].isEmpty());
        QCOMPARE(actions[i]->text(), captions[i]);
        QCOMPARE(actions[i]->shortcut(), shortcuts[i]);
    }
    // File is the bar's first entry and Edit its second.
    QCOMPARE(mainMenuBar::instance()->actions().indexOf(shown->menuAction()),
             menuName == "FileMenu" ? 0 : 1);
    if (menuName == "FileMenu")
        QCOMPARE(actions[0]->menuRole(), QAction::QuitRole);
}

void WindowFrame::editItemsActOnTheFocusedField()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // An empty clipboard keeps Paste disabled at the start, whatever an earlier run left there.
    QApplication::clipboard()->clear();

    // No text field has the focus: nothing to edit.
    window->PushButton_Default->setFocus();
    openEditMenu();
    for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        QVERIFY2(!item(name)->isEnabled(), name);

    // EditField_Byte3 lives on page 1 of the panel, which must be shown before the field can take
    // focus.
    window->PagePanel1->setCurrentIndex(1);
    QLineEdit *field = window->EditField_Byte3;
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, "12");
    openEditMenu();
    // Typing enables Undo and Select All. Cut, Copy and Delete need a selection, and Paste needs
    // clipboard text, so these stay disabled.
    QVERIFY(item("EditUndo")->isEnabled());
    QVERIFY(item("EditSelectAll")->isEnabled());
    QVERIFY(!item("EditCut")->isEnabled());
    QVERIFY(!item("EditCopy")->isEnabled());
    QVERIFY(!item("EditPaste")->isEnabled());
    QVERIFY(!item("EditClear")->isEnabled());

    QVERIFY(choose("EditSelectAll"));
    QCOMPARE(field->selectedText(), QStringLiteral("12"));
    QVERIFY(choose("EditCut"));
    QCOMPARE(field->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
    // Cut left the field empty with 12 on the clipboard. The first Paste gives 12 again; the
    // second would give 1212.
    QVERIFY(choose("EditPaste"));
    QVERIFY(choose("EditPaste")); // four digits: the field refuses them
    QCOMPARE(field->text(), QStringLiteral("12"));
    QVERIFY(choose("EditSelectAll"));
    QVERIFY(choose("EditCopy"));
    // Delete removes the selected 12, and Undo then brings it back.
    QVERIFY(choose("EditClear"));
    QCOMPARE(field->text(), QString());
    QVERIFY(choose("EditUndo"));
    QCOMPARE(field->text(), QStringLiteral("12"));
}

void WindowFrame::quitEndsTheEventLoopWithoutQuestion_data()
{
    QTest::addColumn<bool>("fromCreateDialog");
    QTest::addColumn<bool>("mainWindowClosed");
    QTest::newRow("main window") << false << false;
    QTest::newRow("create-profile dialog, which has no menu bar") << true << false;
    // The main window is closed while the dialog stays open, so Ctrl+Q can only reach FileQuit
    // through the hidden shared bar.
    QTest::newRow("create-profile dialog left alone by the closed main window") << true << true;
}

void WindowFrame::quitEndsTheEventLoopWithoutQuestion()
{
    QFETCH(bool, fromCreateDialog);
    QFETCH(bool, mainWindowClosed);
    WindowFixture fixture;
    QPointer<mainWindow> window = fixture.window();
    QWidget *focused = window->PushButton_Default;
    if (fromCreateDialog) {
        createProfile *dialog = openCreateProfileDialog();
        QVERIFY(dialog);
        focused = dialog->EditField_Name;
    }
    if (mainWindowClosed) {
        fixture.closeWindow();
        QVERIFY(!window);
        // The shared bar survives the window but is hidden.
        QVERIFY(!mainMenuBar::instance()->isVisible());
    }
    focused->setFocus();
    focused->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(focused->window()));

    // Counts how many times the Quit item fires, so a shortcut that missed it or fired twice
    // fails.
    QSignalSpy quit(item("FileQuit"), &QAction::triggered);
    // The key press is queued so it runs inside the loop that exec() starts below, where quitting
    // can end that loop.
    QTimer::singleShot(0, focused, [focused] { QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier); });
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit); // only if the shortcut failed
    // A quit ends exec() with code 0.
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(quit.count(), 1);
    QVERIFY(!window); // closed and released on the way out
    // The fixture recorded no question, so Quit asked nothing before ending.
    QVERIFY(fixture.dialogs.questions.isEmpty());
}

QTEST_MAIN(WindowFrame)
#include "test_window_frame.moc"
