#include "widgets/dashboard/charts/mini_chart.h"

#include "theme/app_theme.h"
#include "widgets/dashboard/charts/chart_math.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

MiniChart::MiniChart(QList<double> values, QColor color, int height, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_color(color)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize MiniChart::sizeHint() const
{
    return { 200, height() };
}

void MiniChart::paintEvent(QPaintEvent *)
{
    if (m_values.size() < 2)
        return;
    const chartmath::Range range = chartmath::miniYRange(m_values);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double xSpan = double(m_values.size() - 1);
    const double ySpan = range.max - range.min;
    QList<QPointF> points;
    points.reserve(m_values.size());
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const double x = area.left() + area.width() * double(i) / xSpan;
        const double y = area.bottom() - area.height() * (m_values.at(i) - range.min) / ySpan;
        points.append({ x, y });
    }
    const QPainterPath line = chartmath::monotonePath(points);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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
