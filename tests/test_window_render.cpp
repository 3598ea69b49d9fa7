#include "windowfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <optional>

namespace {

// The window's content area as drawn.
QImage drawn(mainWindow &window)
{
    return window.centralWidget()->grab().toImage();
}

// A control's box in content-area coordinates.
QRect box(mainWindow &window, QWidget *control)
{
    return QRect(control->mapTo(window.centralWidget(), QPoint()), control->size());
}

// The first pixel in the area where the two images differ; nothing where
// they are the same throughout.
std::optional<QPoint> firstDifference(const QImage &a, const QImage &b, const QRegion &area)
{
    for (const QRect &rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return QPoint(x, y);
    }
    return std::nullopt;
}

// The controls a page shows: those not hidden for good.
QList<QWidget *> shownOn(QWidget *page)
{
    QList<QWidget *> controls;
    for (QWidget *control : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden())
            controls << control;
    }
    return controls;
}

// Where a control draws its text, and the text.
struct TextBox
{
    QWidget *control;
    QString text;
    QRect area;
    int flags;
};

QList<TextBox> textBoxes(mainWindow &window)
{
    QList<TextBox> boxes;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isHidden())
            boxes.append({label, label->text(), label->contentsRect(),
                          int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)});
    }
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        boxes.append({button, button->text(),
                      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                      Qt::AlignCenter});
    }
    return boxes;
}

} // namespace

// What the window draws: each page its own controls over the backdrop, and
// every text of a label or button whole.
class WindowRender : public WindowTestCase
{
    Q_OBJECT

private slots:
    void eachPageDrawsItsControlsOverTheBackdropAndNothingElse();
    void textsFitTheirBoxes();
};

void WindowRender::eachPageDrawsItsControlsOverTheBackdropAndNothingElse()
{
    mainWindow &shown = *window();
    shown.PagePanel1->hide();
    const QImage bare = drawn(shown);
    shown.PagePanel1->show();
    const QRegion content(shown.centralWidget()->rect());

    for (int page : {0, 1}) {
        if (page == 1)
            shown.PushButton_Advanced->click();
        QCOMPARE(shown.PagePanel1->currentIndex(), page);
        const QImage drawnPage = drawn(shown);
        // Its caption names the other page.
        QRegion controls = box(shown, shown.PushButton_Advanced);
        for (QWidget *control : shownOn(shown.PagePanel1->widget(page))) {
            QVERIFY2(firstDifference(drawnPage, bare, box(shown, control)),
                     qPrintable(control->objectName() + " is not drawn"));
            controls += box(shown, control);
        }
        if (const auto stray = firstDifference(drawnPage, bare, content - controls))
            QFAIL(qPrintable(QStringLiteral("page %1 draws over the backdrop at %2,%3")
                                 .arg(page).arg(stray->x()).arg(stray->y())));
    }
}

void WindowRender::textsFitTheirBoxes()
{
    for (const TextBox &text : textBoxes(*window())) {
        const QRect needed = text.control->fontMetrics().boundingRect(text.area, text.flags, text.text);
        QVERIFY2(text.area.contains(needed),
                 qPrintable(text.control->objectName() + ": \"" + text.text + "\" is clipped"));
    }
}

QTEST_MAIN(WindowRender)
#include "test_window_render.moc"
