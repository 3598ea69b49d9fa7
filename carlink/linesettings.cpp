/*
 * Sets the five line parameters through QSerialPort's setters; nothing here opens the port or
 * touches DTR.
 */
#include "linesettings.h"

#include <QSerialPort>

void applyCarLineSettings(QSerialPort &port)
{
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}
