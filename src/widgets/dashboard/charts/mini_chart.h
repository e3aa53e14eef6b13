#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// A sparkline with a faded area under it, painted; no axes, grid or touch.
// Fewer than two values leave an empty area of the same height.
class MiniChart : public QWidget
{
    Q_OBJECT
public:
    MiniChart(QList<double> values, QColor color, int height = 64, QWidget *parent = nullptr);

    const QList<double> &values() const { return m_values; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_values;
    QColor m_color;
};
