/*
 * Fills the widget's whole rectangle with one borderless shape; the square keeps 2 px corners at
 * any size, so only the size given at creation changes the proportions.
 */
#include "theme/ui/colour_dot.h"

#include "theme/ui/smooth_painter.h"

#include <QPainter>

ColourDot::ColourDot(std::function<QColor()> colour, int size, Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_colour(std::move(colour))
    , m_shape(shape)
{
    setFixedSize(size, size);
}

void ColourDot::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour());
    if (m_shape == Shape::Square)
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    else
        painter.drawEllipse(QRectF(rect()));
}
