/*
 * Draws a ring as a faint full circle with a round-capped arc over it, and supplies the phase at
 * which that arc turns when no fraction is known.
 */
#include "theme/ui/progress_ring.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"

#include <QPainter>
#include <QVariantAnimation>

namespace ProgressRing {

// A fraction of 0.25 gives -1440, a quarter turn; values outside 0 to 1 are clamped first.
int spanFor(qreal fraction)
{
    return -qRound(360 * 16 * qBound<qreal>(0, fraction, 1));
}

void paint(QPainter &painter, const QRectF &box, qreal stroke, const QColor &color,
    const std::optional<qreal> &fraction, qreal spinPhase)
{
    // The pen is centred on its path, so half a stroke of inset keeps the ring inside the box.
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    if (ring.width() <= 0 || ring.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppTheme::withOpacity(color, 0.25), stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    if (fraction) {
        painter.drawArc(ring, 90 * 16, spanFor(*fraction));
    } else {
        // At phase 0.25 the start is 1440 - 1440 = 0, which is three o'clock.
        const int start = 90 * 16 - qRound(spinPhase * 360 * 16);
        painter.drawArc(ring, start, -108 * 16);
    }
    painter.restore();
}

} // namespace ProgressRing

ProgressRingSpin::ProgressRingSpin(QObject *parent)
    : QObject(parent)
    , m_animation(KitMotion::loopingClock(this, 0.0, 1.0, kPeriodMs, [this](qreal phase) {
        m_phase = phase;
        emit changed();
    }))
{ }

void ProgressRingSpin::setRunning(bool running)
{
    const int period = KitMotion::duration(kPeriodMs);
    // A period of 0 is treated as a stop, and the phase goes back to 0 without changed().
    if (!running || period <= 0) {
        m_animation->stop();
        m_phase = 0;
        return;
    }
    if (isRunning())
        return;
    m_animation->setDuration(period);
    m_animation->start();
}

bool ProgressRingSpin::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}
