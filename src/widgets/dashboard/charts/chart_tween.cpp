/*
 * Drives a progress value from 0 to 1 on a timed animation and repaints the chart at each step;
 * restart() sets it going.
 */
#include "widgets/dashboard/charts/chart_tween.h"

#include "theme/ui/kit_motion.h"

#include <QVariantAnimation>
#include <QWidget>

ChartTween::ChartTween(QWidget *chart)
    : QObject(chart)
    , m_chart(chart)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        m_chart->update();
    });
}

void ChartTween::restart()
{
    m_animation->stop();
    m_animation->setDuration(KitMotion::duration(kDurationMs));
    // No animation is started in this case, so progress jumps to the end and the update() below is
    // what repaints the chart.
    if (m_animation->duration() <= 0) {
        m_progress = 1;
    } else {
        m_progress = 0;
        m_animation->start();
    }
    m_chart->update();
}

bool ChartTween::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}
