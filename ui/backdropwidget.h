#pragma once

#include <QPixmap>
#include <QWidget>

// A window's content area, with a picture drawn behind all its children.
// Drawn here rather than through the palette, which pop-up lists would inherit.
class BackdropWidget : public QWidget
{
    Q_OBJECT

public:
    BackdropWidget(const QPixmap &backdrop, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap backdrop;
};
