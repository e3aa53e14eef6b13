#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The arithmetic of the trim bar and the crop overlay, apart from painting
// so every clamp can be checked on its own.
namespace trimgeometry {

constexpr qint64 kMinRangeMs = 200;

double toPx(qint64 ms, qint64 durationMs, double width);
qint64 toMs(double px, qint64 durationMs, double width);
// A grip moved by dx pixels. When the video is too short for the minimum
// range, the grips stay at the ends.
qint64 draggedStart(qint64 startMs, qint64 endMs, qint64 durationMs, double width, double dx);
qint64 draggedEnd(qint64 startMs, qint64 endMs, qint64 durationMs, double width, double dx);
// Where a tap at x seeks: inside the kept range.
qint64 tapSeek(double x, qint64 startMs, qint64 endMs, qint64 durationMs, double width);
double playheadFraction(qint64 positionMs, qint64 durationMs);

} // namespace trimgeometry

namespace cropgeometry {

constexpr double kMinFraction = 0.05;

// Rectangles in pixels of the box unless named fractions.
QRectF toPixels(const QRectF &fractions, const QSizeF &box);
QRectF draggedCorner(const QRectF &rect, const QSizeF &box, QPointF delta, bool left, bool top);
QRectF draggedBody(const QRectF &rect, const QSizeF &box, QPointF delta);
QRectF normalised(const QRectF &rect, const QSizeF &box);

} // namespace cropgeometry

// mm:ss of whole seconds; minutes are not capped (75 minutes read 75:00).
QString videoClock(qint64 ms);
