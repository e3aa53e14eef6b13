/*
 * Centres a covering picture on a box, in fractional or whole pixels.
 */
#include "theme/ui/media/cover_fit.h"

QRectF coverRect(const QSizeF &picture, const QRectF &box)
{
    // A 400x200 picture on a 100x100 box becomes 200x100 and starts 50 left of the box.
    const QSizeF scaled = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    return { box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
        scaled.height() };
}

QRect coverRect(const QSize &picture, const QRect &box)
{
    const QSize scaled = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    return { QPoint(box.x() + (box.width() - scaled.width()) / 2, box.y() + (box.height() - scaled.height()) / 2),
        scaled };
}
