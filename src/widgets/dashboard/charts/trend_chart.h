#pragma once

#include "models/dashboard/home_widget_preview_visual.h"
#include "widgets/dashboard/charts/chart_math.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class ChartTween;

// Several labelled series over shared x-axis labels, each indexed to 100 at
// its first positive value; the tooltip under the pointer names the real
// numbers. Painted in one widget: legend, left and bottom axis labels,
// horizontal grid, one monotone line per series. New data moves each line
// (matched by its label) and the vertical range from where they stand.
class TrendChart : public QWidget
{
    Q_OBJECT
public:
    TrendChart(const QList<HomeWidgetMultiSeries> &series, QStringList xAxisLabels, int chartHeight = 120,
        QWidget *parent = nullptr);

    // The series it moves to (or shows once the move is over).
    const QList<chartmath::IndexedSeries> &indexedSeries() const { return m_series; }
    void setData(const QList<HomeWidgetMultiSeries> &series, QStringList xAxisLabels);
    // The indexed points drawn at this moment of the move, one list per
    // series, and the vertical range they are drawn over.
    QList<QList<double>> shownPoints() const;
    chartmath::Range shownYRange() const;
    ChartTween *tween() const { return m_tween; }
    // True when it draws lines (enough labels and at least one series).
    bool hasPlot() const;
    // The tooltip for the x nearest a point of the plot, one line per series;
    // empty outside the plot.
    QStringList tooltipAt(QPointF pos) const;
    // Where the lines are drawn inside the widget.
    QRectF plotRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct LegendEntry
    {
        QRectF dot;
        QPointF text;
        int series;
    };
    QList<LegendEntry> layoutLegend(int width, int *height) const;
    QPointF toPlot(int x, double y) const { return toPlot(x, y, m_y); }
    QPointF toPlot(int x, double y, const chartmath::Range &range) const;
    void takeData(QList<chartmath::IndexedSeries> series, QStringList xAxisLabels);
    QFont legendFont() const;
    QFont axisFont() const;

    QList<chartmath::IndexedSeries> m_series;
    QStringList m_labels;
    int m_chartHeight;
    chartmath::Range m_y;
    double m_yStep = 1;
    int m_xStep = 1;
    int m_legendHeight = 0;
    std::optional<int> m_hoverX;
    // Where the move started: per series (in m_series' order) and the range.
    QList<QList<double>> m_fromPoints;
    chartmath::Range m_fromY;
    ChartTween *m_tween;
};
