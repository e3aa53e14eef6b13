#include "theme/ui/sliced_box.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Uniform pixels kept in the copy along each axis. The blitted pieces stay
// well under the ~96 lines from which the raster engine splits a blend.
constexpr int kTile = 64;
// Positions within a pixel told apart: at 1/256 px the copy's edges land
// within two levels of the box drawn in place (1/64 px left up to four on
// a hairline's curve).
constexpr qreal kSteps = 256;

// One axis of the box in device pixels: the pixels painted, the leading and
// trailing runs that differ along the axis, the uniform run between them,
// and where the box's edges sit within the first and last pixel.
struct Axis
{
    int start = 0;
    int head = 0;
    int middle = 0;
    int tail = 0;
    int tile = 0;
    qreal lead = 0; // the box's leading edge, from start
    qreal trail = 0; // the box's trailing edge, back from the last pixel's end

    int copyLength() const { return head + tile + tail; }
};

std::optional<Axis> axisFor(qreal from, qreal to, qreal before, qreal after, qreal corner)
{
    const qreal a = std::round(from * kSteps) / kSteps;
    const qreal b = std::round(to * kSteps) / kSteps;
    Axis axis;
    axis.start = int(std::floor(a - before));
    const int end = int(std::ceil(b + after));
    // A pixel is uniform when it lies wholly past the corner zones.
    const int headEnd = int(std::ceil(a + corner));
    const int tailStart = int(std::floor(b - corner));
    axis.head = headEnd - axis.start;
    axis.tail = end - tailStart;
    axis.middle = tailStart - headEnd;
    if (axis.middle < 1 || axis.head < 0 || axis.tail < 0)
        return std::nullopt;
    axis.tile = std::min(axis.middle, kTile);
    axis.lead = a - axis.start;
    axis.trail = end - b;
    return axis;
}

// A run of device pixels to fill from the copy: where it goes, where it is
// read from, how long it is.
struct Run
{
    int to;
    int from;
    int length;
};

QVarLengthArray<Run, 16> runsFor(const Axis &axis)
{
    QVarLengthArray<Run, 16> runs;
    if (axis.head > 0)
        runs.append({ axis.start, 0, axis.head });
    for (int done = 0; done < axis.middle; done += axis.tile)
        runs.append({ axis.start + axis.head + done, axis.head, std::min(axis.tile, axis.middle - done) });
    if (axis.tail > 0)
        runs.append({ axis.start + axis.head + axis.middle, axis.head + axis.tile, axis.tail });
    return runs;
}

QString copyKey(const SlicedBox::Look &look, const Axis &x, const Axis &y, qreal ratio)
{
    const auto part = [](const Axis &axis) {
        return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(axis.head)
            .arg(axis.tile)
            .arg(axis.tail)
            .arg(qRound(axis.lead * kSteps))
            .arg(qRound(axis.trail * kSteps));
    };
    return QStringLiteral("slicedBox:%1:%2:%3@%4").arg(look.key, part(x), part(y)).arg(ratio);
}

QPixmap copyFor(const SlicedBox::Look &look, const Axis &x, const Axis &y, qreal ratio, const SlicedBox::Draw &draw)
{
    const QString key = copyKey(look, x, y, ratio);
    QPixmap copy;
    if (QPixmapCache::find(key, &copy))
        return copy;
    copy = QPixmap(x.copyLength(), y.copyLength());
    copy.setDevicePixelRatio(ratio);
    copy.fill(Qt::transparent);
    QPainter p(&copy);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(x.lead, y.lead, x.copyLength() - x.lead - x.trail, y.copyLength() - y.lead - y.trail);
    draw(p, QRectF(box.topLeft() / ratio, box.size() / ratio));
    p.end();
    QPixmapCache::insert(key, copy);
    return copy;
}

void drawInPlace(QPainter &painter, const QRectF &box, const SlicedBox::Draw &draw)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, box);
    painter.restore();
}

} // namespace

namespace SlicedBox {

void paint(QPainter &painter, const QRectF &box, const Look &look, const Draw &draw)
{
    if (box.isEmpty())
        return;
    const QTransform world = painter.worldTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Whole logical pixels must be whole device pixels, and the painter may
    // only move: anything else draws in place.
    if (world.type() > QTransform::TxTranslate || ratio != std::floor(ratio) || ratio < 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        drawInPlace(painter, box, draw);
        return;
    }
    const QRectF device = world.mapRect(box);
    const std::optional<Axis> x = axisFor(device.left() * ratio, device.right() * ratio, look.outset.left() * ratio,
        look.outset.right() * ratio, look.corner * ratio);
    const std::optional<Axis> y = axisFor(device.top() * ratio, device.bottom() * ratio, look.outset.top() * ratio,
        look.outset.bottom() * ratio, look.corner * ratio);
    if (!x || !y) {
        drawInPlace(painter, box, draw);
        return;
    }
    const QPixmap copy = copyFor(look, *x, *y, ratio, draw);
    painter.save();
    painter.setWorldTransform(QTransform());
    // Pieces wholly outside the clip are not even handed to the engine.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    const QVarLengthArray<Run, 16> columns = runsFor(*x);
    const QVarLengthArray<Run, 16> rows = runsFor(*y);
    for (const Run &row : rows) {
        for (const Run &column : columns) {
            const QRectF target(column.to / ratio, row.to / ratio, column.length / ratio, row.length / ratio);
            if (clip.isValid() && !clip.intersects(target))
                continue;
            painter.drawPixmap(target, copy, QRectF(column.from, row.from, column.length, row.length));
        }
    }
    painter.restore();
}

} // namespace SlicedBox
