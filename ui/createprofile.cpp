#include "createprofile.h"

#include "mainmenubar.h"
#include "mainwindow.h"
#include "userdialogs.h"
#include "varnserialport.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The editing keys reach the key filter as these control codes, listed in
// the order they follow the characters of allowedText.
struct EditingKey
{
    int key;
    char16_t code;
};

constexpr EditingKey editingKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Right, 29}, {Qt::Key_Up, 30},
    {Qt::Key_Down, 31},     {Qt::Key_Left, 28},  {Qt::Key_Delete, 127},
};

// Shortcuts (Ctrl+V, Shift+Insert and the like) are the field's own editing,
// not typed keys: they pass unfiltered.
bool isShortcut(const QKeyEvent &event)
{
    return (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
           || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Copy)
           || event.matches(QKeySequence::Cut);
}

// The key as the filter sees it: the editing keys as their codes, any other
// key as the text it types (empty for keys that type nothing).
QString typedKey(const QKeyEvent &event)
{
    for (const EditingKey &editing : editingKeys) {
        if (event.key() == editing.key)
            return QString(QChar(editing.code));
    }
    return event.text();
}

// The main window is asked for anew each time: the user may have closed it
// while this dialog stayed open.
QComboBox *profileList()
{
    return mainWindow::instance()->PopupMenu_Profile;
}

} // namespace

createProfile::createProfile()
{
    Layout();
    CreateControls();
    Event_Open();
}

void createProfile::Layout()
{
    setWindowTitle(QStringLiteral("Create Profile"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(300, 120);
    setAttribute(Qt::WA_DeleteOnClose);
    // No menu bar here, and the main window may be gone: Quit all the same.
    addAction(mainMenuBar::instance()->quitItem());
}

void createProfile::CreateControls()
{
    EditField_Name = new QLineEdit(this);
    EditField_Name->setGeometry(20, 46, 260, 22);
    EditField_Name->installEventFilter(this);

    PushButton_OK = new QPushButton(QStringLiteral("OK"), this);
    PushButton_OK->setGeometry(20, 80, 80, 20);
    connect(PushButton_OK, &QPushButton::clicked, this, &createProfile::PushButton_OK_Action);

    PushButton_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton_Cancel->setGeometry(200, 80, 80, 20);
    connect(PushButton_Cancel, &QPushButton::clicked, this,
            &createProfile::PushButton_Cancel_Action);

    StaticText_name = new QLabel(QStringLiteral("Enter new profile name"), this);
    StaticText_name->setGeometry(20, 14, 260, 20);
}

void createProfile::Event_Open()
{
    allowedText = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.");
    for (const EditingKey &editing : editingKeys)
        allowedText += QChar(editing.code);
}

bool createProfile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditField_Name && event->type() == QEvent::KeyPress) {
        const auto &keyEvent = *static_cast<QKeyEvent *>(event);
        return !isShortcut(keyEvent) && EditField_Name_KeyDown(typedKey(keyEvent));
    }
    return QWidget::eventFilter(watched, event);
}

bool createProfile::EditField_Name_KeyDown(const QString &key)
{
    // Letter case disregarded for A to Z only: a case-insensitive search
    // would also let in characters that fold onto them, such as the long s.
    // A key that types nothing (Home, a function key) is not among them either.
    return key.isEmpty() || (!allowedText.contains(key) && !allowedText.toLower().contains(key));
}

void createProfile::PushButton_OK_Action()
{
    const QString name = EditField_Name->text();
    if (name.isEmpty() || name.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return;

    if (!mainWindow::instance()->VarnSerialPort1->createProfile(name)) {
        UserDialogs::current().showMessage(
            QStringLiteral("Error creating profile, please try a different name"));
        return;
    }

    profileList()->addItem(name);
    // Each selection loads its profile at once; the new row is the last
    // match, so it ends selected.
    for (int row = 0; row < profileList()->count(); ++row) {
        if (profileList()->itemText(row).compare(name, Qt::CaseInsensitive) == 0)
            profileList()->setCurrentIndex(row);
    }
    close();
}

void createProfile::PushButton_Cancel_Action()
{
    close();
}
