#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

// The move of a chart from the data it drew to new data: 150 ms, linear,
// repainting the chart on every step. A child of the chart it repaints, so
// it stops and goes with it. With the kit's motion off a restart ends at
// once.
class ChartTween : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 150;

    explicit ChartTween(QWidget *chart);

    // From the start again: progress 0, running towards 1.
    void restart();
    // 0 at the old data, 1 at the new.
    double progress() const { return m_progress; }
    bool isRunning() const;
    // What drives it, so tests can set its time.
    QVariantAnimation *animation() const { return m_animation; }

private:
    QWidget *m_chart;
    QVariantAnimation *m_animation;
    double m_progress = 1;
};
