#include "mainwindow.h"

#include "linesettings.h"
#include "varnserialport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

// The window's 82 objects as layout records, in creation order. Each object is
// created, named, given its record and only then bound to its handlers, so
// nothing a record sets runs a handler.

namespace {

enum class Page { Window, General, Advanced };

struct ObjectRecord
{
    ObjectRecord(const QString &name, Page page = Page::Window, QRect rect = {}, int tab = 0,
                 const QString &helpTag = {})
        : name(name), page(page), rect(rect), tab(tab), helpTag(helpTag)
    {
    }

    QString name;
    Page page;
    QRect rect; // content-area coordinates, pages included
    int tab; // focus order within the window or within its page
    QString helpTag;
    bool enabled = true;
    bool visible = true;
    // Makes the object under its parent, stores it in its member and applies
    // what belongs to its kind.
    std::function<QObject *(mainWindow &, QWidget *parent)> create;
    std::function<void(mainWindow &)> bind;
};

using Handler = void (mainWindow::*)();

constexpr QSize buttonSize(88, 20);
constexpr int labelHeight = 20;
constexpr int popupHeight = 20;
constexpr QSize sliderSize(100, 16);
constexpr QSize numberFieldSize(32, 22);
constexpr int generalPopupWidth = 144;
constexpr int registerLabelWidth = 106;

const QColor labelGrey(0xB8, 0xB8, 0xB8);
const QColor warningRed(0xFF, 0x00, 0x00);

#define OBJECT(member) &mainWindow::member, QStringLiteral(#member)

ObjectRecord disabled(ObjectRecord record)
{
    record.enabled = false;
    return record;
}

ObjectRecord invisible(ObjectRecord record)
{
    record.visible = false;
    return record;
}

ObjectRecord button(QPushButton *mainWindow::*member, const QString &name, QPoint place, int tab,
                    const QString &caption, const QString &helpTag, Handler action)
{
    ObjectRecord record(name, Page::Window, QRect(place, buttonSize), tab, helpTag);
    record.create = [member, caption](mainWindow &window, QWidget *parent) {
        auto *button = new QPushButton(caption, parent);
        window.*member = button;
        return button;
    };
    record.bind = [member, action](mainWindow &window) {
        QObject::connect(window.*member, &QPushButton::clicked, &window, action);
    };
    return record;
}

QLabel *newLabel(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    QColor dimmed = colour;
    dimmed.setAlpha(0x70);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    label->setPalette(palette);
    return label;
}

ObjectRecord label(QLabel *mainWindow::*member, const QString &name, Page page, QRect rect,
                   int tab, const QString &text, const QString &helpTag = {})
{
    ObjectRecord record(name, page, rect, tab, helpTag);
    record.create = [member, text](mainWindow &window, QWidget *parent) {
        QLabel *label = newLabel(text, labelGrey, parent);
        window.*member = label;
        return label;
    };
    return record;
}

// The red warning of the advanced page, in the given style.
ObjectRecord warningLabel(QLabel *mainWindow::*member, const QString &name, QRect rect, int tab,
                          const QString &text, void (*style)(QLabel &))
{
    ObjectRecord record(name, Page::Advanced, rect, tab);
    record.create = [member, text, style](mainWindow &window, QWidget *parent) {
        QLabel *label = newLabel(text, warningRed, parent);
        style(*label);
        window.*member = label;
        return label;
    };
    return record;
}

void headingStyle(QLabel &label)
{
    QFont font = label.font();
    // Size 22 in the unit the layout was drawn in: it fills its 36-pixel box.
    font.setPixelSize(22);
    font.setBold(true);
    font.setUnderline(true);
    label.setFont(font);
}

void wrappedStyle(QLabel &label)
{
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

ObjectRecord popupWithRows(QComboBox *mainWindow::*member, const QString &name, Page page,
                           QRect rect, int tab, const QString &helpTag, const QStringList &rows)
{
    ObjectRecord record(name, page, rect, tab, helpTag);
    record.create = [member, rows](mainWindow &window, QWidget *parent) {
        auto *popup = new QComboBox(parent);
        // Adding rows selects the first one.
        popup->addItems(rows);
        window.*member = popup;
        return popup;
    };
    return record;
}

// A pop-up menu with a handler of its own.
ObjectRecord popup(QComboBox *mainWindow::*member, const QString &name, Page page, QRect rect,
                   int tab, const QString &helpTag, const QStringList &rows, Handler change)
{
    ObjectRecord record = popupWithRows(member, name, page, rect, tab, helpTag, rows);
    record.bind = [member, change](mainWindow &window) {
        QObject::connect(window.*member, &QComboBox::currentIndexChanged, &window, change);
    };
    return record;
}

// One of the general page's settings menus, which share one rule.
ObjectRecord settingsPopup(QComboBox *mainWindow::*member, const QString &name, QPoint place,
                           int tab, const QString &helpTag, const QStringList &rows)
{
    ObjectRecord record = popupWithRows(member, name, Page::General,
                                        QRect(place, QSize(generalPopupWidth, popupHeight)),
                                        tab, helpTag, rows);
    record.bind = [member](mainWindow &window) {
        QObject::connect(window.*member, &QComboBox::currentIndexChanged, &window,
                         [&window, member] { window.settingsPopupChanged(member); });
    };
    return record;
}

ObjectRecord slider(QSlider *mainWindow::*member, const QString &name, QPoint place, int tab,
                    const QString &helpTag, int minimum, int maximum)
{
    ObjectRecord record(name, Page::General, QRect(place, sliderSize), tab, helpTag);
    record.create = [member, minimum, maximum](mainWindow &window, QWidget *parent) {
        auto *slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(minimum, maximum);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        // The value is reported when the user lets go of the thumb.
        slider->setTracking(false);
        window.*member = slider;
        return slider;
    };
    record.bind = [member](mainWindow &window) {
        QObject::connect(window.*member, &QSlider::valueChanged, &window,
                         [&window, member] { window.sliderValueChanged(member); });
    };
    return record;
}

// A register value: up to three digits. The handlers check the range.
QLineEdit *newNumberField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,3}"));
    field->setValidator(new QRegularExpressionValidator(digits, field));
    return field;
}

ObjectRecord numberField(QLineEdit *mainWindow::*member, const QString &name, Page page,
                         QPoint place, int tab, const QString &helpTag = {})
{
    ObjectRecord record(name, page, QRect(place, numberFieldSize), tab, helpTag);
    record.create = [member](mainWindow &window, QWidget *parent) {
        QLineEdit *field = newNumberField(parent);
        window.*member = field;
        return field;
    };
    return record;
}

// The number field beside a general-page slider.
ObjectRecord sliderField(QLineEdit *mainWindow::*member, const QString &name, QPoint place,
                         int tab, const QString &helpTag)
{
    ObjectRecord record = numberField(member, name, Page::General, place, tab, helpTag);
    record.bind = [member](mainWindow &window) {
        QObject::connect(window.*member, &QLineEdit::textChanged, &window,
                         [&window, member] { window.numberFieldTextChanged(member); });
    };
    return record;
}

// An advanced-page field that edits register registerNumber.
ObjectRecord rawField(QLineEdit *mainWindow::*member, const QString &name, QPoint place, int tab,
                      int registerNumber)
{
    ObjectRecord record = numberField(member, name, Page::Advanced, place, tab);
    record.bind = [member, registerNumber](mainWindow &window) {
        QObject::connect(window.*member, &QLineEdit::textChanged, &window,
                         [&window, registerNumber] { window.rawFieldTextChanged(registerNumber); });
    };
    return record;
}

ObjectRecord registerLabel(QLabel *mainWindow::*member, const QString &name, QPoint place,
                           int tab, const QString &text)
{
    return label(member, name, Page::Advanced,
                 QRect(place, QSize(registerLabelWidth, labelHeight)), tab, text);
}

ObjectRecord generalLabel(QLabel *mainWindow::*member, const QString &name, QPoint place,
                          int width, int tab, const QString &text, const QString &helpTag)
{
    return label(member, name, Page::General, QRect(place, QSize(width, labelHeight)), tab, text,
                 helpTag);
}

ObjectRecord pagePanel(QStackedWidget *mainWindow::*member, const QString &name, QRect rect,
                       int tab)
{
    ObjectRecord record(name, Page::Window, rect, tab);
    record.create = [member](mainWindow &window, QWidget *parent) {
        auto *panel = new QStackedWidget(parent);
        panel->addWidget(new QWidget); // the general page
        panel->addWidget(new QWidget); // the advanced page
        panel->setCurrentIndex(0);
        window.*member = panel;
        return panel;
    };
    return record;
}

ObjectRecord carLink(VarnSerialPort *mainWindow::*member, const QString &name)
{
    ObjectRecord record(name);
    record.create = [member](mainWindow &window, QWidget *) {
        auto *car = new VarnSerialPort(&window);
        window.*member = car;
        applyCarLineSettings(*car);
        car->carType = QStringLiteral("ZT-40");
        return car;
    };
    record.bind = [member](mainWindow &window) {
        VarnSerialPort *car = window.*member;
        QObject::connect(car, &VarnSerialPort::valuesChanged, &window,
                         &mainWindow::VarnSerialPort1_valuesChanged);
        QObject::connect(car, &VarnSerialPort::profileImported, &window,
                         &mainWindow::VarnSerialPort1_profileImported);
    };
    return record;
}

// Help tags. Sentences are separated by two spaces.
const QString readTag = QStringLiteral(
    "Click Read to read the configuration of the currently connected car.");
const QString writeTag = QStringLiteral(
    "Click Write to write the settings selected above to the currently connected car.");
const QString defaultTag = QStringLiteral(
    "Clicking Default will set the settings above to the defaults for the selected Car Type.  "
    "No data will be written to the car until the Write button has been clicked.");
const QString serialPortTag = QStringLiteral(
    "Select which COM Port to use using the drop down menu.  If you can not find a valid COM "
    "Port you may need to install a driver for your Varn adapter.");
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
const QString carTypeTag = QStringLiteral(
    "Setting a car type will enable and disable the appropriate options on this screen.");
const QString gainTag = QStringLiteral(
    "GAIN controls the amount of force the servo motor will use to stay in position.");
const QString speedTag = QStringLiteral(
    "SPEED controls the speed that the servo will respond to input from the transmitter.");
const QString punchTag = QStringLiteral(
    "PUNCH controls the servo's response.  Setting this high can cause a twitchy response to "
    "steering.");
const QString deadBandTag = QStringLiteral(
    "DEAD BAND adjusts how close to the correct position the servo must be.");
const QString dumpTag = QStringLiteral(
    "DUMP sets the behavior of the servo when it needs to stop.  When set to Smooth the servo "
    "begins stopping before getting to the set point.  When set to Over the servo will go past "
    "the set point before stopping and then return back to the set point.");
const QString driveFrequencyTag = QStringLiteral(
    "DRIVE FREQUENCY sets the frequency of the signal sent to the motor.  A lower frequency can "
    "provide higher torque but result in lower battery life.");
const QString neutralTag = QStringLiteral(
    "NEUTRAL sets the width of the neutral area for the throttle trigger on the transmitter.");
const QString virtualInertiaTag = QStringLiteral(
    "VIRTUAL INERTIA sets how far the car will roll after the throttle is released.");
const QString backTimingTag = QStringLiteral(
    "BACK TIMING sets the delay needed at neutral before you can use reverse.");
const QString steeringGainTag = QStringLiteral(
    "STEERING GAIN adjusts how the Gryo will impact steering.");
const QString throttleGainTag = QStringLiteral(
    "THROTTLE GAIN adjusts how the Gryo will impact throttle.");

const QString warningMessage = QStringLiteral(
    "Each register can have a value between 0 and 255.  Modifying values on this screen can "
    "have unpredictable results, do so at your own risk.  ");

const std::vector<ObjectRecord> &objectRecords()
{
    static const std::vector<ObjectRecord> records{
        disabled(button(OBJECT(PushButton_Read), {413, 388}, 4, "Read", readTag,
                        &mainWindow::PushButton_Read_Action)),
        disabled(button(OBJECT(PushButton_Write), {512, 388}, 5, "Write", writeTag,
                        &mainWindow::PushButton_Write_Action)),
        carLink(OBJECT(VarnSerialPort1)),
        button(OBJECT(PushButton_Default), {612, 388}, 44, "Default", defaultTag,
               &mainWindow::PushButton_Default_Action),
        label(OBJECT(StaticText_SerialPort), Page::Window, {20, 60, 100, 20}, 46, "COM Port",
              serialPortTag),
        popup(OBJECT(PopupMenu_SerialPort), Page::Window, {20, 92, 128, 20}, 47, serialPortTag,
              {}, &mainWindow::PopupMenu_SerialPort_Change),
        label(OBJECT(StaticText_Version), Page::Window, {20, 388, 100, 20}, 48, "Version "),
        label(OBJECT(StaticText_Profiles), Page::Window, {20, 122, 100, 20}, 51, "Profiles",
              profilesLabelTag),
        popup(OBJECT(PopupMenu_Profile), Page::Window, {20, 154, 128, 20}, 54, profilesTag, {},
              &mainWindow::PopupMenu_Profile_Change),
        disabled(button(OBJECT(PushButton_SaveProfile), {20, 250}, 55, "Save", saveTag,
                        &mainWindow::PushButton_SaveProfile_Action)),
        disabled(button(OBJECT(PushButton_Delete), {20, 282}, 56, "Delete", deleteTag,
                        &mainWindow::PushButton_Delete_Action)),
        button(OBJECT(PushButton_Create), {20, 186}, 57, "Create", createTag,
               &mainWindow::PushButton_Create_Action),
        button(OBJECT(PushButton_Import), {20, 218}, 58, "Import", importTag,
               &mainWindow::PushButton_Import_Action),
        disabled(button(OBJECT(PushButton_Export), {20, 314}, 59, "Export", exportTag,
                        &mainWindow::PushButton_Export_Action)),
        pagePanel(OBJECT(PagePanel1), {160, 0, 560, 376}, 60),

        // The general page: the right column, bottom up, then the left one.
        slider(OBJECT(Slider_THGain), {436, 252}, 0, throttleGainTag, 1, 255),
        sliderField(OBJECT(EditField_THGain), {548, 252}, 1, throttleGainTag),
        generalLabel(OBJECT(StaticText_THGain), {592, 252}, 128, 2, "Throttle Gain",
                     throttleGainTag),
        slider(OBJECT(Slider_STGain), {436, 220}, 3, steeringGainTag, 1, 255),
        sliderField(OBJECT(EditField_STGain), {548, 220}, 4, steeringGainTag),
        generalLabel(OBJECT(StaticText_STGain), {592, 220}, 128, 5, "Steering Gain",
                     steeringGainTag),
        settingsPopup(OBJECT(PopupMenu_BackTiming), {436, 188}, 6, backTimingTag,
                      {"1", "2", "3", "4", "5", "Custom"}),
        generalLabel(OBJECT(StaticText_BackTiming), {592, 188}, 128, 7, "Back Timing",
                     backTimingTag),
        settingsPopup(OBJECT(PopupMenu_VerticalInteria), {436, 156}, 8, virtualInertiaTag,
                      {"Strong", "2", "3", "4", "Off", "Custom"}),
        generalLabel(OBJECT(StaticText_VerticalIntertia), {592, 156}, 128, 9, "Virtual Inertia",
                     virtualInertiaTag),
        settingsPopup(OBJECT(PopupMenu_Nuetral), {436, 124}, 10, neutralTag,
                      {"Narrow", "Mid", "Wide", "Custom"}),
        generalLabel(OBJECT(StaticText_Nuetral), {592, 124}, 128, 11, "Neutral", neutralTag),
        settingsPopup(OBJECT(PopupMenu_DFreq), {436, 92}, 12, driveFrequencyTag,
                      {"High", "Medium", "Low", "Custom"}),
        generalLabel(OBJECT(StaticText_DFreq), {592, 92}, 106, 13, "Drive Frequency",
                     driveFrequencyTag),
        settingsPopup(OBJECT(PopupMenu_Dump), {197, 252}, 14, dumpTag,
                      {"Over", "Smooth", "Custom"}),
        generalLabel(OBJECT(StaticText_Dump), {353, 252}, 81, 15, "Dump", dumpTag),
        settingsPopup(OBJECT(PopupMenu_DBand), {197, 220}, 16, deadBandTag,
                      {"Narrow", "Mid", "Wide", "Custom"}),
        generalLabel(OBJECT(StaticText_DBand), {353, 220}, 81, 17, "Dead Band", deadBandTag),
        slider(OBJECT(Slider_Punch), {197, 188}, 18, punchTag, 1, 10),
        sliderField(OBJECT(EditField_Punch), {309, 188}, 19, punchTag),
        generalLabel(OBJECT(StaticText_Punch), {353, 188}, 81, 20, "Punch", punchTag),
        settingsPopup(OBJECT(PopupMenu_Speed), {197, 156}, 21, speedTag,
                      {"Slow", "2", "3", "4", "Fast", "Custom"}),
        generalLabel(OBJECT(StaticText_Speed), {353, 156}, 81, 22, "Speed", speedTag),
        settingsPopup(OBJECT(PopupMenu_Gain), {197, 124}, 23, gainTag,
                      {"Min", "Mid", "Strong", "Custom"}),
        generalLabel(OBJECT(StaticText_Gain), {353, 124}, 81, 24, "Gain", gainTag),
        generalLabel(OBJECT(StaticText_CarType), {353, 92}, 81, 25, "Car Type", carTypeTag),
        popup(OBJECT(PopupMenu_CarType), Page::General, {197, 92, 144, 20}, 26, carTypeTag,
              {"ZT-40", "bRiva", "QVM"}, &mainWindow::PopupMenu_CarType_Change),

        // The advanced page: one field and one label per register.
        disabled(numberField(OBJECT(EditField_Byte1), Page::Advanced, {195, 60}, 0)),
        rawField(OBJECT(EditField_Byte9), {195, 332}, 1, 9),
        rawField(OBJECT(EditField_Byte8), {195, 298}, 2, 8),
        rawField(OBJECT(EditField_Byte7), {195, 264}, 3, 7),
        rawField(OBJECT(EditField_Byte6), {195, 230}, 4, 6),
        rawField(OBJECT(EditField_Byte5), {195, 196}, 5, 5),
        rawField(OBJECT(EditField_Byte4), {195, 162}, 6, 4),
        rawField(OBJECT(EditField_Byte3), {195, 128}, 7, 3),
        disabled(numberField(OBJECT(EditField_Byte2), Page::Advanced, {195, 94}, 8)),
        registerLabel(OBJECT(StaticText_Byte1), {239, 60}, 9, "Header"),
        registerLabel(OBJECT(StaticText_Byte6), {239, 230}, 10, "Drive Band"),
        registerLabel(OBJECT(StaticText_Byte5), {239, 196}, 11, "Punch"),
        registerLabel(OBJECT(StaticText_Byte4), {239, 162}, 12, "Speed"),
        registerLabel(OBJECT(StaticText_Byte3), {239, 128}, 13, "Gain"),
        registerLabel(OBJECT(StaticText_Byte2), {239, 94}, 14, "Header"),
        registerLabel(OBJECT(StaticText_Byte7), {241, 264}, 15, "Dump"),
        registerLabel(OBJECT(StaticText_Byte8), {241, 298}, 16, "Drive Frequency"),
        registerLabel(OBJECT(StaticText_Byte9), {239, 332}, 17, "Unknown"),
        rawField(OBJECT(EditField_Byte12), {354, 128}, 18, 12),
        rawField(OBJECT(EditField_Byte11), {354, 94}, 19, 11),
        rawField(OBJECT(EditField_Byte10), {354, 60}, 20, 10),
        registerLabel(OBJECT(StaticText_Byte10), {400, 60}, 21, "Unknown"),
        registerLabel(OBJECT(StaticText_Byte11), {398, 94}, 22, "Neutral High"),
        registerLabel(OBJECT(StaticText_Byte12), {398, 128}, 23, "Neutral Low"),
        invisible(disabled(numberField(OBJECT(EditField_Byte18), Page::Advanced, {354, 332}, 24))),
        rawField(OBJECT(EditField_Byte17), {354, 298}, 25, 17),
        rawField(OBJECT(EditField_Byte16), {354, 264}, 26, 16),
        rawField(OBJECT(EditField_Byte15), {354, 230}, 27, 15),
        rawField(OBJECT(EditField_Byte14), {354, 196}, 28, 14),
        rawField(OBJECT(EditField_Byte13), {354, 162}, 29, 13),
        registerLabel(OBJECT(StaticText_Byte13), {398, 162}, 30, "Virtual Inertia"),
        registerLabel(OBJECT(StaticText_Byte14), {398, 196}, 31, "Unknown"),
        registerLabel(OBJECT(StaticText_Byte15), {398, 230}, 32, "Back Timing"),
        registerLabel(OBJECT(StaticText_Byte16), {398, 264}, 33, "Steering Gain"),
        registerLabel(OBJECT(StaticText_Byte17), {398, 298}, 34, "Throttle Gain"),
        invisible(registerLabel(OBJECT(StaticText_Byte18), {398, 332}, 35, "Checksum")),
        warningLabel(OBJECT(StaticText_Warning), {516, 60, 142, 36}, 36, "WARNING:",
                     headingStyle),
        warningLabel(OBJECT(StaticText_WarningMessage), {516, 96, 150, 155}, 37, warningMessage,
                     wrappedStyle),

        label(OBJECT(StaticText_CarSettings), Page::General, {197, 60, 100, 20}, 27,
              "Car Settings"),
        button(OBJECT(PushButton_Advanced), {313, 388}, 61, "Advanced", {},
               &mainWindow::PushButton_Advanced_Action),
    };
    return records;
}

#undef OBJECT

struct CreatedWidget
{
    const ObjectRecord *record;
    QWidget *widget;
};

// Tab runs through the window's controls by their tab positions, and through
// the shown page's controls at the panel's place; Qt passes over hidden,
// disabled and unfocusable widgets by itself.
void chainFocus(std::vector<CreatedWidget> widgets, int panelTab)
{
    const auto place = [panelTab](const CreatedWidget &created) {
        const ObjectRecord &record = *created.record;
        return record.page == Page::Window ? std::make_tuple(record.tab, 0, 0)
                                           : std::make_tuple(panelTab, int(record.page), record.tab);
    };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&place](const CreatedWidget &a, const CreatedWidget &b) {
                         return place(a) < place(b);
                     });
    QWidget *previous = nullptr;
    for (const CreatedWidget &created : widgets) {
        if (created.widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, created.widget);
        previous = created.widget;
    }
}

} // namespace

void mainWindow::CreateControls()
{
    std::vector<CreatedWidget> created;
    int panelTab = 0;
    for (const ObjectRecord &record : objectRecords()) {
        QWidget *parent = centralWidget();
        QRect rect = record.rect;
        if (record.page != Page::Window) {
            parent = PagePanel1->widget(record.page == Page::General ? 0 : 1);
            rect.translate(-PagePanel1->pos());
        }

        QObject *object = record.create(*this, parent);
        object->setObjectName(record.name);
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            widget->setGeometry(rect);
            widget->setToolTip(record.helpTag);
            widget->setEnabled(record.enabled);
            widget->setVisible(record.visible);
            created.push_back({&record, widget});
            if (widget == PagePanel1)
                panelTab = record.tab;
        }

        if (record.bind)
            record.bind(*this);
    }
    chainFocus(std::move(created), panelTab);
}
