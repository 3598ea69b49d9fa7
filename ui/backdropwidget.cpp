/*
 * Paints the stored picture unscaled at the widget's top-left before its children draw; a null
 * picture paints nothing.
 */
#include "backdropwidget.h"

#include <QPainter>

BackdropWidget::BackdropWidget(const QPixmap &backdrop, QWidget *parent)
    : QWidget(parent)
    , backdrop(backdrop)
{
}

void BackdropWidget::paintEvent(QPaintEvent *)
{
    if (backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop);
}
