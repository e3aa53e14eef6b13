#pragma once

#include "widgets/dashboard/charts/chart_math.h"

#include <QColor>
#include <QList>
#include <QWidget>

class ChartTween;

// A sparkline with a faded area under it, painted; no axes, grid or touch.
// Fewer than two values leave an empty area of the same height. New data
// moves the line from where it stands to the new values.
class MiniChart : public QWidget
{
    Q_OBJECT
public:
    MiniChart(QList<double> values, QColor color, int height = 64, QWidget *parent = nullptr);

    // The values it moves to (or shows once the move is over).
    const QList<double> &values() const { return m_values; }
    void setValues(QList<double> values, QColor color);
    // What is drawn at this moment of the move, and over which range.
    QList<double> shownValues() const;
    chartmath::Range shownRange() const;
    ChartTween *tween() const { return m_tween; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_values;
    QColor m_color;
    chartmath::Range m_range;
    QList<double> m_fromValues;
    chartmath::Range m_fromRange;
    ChartTween *m_tween;
};
