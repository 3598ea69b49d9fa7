/*
 * Implements the user dialogs with Qt message boxes and file dialogs, each modal over the active
 * window. The instance installs itself when constructed and clears the installation when
 * destroyed.
 */
#include "widgetdialogs.h"

#include "programtitle.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

WidgetDialogs::WidgetDialogs()
{
    UserDialogs::install(this);
}

WidgetDialogs::~WidgetDialogs()
{
    UserDialogs::install(nullptr);
}

void WidgetDialogs::showMessage(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    // Untitled, it would take the executable's name.
    box.setWindowTitle(programTitle);
    box.setText(text);
    box.exec();
}

bool WidgetDialogs::askYesNo(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(programTitle);
    box.setIcon(QMessageBox::Warning);
    box.setText(text);
    QPushButton *yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    // Enter picks Yes; Escape or closing the box clicks No, so anything but Yes returns false.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString WidgetDialogs::chooseSaveFile(const QString &title, const QString &folder,
                                      const QString &suggestedName)
{
    // Opens on the suggested name inside the folder; cancelling returns an empty string.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title,
                                        QDir(folder).filePath(suggestedName));
}

QString WidgetDialogs::chooseOpenFile(const QString &title, const QString &folder)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder);
}
