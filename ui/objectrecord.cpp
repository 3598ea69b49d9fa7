/*
 * Turns layout records into the main window's objects. Each maker fills an ObjectRecord with a
 * create function, which builds one Qt object and stores it in its window member, and with a bind
 * function that connects the control's signal to a reaction when one is given. buildObjects sorts
 * the records by number and creates each object under the central widget or a panel page. It then
 * applies geometry, tooltip, enabled and visible state, runs bind, and finally links the tab
 * chain.
 */
#include "objectrecord.h"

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
#include <cstddef>
#include <tuple>

namespace {

constexpr QSize buttonSize(88, 20);
constexpr QSize numberFieldSize(32, 22);

const QColor labelGrey(0xB8, 0xB8, 0xB8);
const QColor warningRed(0xFF, 0x00, 0x00);

// A record whose object `make` builds and the window keeps in its member.
template <typename Object, typename Make>
ObjectRecord madeBy(const WindowObject<Object> &object, Page page, QRect rect,
                    const QString &helpTag, Make make)
{
    ObjectRecord record(object.name, object.number, page, rect, object.tab, helpTag);
    record.create = [member = object.member, make](mainWindow &window, QWidget *parent) {
        Object *made = make(parent);
        // Storing the pointer here is what lets bind and buildObjects reach the object through
        // window.*member later, so create must run before bind.
        window.*member = made;
        return static_cast<QObject *>(made);
    };
    return record;
}

// Nothing to bind where there is no reaction.
template <typename Object, typename Signal>
ObjectRecord reacting(ObjectRecord record, Object *mainWindow::*member, Signal signal,
                      Reaction reaction)
{
    // An empty Reaction leaves bind empty, and buildObjects then skips binding this record.
    if (reaction) {
        record.bind = [member, signal, reaction](mainWindow &window) {
            // The window is the connection's context, so the connection ends with the window; the
            // signal's arguments, such as an index or a value, are not passed on, because the
            // reaction gets only the window.
            QObject::connect(window.*member, signal, &window,
                             [&window, reaction] { reaction(window); });
        };
    }
    return record;
}

QLabel *newLabel(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    QColor dimmed = colour;
    // Disabled labels keep their hue and draw at alpha 0x70.
    dimmed.setAlpha(0x70);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    label->setPalette(palette);
    return label;
}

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
    // Window controls sort by their own tab, while page controls all take the panel's tab, then
    // sort by page (General before Advanced), then by their own tab. For example, with the panel
    // at tab 5, an advanced field at tab 3 gets (5, 2, 3), which places it after the panel's (5,
    // 0, 0) and before a window control at tab 6.
    const auto place = [panelTab](const CreatedWidget &created) {
        const ObjectRecord &record = *created.record;
        return record.page == Page::Window ? std::make_tuple(record.tab, 0, 0)
                                           : std::make_tuple(panelTab, int(record.page),
                                                             record.tab);
    };
    // Stable, so equal places keep creation order.
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&place](const CreatedWidget &a, const CreatedWidget &b) {
                         return place(a) < place(b);
                     });
    QWidget *previous = nullptr;
    for (const CreatedWidget &created : widgets) {
        // Labels and other unfocusable widgets are left out of the chain.
        if (created.widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, created.widget);
        previous = created.widget;
    }
}

} // namespace

// By value, so makers nest, as in invisible(disabled(...)).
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

ObjectRecord button(const WindowObject<QPushButton> &object, QPoint place, const QString &caption,
                    const QString &helpTag, Reaction action)
{
    return reacting(madeBy(object, Page::Window, QRect(place, buttonSize), helpTag,
                           [caption](QWidget *parent) { return new QPushButton(caption, parent); }),
                    object.member, &QPushButton::clicked, std::move(action));
}

ObjectRecord label(const WindowObject<QLabel> &object, Page page, QRect rect, const QString &text,
                   const QString &helpTag)
{
    return madeBy(object, page, rect, helpTag,
                  [text](QWidget *parent) { return newLabel(text, labelGrey, parent); });
}

ObjectRecord warningLabel(const WindowObject<QLabel> &object, Page page, QRect rect,
                          const QString &text, void (*style)(QLabel &))
{
    // No help tag and no reaction; the style function gets the label already red.
    return madeBy(object, page, rect, {}, [text, style](QWidget *parent) {
        QLabel *label = newLabel(text, warningRed, parent);
        style(*label);
        return label;
    });
}

ObjectRecord popup(const WindowObject<QComboBox> &object, Page page, QRect rect,
                   const QString &helpTag, const QStringList &rows, Reaction change)
{
    return reacting(madeBy(object, page, rect, helpTag,
                           [rows](QWidget *parent) {
                               auto *popup = new QComboBox(parent);
                               // Adding rows selects the first one.
                               popup->addItems(rows);
                               return popup;
                           }),
                    object.member, &QComboBox::currentIndexChanged, std::move(change));
}

ObjectRecord slider(const WindowObject<QSlider> &object, Page page, QPoint place,
                    const QString &helpTag, int minimum, int maximum, Reaction change)
{
    return reacting(madeBy(object, page, QRect(place, sliderSize), helpTag,
                           [minimum, maximum](QWidget *parent) {
                               auto *slider = new QSlider(Qt::Horizontal, parent);
                               slider->setRange(minimum, maximum);
                               slider->setSingleStep(1);
                               slider->setPageStep(20);
                               // The value is reported when the user lets go of the thumb.
                               slider->setTracking(false);
                               return slider;
                           }),
                    object.member, &QSlider::valueChanged, std::move(change));
}

ObjectRecord numberField(const WindowObject<QLineEdit> &object, Page page, QPoint place,
                         const QString &helpTag, Reaction change)
{
    return reacting(madeBy(object, page, QRect(place, numberFieldSize), helpTag,
                           [](QWidget *parent) {
                               auto *field = new QLineEdit(parent);
                               // One expression serves every field and accepts zero to three
                               // digits, so an empty field and 999 both pass, while a fourth digit
                               // or a sign is refused.
                               static const QRegularExpression digits(QStringLiteral("[0-9]{0,3}"));
                               field->setValidator(new QRegularExpressionValidator(digits, field));
                               return field;
                           }),
                    object.member, &QLineEdit::textChanged, std::move(change));
}

ObjectRecord pagePanel(const WindowObject<QStackedWidget> &object, QRect rect)
{
    return madeBy(object, Page::Window, rect, {}, [](QWidget *parent) {
        auto *panel = new QStackedWidget(parent);
        panel->addWidget(new QWidget); // the general page
        panel->addWidget(new QWidget); // the advanced page
        // Page 0 receives General records and page 1 Advanced ones in buildObjects.
        panel->setCurrentIndex(0);
        return panel;
    });
}

ObjectRecord carLink(VarnSerialPort *mainWindow::*member, const QString &name, int number)
{
    // Has no place, tab or help tag; not being a widget, it is only named and bound.
    ObjectRecord record(name, number, Page::Window, {}, 0, {});
    record.create = [member](mainWindow &window, QWidget *) {
        auto *car = new VarnSerialPort(&window);
        window.*member = car;
        applyCarLineSettings(*car);
        car->carType = startUpCarType().typeName();
        return static_cast<QObject *>(car);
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

void buildObjects(mainWindow &window, std::vector<ObjectRecord> records)
{
    // Creation follows the numbers, not the list order; the panel's number must come before any
    // page record's, since those read window.PagePanel1.
    std::sort(records.begin(), records.end(),
              [](const ObjectRecord &a, const ObjectRecord &b) { return a.number < b.number; });
    std::vector<CreatedWidget> created;
    int panelTab = 0;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const ObjectRecord &record = records[index];
        // Numbers must run 1, 2, 3 with no gap or duplicate, which is checked only in debug
        // builds.
        Q_ASSERT(record.number == int(index) + 1);
        QWidget *parent = window.centralWidget();
        QRect rect = record.rect;
        if (record.page != Page::Window) {
            // Rects are in content-area coordinates, so the panel's position is subtracted: a
            // field at (195, 60) on a panel at (180, 40) lands at (15, 20).
            parent = window.PagePanel1->widget(record.page == Page::General ? 0 : 1);
            rect.translate(-window.PagePanel1->pos());
        }

        QObject *object = record.create(window, parent);
        object->setObjectName(record.name);
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            widget->setGeometry(rect);
            widget->setToolTip(record.helpTag);
            widget->setEnabled(record.enabled);
            widget->setVisible(record.visible);
            // The pointer into records stays valid because the vector is not resized after
            // sorting.
            created.push_back({&record, widget});
            // The panel's tab becomes the place where page controls join the chain.
            if (widget == window.PagePanel1)
                panelTab = record.tab;
        }

        // Binding after the settings keeps setEnabled, setVisible and a combo's first selection
        // from running reactions.
        if (record.bind)
            record.bind(window);
    }
    chainFocus(std::move(created), panelTab);
}
