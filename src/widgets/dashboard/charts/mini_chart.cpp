/*
 * Paints a small line chart with a fading fill and moves it from old values to new ones.
 * setValues() keeps a snapshot of what is on screen beside the new data and restarts the tween,
 * whose repaints lead paintEvent() to blend the two by the current progress.
 */
#include "widgets/dashboard/charts/mini_chart.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/dashboard/charts/chart_tween.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

MiniChart::MiniChart(QList<double> values, QColor color, int height, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_color(color)
    , m_range(chartmath::miniYRange(m_values))
    , m_tween(new ChartTween(this))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniChart::setValues(QList<double> values, QColor color)
{
    if (values == m_values && color == m_color)
        return;
    // From what is drawn now, so new data arriving mid-move does not jump.
    m_fromValues = shownValues();
    // Both snapshots come before m_values and m_range are replaced and the tween restarts, because
    // shownValues() and shownRange() are worked out from those.
    m_fromRange = shownRange();
    m_values = std::move(values);
    m_color = color;
    m_range = chartmath::miniYRange(m_values);
    // Nothing was drawn before: the line appears where it belongs.
    if (m_fromValues.size() < 2) {
        m_fromValues = m_values;
        m_fromRange = m_range;
    }
    m_tween->restart();
}

QList<double> MiniChart::shownValues() const
{
    return chartmath::tweenValues(m_fromValues, m_values, m_tween->progress());
}

chartmath::Range MiniChart::shownRange() const
{
    return chartmath::tweenRange(m_fromRange, m_range, m_tween->progress());
}

QSize MiniChart::sizeHint() const
{
    return { 200, height() };
}

void MiniChart::paintEvent(QPaintEvent *)
{
    const QList<double> values = shownValues();
    // A single point makes no line, and xSpan below would be 0.
    if (values.size() < 2)
        return;
    const chartmath::Range range = shownRange();
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double xSpan = double(values.size() - 1);
    const double ySpan = range.max - range.min;
    QList<QPointF> points;
    points.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double x = area.left() + area.width() * double(i) / xSpan;
        // Widget y grows downwards, so range.min lands on the bottom edge. miniYRange() pads flat
        // data too, which keeps ySpan above 0.
        const double y = area.bottom() - area.height() * (values.at(i) - range.min) / ySpan;
        points.append({ x, y });
    }
    const QPainterPath line = chartmath::monotonePath(points);

    SmoothPainter p(this);
    // A copy is closed along the bottom for the fill; the line itself stays open, so the pen does
    // not trace the sides.
    QPainterPath fill = line;
    fill.lineTo(points.last().x(), area.bottom());
    fill.lineTo(points.first().x(), area.bottom());
    fill.closeSubpath();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, AppTheme::withOpacity(m_color, 0.18));
    gradient.setColorAt(1, AppTheme::withOpacity(m_color, 0));
    p.fillPath(fill, gradient);
    p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
}
