#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The small window in which the user names a new profile. Each press of the
// main window's Create button opens another one; it closes itself once the
// profile is stored, and deletes itself when closed.
class createProfile : public QWidget
{
    Q_OBJECT

public:
    createProfile();

    // The characters the name field takes from the keyboard: set on open.
    QString allowedText;

    QLineEdit *EditField_Name = nullptr;
    QPushButton *PushButton_OK = nullptr;
    QPushButton *PushButton_Cancel = nullptr;
    QLabel *StaticText_name = nullptr;

    // True swallows the typed key.
    bool EditField_Name_KeyDown(const QString &key);
    void PushButton_OK_Action();
    void PushButton_Cancel_Action();

    void Event_Open();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
};
