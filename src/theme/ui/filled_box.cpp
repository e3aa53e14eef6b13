/*
 * Paints rounded boxes and raised paths on a caller's painter, plus a widget that fills its whole
 * rectangle through the same helper. FilledBox stores a colour function, which must be callable
 * because each paint invokes it unchecked.
 */
#include "theme/ui/filled_box.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>

FilledBox::FilledBox(std::function<QColor()> fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{ }

void paintFilledRoundedRect(QPainter &painter, const QRectF &box, const QBrush &fill, qreal radius)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

void paintOutlinedRoundedRect(
    QPainter &painter, const QRectF &box, const QBrush &fill, const QColor &outline, qreal radius)
{
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the stroke inside: for a
    // box from 0 to 10 the line runs at 0.5 and 9.5, covering 0–1 and 9–10.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintRaisedPath(
    QPainter &painter, const QPainterPath &path, const QColor &fill, const QPen &outline, qreal drop, int shadowAlpha)
{
    // Drawn first so that the fill covers all but the lowered edge.
    if (!AppTheme::isDark())
        painter.fillPath(path.translated(0, drop), QColor(0, 0, 0, shadowAlpha));
    painter.fillPath(path, fill);
    painter.setPen(outline);
    painter.drawPath(path);
}

QPainterPath roundedRectPath(const QRectF &box, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

void FilledBox::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    paintFilledRoundedRect(painter, QRectF(rect()), m_fill(), m_radius);
}
