#pragma once

#include <QApplication>

// The application object: the event loop and nothing of its own.
class TobrinVarn : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;
};
