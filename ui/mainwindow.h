#pragma once

#include "serialportlist.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class VarnSerialPort;
struct RegisterField;
struct SliderPair;
struct ValuePopup;

// The one settings window: serial-port and profile controls on the left, the
// general and advanced pages in the page panel, the car buttons at the
// bottom, and the car link VarnSerialPort1 that all of them act on.
class mainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The open window, built on first use and again on the next use after it
    // was closed.
    static mainWindow *instance();

    ~mainWindow() override;

    QString comPort;

    // The objects, in creation order.
    QPushButton *PushButton_Read = nullptr;
    QPushButton *PushButton_Write = nullptr;
    VarnSerialPort *VarnSerialPort1 = nullptr;
    QPushButton *PushButton_Default = nullptr;
    QLabel *StaticText_SerialPort = nullptr;
    QComboBox *PopupMenu_SerialPort = nullptr;
    QLabel *StaticText_Version = nullptr;
    QLabel *StaticText_Profiles = nullptr;
    QComboBox *PopupMenu_Profile = nullptr;
    QPushButton *PushButton_SaveProfile = nullptr;
    QPushButton *PushButton_Delete = nullptr;
    QPushButton *PushButton_Create = nullptr;
    QPushButton *PushButton_Import = nullptr;
    QPushButton *PushButton_Export = nullptr;
    QStackedWidget *PagePanel1 = nullptr;
    QSlider *Slider_THGain = nullptr;
    QLineEdit *EditField_THGain = nullptr;
    QLabel *StaticText_THGain = nullptr;
    QSlider *Slider_STGain = nullptr;
    QLineEdit *EditField_STGain = nullptr;
    QLabel *StaticText_STGain = nullptr;
    QComboBox *PopupMenu_BackTiming = nullptr;
    QLabel *StaticText_BackTiming = nullptr;
    QComboBox *PopupMenu_VerticalInteria = nullptr;
    QLabel *StaticText_VerticalIntertia = nullptr;
    QComboBox *PopupMenu_Nuetral = nullptr;
    QLabel *StaticText_Nuetral = nullptr;
    QComboBox *PopupMenu_DFreq = nullptr;
    QLabel *StaticText_DFreq = nullptr;
    QComboBox *PopupMenu_Dump = nullptr;
    QLabel *StaticText_Dump = nullptr;
    QComboBox *PopupMenu_DBand = nullptr;
    QLabel *StaticText_DBand = nullptr;
    QSlider *Slider_Punch = nullptr;
    QLineEdit *EditField_Punch = nullptr;
    QLabel *StaticText_Punch = nullptr;
    QComboBox *PopupMenu_Speed = nullptr;
    QLabel *StaticText_Speed = nullptr;
    QComboBox *PopupMenu_Gain = nullptr;
    QLabel *StaticText_Gain = nullptr;
    QLabel *StaticText_CarType = nullptr;
    QComboBox *PopupMenu_CarType = nullptr;
    QLineEdit *EditField_Byte1 = nullptr;
    QLineEdit *EditField_Byte9 = nullptr;
    QLineEdit *EditField_Byte8 = nullptr;
    QLineEdit *EditField_Byte7 = nullptr;
    QLineEdit *EditField_Byte6 = nullptr;
    QLineEdit *EditField_Byte5 = nullptr;
    QLineEdit *EditField_Byte4 = nullptr;
    QLineEdit *EditField_Byte3 = nullptr;
    QLineEdit *EditField_Byte2 = nullptr;
    QLabel *StaticText_Byte1 = nullptr;
    QLabel *StaticText_Byte6 = nullptr;
    QLabel *StaticText_Byte5 = nullptr;
    QLabel *StaticText_Byte4 = nullptr;
    QLabel *StaticText_Byte3 = nullptr;
    QLabel *StaticText_Byte2 = nullptr;
    QLabel *StaticText_Byte7 = nullptr;
    QLabel *StaticText_Byte8 = nullptr;
    QLabel *StaticText_Byte9 = nullptr;
    QLineEdit *EditField_Byte12 = nullptr;
    QLineEdit *EditField_Byte11 = nullptr;
    QLineEdit *EditField_Byte10 = nullptr;
    QLabel *StaticText_Byte10 = nullptr;
    QLabel *StaticText_Byte11 = nullptr;
    QLabel *StaticText_Byte12 = nullptr;
    QLineEdit *EditField_Byte18 = nullptr;
    QLineEdit *EditField_Byte17 = nullptr;
    QLineEdit *EditField_Byte16 = nullptr;
    QLineEdit *EditField_Byte15 = nullptr;
    QLineEdit *EditField_Byte14 = nullptr;
    QLineEdit *EditField_Byte13 = nullptr;
    QLabel *StaticText_Byte13 = nullptr;
    QLabel *StaticText_Byte14 = nullptr;
    QLabel *StaticText_Byte15 = nullptr;
    QLabel *StaticText_Byte16 = nullptr;
    QLabel *StaticText_Byte17 = nullptr;
    QLabel *StaticText_Byte18 = nullptr;
    QLabel *StaticText_Warning = nullptr;
    QLabel *StaticText_WarningMessage = nullptr;
    QLabel *StaticText_CarSettings = nullptr;
    QPushButton *PushButton_Advanced = nullptr;

    // Event handlers. The eight settings pop-ups, the three slider pairs and
    // the fifteen raw fields each share one rule, bound to every control with
    // the control's own record.
    void PushButton_Read_Action();
    void PushButton_Write_Action();
    void VarnSerialPort1_valuesChanged();
    void VarnSerialPort1_profileImported(const QString &profileName);
    void PushButton_Default_Action();
    void PopupMenu_SerialPort_Change();
    void PopupMenu_Profile_Change();
    void PopupMenu_Profile_Open();
    void PushButton_SaveProfile_Action();
    void PushButton_Delete_Action();
    void PushButton_Create_Action();
    void PushButton_Import_Action();
    void PushButton_Export_Action();
    void settingsPopupChanged(const ValuePopup &setting);
    void sliderValueChanged(const SliderPair &pair);
    void numberFieldTextChanged(const SliderPair &pair);
    void PopupMenu_CarType_Change();
    void rawFieldTextChanged(const RegisterField &raw);
    void PushButton_Advanced_Action();

    void Event_Open();

private:
    mainWindow();

    // Building the window, in this order.
    void Layout();
    void CreateControls();

    void closeEvent(QCloseEvent *event) override;

    void disableControls();
    void readPreferences();
    void resizeLinuxControls();
    void savePreferences();
    void updateAdvancedScreen();
    void updateCarScreen();

    // The ports as listed when the port pop-up was filled: row i stands for
    // listedPorts[i], whatever is plugged in or out later.
    QList<SerialPortEntry> listedPorts;

    static QPointer<mainWindow> openWindow;
};
