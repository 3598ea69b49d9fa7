/*
 * Drives the create-profile dialog the way a user does: confirm puts a name in its field and
 * clicks OK, and each test then checks the rows profileRows() reports, the profile menu's
 * selection and buttons, what VarnSerialPort1 lists and the messages the scripted dialogs
 * collected. Dialogs come from openCreateProfileDialog, and storeProfiles lays down earlier rows
 * where a test needs them. Dialogs are held by QPointer, so one that deletes itself after OK or
 * Cancel reads as null, which QTRY_VERIFY polls for because the deletion can come after the click
 * returns.
 */
#include "createprofile.h"
#include "createprofiledialogs.h"
#include "mainwindow.h"
#include "profilerows.h"
#include "varnserialport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The create-profile dialog storing profiles through a real main window over
// a profile database in a temporary folder.
class CreateProfileDialog : public WindowTestCase
{
    Q_OBJECT

private slots:
    void createButtonOpensAnotherDialogEachTime();
    void okStoresTheNameAsTypedAndSelectsIt_data();
    void okStoresTheNameAsTypedAndSelectsIt();
    void storedNameIsRefusedAndTheDialogStays();
    void nameDifferingOnlyInCaseEndsWithTheNewRowSelected();
    void eachDialogAddsItsOwnName();
    void cancelClosesWithoutStoring();
    void okAfterTheMainWindowClosedBuildsANewOne();

private:
    static void confirm(createProfile *dialog, const QString &name);
};

// Sets the text directly, so no key event passes through the field's key filter, then clicks OK as
// a user would.
void CreateProfileDialog::confirm(createProfile *dialog, const QString &name)
{
    dialog->EditField_Name->setText(name);
    QTest::mouseClick(dialog->PushButton_OK, Qt::LeftButton);
}

// Two opens give two live dialogs at once, both shown, neither modal nor parented, so neither
// blocks the main window and neither goes with it.
void CreateProfileDialog::createButtonOpensAnotherDialogEachTime()
{
    QPointer<createProfile> first = openCreateProfileDialog();
    QVERIFY(first);
    QPointer<createProfile> second = openCreateProfileDialog();
    QVERIFY(second);
    QVERIFY(first != second);
    QVERIFY(first->isVisible());
    QVERIFY(second->isVisible());
    QVERIFY(!first->isModal());
    QVERIFY(!first->parent());
}

// "blanks only" shows blanks are stored as typed, not trimmed to empty; "nonesuch" shows that only
// the whole name none is ignored, not one containing it.
void CreateProfileDialog::okStoresTheNameAsTypedAndSelectsIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "street";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("none within a longer name") << "nonesuch";
}

void CreateProfileDialog::okStoresTheNameAsTypedAndSelectsIt()
{
    QFETCH(QString, name);
    mainWindow *window = mainWindow::instance();
    // Set before opening the dialog, so the later load can prove the stored values are those at
    // the moment OK was pressed.
    window->VarnSerialPort1->byte09 = 77;
    QPointer<createProfile> dialog = openCreateProfileDialog();
    QVERIFY(dialog);

    confirm(dialog, name);

    // The single new row lands at index 0 and is selected, which enables save, delete and export.
    QCOMPARE(profileRows(), QStringList{name});
    QCOMPARE(window->PopupMenu_Profile->currentIndex(), 0);
    QVERIFY(window->PushButton_SaveProfile->isEnabled());
    QVERIFY(window->PushButton_Delete->isEnabled());
    QVERIFY(window->PushButton_Export->isEnabled());
    QCOMPARE(window->VarnSerialPort1->listProfiles(), QStringList{name});
    QVERIFY(dialogs->messages.isEmpty());
    QTRY_VERIFY(!dialog);

    // What was stored are the registers as they stood at OK.
    window->VarnSerialPort1->byte09 = 1;
    // byte09 was just set to 1, so reading 77 back can only come from loading the stored profile.
    window->VarnSerialPort1->loadProfile(name);
    QCOMPARE(window->VarnSerialPort1->byte09, 77);
}

void CreateProfileDialog::storedNameIsRefusedAndTheDialogStays()
{
    storeProfiles({"Street"});
    QPointer<createProfile> dialog = openCreateProfileDialog();
    QVERIFY(dialog);

    confirm(dialog, QStringLiteral("Street"));

    // A duplicate gives two messages: the first is the error text followed by a reason, the second
    // the fixed retry text; nothing is stored or selected and the dialog stays with the name kept
    // for editing.
    QCOMPARE(dialogs->messages.size(), 2);
    QVERIFY(dialogs->messages.at(0).startsWith(QStringLiteral("Error creating profile, ")));
    QCOMPARE(dialogs->messages.at(1),
             QStringLiteral("Error creating profile, please try a different name"));
    QCOMPARE(profileRows(), QStringList{"Street"});
    QCOMPARE(mainWindow::instance()->PopupMenu_Profile->currentIndex(), -1);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->EditField_Name->text(), QStringLiteral("Street"));
}

void CreateProfileDialog::nameDifferingOnlyInCaseEndsWithTheNewRowSelected()
{
    storeProfiles({"Street"}); // register 9 at 10
    mainWindow *window = mainWindow::instance();
    // 20 differs from Street's 10, so ending at 20 shows the new row holds the registers at OK:
    // selecting row 0 loads Street's 10, then selecting row 1 loads STREET's 20.
    window->VarnSerialPort1->byte09 = 20;
    QSignalSpy selections(window->PopupMenu_Profile, &QComboBox::currentIndexChanged);
    QSignalSpy loads(window->VarnSerialPort1, &VarnSerialPort::valuesChanged);

    createProfile *dialog = openCreateProfileDialog();
    QVERIFY(dialog);
    confirm(dialog, QStringLiteral("STREET"));

    QCOMPARE(profileRows(), QStringList({"Street", "STREET"}));
    // The older row is selected and loaded first, then the new one.
    QCOMPARE(selections.count(), 2);
    QCOMPARE(selections.at(0).at(0).toInt(), 0);
    QCOMPARE(selections.at(1).at(0).toInt(), 1);
    QCOMPARE(loads.count(), 2);
    QCOMPARE(window->PopupMenu_Profile->currentIndex(), 1);
    QCOMPARE(window->VarnSerialPort1->byte09, 20);
}

void CreateProfileDialog::eachDialogAddsItsOwnName()
{
    QPointer<createProfile> first = openCreateProfileDialog();
    QVERIFY(first);
    QPointer<createProfile> second = openCreateProfileDialog();
    QVERIFY(second);

    // Confirming the later dialog first shows each stores its own field's text; rows follow the
    // order of OK, and the last stored ends selected.
    confirm(second, QStringLiteral("Track"));
    QTRY_VERIFY(!second);
    QVERIFY(first);
    confirm(first, QStringLiteral("Street"));
    QTRY_VERIFY(!first);

    QCOMPARE(profileRows(), QStringList({"Track", "Street"}));
    QCOMPARE(mainWindow::instance()->PopupMenu_Profile->currentText(), QStringLiteral("Street"));
}

void CreateProfileDialog::cancelClosesWithoutStoring()
{
    QPointer<createProfile> dialog = openCreateProfileDialog();
    QVERIFY(dialog);
    dialog->EditField_Name->setText(QStringLiteral("Street"));

    // Cancel discards the typed name: neither the rows nor the store gain it.
    QTest::mouseClick(dialog->PushButton_Cancel, Qt::LeftButton);

    QTRY_VERIFY(!dialog);
    QVERIFY(profileRows().isEmpty());
    QVERIFY(mainWindow::instance()->VarnSerialPort1->listProfiles().isEmpty());
}

void CreateProfileDialog::okAfterTheMainWindowClosedBuildsANewOne()
{
    storeProfiles({"Street"});
    QPointer<mainWindow> first = mainWindow::instance();
    QPointer<createProfile> dialog = openCreateProfileDialog();
    QVERIFY(dialog);
    // The first main window is destroyed here, as the null QPointer confirms, while the dialog
    // stays open.
    WindowFixture::closeWindow();
    QVERIFY(!first);

    // OK now leads mainWindow::instance() to build a new, visible window whose rows hold the
    // earlier Street and the new Track, with Track at index 1 selected.
    confirm(dialog, QStringLiteral("Track"));

    mainWindow *second = mainWindow::instance();
    QVERIFY(second->isVisible());
    QCOMPARE(profileRows(), QStringList({"Street", "Track"}));
    QCOMPARE(second->PopupMenu_Profile->currentIndex(), 1);
    QCOMPARE(second->VarnSerialPort1->listProfiles(), QStringList({"Street", "Track"}));
    QTRY_VERIFY(!dialog);
}

QTEST_MAIN(CreateProfileDialog)
#include "test_create_profile.moc"
