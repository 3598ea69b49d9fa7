#pragma once

#include "mainwindow.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The layout records of the window's objects and how the window is built from
// them: each object is created, named, given its record and only then bound to
// its handlers, so nothing a record sets runs a handler.

// Where an object stands: on the window itself or on a page of the panel.
enum class Page { Window, General, Advanced };

// One of the window's objects: the member that holds it, its name, its
// number in the creation order and its place in the focus order of the
// window or of its page.
template <typename Object>
struct WindowObject
{
    Object *mainWindow::*member;
    QString name;
    int number;
    int tab;
};

// The member and its name, written once.
#define OBJECT(member) &mainWindow::member, QStringLiteral(#member)

// What a control's event makes the window do.
using Reaction = std::function<void(mainWindow &)>;

// What the window needs to build one object.
struct ObjectRecord
{
    ObjectRecord(const QString &name, int number, Page page, QRect rect, int tab,
                 const QString &helpTag)
        : name(name), number(number), page(page), rect(rect), tab(tab), helpTag(helpTag)
    {
    }

    QString name;
    int number;
    Page page;
    QRect rect; // content-area coordinates, pages included
    int tab;
    QString helpTag;
    bool enabled = true;
    bool visible = true;
    // Makes the object under its parent and stores it in its member.
    std::function<QObject *(mainWindow &, QWidget *parent)> create;
    std::function<void(mainWindow &)> bind;
};

constexpr int labelHeight = 20;
constexpr int popupHeight = 20;
constexpr QSize sliderSize(100, 16);

ObjectRecord disabled(ObjectRecord record);
ObjectRecord invisible(ObjectRecord record);

ObjectRecord button(const WindowObject<QPushButton> &object, QPoint place, const QString &caption,
                    const QString &helpTag, Reaction action);
ObjectRecord label(const WindowObject<QLabel> &object, Page page, QRect rect, const QString &text,
                   const QString &helpTag = {});
// A red label, in the given style.
ObjectRecord warningLabel(const WindowObject<QLabel> &object, Page page, QRect rect,
                          const QString &text, void (*style)(QLabel &));
// Its first row, if any, is selected.
ObjectRecord popup(const WindowObject<QComboBox> &object, Page page, QRect rect,
                   const QString &helpTag, const QStringList &rows, Reaction change);
ObjectRecord slider(const WindowObject<QSlider> &object, Page page, QPoint place,
                    const QString &helpTag, int minimum, int maximum, Reaction change);
// A register value, up to three digits; the handlers check the range.
ObjectRecord numberField(const WindowObject<QLineEdit> &object, Page page, QPoint place,
                         const QString &helpTag = {}, Reaction change = {});
ObjectRecord pagePanel(const WindowObject<QStackedWidget> &object, QRect rect);
// The car link with its line settings, at the first car type.
ObjectRecord carLink(VarnSerialPort *mainWindow::*member, const QString &name, int number);

// Builds the objects in the order of their numbers, which run from 1 without
// a gap, and chains the focus by their tab positions.
void buildObjects(mainWindow &window, std::vector<ObjectRecord> records);
