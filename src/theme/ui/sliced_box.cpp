#include "theme/ui/sliced_box.h"

#include "theme/ui/prepared_results.h"
#include "theme/ui/smooth_painter.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Uniform device pixels kept in a copy along each axis, and the longest run
// blitted or filled at once: well under the 96 lines from which the raster
// engine splits a blend over its threads. The copy of a card whose shadows
// reach 128 px past its corners is (128 + kTile + 128) px square, so a short
// tile keeps it small (the sign-in card's 400 KB at 64 px, 290 KB at 16),
// for a few more blits of each edge.
constexpr int kTile = 16;
// Positions within a device pixel told apart: at 1/256 px the copy's edges
// land within two levels of the box drawn in place (1/64 px left up to four
// on a hairline's curve).
constexpr qreal kSteps = 256;
// A few dozen looks at a few positions each, each copy tens of kilobytes.
constexpr int kBudgetBytes = 16 * 1024 * 1024;

// One axis of the box in device pixels: the pixels painted, the leading and
// trailing runs that differ along the axis, the uniform run between them,
// and where the box's edges sit within the first and last pixel.
struct Axis
{
    int start = 0;
    int head = 0;
    int middle = 0;
    int tail = 0;
    qreal lead = 0; // the box's leading edge, from start
    qreal trail = 0; // the box's trailing edge, back from the last pixel's end

    // The copy holds one tile of the middle, whatever the box's length.
    int copyLength() const { return head + kTile + tail; }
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
    axis.lead = a - axis.start;
    axis.trail = end - b;
    return axis;
}

// A run of device pixels to paint from the copy: where it goes, where it is
// read from, how long it is, and whether it is of the uniform middle.
struct Run
{
    int to;
    int from;
    int length;
    bool middle;
};

QVarLengthArray<Run, 16> runsFor(const Axis &axis)
{
    QVarLengthArray<Run, 16> runs;
    if (axis.head > 0)
        runs.append({ axis.start, 0, axis.head, false });
    for (int done = 0; done < axis.middle; done += kTile)
        runs.append({ axis.start + axis.head + done, axis.head, std::min(kTile, axis.middle - done), true });
    if (axis.tail > 0)
        runs.append({ axis.start + axis.head + axis.middle, axis.head + kTile, axis.tail, false });
    return runs;
}

struct Copy
{
    QImage image;
    QColor middle; // every pixel past the corner zones on both axes
};

QCache<QString, Copy> &copies()
{
    static QCache<QString, Copy> cache(kBudgetBytes);
    return cache;
}

QString copyKey(const SlicedBox::Look &look, const Axis &x, const Axis &y, qreal ratio)
{
    const auto part = [](const Axis &axis) {
        return QStringLiteral("%1,%2,%3,%4")
            .arg(axis.head)
            .arg(axis.tail)
            .arg(qRound(axis.lead * kSteps))
            .arg(qRound(axis.trail * kSteps));
    };
    return QStringLiteral("%1:%2:%3@%4").arg(look.key, part(x), part(y)).arg(ratio);
}

// Touches nothing shared: prepare() has a pool thread make one.
Copy drawCopy(const Axis &x, const Axis &y, qreal ratio, const SlicedBox::Draw &draw)
{
    Copy copy;
    copy.image = QImage(x.copyLength(), y.copyLength(), QImage::Format_ARGB32_Premultiplied);
    copy.image.setDevicePixelRatio(ratio);
    copy.image.fill(Qt::transparent);
    {
        SmoothPainter p(&copy.image);
        const QRectF box(x.lead, y.lead, x.copyLength() - x.lead - x.trail, y.copyLength() - y.lead - y.trail);
        draw(p, QRectF(box.topLeft() / ratio, box.size() / ratio));
    }
    copy.middle = copy.image.pixelColor(x.head, y.head);
    return copy;
}

PreparedResults<Copy> &preparedCopies()
{
    static PreparedResults<Copy> prepared("SlicedBox.prepared");
    return prepared;
}

Copy copyFor(const SlicedBox::Look &look, const Axis &x, const Axis &y, qreal ratio, const SlicedBox::Draw &draw)
{
    const QString key = copyKey(look, x, y, ratio);
    if (const Copy *hit = copies().object(key))
        return *hit;
    auto *copy = new Copy;
    if (std::optional<QFuture<Copy>> prepared = preparedCopies().take(key))
        *copy = prepared->result();
    else
        *copy = drawCopy(x, y, ratio, draw);
    Copy kept = *copy;
    copies().insert(key, copy, int(std::min<qsizetype>(copy->image.sizeInBytes(), kBudgetBytes)));
    return kept;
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
    // Whole logical pixels must be whole device pixels, and the painter may
    // only move them: anything else is drawn in place, as is a box under an
    // opacity or another composition mode, which blend each layer of it
    // apart.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const bool wholePixels = device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio
        && ratio >= 1 && ratio == std::floor(ratio);
    if (!wholePixels || painter.opacity() < 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        drawInPlace(painter, box, draw);
        return;
    }
    // Where the box sits in device pixels (the painter's transforms and the
    // device's ratio; a redirection the engine adds moves by whole pixels).
    const QRectF placed = painter.combinedTransform().mapRect(box);
    const std::optional<Axis> x = axisFor(
        placed.left(), placed.right(), look.outset.left() * ratio, look.outset.right() * ratio, look.corner * ratio);
    const std::optional<Axis> y = axisFor(
        placed.top(), placed.bottom(), look.outset.top() * ratio, look.outset.bottom() * ratio, look.corner * ratio);
    if (!x || !y) {
        drawInPlace(painter, box, draw);
        return;
    }
    const Copy copy = copyFor(look, *x, *y, ratio, draw);
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Pieces wholly outside the clip are not even handed to the engine.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    const QVarLengthArray<Run, 16> columns = runsFor(*x);
    const QVarLengthArray<Run, 16> rows = runsFor(*y);
    const auto target = [ratio](const Run &column, const Run &row) {
        return QRectF(column.to / ratio, row.to / ratio, column.length / ratio, row.length / ratio);
    };
    for (const Run &row : rows) {
        // The middle: one band of its colour a row of tiles, as wide as the
        // box's middle.
        if (row.middle && copy.middle.alpha() > 0) {
            const Run across { x->start + x->head, x->head, x->middle, true };
            const QRectF band = target(across, row);
            if (!clip.isValid() || clip.intersects(band))
                painter.fillRect(band, copy.middle);
        }
        for (const Run &column : columns) {
            if (row.middle && column.middle)
                continue;
            const QRectF to = target(column, row);
            if (clip.isValid() && !clip.intersects(to))
                continue;
            painter.drawImage(to, copy.image, QRectF(column.from, row.from, column.length, row.length));
        }
    }
    painter.restore();
}

void prepare(const Look &look, qreal ratio, Draw draw)
{
    if (ratio < 1 || ratio != std::floor(ratio))
        return;
    // The copy of a box on whole device pixels depends on the look alone,
    // not on the box's place or length: any box with a uniform middle gives
    // its key.
    const qreal length = 2 * (std::ceil(look.corner * ratio) + 1) + 1;
    const std::optional<Axis> x
        = axisFor(0, length, look.outset.left() * ratio, look.outset.right() * ratio, look.corner * ratio);
    const std::optional<Axis> y
        = axisFor(0, length, look.outset.top() * ratio, look.outset.bottom() * ratio, look.corner * ratio);
    if (!x || !y)
        return;
    const QString key = copyKey(look, *x, *y, ratio);
    if (copies().contains(key) || preparedCopies().contains(key))
        return;
    preparedCopies().start(
        key, [x = *x, y = *y, ratio, draw = std::move(draw)] { return drawCopy(x, y, ratio, draw); });
}

qsizetype preparedCopiesWaiting()
{
    return preparedCopies().size();
}

void dropCopies()
{
    copies().clear();
    preparedCopies().clear();
}

} // namespace SlicedBox
