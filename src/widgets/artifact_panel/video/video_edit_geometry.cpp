/*
 * Converts between video time and bar pixels, and between crop fractions and box pixels, clamping
 * each drag to what the video or box allows. The trim half works in milliseconds and goes through
 * `toPx` and `toMs`; the crop half works in pixels until `normalised` turns the result back into
 * fractions. No state is kept.
 */
#include "widgets/artifact_panel/video/video_edit_geometry.h"

#include <algorithm>
#include <cmath>

namespace trimgeometry {

double toPx(qint64 ms, qint64 durationMs, double width)
{
    return durationMs > 0 ? static_cast<double>(ms) / static_cast<double>(durationMs) * width : 0.0;
}

qint64 toMs(double px, qint64 durationMs, double width)
{
    if (width <= 0 || durationMs <= 0)
        return 0;
    // At 10000 ms over 200 px, 50 px gives 2500 ms; positions off either end give 0 or the full
    // duration.
    return std::clamp<qint64>(std::llround(px / width * static_cast<double>(durationMs)), 0, durationMs);
}

qint64 draggedStart(qint64 startMs, qint64 endMs, qint64 durationMs, double width, double dx)
{
    const qint64 moved = toMs(toPx(startMs, durationMs, width) + dx, durationMs, width);
    // With the end at 5000 the start stops at 4800. The inner max keeps the upper bound from going
    // below 0, as std::clamp needs ordered bounds.
    return std::clamp<qint64>(moved, 0, std::max<qint64>(0, endMs - kMinRangeMs));
}

qint64 draggedEnd(qint64 startMs, qint64 endMs, qint64 durationMs, double width, double dx)
{
    const qint64 moved = toMs(toPx(endMs, durationMs, width) + dx, durationMs, width);
    // In a 150 ms video with start 0, min(200, 150) pins the end at 150.
    return std::clamp<qint64>(moved, std::min(startMs + kMinRangeMs, durationMs), durationMs);
}

qint64 tapSeek(double x, qint64 startMs, qint64 endMs, qint64 durationMs, double width)
{
    return std::clamp<qint64>(toMs(x, durationMs, width), startMs, std::max(startMs, endMs));
}

double playheadFraction(qint64 positionMs, qint64 durationMs)
{
    return durationMs > 0 ? std::clamp(static_cast<double>(positionMs) / static_cast<double>(durationMs), 0.0, 1.0)
                          : 0.0;
}

} // namespace trimgeometry

namespace cropgeometry {

QRectF toPixels(const QRectF &fractions, const QSizeF &box)
{
    return QRectF(QPointF(fractions.left() * box.width(), fractions.top() * box.height()),
        QPointF(fractions.right() * box.width(), fractions.bottom() * box.height()));
}

QRectF draggedCorner(const QRectF &rect, const QSizeF &box, QPointF delta, bool left, bool top)
{
    const double minW = kMinFraction * box.width();
    const double minH = kMinFraction * box.height();
    double l = rect.left();
    double r = rect.right();
    double t = rect.top();
    double b = rect.bottom();
    if (left)
        l = std::clamp(l + delta.x(), 0.0, std::max(0.0, r - minW));
    else
        r = std::clamp(r + delta.x(), std::min(l + minW, box.width()), box.width());
    if (top)
        t = std::clamp(t + delta.y(), 0.0, std::max(0.0, b - minH));
    else
        b = std::clamp(b + delta.y(), std::min(t + minH, box.height()), box.height());
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QRectF draggedBody(const QRectF &rect, const QSizeF &box, QPointF delta)
{
    // A rectangle from 100 to 300 in a 400 px box can move by -100 to 100, so it stops at the
    // edges without changing size.
    const double dx = std::clamp(delta.x(), -rect.left(), std::max(-rect.left(), box.width() - rect.right()));
    const double dy = std::clamp(delta.y(), -rect.top(), std::max(-rect.top(), box.height() - rect.bottom()));
    return rect.translated(dx, dy);
}

QRectF normalised(const QRectF &rect, const QSizeF &box)
{
    if (box.width() <= 0 || box.height() <= 0)
        return QRectF(0, 0, 1, 1);
    return QRectF(
        QPointF(std::clamp(rect.left() / box.width(), 0.0, 1.0), std::clamp(rect.top() / box.height(), 0.0, 1.0)),
        QPointF(std::clamp(rect.right() / box.width(), 0.0, 1.0), std::clamp(rect.bottom() / box.height(), 0.0, 1.0)));
}

} // namespace cropgeometry

QString videoClock(qint64 ms)
{
    // Rounding comes before the split into minutes and seconds, so 59600 ms reads 01:00 and not
    // 00:60.
    const qint64 seconds = std::llround(static_cast<double>(ms) / 1000.0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
