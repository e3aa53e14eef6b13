#pragma once

#include "models/dashboard/home_widget_preview_visual.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>

// The numbers behind the tile charts, kept apart from the painting so they
// can be checked without a window.
namespace chartmath {

// One line of the trend chart: indexed to 100 at its first positive point so
// series of very different sizes share one axis; the raw points are kept for
// the tooltip.
struct IndexedSeries
{
    QString label; // display label
    QColor color;
    QList<double> raw;
    QList<double> indexed;

    bool operator==(const IndexedSeries &) const = default;
};

struct Range
{
    double min = 0;
    double max = 0;

    bool operator==(const Range &) const = default;
};

// Known platforms get their own label and colour; anything else keeps its
// label and takes the default blue.
QString platformLabel(const QString &label);
QColor platformColor(const QString &label);

// Series without a positive point are left out (no line, no legend entry).
QList<IndexedSeries> indexSeries(const QList<HomeWidgetMultiSeries> &series);

// The trend chart's vertical range: the indexed points padded by a quarter
// of their spread, at least 0.5 either side.
Range trendYRange(const QList<IndexedSeries> &series);
double trendYStep(const QList<IndexedSeries> &series);
// Every n-th x-axis label is shown, so about five fit.
int trendXStep(int labelCount);

// The sparkline's range: 10 % of the spread either side, or for a flat line
// the larger of 1 and 5 % of its value.
Range miniYRange(const QList<double> &values);

// 999 → "999", 1240 → "1.2K", 2000000 → "2.0M"; never locale-formatted.
QString formatNumber(double value);

// One tooltip line: the x label and a line break before the first, then
// "label: value" with the raw point at x (0 past the series' end).
QString tooltipLine(const IndexedSeries &series, int x, const QString &xLabel, bool first);

// A data change moves a chart from the values it drew to the new ones, t
// running from 0 to 1. Points the new data adds grow out of the old line's
// last point; points it drops are no longer drawn.
QList<double> tweenValues(const QList<double> &from, const QList<double> &to, double t);
Range tweenRange(const Range &from, const Range &to, double t);

// A curve through the points that never overshoots them (monotone cubic);
// two points give a straight line.
QPainterPath monotonePath(const QList<QPointF> &points);

// A line of more points than its pixel columns can show, reduced to what
// they show: per column (1 / pixelsPerUnit wide, by x) its first, lowest,
// highest and last point in their order, so every peak and dip stays and
// the line runs between columns as before. Points in x order; a line of at
// most two points a column comes back as it is.
QList<QPointF> thinToColumns(const QList<QPointF> &points, double pixelsPerUnit = 1);

// What a line of that many points covers, as one shape to fill: per pixel
// column the span from its lowest to its highest point, the step to the
// next column's first point included, widened by halfWidth above and below.
QPolygonF columnBand(const QList<QPointF> &points, double halfWidth, double pixelsPerUnit = 1);

} // namespace chartmath
