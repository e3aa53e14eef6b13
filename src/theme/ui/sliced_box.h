#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

// Paints a box whose look repeats along its straight middle (a card's
// shadow, fill and border; a bubble's fill and hairline) from a small copy
// of it drawn once per look and position within a device pixel: the copy's
// corners and tiles of its edges are blitted at whole device pixels and its
// uniform middle filled in bands. Drawn in place, a tall antialiased box
// makes enough spans for the raster engine to split its fill over helper
// threads and wait for them on every paint; no piece here is that tall.
// The pixels are those of drawing in place, to the rounding of one blend.
//
// A look is drawn in place instead when its pieces would not land on whole
// device pixels (a rotated or scaled painter, a fractional pixel ratio),
// under an opacity or a composition mode other than SourceOver (the copy
// would blend its layers as one), and for a box with no uniform middle.
namespace SlicedBox {

struct Look
{
    // Names everything the drawing depends on but the box: colours, radii,
    // pen widths, shadows. Two looks with one key share their copies.
    QString key;
    // How far in from each edge of the box the drawing is not the same all
    // along (the radius, and a shadow's reach, offset and the pen past it).
    qreal corner = 0;
    // How far the drawing reaches outside the box; nothing beyond it is
    // blitted.
    QMarginsF outset;
};

// Draws the look for a box at the rectangle it is given, in the painter it
// is given (the copy's, or the caller's where the box is drawn in place),
// with antialiasing on.
using Draw = std::function<void(QPainter &, const QRectF &)>;

void paint(QPainter &painter, const QRectF &box, const Look &look, const Draw &draw);

// Starts drawing, on the pool, the copy that paint() blits a box of this
// look from when the box lies on whole device pixels of this ratio: a box
// built on the way to the first frame has its copy made while the rest of
// the page is built, and its first paint only blits. The first paint that
// needs the copy waits for it if it is not done. draw runs on a pool thread
// and must touch nothing another thread uses. A ratio that is not a whole
// number starts nothing: such a box is drawn in place.
void prepare(const Look &look, qreal ratio, Draw draw);
// The copies prepare() started that no paint has taken yet.
qsizetype preparedCopiesWaiting();

// Forgets every kept copy, and every copy prepare() started: the next
// paint of each look draws it afresh.
void dropCopies();

} // namespace SlicedBox
