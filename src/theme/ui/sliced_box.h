#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

// Paints a box whose look repeats along its straight middle (a rounded
// rectangle's fill and hairline, a shadow a pixel below it) from a small
// copy drawn once per look and position within a pixel: its corners, edges
// and middle are blitted at whole device pixels, the middle repeated.
// Drawn in place, a tall antialiased box makes enough spans for the raster
// engine to split its fill over helper threads and wait for them on every
// paint; a blit never does. The pixels are those of drawing in place, to
// the rounding of one blend.
namespace SlicedBox {

struct Look
{
    // Names everything the drawing depends on but the box: colours, radii,
    // pen widths. Two looks with one key share their copies.
    QString key;
    // How far in from each edge of the box the drawing is not the same all
    // along (the radius, and a shadow's offset and the pen beyond it).
    qreal corner = 0;
    // How far the drawing reaches outside the box.
    QMarginsF outset;
};

// Draws the look for a box at the rectangle it is given, antialiased, in the
// painter it is given (the small copy's, or the caller's where a copy would
// not pay or land on whole pixels: a small box, a rotated or scaled painter).
using Draw = std::function<void(QPainter &, const QRectF &)>;

void paint(QPainter &painter, const QRectF &box, const Look &look, const Draw &draw);

} // namespace SlicedBox
