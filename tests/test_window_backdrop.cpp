#include "background.h"
#include "windowfixture.h"

#include <QTest>

// The resources built into the program, named after resources.qrc.
static void removeResources()
{
    Q_CLEANUP_RESOURCE(resources);
}

static void restoreResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// A spot of the content area where no control stands.
QColor emptySpot(mainWindow &window)
{
    return window.centralWidget()->grab().toImage().pixelColor(8, 8);
}

} // namespace

// One program: the picture is loaded once per run, so the order matters.
class WindowBackdrop : public QObject
{
    Q_OBJECT

private slots:
    void missingPictureLeavesThePlainBackground();
    void pictureIsLoadedOnceAndDrawn();
};

void WindowBackdrop::missingPictureLeavesThePlainBackground()
{
    removeResources();
    QVERIFY(background().isNull());

    QStringList messagesWithout;
    QColor plain;
    {
        WindowFixture fixture;
        mainWindow *window = fixture.window();
        plain = emptySpot(*window);
        QCOMPARE(plain, window->palette().color(QPalette::Window));
        messagesWithout = fixture.dialogs.messages;
    }
    restoreResources();
    WindowFixture fixture;
    mainWindow *window = fixture.window();
    QVERIFY(emptySpot(*window) != plain);
    // The missing picture added no message of its own.
    QCOMPARE(messagesWithout, fixture.dialogs.messages);
}

void WindowBackdrop::pictureIsLoadedOnceAndDrawn()
{
    const QPixmap loaded = background();
    QVERIFY(!loaded.isNull());
    QCOMPARE(loaded.size(), QSize(720, 428));

    // The same picture comes back without the file being read again.
    removeResources();
    QCOMPARE(background().cacheKey(), loaded.cacheKey());
    restoreResources();

    WindowFixture fixture;
    const QImage drawn = fixture.window()->centralWidget()->grab().toImage();
    QCOMPARE(drawn.pixelColor(8, 8), loaded.toImage().pixelColor(8, 8));
}

QTEST_MAIN(WindowBackdrop)
#include "test_window_backdrop.moc"
