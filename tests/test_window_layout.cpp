/*
 * Tests how the main window is built and laid out: its state during construction, each control's
 * parent, placement and visibility, the fixed size, combo-box rows and slider ranges, number
 * validators, help tags, the keys that must press no button, and the Tab order. CreationWatcher
 * hooks the build through an application-wide event filter, so a check can inspect the half-made
 * window before its open handlers run. The control-to-page table and the focus-order lists are the
 * expected values the tests walk through.
 */
#include "popuprows.h"
#include "varnserialport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QValidator>

#include <functional>
#include <memory>

namespace {

// Runs a check at every object the window creates while it is being built,
// so a test can look at the window before its open handlers run.
class CreationWatcher : public QObject
{
public:
    // Called for each child added anywhere under a mainWindow while build() runs; it must be set
    // before build() is called.
    std::function<void(mainWindow &)> check;

    mainWindow *build()
    {
        // A filter on the application sees events for every object. It is removed as soon as
        // instance() returns, so only the build is watched.
        qApp->installEventFilter(this);
        mainWindow *window = mainWindow::instance();
        qApp->removeEventFilter(this);
        return window;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // A parent receives ChildAdded each time an object is attached to it, so the check runs
        // once for every object created.
        if (event->type() != QEvent::ChildAdded)
            return false;
        QObject *top = receiver;
        // Climbs to the top ancestor so that children of the panel's pages count as the window's
        // too.
        while (top->parent())
            top = top->parent();
        if (auto *window = qobject_cast<mainWindow *>(top))
            check(*window);
        // Never consumes the event, so construction carries on unchanged.
        return false;
    }
};

// Where each control stands: the window itself, or a page of the panel.
enum Page { W, G, A };

// The expected parent of each control, by name. Every listed control must exist, and the test
// looks up its container through container().
const QList<QPair<QString, Page>> controlPages{
    {"PushButton_Read", W}, {"PushButton_Write", W}, {"PushButton_Default", W},
    {"StaticText_SerialPort", W}, {"PopupMenu_SerialPort", W}, {"StaticText_Version", W},
    {"StaticText_Profiles", W}, {"PopupMenu_Profile", W}, {"PushButton_SaveProfile", W},
    {"PushButton_Delete", W}, {"PushButton_Create", W}, {"PushButton_Import", W},
    {"PushButton_Export", W}, {"PagePanel1", W}, {"Slider_THGain", G}, {"EditField_THGain", G},
    {"StaticText_THGain", G}, {"Slider_STGain", G}, {"EditField_STGain", G},
    {"StaticText_STGain", G}, {"PopupMenu_BackTiming", G}, {"StaticText_BackTiming", G},
    {"PopupMenu_VerticalInteria", G}, {"StaticText_VerticalIntertia", G},
    {"PopupMenu_Nuetral", G}, {"StaticText_Nuetral", G}, {"PopupMenu_DFreq", G},
    {"StaticText_DFreq", G}, {"PopupMenu_Dump", G}, {"StaticText_Dump", G},
    {"PopupMenu_DBand", G}, {"StaticText_DBand", G}, {"Slider_Punch", G},
    {"EditField_Punch", G}, {"StaticText_Punch", G}, {"PopupMenu_Speed", G},
    {"StaticText_Speed", G}, {"PopupMenu_Gain", G}, {"StaticText_Gain", G},
    {"StaticText_CarType", G}, {"PopupMenu_CarType", G}, {"EditField_Byte1", A},
    {"EditField_Byte9", A}, {"EditField_Byte8", A}, {"EditField_Byte7", A},
    {"EditField_Byte6", A}, {"EditField_Byte5", A}, {"EditField_Byte4", A},
    {"EditField_Byte3", A}, {"EditField_Byte2", A}, {"StaticText_Byte1", A},
    {"StaticText_Byte6", A}, {"StaticText_Byte5", A}, {"StaticText_Byte4", A},
    {"StaticText_Byte3", A}, {"StaticText_Byte2", A}, {"StaticText_Byte7", A},
    {"StaticText_Byte8", A}, {"StaticText_Byte9", A}, {"EditField_Byte12", A},
    {"EditField_Byte11", A}, {"EditField_Byte10", A}, {"StaticText_Byte10", A},
    {"StaticText_Byte11", A}, {"StaticText_Byte12", A}, {"EditField_Byte18", A},
    {"EditField_Byte17", A}, {"EditField_Byte16", A}, {"EditField_Byte15", A},
    {"EditField_Byte14", A}, {"EditField_Byte13", A}, {"StaticText_Byte13", A},
    {"StaticText_Byte14", A}, {"StaticText_Byte15", A}, {"StaticText_Byte16", A},
    {"StaticText_Byte17", A}, {"StaticText_Byte18", A}, {"StaticText_Warning", A},
    {"StaticText_WarningMessage", A}, {"StaticText_CarSettings", G}, {"PushButton_Advanced", W},
};

// The focus order: the window's controls, with the shown page's at the panel's place.
const QStringList windowFocusBefore{"PushButton_Read", "PushButton_Write", "PushButton_Default",
                                    "PopupMenu_SerialPort", "PopupMenu_Profile",
                                    "PushButton_SaveProfile", "PushButton_Delete",
                                    "PushButton_Create", "PushButton_Import", "PushButton_Export"};
// Comes after the panel's page in Tab order.
const QStringList windowFocusAfter{"PushButton_Advanced"};
// Focus order on the general page (panel index 0), placed between windowFocusBefore and
// windowFocusAfter.
const QStringList generalFocus{
    "Slider_THGain", "EditField_THGain", "Slider_STGain", "EditField_STGain",
    "PopupMenu_BackTiming", "PopupMenu_VerticalInteria", "PopupMenu_Nuetral", "PopupMenu_DFreq",
    "PopupMenu_Dump", "PopupMenu_DBand", "Slider_Punch", "EditField_Punch", "PopupMenu_Speed",
    "PopupMenu_Gain", "PopupMenu_CarType"};
// Focus order on the advanced page (panel index 1): Byte1, then 9 down to 2, 12 down to 10, and 18
// down to 13.
const QStringList advancedFocus{
    "EditField_Byte1", "EditField_Byte9", "EditField_Byte8", "EditField_Byte7",
    "EditField_Byte6", "EditField_Byte5", "EditField_Byte4", "EditField_Byte3",
    "EditField_Byte2", "EditField_Byte12", "EditField_Byte11", "EditField_Byte10",
    "EditField_Byte18", "EditField_Byte17", "EditField_Byte16", "EditField_Byte15",
    "EditField_Byte14", "EditField_Byte13"};

QWidget *container(mainWindow &window, Page page)
{
    // W maps to the content area, G to panel page 0 and A to panel page 1.
    return page == W ? window.centralWidget() : window.PagePanel1->widget(page == G ? 0 : 1);
}

// The names that Tab visits from the first of them, once round.
QStringList tabCycle(mainWindow &window, QWidget *start)
{
    // Presses Tab from start and follows the focus widget until focus wraps back to start, is
    // lost, or 101 names have been collected; that cap stops a cycle that never returns to start.
    start->setFocus(Qt::TabFocusReason);
    QStringList visited;
    QWidget *current = start;
    do {
        visited << current->objectName();
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
    } while (current && current != start && visited.size() <= 100);
    Q_UNUSED(window);
    return visited;
}

QStringList focusable(mainWindow &window, const QStringList &names)
{
    QStringList result;
    for (const QString &name : names) {
        auto *widget = window.findChild<QWidget *>(name);
        // Tab skips disabled and hidden widgets, so only enabled, visible names are kept in their
        // given order.
        if (widget->isEnabled() && widget->isVisible())
            result << name;
    }
    return result;
}

} // namespace

class WindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void creationRunsNoHandler();
    void controlsStartInTheirStates();
    void everyControlOnItsPageInsideItsContainerWithoutOverlap();
    void windowIsFixedSizeWithTitle();
    void settingsControlsHoldTheirRowsAndRanges();
    void numberFieldsTakeUpToThreeDigits();
    void labelsShareTheHelpTagOfTheirSetting();
    void returnAndEscapePressNoButton();
    void tabPassesOverLabelsAndDisabledControls();
};

void WindowLayout::creationRunsNoHandler()
{
    WindowFixture fixture;
    CreationWatcher watcher;
    // A fresh port should hold the first car type's defaults until something writes to it.
    const RegisterBlock defaults = carTypes().front().defaults;
    VarnSerialPort *car = nullptr;
    std::unique_ptr<QSignalSpy> valuesChanged;
    int checks = 0;
    watcher.check = [&](mainWindow &window) {
        // From the last object on, the open handlers may run, and should.
        if (!window.VarnSerialPort1 || window.PushButton_Advanced)
            return;
        // A new spy is made whenever the window's port pointer changes, so the spy always watches
        // the current port.
        if (car != window.VarnSerialPort1) {
            car = window.VarnSerialPort1;
            valuesChanged = std::make_unique<QSignalSpy>(car, &VarnSerialPort::valuesChanged);
        }
        ++checks;
        QCOMPARE(car->registers(), defaults);
        QCOMPARE(valuesChanged->count(), 0);
        // Early in the build the panel may not exist yet; that case counts as index 0.
        QCOMPARE(window.PagePanel1 ? window.PagePanel1->currentIndex() : 0, 0);
    };
    watcher.build();
    // Shows the watcher actually ran between the port's creation and the last control.
    QVERIFY(checks > 0);
}

void WindowLayout::controlsStartInTheirStates()
{
    WindowFixture fixture;
    CreationWatcher watcher;
    bool checked = false;
    // When the last object is being made, all others are complete.
    watcher.check = [&](mainWindow &window) {
        // The check runs once, at the first child added once StaticText_CarSettings exists but
        // PushButton_Advanced does not.
        if (checked || !window.StaticText_CarSettings || window.PushButton_Advanced)
            return;
        checked = true;
        for (QComboBox *empty : {window.PopupMenu_SerialPort, window.PopupMenu_Profile}) {
            QCOMPARE(empty->count(), 0);
            // Index -1 means no row is selected in the empty combo box.
            QCOMPARE(empty->currentIndex(), -1);
        }
        for (QComboBox *settings :
             {window.PopupMenu_CarType, window.PopupMenu_Gain, window.PopupMenu_Speed,
              window.PopupMenu_DBand, window.PopupMenu_Dump, window.PopupMenu_DFreq,
              window.PopupMenu_Nuetral, window.PopupMenu_VerticalInteria,
              window.PopupMenu_BackTiming}) {
            QCOMPARE(settings->currentIndex(), 0);
            QVERIFY(settings->isEnabled());
        }
        for (QPushButton *off : {window.PushButton_Read, window.PushButton_Write,
                                 window.PushButton_SaveProfile, window.PushButton_Delete,
                                 window.PushButton_Export})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        for (QPushButton *on : {window.PushButton_Default, window.PushButton_Create,
                                window.PushButton_Import})
            QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
        for (QLineEdit *field : window.findChildren<QLineEdit *>())
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        QCOMPARE(window.PagePanel1->currentIndex(), 0);
    };
    mainWindow *window = watcher.build();
    QVERIFY(checked);
    // After the build, Advanced is enabled and the panel is still on page 0, so the open handlers
    // did not switch pages.
    QVERIFY(window->PushButton_Advanced->isEnabled());
    QCOMPARE(window->PushButton_Advanced->text(), QStringLiteral("Advanced"));
    QCOMPARE(window->PagePanel1->currentIndex(), 0);
}

void WindowLayout::everyControlOnItsPageInsideItsContainerWithoutOverlap()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    // The port is a direct child of the window and carries its object name.
    QCOMPARE(window->VarnSerialPort1->parent(), window);
    QCOMPARE(window->VarnSerialPort1->objectName(), QStringLiteral("VarnSerialPort1"));

    QHash<QWidget *, QList<QWidget *>> siblings;
    for (const auto &[name, page] : controlPages) {
        auto *control = window->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QWidget *parent = container(*window, page);
        QVERIFY2(control->parentWidget() == parent, qPrintable(name));
        QVERIFY2(parent->rect().contains(control->geometry()), qPrintable(name));
        // Byte18 is the only control that must be hidden within its container. isVisibleTo judges
        // the control against its own parent, so page 1 being hidden does not count.
        const bool checksum = name.endsWith(QLatin1String("Byte18"));
        QVERIFY2(control->isVisibleTo(parent) != checksum, qPrintable(name));
        siblings[parent] << control;
    }
    // Compares every pair of controls that share a parent, skipping each control against itself,
    // and fails on any overlapping geometry.
    for (const QList<QWidget *> &controls : std::as_const(siblings)) {
        for (QWidget *a : controls)
            for (QWidget *b : controls)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " overlaps " + b->objectName()));
    }
    // Page controls are placed in content-area coordinates.
    QCOMPARE(window->PopupMenu_CarType->mapTo(window->centralWidget(), QPoint()), QPoint(197, 92));
    QCOMPARE(window->EditField_Byte13->mapTo(window->centralWidget(), QPoint()), QPoint(354, 162));
}

void WindowLayout::windowIsFixedSizeWithTitle()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tobrin Varn"));
    QCOMPARE(window->centralWidget()->size(), QSize(720, 428));
    // Equal minimum and maximum fix the size. Only the width is pinned to the content area's 720,
    // since the height also holds the menu bar.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size().width(), 720);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
}

void WindowLayout::settingsControlsHoldTheirRowsAndRanges()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    // Each popup must hold exactly these rows, in this order.
    QCOMPARE(rowsOf(window->PopupMenu_CarType), (QStringList{"ZT-40", "bRiva", "QVM"}));
    QCOMPARE(rowsOf(window->PopupMenu_Gain), (QStringList{"Min", "Mid", "Strong", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_Speed), (QStringList{"Slow", "2", "3", "4", "Fast", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_DBand), (QStringList{"Narrow", "Mid", "Wide", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_Dump), (QStringList{"Over", "Smooth", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_DFreq), (QStringList{"High", "Medium", "Low", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_Nuetral), (QStringList{"Narrow", "Mid", "Wide", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_VerticalInteria),
             (QStringList{"Strong", "2", "3", "4", "Off", "Custom"}));
    QCOMPARE(rowsOf(window->PopupMenu_BackTiming), (QStringList{"1", "2", "3", "4", "5", "Custom"}));

    // Each slider with its expected maximum. All share minimum 1, step 1 and page step 20, and
    // with tracking off a drag reports its value only on release.
    const QList<QPair<QSlider *, int>> sliders{
        {window->Slider_Punch, 10}, {window->Slider_STGain, 255}, {window->Slider_THGain, 255}};
    for (const auto &[slider, maximum] : sliders) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 20);
        QVERIFY(!slider->hasTracking());
    }
}

void WindowLayout::numberFieldsTakeUpToThreeDigits()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    const QList<QLineEdit *> fields = window->findChildren<QLineEdit *>();
    // 21 fields: the THGain, STGain and Punch fields on the general page plus Byte1 to Byte18.
    QCOMPARE(fields.size(), 21);
    for (QLineEdit *field : fields) {
        QCOMPARE(field->size(), QSize(32, 22));
        const QValidator *validator = field->validator();
        QVERIFY(validator);
        // typed is a copy on each pass because validate takes a non-const reference. The cursor is
        // placed at the end, as after typing. Empty and one to three digits are accepted; four
        // digits, signs, letters, spaces and decimals are refused.
        for (QString typed : {"", "0", "7", "255", "999"}) {
            int position = typed.size();
            QCOMPARE(validator->validate(typed, position), QValidator::Acceptable);
        }
        for (QString typed : {"1000", "-1", "+1", "1a", " 1", "1.5"}) {
            int position = typed.size();
            QCOMPARE(validator->validate(typed, position), QValidator::Invalid);
        }
    }
}

void WindowLayout::labelsShareTheHelpTagOfTheirSetting()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    // Each setting control paired with its label. A slider and its number field share one label,
    // so both must carry the label's help tag.
    const QList<QPair<QWidget *, QWidget *>> settings{
        {window->PopupMenu_CarType, window->StaticText_CarType},
        {window->PopupMenu_Gain, window->StaticText_Gain},
        {window->PopupMenu_Speed, window->StaticText_Speed},
        {window->Slider_Punch, window->StaticText_Punch},
        {window->EditField_Punch, window->StaticText_Punch},
        {window->PopupMenu_DBand, window->StaticText_DBand},
        {window->PopupMenu_Dump, window->StaticText_Dump},
        {window->PopupMenu_DFreq, window->StaticText_DFreq},
        {window->PopupMenu_Nuetral, window->StaticText_Nuetral},
        {window->PopupMenu_VerticalInteria, window->StaticText_VerticalIntertia},
        {window->PopupMenu_BackTiming, window->StaticText_BackTiming},
        {window->Slider_STGain, window->StaticText_STGain},
        {window->EditField_STGain, window->StaticText_STGain},
        {window->Slider_THGain, window->StaticText_THGain},
        {window->EditField_THGain, window->StaticText_THGain},
        {window->PopupMenu_SerialPort, window->StaticText_SerialPort}};
    for (const auto &[control, label] : settings) {
        QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
        QCOMPARE(label->toolTip(), control->toolTip());
    }
    QCOMPARE(window->StaticText_Profiles->toolTip(),
             QString(window->PopupMenu_Profile->toolTip()).replace(" other ", " o ther "));
    QCOMPARE(window->PushButton_Default->toolTip(),
             QStringLiteral("Clicking Default will set the settings above to the defaults for the "
                            "selected Car Type.  No data will be written to the car until the "
                            "Write button has been clicked."));
    // None of these carries any help tag. The casts give the initializer list a single element
    // type.
    for (QWidget *none : {static_cast<QWidget *>(window->StaticText_Version),
                          static_cast<QWidget *>(window->PagePanel1),
                          static_cast<QWidget *>(window->PushButton_Advanced),
                          static_cast<QWidget *>(window->StaticText_CarSettings),
                          static_cast<QWidget *>(window->EditField_Byte3)})
        QVERIFY2(none->toolTip().isEmpty(), qPrintable(none->objectName()));
    QVERIFY(window->StaticText_WarningMessage->text().endsWith(QLatin1String("risk.  ")));
}

void WindowLayout::returnAndEscapePressNoButton()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    // Nine buttons: Read, Write, Default, SaveProfile, Delete, Create, Import, Export and
    // Advanced.
    QCOMPARE(buttons.size(), 9);
    QList<QSharedPointer<QSignalSpy>> spies;
    for (QPushButton *button : buttons) {
        // Every button is enabled so that a default-button press would be counted even for buttons
        // that start disabled.
        button->setEnabled(true);
        spies << QSharedPointer<QSignalSpy>::create(button, &QPushButton::clicked);
    }
    QList<QWidget *> targets(buttons.begin(), buttons.end());
    // Fields, popups and sliders are included too, since Return pressed there could otherwise
    // reach a default button.
    targets << window->EditField_Punch << window->PopupMenu_Gain << window->Slider_Punch;
    for (QWidget *target : targets) {
        target->setFocus();
        // The list holds ints, so each is cast back to Qt::Key for keyClick.
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, Qt::Key(key));
    }
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
}

void WindowLayout::tabPassesOverLabelsAndDisabledControls()
{
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    for (const QStringList &page : {generalFocus, advancedFocus}) {
        // The general page is panel index 0 and the advanced page index 1.
        window->PagePanel1->setCurrentIndex(page == generalFocus ? 0 : 1);
        const QStringList expected = focusable(*window, windowFocusBefore + page + windowFocusAfter);
        // On the advanced page, focusable must filter Byte1 out as disabled or hidden; the general
        // list never holds it.
        QVERIFY(!expected.contains("EditField_Byte1"));
        // Tab started from the first expected name must visit exactly the expected names, in
        // order, once round.
        QCOMPARE(tabCycle(*window, window->findChild<QWidget *>(expected.first())), expected);
    }
}

QTEST_MAIN(WindowLayout)
#include "test_window_layout.moc"
