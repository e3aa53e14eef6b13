#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Where a picture is drawn so that it covers a box: its own proportion, as
// small as still fills the box, centred on it. What overflows the box is
// the caller's to clip (a rounded path, or the widget's own edge).
QRectF coverRect(const QSizeF &picture, const QRectF &box);
// The same on whole pixels: the overflow is halved towards zero, so an odd
// pixel falls past the box's far edges.
QRect coverRect(const QSize &picture, const QRect &box);
