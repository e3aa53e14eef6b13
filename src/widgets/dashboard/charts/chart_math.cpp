/*
 * Works out the numbers and outlines for the dashboard charts in free functions that keep no state
 * between calls. Series pass through indexSeries() first; the trend range and step then both read
 * indexedBounds(), so they rest on the same extremes. For drawing, the tween functions blend old
 * and new data, monotonePath() turns points into a curve, and thinToColumns() and columnBand()
 * reduce dense lines to pixel columns, relying on points sorted by x.
 */
#include "widgets/dashboard/charts/chart_math.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace chartmath {

namespace {

struct PlatformLook
{
    const char *key;
    const char *label;
    QRgb color;
};

constexpr PlatformLook kPlatforms[] = {
    { "twitter", "X", 0xFF1DA1F2 },
    { "facebook", "Facebook", 0xFF4267B2 },
    { "instagram", "Instagram", 0xFFE1306C },
    { "linkedin", "LinkedIn", 0xFF0077B5 },
    { "youtube", "YouTube", 0xFFFF0000 },
};
constexpr QRgb kDefaultSeriesColor = 0xFF0078D4;

// Ignores case but needs the whole label to match: "YouTube" finds its row, "YouTube Ads" does
// not. The result points into the static table, or is null for an unknown label, and the callers
// choose the fallback.
const PlatformLook *platformFor(const QString &label)
{
    const QString key = label.toLower();
    for (const PlatformLook &look : kPlatforms) {
        if (key == QLatin1String(look.key))
            return &look;
    }
    return nullptr;
}

Range indexedBounds(const QList<IndexedSeries> &series)
{
    // Starting from opposite infinities lets the first value set both ends. With no values they
    // stay infinite, and a zero range is returned in their place.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const IndexedSeries &s : series) {
        for (double v : s.indexed) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    return { lo, hi };
}

QString oneDecimal(double value)
{
    return QLocale::c().toString(value, 'f', 1);
}

} // namespace

QString platformLabel(const QString &label)
{
    const PlatformLook *look = platformFor(label);
    return look ? QString::fromLatin1(look->label) : label;
}

QColor platformColor(const QString &label)
{
    const PlatformLook *look = platformFor(label);
    return QColor::fromRgba(look ? look->color : kDefaultSeriesColor);
}

QList<IndexedSeries> indexSeries(const QList<HomeWidgetMultiSeries> &series)
{
    QList<IndexedSeries> out;
    for (const HomeWidgetMultiSeries &s : series) {
        // The base is the first point above zero, so the division below never meets a zero base.
        // Points of 50 and 75 become 100 and 150.
        const auto base = std::find_if(s.points.begin(), s.points.end(), [](double p) { return p > 0; });
        if (base == s.points.end())
            continue;
        IndexedSeries indexed { platformLabel(s.label), platformColor(s.label), s.points, {} };
        indexed.indexed.reserve(s.points.size());
        for (double p : s.points)
            indexed.indexed.append(p == 0 ? 100.0 : p / *base * 100.0);
        out.append(std::move(indexed));
    }
    return out;
}

Range trendYRange(const QList<IndexedSeries> &series)
{
    const Range bounds = indexedBounds(series);
    // An index running from 100 to 140 gets 10 on either side, so 90 to 150. Without any series
    // the bounds are 0 and 0, and the floor of 0.5 still gives the range some height.
    const double padding = std::max(0.5, (bounds.max - bounds.min) / 4.0);
    return { bounds.min - padding, bounds.max + padding };
}

double trendYStep(const QList<IndexedSeries> &series)
{
    const Range bounds = indexedBounds(series);
    // Three steps cover the unpadded spread: 100 to 140 gives about 13.3. The floor of 1 keeps the
    // step above zero for flat or missing data.
    return std::max(1.0, (bounds.max - bounds.min) / 3.0);
}

int trendXStep(int labelCount)
{
    // Integer division: 30 labels give 6, so five are shown, while fewer than 10 give 1 and all
    // are shown. The floor prevents a step of 0 below five labels.
    return std::max(1, labelCount / 5);
}

Range miniYRange(const QList<double> &values)
{
    if (values.isEmpty())
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // A flat line needs padding of its own, or the range would have no height to divide by: 200
    // throughout gives 190 to 210, and 0 gives -1 to 1.
    const double padding = *hi > *lo ? (*hi - *lo) * 0.1 : std::max(1.0, *hi * 0.05);
    return { *lo - padding, *hi + padding };
}

QString formatNumber(double value)
{
    // The larger unit is tested first, since a value in the millions passes the thousands test as
    // well.
    if (value >= 1'000'000)
        return oneDecimal(value / 1'000'000) + QLatin1Char('M');
    if (value >= 1'000)
        return oneDecimal(value / 1'000) + QLatin1Char('K');
    return QLocale::c().toString(value, 'f', 0);
}

QString tooltipLine(const IndexedSeries &series, int x, const QString &xLabel, bool first)
{
    const double raw = x >= 0 && x < series.raw.size() ? series.raw.at(x) : 0.0;
    QString line = first ? xLabel + QLatin1Char('\n') : QString();
    return line + series.label + QStringLiteral(": ") + formatNumber(raw);
}

QList<double> tweenValues(const QList<double> &from, const QList<double> &to, double t)
{
    // Ends on the target values themselves, free of rounding. The empty check also protects
    // from.last() below.
    if (t >= 1 || from.isEmpty())
        return to;
    QList<double> out;
    out.reserve(to.size());
    for (qsizetype i = 0; i < to.size(); ++i) {
        // Moving {10, 20} to {30, 40, 60} at t 0.5 gives 20, 30 and 40: the third point has no old
        // value and starts from 20.
        const double start = i < from.size() ? from.at(i) : from.last();
        out.append(start + (to.at(i) - start) * t);
    }
    return out;
}

Range tweenRange(const Range &from, const Range &to, double t)
{
    if (t >= 1)
        return to;
    return { from.min + (to.min - from.min) * t, from.max + (to.max - from.max) * t };
}

QPainterPath monotonePath(const QList<QPointF> &points)
{
    QPainterPath path;
    const qsizetype n = points.size();
    if (n == 0)
        return path;
    path.moveTo(points.first());
    if (n < 3) {
        for (qsizetype i = 1; i < n; ++i)
            path.lineTo(points.at(i));
        return path;
    }
    // Fritsch–Carlson tangents: a flat or turning segment gets flat ends,
    // so the curve stays within each pair of neighbouring points.
    QList<double> slope(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double dx = points.at(i + 1).x() - points.at(i).x();
        // Two points with the same x would divide by zero, so their segment counts as flat.
        slope[i] = dx == 0 ? 0 : (points.at(i + 1).y() - points.at(i).y()) / dx;
    }
    QList<double> tangent(n);
    // The end points touch just one segment and take its slope.
    tangent[0] = slope.first();
    tangent[n - 1] = slope.last();
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope.at(i - 1) * slope.at(i) <= 0 ? 0 : (slope.at(i - 1) + slope.at(i)) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (slope.at(i) == 0) {
            tangent[i] = 0;
            tangent[i + 1] = 0;
            continue;
        }
        // Here a and b are the end tangents as multiples of the segment's slope. Beyond a radius
        // of 3 the cubic could overshoot, so both are scaled back onto that circle. With slopes 1
        // and 9 the middle tangent is 5 and h is 1 + 25 = 26, so the first segment's tangents drop
        // from 1 and 5 to about 0.59 and 2.94. The next segment then starts from the reduced
        // tangent.
        const double a = tangent.at(i) / slope.at(i);
        const double b = tangent.at(i + 1) / slope.at(i);
        const double h = a * a + b * b;
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            tangent[i] = t * a * slope.at(i);
            tangent[i + 1] = t * b * slope.at(i);
        }
    }
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF p0 = points.at(i);
        const QPointF p1 = points.at(i + 1);
        // Turns tangents into Bézier form: each control point lies a third of the segment's width
        // in from its end, along the tangent there.
        const double third = (p1.x() - p0.x()) / 3;
        path.cubicTo(QPointF(p0.x() + third, p0.y() + tangent.at(i) * third),
            QPointF(p1.x() - third, p1.y() - tangent.at(i + 1) * third), p1);
    }
    return path;
}

QList<QPointF> thinToColumns(const QList<QPointF> &points, double pixelsPerUnit)
{
    if (points.size() < 3)
        return points;
    const double first = std::floor(points.first().x() * pixelsPerUnit);
    const double last = std::floor(points.last().x() * pixelsPerUnit);
    if (double(points.size()) <= 2 * (last - first + 1))
        return points;
    QList<QPointF> out;
    out.reserve(qsizetype(4 * (last - first + 1)));
    qsizetype start = 0;
    while (start < points.size()) {
        const double column = std::floor(points.at(start).x() * pixelsPerUnit);
        qsizetype end = start + 1;
        qsizetype low = start;
        qsizetype high = start;
        while (end < points.size() && std::floor(points.at(end).x() * pixelsPerUnit) == column) {
            if (points.at(end).y() < points.at(low).y())
                low = end;
            if (points.at(end).y() > points.at(high).y())
                high = end;
            ++end;
        }
        // In the order they come, each once.
        qsizetype picks[] = { start, std::min(low, high), std::max(low, high), end - 1 };
        // The picks are in ascending order, so duplicates sit side by side and comparing with the
        // previous one is enough. Heights 1, 2, 3 in the first column pick indexes 0, 0, 2, 2 and
        // leave two points.
        qsizetype previous = -1;
        for (const qsizetype pick : picks) {
            if (pick != previous)
                out.append(points.at(pick));
            previous = pick;
        }
        start = end;
    }
    return out;
}

QPolygonF columnBand(const QList<QPointF> &points, double halfWidth, double pixelsPerUnit)
{
    struct Span
    {
        double column;
        double low;
        double high;
    };
    QList<Span> spans;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double column = std::floor(points.at(i).x() * pixelsPerUnit);
        const double y = points.at(i).y();
        // Only the last span is compared, so points out of x order would open a second span for
        // the same column.
        if (spans.isEmpty() || spans.last().column != column) {
            // The step from the last column into this one belongs to both.
            if (!spans.isEmpty()) {
                // If the last column spans 2 to 5 and this point is at 9, that span grows to 2 to
                // 9 and the new one starts at 9, so they meet without a gap.
                spans.last().low = std::min(spans.last().low, y);
                spans.last().high = std::max(spans.last().high, y);
            }
            spans.append({ column, y, y });
            continue;
        }
        spans.last().low = std::min(spans.last().low, y);
        spans.last().high = std::max(spans.last().high, y);
    }
    QPolygonF band;
    band.reserve(spans.size() * 4);
    // Runs along the low edges from left to right, then back along the high edges, so the points
    // form one closed outline.
    for (const Span &span : std::as_const(spans)) {
        band.append({ span.column / pixelsPerUnit, span.low - halfWidth });
        band.append({ (span.column + 1) / pixelsPerUnit, span.low - halfWidth });
    }
    for (qsizetype i = spans.size() - 1; i >= 0; --i) {
        band.append({ (spans.at(i).column + 1) / pixelsPerUnit, spans.at(i).high + halfWidth });
        band.append({ spans.at(i).column / pixelsPerUnit, spans.at(i).high + halfWidth });
    }
    return band;
}

} // namespace chartmath
