/*
 * Describes the main window's own controls as ObjectRecord entries and hands them, with the
 * general-setting and register-field records, to buildObjects, which creates them. Each record
 * ties a member pointer and two numbers to a position or rectangle, a caption, an optional help
 * tag and, for buttons and pop-ups, the handler to call. Styling callbacks such as headingStyle
 * and wrappedStyle are passed along with the warning labels' records.
 */
#include "mainwindow.h"

#include "generalsettings.h"
#include "objectrecord.h"
#include "registerfields.h"

#include <QFont>
#include <QLabel>

#include <vector>

namespace {

// Help tags. Sentences are separated by two spaces.
const QString readTag = QStringLiteral(
    "Click Read to read the configuration of the currently connected car.");
// Like Read, Write acts on the car through the port chosen in the COM Port pop-up.
const QString writeTag = QStringLiteral(
    "Click Write to write the settings selected above to the currently connected car.");
// Matches PushButton_Default_Action, which only resets the values held by the car link.
const QString defaultTag = QStringLiteral(
    "Clicking Default will set the settings above to the defaults for the selected Car Type.  "
    "No data will be written to the car until the Write button has been clicked.");
// Shared by the COM Port label and its pop-up.
const QString serialPortTag = QStringLiteral(
    "Select which COM Port to use using the drop down menu.  If you can not find a valid COM "
    "Port you may need to install a driver for your Varn adapter.");
// The Profiles label and the profile pop-up each carry their own copy of this text.
const QString profilesLabelTag = QStringLiteral(
    "Profiles provide a way for you to create common settings that you can write easily to "
    "multiple cars or create a backup of particular configurations that you like.  After "
    "creating a profile you can use the drop down menu to select it or o ther profiles.");
const QString profilesTag = QStringLiteral(
    "Profiles provide a way for you to create common settings that you can write easily to "
    "multiple cars or create a backup of particular configurations that you like.  After "
    "creating a profile you can use the drop down menu to select it or other profiles.");
const QString saveTag = QStringLiteral(
    "Click Save to save the current car settings to the selected profile.");
const QString deleteTag = QStringLiteral(
    "Click Delete to delete the currently selected profile.  This action can not be undone.");
const QString createTag = QStringLiteral(
    "Click Create to create a new profile.  You will be prompted to enter a new name for the "
    "profile.  The name must be unique.");
const QString importTag = QStringLiteral(
    "Click Import to import car settings from a file.  You will be prompted to select an "
    "appropriate file to import.");
const QString exportTag = QStringLiteral(
    "Click Export to save the current profile to a file on your computer.  This file can be "
    "shared with other people to allow them to configure their car using the same settings.  "
    "Make sure you have saved your changes before exporting them.");
const QString warningMessage = QStringLiteral(
    "Each register can have a value between 0 and 255.  Modifying values on this screen can "
    "have unpredictable results, do so at your own risk.  ");

// Starts from the label's current font, so only size, weight and underline change.
void headingStyle(QLabel &label)
{
    QFont font = label.font();
    // Size 22 in the unit the layout was drawn in: it fills its 36-pixel box.
    font.setPixelSize(22);
    font.setBold(true);
    font.setUnderline(true);
    label.setFont(font);
}

// Top alignment keeps the message at the top of its tall box instead of the vertical centre a
// QLabel uses by default.
void wrappedStyle(QLabel &label)
{
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The objects that are neither a general setting nor a register's field; the
// settings' objects take the numbers 16 to 42, the registers' 43 to 78.
std::vector<ObjectRecord> windowObjects()
{
    // Read, Write, Save, Delete and Export start disabled: Read and Write are enabled once a port
    // opens, and the other three once a profile is chosen. Advanced has no help tag, and the car
    // link VarnSerialPort1 takes only its numbers, having no place on screen.
    return {
        disabled(button({OBJECT(PushButton_Read), 1, 4}, {413, 388}, "Read", readTag,
                        &mainWindow::PushButton_Read_Action)),
        disabled(button({OBJECT(PushButton_Write), 2, 5}, {512, 388}, "Write", writeTag,
                        &mainWindow::PushButton_Write_Action)),
        carLink(OBJECT(VarnSerialPort1), 3),
        button({OBJECT(PushButton_Default), 4, 44}, {612, 388}, "Default", defaultTag,
               &mainWindow::PushButton_Default_Action),
        label({OBJECT(StaticText_SerialPort), 5, 46}, Page::Window, {20, 60, 100, 20}, "COM Port",
              serialPortTag),
        popup({OBJECT(PopupMenu_SerialPort), 6, 47}, Page::Window, {20, 92, 128, 20},
              serialPortTag, {}, &mainWindow::PopupMenu_SerialPort_Change),
        label({OBJECT(StaticText_Version), 7, 48}, Page::Window, {20, 388, 100, 20}, "Version "),
        label({OBJECT(StaticText_Profiles), 8, 51}, Page::Window, {20, 122, 100, 20}, "Profiles",
              profilesLabelTag),
        popup({OBJECT(PopupMenu_Profile), 9, 54}, Page::Window, {20, 154, 128, 20}, profilesTag,
              {}, &mainWindow::PopupMenu_Profile_Change),
        disabled(button({OBJECT(PushButton_SaveProfile), 10, 55}, {20, 250}, "Save", saveTag,
                        &mainWindow::PushButton_SaveProfile_Action)),
        disabled(button({OBJECT(PushButton_Delete), 11, 56}, {20, 282}, "Delete", deleteTag,
                        &mainWindow::PushButton_Delete_Action)),
        button({OBJECT(PushButton_Create), 12, 57}, {20, 186}, "Create", createTag,
               &mainWindow::PushButton_Create_Action),
        button({OBJECT(PushButton_Import), 13, 58}, {20, 218}, "Import", importTag,
               &mainWindow::PushButton_Import_Action),
        disabled(button({OBJECT(PushButton_Export), 14, 59}, {20, 314}, "Export", exportTag,
                        &mainWindow::PushButton_Export_Action)),
        pagePanel({OBJECT(PagePanel1), 15, 60}, {160, 0, 560, 376}),
        warningLabel({OBJECT(StaticText_Warning), 79, 36}, Page::Advanced, {516, 60, 142, 36},
                     "WARNING:", headingStyle),
        warningLabel({OBJECT(StaticText_WarningMessage), 80, 37}, Page::Advanced,
                     {516, 96, 150, 155}, warningMessage, wrappedStyle),
        label({OBJECT(StaticText_CarSettings), 81, 27}, Page::General, {197, 60, 100, 20},
              "Car Settings"),
        button({OBJECT(PushButton_Advanced), 82, 61}, {313, 388}, "Advanced", {},
               &mainWindow::PushButton_Advanced_Action),
    };
}

} // namespace

// Concatenates the three record lists, window objects first, then general settings, then register
// fields, and builds them in one pass.
void mainWindow::CreateControls()
{
    std::vector<ObjectRecord> records = windowObjects();
    const std::vector<ObjectRecord> general = generalSettingObjects();
    const std::vector<ObjectRecord> advanced = registerFieldObjects();
    records.insert(records.end(), general.begin(), general.end());
    records.insert(records.end(), advanced.begin(), advanced.end());
    // The merged list is moved in, since it is not used again here.
    buildObjects(*this, std::move(records));
}
