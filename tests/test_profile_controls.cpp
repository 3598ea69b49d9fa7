/*
 * Drives the profile controls of a real main window and checks both the widgets and the
 * VarnSerialPort they act on. It covers which rows the profile pop-up lists, when Save, Delete and
 * Export are enabled, which values get loaded, and which questions and messages the scripted
 * dialogs record. Profiles are stored through storeProfiles before the controls are touched. The
 * dialogs object is filled ahead of time with the files and answers each dialog should return.
 */
#include "filecontents.h"
#include "mainwindow.h"
#include "profilerows.h"
#include "varnserialport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

// The profile pop-up and the Save, Delete, Import and Export buttons of a
// real main window over a profile database in a temporary folder.
class ProfileControls : public WindowTestCase
{
    Q_OBJECT

private slots:
    void emptyDatabaseListsNothing();
    void startUpListsTheStoredNamesWithoutLoadingOne();
    void choosingARowLoadsItsProfile();
    void deleteRemovesTheSelectedRowAndLoadsNoOther_data();
    void deleteRemovesTheSelectedRowAndLoadsNoOther();
    void saveStoresTheLiveValues();
    void importUnderANewNameSelectsAndLoadsIt();
    void importThatOverwroteKeepsTheSelection();
    void cancelledImportShowsItFailed();
    void exportWritesTheStoredValuesNotTheEdits();
    void loadingAnotherCarTypeKeepsTheCarTypeControls();

private:
    void verifyProfileButtons(bool enabled);
};

// Save, Delete and Export act on the selected profile, so they are enabled or disabled together;
// Create and Import need no selection and are left out.
void ProfileControls::verifyProfileButtons(bool enabled)
{
    QCOMPARE(window()->PushButton_SaveProfile->isEnabled(), enabled);
    QCOMPARE(window()->PushButton_Delete->isEnabled(), enabled);
    QCOMPARE(window()->PushButton_Export->isEnabled(), enabled);
}

void ProfileControls::emptyDatabaseListsNothing()
{
    QCOMPARE(window()->PopupMenu_Profile->count(), 0);
    verifyProfileButtons(false);
    QVERIFY(window()->PushButton_Create->isEnabled());
    QVERIFY(window()->PushButton_Import->isEnabled());

    // With nothing selected the buttons that act on a profile do nothing.
    window()->PushButton_SaveProfile_Action();
    window()->PushButton_Delete_Action();
    window()->PushButton_Export_Action();
    // The handlers are called directly because clicking a disabled button does nothing; this shows
    // the handlers themselves open no message and no file dialog.
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(dialogs->fileDialogs.isEmpty());
}

void ProfileControls::startUpListsTheStoredNamesWithoutLoadingOne()
{
    storeProfiles({"Rain", "Street", "Track"});
    QCOMPARE(profileRows(), QStringList({"Rain", "Street", "Track"}));
    // Index -1 means no row is selected, and the registers still hold the first car type's
    // defaults, so nothing was loaded.
    QCOMPARE(window()->PopupMenu_Profile->currentIndex(), -1);
    verifyProfileButtons(false);
    QCOMPARE(window()->VarnSerialPort1->registers(), carTypes().front().defaults);
}

void ProfileControls::choosingARowLoadsItsProfile()
{
    storeProfiles({"Street", "Track"});
    QTest::mouseClick(window()->PushButton_Advanced, Qt::LeftButton);

    // Row 1 is Track; 20 is its stored byte 9, the same value the export test reads back from the
    // file.
    window()->PopupMenu_Profile->setCurrentIndex(1);

    verifyProfileButtons(true);
    QCOMPARE(window()->VarnSerialPort1->byte09, 20);
    QCOMPARE(window()->EditField_Byte9->text(), QStringLiteral("20"));
}

void ProfileControls::deleteRemovesTheSelectedRowAndLoadsNoOther_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("left");

    // Each row deletes one selected profile; the remaining names must keep their order.
    QTest::newRow("middle row") << QStringList{"Rain", "Street", "Track"} << 1
                                << QStringList{"Rain", "Track"};
    QTest::newRow("first row") << QStringList{"Street", "Track"} << 0 << QStringList{"Track"};
    QTest::newRow("only row") << QStringList{"Street"} << 0 << QStringList{};
}

void ProfileControls::deleteRemovesTheSelectedRowAndLoadsNoOther()
{
    QFETCH(QStringList, stored);
    QFETCH(int, selected);
    QFETCH(QStringList, left);
    storeProfiles(stored);
    window()->PopupMenu_Profile->setCurrentIndex(selected);
    const RegisterBlock loaded = window()->VarnSerialPort1->registers();
    // Counting valuesChanged shows whether deleting loaded another profile, which it must not.
    QSignalSpy redraws(window()->VarnSerialPort1, &VarnSerialPort::valuesChanged);

    QTest::mouseClick(window()->PushButton_Delete, Qt::LeftButton);

    QCOMPARE(profileRows(), left);
    // After the delete nothing is selected and the buttons are off. The live registers keep the
    // deleted profile's values, the pop-up matches the database, and no confirmation question is
    // asked.
    QCOMPARE(window()->PopupMenu_Profile->currentIndex(), -1);
    verifyProfileButtons(false);
    QCOMPARE(redraws.count(), 0);
    QCOMPARE(window()->VarnSerialPort1->registers(), loaded);
    QCOMPARE(window()->VarnSerialPort1->listProfiles(), left);
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(dialogs->messages.isEmpty());
}

void ProfileControls::saveStoresTheLiveValues()
{
    storeProfiles({"Street", "Track"});
    window()->PopupMenu_Profile->setCurrentIndex(0);
    // The value is changed on the port object itself, not through an edit field, so Save must take
    // the port's live registers.
    window()->VarnSerialPort1->byte09 = 77;

    QTest::mouseClick(window()->PushButton_SaveProfile, Qt::LeftButton);
    // Switching to Track and back reloads Street from the database, so 77 can only come from the
    // saved row; the unchanged row list shows that saving replaced Street rather than adding it.
    window()->PopupMenu_Profile->setCurrentIndex(1);
    window()->PopupMenu_Profile->setCurrentIndex(0);

    QCOMPARE(window()->VarnSerialPort1->byte09, 77);
    QCOMPARE(profileRows(), QStringList({"Street", "Track"}));
    QVERIFY(dialogs->messages.isEmpty());
}

void ProfileControls::importUnderANewNameSelectsAndLoadsIt()
{
    storeProfiles({"Street"});
    QTest::mouseClick(window()->PushButton_Advanced, Qt::LeftButton);
    // The scripted file dialog returns this path when Import opens it.
    dialogs->files << writeFile(fixture->folder.filePath("rally.xml"),
                                "<varnprofile><name>Rally</name><byte09>42</byte09></varnprofile>");

    QTest::mouseClick(window()->PushButton_Import, Qt::LeftButton);

    // The new name is appended after the existing row and selected, and its byte 9 of 42 reaches
    // both the port and the field.
    QCOMPARE(profileRows(), QStringList({"Street", "Rally"}));
    QCOMPARE(window()->PopupMenu_Profile->currentIndex(), 1);
    verifyProfileButtons(true);
    QCOMPARE(window()->VarnSerialPort1->byte09, 42);
    QCOMPARE(window()->EditField_Byte9->text(), QStringLiteral("42"));
    QVERIFY(dialogs->messages.isEmpty());
}

void ProfileControls::importThatOverwroteKeepsTheSelection()
{
    storeProfiles({"Street", "Track"});
    window()->PopupMenu_Profile->setCurrentIndex(0);
    dialogs->files << writeFile(fixture->folder.filePath("track.xml"),
                                "<varnprofile><name>Track</name><byte09>42</byte09></varnprofile>");
    // This answer accepts the single question, which is asked because Track already exists.
    dialogs->answers << true;

    QTest::mouseClick(window()->PushButton_Import, Qt::LeftButton);

    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(profileRows(), QStringList({"Street", "Track"}));
    // Street stays selected although the import replaced Track, yet the imported byte 9 of 42 is
    // loaded into the live registers.
    QCOMPARE(window()->PopupMenu_Profile->currentText(), QStringLiteral("Street"));
    verifyProfileButtons(true);
    QCOMPARE(window()->VarnSerialPort1->byte09, 42);
    QVERIFY(dialogs->messages.isEmpty());
}

void ProfileControls::cancelledImportShowsItFailed()
{
    storeProfiles({"Street"});
    const RegisterBlock before = window()->VarnSerialPort1->registers();

    // No path is queued, so the file dialog returns none; Import reports a failure while the list,
    // selection and registers stay as they were.
    QTest::mouseClick(window()->PushButton_Import, Qt::LeftButton);

    QCOMPARE(dialogs->messages, QStringList{"Error importing profile"});
    QCOMPARE(profileRows(), QStringList{"Street"});
    QCOMPARE(window()->PopupMenu_Profile->currentIndex(), -1);
    QCOMPARE(window()->VarnSerialPort1->registers(), before);
}

void ProfileControls::exportWritesTheStoredValuesNotTheEdits()
{
    storeProfiles({"Street", "Track"});
    window()->PopupMenu_Profile->setCurrentIndex(1);
    // 99 is only a live edit, and the stored Track row keeps 20.
    window()->VarnSerialPort1->byte09 = 99;
    const QString path = fixture->folder.filePath("out.xml");
    dialogs->files << path;

    QTest::mouseClick(window()->PushButton_Export, Qt::LeftButton);

    QCOMPARE(dialogs->fileDialogs.size(), 1);
    // The suggested file name is varn_ followed by the profile name and .xml.
    QCOMPARE(dialogs->fileDialogs.front().suggestedName, QStringLiteral("varn_Track.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    // Parsing the file as XML checks that it is well-formed before its name and byte09 children
    // are read.
    QVERIFY(document.setContent(&file));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.firstChildElement("name").text(), QStringLiteral("Track"));
    QCOMPARE(root.firstChildElement("byte09").text(), QStringLiteral("20"));
}

void ProfileControls::loadingAnotherCarTypeKeepsTheCarTypeControls()
{
    {
        // A separate port object stores a profile of car type QVM and goes out of scope at the end
        // of the block, before the window's controls are read.
        VarnSerialPort car;
        car.setCarType(QStringLiteral("QVM"));
        QVERIFY(car.createProfile(QStringLiteral("Quad")));
    }
    mainWindow *w = window();
    const QString carTypeShown = w->PopupMenu_CarType->currentText();
    const QList<QWidget *> typeControls{w->PopupMenu_BackTiming, w->Slider_STGain,
                                        w->EditField_STGain, w->Slider_THGain,
                                        w->EditField_THGain};
    // The enabled state of each car-type control is recorded so it can be compared after the load.
    QList<bool> enabled;
    for (QWidget *control : typeControls)
        enabled << control->isEnabled();

    w->PopupMenu_Profile->setCurrentIndex(0);

    // Loading takes QVM into the port's car type, while the pop-up text and every recorded enabled
    // state stay unchanged.
    QCOMPARE(w->VarnSerialPort1->carType, QStringLiteral("QVM"));
    QCOMPARE(w->PopupMenu_CarType->currentText(), carTypeShown);
    for (int i = 0; i < typeControls.size(); ++i)
        QCOMPARE(typeControls.at(i)->isEnabled(), enabled.at(i));
}

QTEST_MAIN(ProfileControls)
#include "test_profile_controls.moc"
