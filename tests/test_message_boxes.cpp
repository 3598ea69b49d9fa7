// The program's own message boxes, shown for real and answered as they come up.
#include "widgetdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Shows each box for real through WidgetDialogs and checks its window title and text.
class MessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void boxesCarryTheProgramsName_data();
    void boxesCarryTheProgramsName();
};

void MessageBoxes::boxesCarryTheProgramsName_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("message") << false;
    QTest::newRow("question") << true;
}

void MessageBoxes::boxesCarryTheProgramsName()
{
    QFETCH(bool, question);
    WidgetDialogs dialogs;
    QString title;
    QString text;
    // With a zero delay, the timer fires from the box's own event loop while the call below
    // blocks. It reads the box, then closes it so that call returns.
    QTimer::singleShot(0, this, [&] {
        QWidget *shown = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(shown)) {
            title = box->windowTitle();
            text = box->text();
        }
        if (shown)
            shown->close();
    });

    if (question)
        QVERIFY(!dialogs.askYesNo(QStringLiteral("Overwrite?")));
    else
        dialogs.showMessage(QStringLiteral("Error importing profile"));

    // Untitled, a box would take the executable's name.
    QCOMPARE(title, QStringLiteral("Tobrin Varn"));
    // The text must reach the box unchanged.
    QCOMPARE(text, question ? QStringLiteral("Overwrite?") : QStringLiteral("Error importing profile"));
}

QTEST_MAIN(MessageBoxes)
#include "test_message_boxes.moc"
