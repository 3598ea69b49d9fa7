/*
 * Builds a bare createProfile in init, shown, active and focused on its name field, with
 * ScriptedDialogs catching messages, and deletes both in cleanup so each test function starts from
 * an empty field. The tests check the dialog's fixed size, window flags, geometry and focus order,
 * call EditField_Name_KeyDown directly with single characters to see which it swallows, then send
 * real key events to see the filter's effect on text, cursor movement, keys that might trigger
 * buttons, and pasting. mainWindowBuilt scans the top-level widgets so a test can prove an ignored
 * OK or key never builds the main window.
 */
#include "createprofile.h"
#include "mainwindow.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The dialog on its own: its window, its controls and what the name field
// takes from the keyboard. Nothing here needs the main window.
class CreateProfileKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAndControls();
    void keyFilter_data();
    void keyFilter();
    void typedTextKeepsAllowedKeysInTheirCase();
    void editingKeysWork();
    void homeAndEndAreSwallowed();
    void returnEnterTabAndEscapeDoNothing();
    void pasteIsNotFiltered();
    void okIgnoresEmptyAndNone_data();
    void okIgnoresEmptyAndNone();

private:
    static bool mainWindowBuilt();

    ScriptedDialogs *dialogs = nullptr;
    // Held by QPointer so the delete in cleanup is a no-op if the dialog already deleted itself on
    // close.
    QPointer<createProfile> dialog;
};

void CreateProfileKeys::init()
{
    dialogs = new ScriptedDialogs;
    dialog = new createProfile;
    dialog->show();
    // Focus and hasFocus checks only hold once the window is active, so the test waits for
    // activation before focusing the field.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->EditField_Name->setFocus();
}

void CreateProfileKeys::cleanup()
{
    delete dialog;
    delete dialogs;
}

// True when any top-level widget is a mainWindow; qobject_cast yields null for every other kind.
bool CreateProfileKeys::mainWindowBuilt()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<mainWindow *>(window))
            return true;
    }
    return false;
}

void CreateProfileKeys::windowAndControls()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Create Profile"));
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->minimumSize(), QSize(300, 120));
    QCOMPARE(dialog->maximumSize(), QSize(300, 120));
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));

    QCOMPARE(dialog->EditField_Name->geometry(), QRect(20, 46, 260, 22));
    QCOMPARE(dialog->EditField_Name->text(), QString());
    QCOMPARE(dialog->PushButton_OK->geometry(), QRect(20, 80, 80, 20));
    QCOMPARE(dialog->PushButton_OK->text(), QStringLiteral("OK"));
    QCOMPARE(dialog->PushButton_Cancel->geometry(), QRect(200, 80, 80, 20));
    QCOMPARE(dialog->PushButton_Cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog->StaticText_name->geometry(), QRect(20, 14, 260, 20));
    QCOMPARE(dialog->StaticText_name->text(), QStringLiteral("Enter new profile name"));

    // The field is the first child and the label the fourth, and Tab order runs field, OK, Cancel.
    QCOMPARE(dialog->children().indexOf(dialog->EditField_Name), 0);
    QCOMPARE(dialog->children().indexOf(dialog->StaticText_name), 3);
    QCOMPARE(dialog->EditField_Name->nextInFocusChain(), dialog->PushButton_OK);
    QCOMPARE(dialog->PushButton_OK->nextInFocusChain(), dialog->PushButton_Cancel);

    QCOMPARE(dialog->allowedText,
             QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.\x08\x1d\x1e\x1f\x1c\x7f"));
}

// allowedText holds only capitals, yet the lower-case row passes while the long s and Kelvin sign
// rows, which case folding maps to s and k, are swallowed, so the match must not accept characters
// through folding.
void CreateProfileKeys::keyFilter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("swallowed");

    QTest::newRow("upper-case letter") << "Q" << false;
    QTest::newRow("lower-case letter") << "q" << false;
    QTest::newRow("digit") << "0" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("hyphen") << "-" << false;
    QTest::newRow("underscore") << "_" << false;
    QTest::newRow("full stop") << "." << false;
    QTest::newRow("backspace") << QString(QChar(8)) << false;
    QTest::newRow("left") << QString(QChar(28)) << false;
    QTest::newRow("right") << QString(QChar(29)) << false;
    QTest::newRow("up") << QString(QChar(30)) << false;
    QTest::newRow("down") << QString(QChar(31)) << false;
    QTest::newRow("forward delete") << QString(QChar(127)) << false;
    QTest::newRow("slash") << "/" << true;
    QTest::newRow("apostrophe") << "'" << true;
    QTest::newRow("exclamation mark") << "!" << true;
    QTest::newRow("semicolon") << ";" << true;
    QTest::newRow("return") << "\r" << true;
    QTest::newRow("tab") << "\t" << true;
    QTest::newRow("escape") << QString(QChar(27)) << true;
    QTest::newRow("accented letter") << QStringLiteral("\u00e9") << true;
    QTest::newRow("long s, folds onto s") << QStringLiteral("\u017f") << true;
    QTest::newRow("kelvin sign, folds onto k") << QStringLiteral("\u212a") << true;
    QTest::newRow("a key that types nothing") << QString() << true;
}

void CreateProfileKeys::keyFilter()
{
    QFETCH(QString, key);
    QFETCH(bool, swallowed);
    // KeyDown takes the key's text and returns true when it swallows it; a key with empty text is
    // swallowed too.
    QCOMPARE(dialog->EditField_Name_KeyDown(key), swallowed);
}

void CreateProfileKeys::typedTextKeepsAllowedKeysInTheirCase()
{
    // Each character is its own key event: slash, apostrophe and exclamation mark are dropped and
    // the rest keep their case, so "Street/'! rc_2.0-b" becomes "Street rc_2.0-b".
    QTest::keyClicks(dialog->EditField_Name, QStringLiteral("Street/'! rc_2.0-b"));
    QCOMPARE(dialog->EditField_Name->text(), QStringLiteral("Street rc_2.0-b"));
}

void CreateProfileKeys::editingKeysWork()
{
    QLineEdit *field = dialog->EditField_Name;
    // Trace: "abcd", two Lefts put the cursor after b, Backspace gives "acd", Delete removes c
    // giving "ad", Right moves to the end, x gives "adx", then Shift+Left selects x and typing y
    // replaces it.
    QTest::keyClicks(field, QStringLiteral("abcd"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("acd"));
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(field->text(), QStringLiteral("ad"));
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(field->text(), QStringLiteral("adx"));
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("y"));
    QCOMPARE(field->text(), QStringLiteral("ady"));
}

void CreateProfileKeys::homeAndEndAreSwallowed()
{
    QLineEdit *field = dialog->EditField_Name;
    // Home and End must not move the cursor: x is typed at the end, Left steps before it, End is
    // ignored, so y lands before x, giving "abcyx".
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("y"));
    QCOMPARE(field->text(), QStringLiteral("abcyx"));
}

void CreateProfileKeys::returnEnterTabAndEscapeDoNothing()
{
    QSignalSpy okPressed(dialog->PushButton_OK, &QPushButton::clicked);
    QSignalSpy cancelPressed(dialog->PushButton_Cancel, &QPushButton::clicked);
    QTest::keyClicks(dialog->EditField_Name, QStringLiteral("Street"));

    // None of these keys may press OK or Cancel, move focus off the field, change the text, close
    // the dialog or build the main window.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Escape})
        QTest::keyClick(dialog->EditField_Name, key);

    QCOMPARE(dialog->EditField_Name->text(), QStringLiteral("Street"));
    QVERIFY(dialog->EditField_Name->hasFocus());
    QCOMPARE(okPressed.count(), 0);
    QCOMPARE(cancelPressed.count(), 0);
    QVERIFY(dialog->isVisible());
    QVERIFY(!mainWindowBuilt());
}

void CreateProfileKeys::pasteIsNotFiltered()
{
    // The clipboard text holds apostrophe, slash and exclamation mark, all swallowed when typed.
    QApplication::clipboard()->setText(QStringLiteral("it's/mine!"));
    // Ctrl+V as the X11 keyboard delivers it, with its control character.
    QTest::sendKeyEvent(QTest::Click, dialog->EditField_Name, Qt::Key_V, QString(QChar(0x16)),
                        Qt::ControlModifier);
    QCOMPARE(dialog->EditField_Name->text(), QStringLiteral("it's/mine!"));
    // Shift+Insert pastes the same text again at the cursor, past the key filter as well.
    QTest::keyClick(dialog->EditField_Name, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(dialog->EditField_Name->text(), QStringLiteral("it's/mine!it's/mine!"));
}

void CreateProfileKeys::okIgnoresEmptyAndNone_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("lower case") << "none";
    QTest::newRow("capitals") << "NONE";
    QTest::newRow("mixed case") << "NoNe";
}

// OK with an empty name, or none in any case, does nothing: the dialog stays with its text, no
// message appears and no main window is built.
void CreateProfileKeys::okIgnoresEmptyAndNone()
{
    QFETCH(QString, name);
    dialog->EditField_Name->setText(name);
    QTest::mouseClick(dialog->PushButton_OK, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->EditField_Name->text(), name);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!mainWindowBuilt());
}

QTEST_MAIN(CreateProfileKeys)
#include "test_create_profile_keys.moc"
