/*
 * Draws an animated multi-series line chart whose whole state is the target data, the state the
 * current move started from, and a hovered x index. New data enters through setData, which
 * captures what is on screen, lets takeData replace the target, then restores the captured lines
 * and range as the starting point before it restarts the tween. Painting blends the two states by
 * the tween's progress and maps indices and values to pixels through plotRect and toPlot. The
 * legend wraps by width, so its height feeds both the widget's height-for-width and the top of the
 * plot, and m_legendHeight has to be renewed whenever width or labels change.
 */
#include "widgets/dashboard/charts/trend_chart.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/dashboard/charts/chart_tween.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace {

// Sizes in logical pixels. The left and bottom axis strips are cut out of the widget's width and
// of m_chartHeight, while the legend and its gap are added on top of m_chartHeight. The tooltip
// width includes its padding.
constexpr int kLeftAxis = 36;
constexpr int kBottomAxis = 24;
constexpr int kLegendGap = 8;
constexpr qreal kLegendDot = 8;
constexpr qreal kTooltipMaxWidth = 120;

} // namespace

TrendChart::TrendChart(
    const QList<HomeWidgetMultiSeries> &series, QStringList xAxisLabels, int chartHeight, QWidget *parent)
    : QWidget(parent)
    , m_chartHeight(chartHeight)
    , m_tween(new ChartTween(this))
{
    takeData(chartmath::indexSeries(series), std::move(xAxisLabels));
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // no tooltip.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Installs the target data and everything derived from it, and sets the starting state equal to
// the target. Unless the caller then overwrites m_fromPoints and m_fromY, the lines therefore
// stand still. m_fromPoints ends up with one list per series in m_series' order, which setData
// relies on when it assigns by index.
void TrendChart::takeData(QList<chartmath::IndexedSeries> series, QStringList xAxisLabels)
{
    m_series = std::move(series);
    m_labels = std::move(xAxisLabels);
    m_y = chartmath::trendYRange(m_series);
    m_yStep = chartmath::trendYStep(m_series);
    m_xStep = chartmath::trendXStep(int(m_labels.size()));
    m_fromY = m_y;
    m_fromPoints.clear();
    for (const chartmath::IndexedSeries &s : std::as_const(m_series))
        m_fromPoints.append(s.indexed);
}

void TrendChart::setData(const QList<HomeWidgetMultiSeries> &series, QStringList xAxisLabels)
{
    QList<chartmath::IndexedSeries> indexed = chartmath::indexSeries(series);
    // Equal data returns before the tween is touched, so a refresh that brings nothing new neither
    // restarts nor disturbs a running move.
    if (indexed == m_series && xAxisLabels == m_labels)
        return;
    // These values describe the old data at its current point of the move, so they must be read
    // before takeData overwrites the members they are computed from. Starting from the shown
    // points rather than the old targets keeps lines from jumping when data arrives mid-move.
    const bool hadPlot = hasPlot();
    const QList<chartmath::IndexedSeries> before = m_series;
    const QList<QList<double>> shown = shownPoints();
    const chartmath::Range shownY = shownYRange();
    const int legendBefore = heightForWidth(width());
    takeData(std::move(indexed), std::move(xAxisLabels));
    if (hadPlot) {
        // A line moves from where its label's line stood; a new label's
        // line appears in place.
        QList<bool> used(before.size(), false);
        for (qsizetype i = 0; i < m_series.size(); ++i) {
            for (qsizetype j = 0; j < before.size(); ++j) {
                // The used flags pair repeated labels in order: with two old and two new series
                // called "A", the first goes to the first and the second to the second, instead of
                // both starting from the same line.
                if (!used.at(j) && before.at(j).label == m_series.at(i).label) {
                    used[j] = true;
                    m_fromPoints[i] = shown.at(j);
                    break;
                }
            }
        }
        m_fromY = shownY;
    }
    // With fewer labels than before, the hovered index may lie past the last one, and toPlot would
    // put the tooltip's anchor to the right of the plot.
    if (m_hoverX && *m_hoverX >= m_labels.size())
        m_hoverX.reset();
    // The width has not changed, so no resize event need follow; the cached legend height is
    // renewed here for the new labels.
    layoutLegend(width(), &m_legendHeight);
    if (heightForWidth(width()) != legendBefore)
        updateGeometry();
    m_tween->restart();
}

QList<QList<double>> TrendChart::shownPoints() const
{
    QList<QList<double>> out;
    out.reserve(m_series.size());
    // The starting list is read with value(), which yields an empty list for a missing index
    // instead of failing.
    for (qsizetype i = 0; i < m_series.size(); ++i)
        out.append(chartmath::tweenValues(m_fromPoints.value(i), m_series.at(i).indexed, m_tween->progress()));
    return out;
}

chartmath::Range TrendChart::shownYRange() const
{
    return chartmath::tweenRange(m_fromY, m_y, m_tween->progress());
}

bool TrendChart::hasPlot() const
{
    // Two labels are the least that give an x span of 1, which tooltipAt and mouseMoveEvent rely
    // on when they use size - 1 without a guard.
    return !m_series.isEmpty() && m_labels.size() >= 2;
}

QFont TrendChart::legendFont() const
{
    return TextStyle { 12, 400, 0, 1.2, {} }.font();
}

QFont TrendChart::axisFont() const
{
    return TextStyle { 11, 400, 0, 1.2, {} }.font();
}

// Places the entries from left to right and wraps by width, writing the total height to *height,
// or 0 when there is no plot. It changes no member, so it serves both for measuring at a trial
// width and for painting.
QList<TrendChart::LegendEntry> TrendChart::layoutLegend(int width, int *height) const
{
    QList<LegendEntry> entries;
    *height = 0;
    if (!hasPlot())
        return entries;
    const QFontMetricsF metrics(legendFont());
    const qreal lineHeight = std::max<qreal>(kLegendDot, metrics.height());
    qreal x = 0;
    qreal y = 0;
    for (int i = 0; i < m_series.size(); ++i) {
        const qreal entryWidth = kLegendDot + 4 + metrics.horizontalAdvance(m_series.at(i).label);
        // The x > 0 test keeps an entry wider than the widget on its current line instead of
        // leaving an empty line above it. Example: two entries 100 wide in a width of 200 put the
        // second at x = 112, and as 212 exceeds 200 it wraps.
        if (x > 0 && x + entryWidth > width) {
            x = 0;
            y += lineHeight + 4;
        }
        // The dot is centred in the line, while the text point is a baseline, hence the added
        // ascent.
        entries.append({ QRectF(x, y + (lineHeight - kLegendDot) / 2, kLegendDot, kLegendDot),
            QPointF(x + kLegendDot + 4, y + metrics.ascent() + (lineHeight - metrics.height()) / 2), i });
        x += entryWidth + 12;
    }
    *height = int(std::ceil(y + lineHeight));
    return entries;
}

int TrendChart::heightForWidth(int width) const
{
    int legend = 0;
    layoutLegend(width, &legend);
    return legend > 0 ? legend + kLegendGap + m_chartHeight : m_chartHeight;
}

QSize TrendChart::sizeHint() const
{
    return { 320, heightForWidth(320) };
}

QSize TrendChart::minimumSizeHint() const
{
    return { 120, m_chartHeight };
}

void TrendChart::resizeEvent(QResizeEvent *event)
{
    layoutLegend(event->size().width(), &m_legendHeight);
    QWidget::resizeEvent(event);
}

QRectF TrendChart::plotRect() const
{
    const qreal top = m_legendHeight > 0 ? m_legendHeight + kLegendGap : 0;
    // The lower bounds of 1 keep the plot's size above zero in a tiny widget, since the pointer
    // code divides by its width.
    return QRectF(kLeftAxis, top, std::max(1, width() - kLeftAxis), std::max<qreal>(1, m_chartHeight - kBottomAxis));
}

// Maps a label index and a value to widget pixels, with y turned round because pixels grow
// downwards. For a range of 80 to 120 and a plot 96 high, the value 110 lies 96 * 30 / 40 = 72
// above the bottom. The range must have a span other than zero, as it is the divisor.
QPointF TrendChart::toPlot(int x, double y, const chartmath::Range &range) const
{
    const QRectF plot = plotRect();
    const double xSpan = std::max<qsizetype>(1, m_labels.size() - 1);
    const double ySpan = range.max - range.min;
    return { plot.left() + plot.width() * x / xSpan, plot.bottom() - plot.height() * (y - range.min) / ySpan };
}

QStringList TrendChart::tooltipAt(QPointF pos) const
{
    const QRectF plot = plotRect();
    // The 4 px of slack on either side lets the first and last points, which lie exactly on the
    // plot's edges, still count as inside.
    if (!hasPlot() || !plot.adjusted(-4, 0, 4, 0).contains(pos))
        return {};
    const double xSpan = double(m_labels.size() - 1);
    // Rounds to the nearest label index: with 5 labels and a plot 284 wide, a point 100 px from
    // the left gives 100 / 284 * 4 = 1.41, so index 1. The clamp absorbs positions in the slack.
    const int x = std::clamp(int(std::lround((pos.x() - plot.left()) / plot.width() * xSpan)), 0, int(xSpan));
    const QString xLabel = x < m_labels.size() ? m_labels.at(x) : QString();
    QStringList lines;
    for (int i = 0; i < m_series.size(); ++i)
        lines.append(chartmath::tooltipLine(m_series.at(i), x, xLabel, i == 0));
    return lines;
}

void TrendChart::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = plotRect();
    std::optional<int> hover;
    if (hasPlot() && plot.contains(event->position())) {
        const double xSpan = double(m_labels.size() - 1);
        hover
            = std::clamp(int(std::lround((event->position().x() - plot.left()) / plot.width() * xSpan)), 0, int(xSpan));
    }
    // Compares the optional as a whole, so moving within one label's reach, or staying outside the
    // plot, causes no repaint.
    if (hover != m_hoverX) {
        m_hoverX = hover;
        update();
    }
}

void TrendChart::leaveEvent(QEvent *event)
{
    if (m_hoverX) {
        m_hoverX.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void TrendChart::paintEvent(QPaintEvent *)
{
    if (!hasPlot())
        return;
    SmoothPainter p(this);

    int legendHeight = 0;
    const QList<LegendEntry> legend = layoutLegend(width(), &legendHeight);
    p.setFont(legendFont());
    for (const LegendEntry &entry : legend) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_series.at(entry.series).color);
        p.drawEllipse(entry.dot);
        p.setPen(AppTheme::txtSecondary());
        p.drawText(entry.text, m_series.at(entry.series).label);
    }

    const QRectF plot = plotRect();
    const chartmath::Range range = shownYRange();
    p.setFont(axisFont());
    const QFontMetricsF axisMetrics(axisFont());
    // Grid and left labels at every y step from the first step inside the range.
    const double firstTick = std::ceil(range.min / m_yStep) * m_yStep;
    for (double tick = firstTick; tick <= range.max + 1e-9; tick += m_yStep) {
        const qreal y = toPlot(0, tick, range).y();
        p.setPen(QPen(AppTheme::subtleOverlay(0.06), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(AppTheme::txtTertiary());
        const QString text = QString::number(std::lround(tick));
        p.drawText(QRectF(0, y - axisMetrics.height() / 2, kLeftAxis - 4, axisMetrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, text);
    }
    for (int x = 0; x < m_labels.size(); x += m_xStep) {
        const qreal px = toPlot(x, 0).x();
        const QString text = m_labels.at(x);
        const qreal w = axisMetrics.horizontalAdvance(text);
        // Centres the label under its point and shifts it inwards at the widget's edges. The lower
        // bound works out to 0, as the plot starts at kLeftAxis.
        p.drawText(QPointF(std::clamp(px - w / 2, plot.left() - kLeftAxis, width() - w),
                       plot.bottom() + 6 + axisMetrics.ascent()),
            text);
    }

    p.save();
    // The 2 px margin leaves room for half of the 3 px pen, so a line along the plot's edge keeps
    // its full thickness.
    p.setClipRect(QRectF(plot.left() - 2, plot.top() - 2, plot.width() + 4, plot.height() + 4));
    const QList<QList<double>> shown = shownPoints();
    for (qsizetype s = 0; s < m_series.size(); ++s) {
        const chartmath::IndexedSeries &series = m_series.at(s);
        const QList<double> &values = shown.at(s);
        QList<QPointF> points;
        // Values beyond the last label have no x position inside the plot and are left out.
        const qsizetype count = std::min<qsizetype>(values.size(), m_labels.size());
        points.reserve(count);
        for (int i = 0; i < count; ++i)
            points.append(toPlot(i, values.at(i), range));
        p.setPen(QPen(series.color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // More points than pixel columns: a curve between them would not
        // show, so the line is drawn straight through what each column shows.
        const QList<QPointF> thin = chartmath::thinToColumns(points, devicePixelRatioF());
        if (thin.size() < points.size()) {
            p.setPen(Qt::NoPen);
            p.setBrush(series.color);
            p.drawPolygon(chartmath::columnBand(thin, 1.5, devicePixelRatioF()));
            p.setBrush(Qt::NoBrush);
        } else
            p.drawPath(chartmath::monotonePath(points));
    }
    // Lifts the clip, so that the tooltip may reach outside the plot.
    p.restore();

    if (m_hoverX) {
        // Only the x matters here; the plot's middle serves as a y that passes tooltipAt's check.
        const QStringList lines = tooltipAt(QPointF(toPlot(*m_hoverX, 0).x(), plot.center().y()));
        if (lines.isEmpty())
            return;
        const QString text = lines.join(QLatin1Char('\n'));
        QFont font = TextStyle { 13, 400, 0, 1.3, {} }.font();
        const QFontMetricsF metrics(font);
        const QRectF textBox = metrics.boundingRect(
            QRectF(0, 0, kTooltipMaxWidth - 24, 1000), Qt::AlignHCenter | Qt::TextWordWrap, text);
        const qreal boxWidth = std::min(kTooltipMaxWidth, textBox.width() + 24);
        const qreal boxHeight = textBox.height() + 16;
        const qreal anchorX = toPlot(*m_hoverX, 0).x();
        QRectF box(anchorX - boxWidth / 2, plot.top() - 16 - boxHeight + boxHeight, boxWidth, boxHeight);
        box.moveLeft(std::clamp(box.left(), 0.0, width() - boxWidth));
        // Starts the box at the plot's top and moves it up when it would run off the bottom. With
        // the plot's top at 24, a height of 144 and a box of 130, the limit is 14, so the box
        // starts at 14. A box taller than the widget starts at 0.
        box.moveTop(std::clamp(plot.top(), 0.0, std::max(0.0, height() - boxHeight)));
        p.setPen(QPen(AppTheme::subtleOverlay(0.12), 1));
        p.setBrush(AppTheme::bgCard());
        p.drawRoundedRect(box, 8, 8);
        p.setPen(AppTheme::txtPrimary());
        p.setFont(font);
        p.drawText(box.adjusted(12, 8, -12, -8), Qt::AlignHCenter | Qt::TextWordWrap, text);
    }
}
