/*
 * Holds one process-wide switch for animations, with the easing curves and the looping clock that
 * go with it. duration() reads the switch at each call, so a change affects later calls and not
 * animations already set up.
 */
#include "theme/ui/kit_motion.h"

#include "utils/process_wide.h"

#include <QPointF>
#include <QVariantAnimation>

namespace {
bool g_animations = true;
// Registers a function that turns animations back on.
const ProcessWide::Registrar kMotionReset("KitMotion", [] { g_animations = true; });
} // namespace

void KitMotion::setAnimationsEnabled(bool enabled)
{
    g_animations = enabled;
}

bool KitMotion::animationsEnabled()
{
    return g_animations;
}

int KitMotion::duration(int ms)
{
    // With a duration of 0 a Qt animation goes straight to its end value.
    return g_animations ? ms : 0;
}

QEasingCurve KitMotion::easeOut()
{
    // The design's ease-out: cubic-bezier(0, 0, 0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) by itself; the arguments are the two control points and the end
    // point.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve KitMotion::easeOutCubic()
{
    return QEasingCurve(QEasingCurve::OutCubic);
}

QVariantAnimation *KitMotion::loopingClock(
    QObject *owner, qreal from, qreal to, int ms, std::function<void(qreal value)> onValue)
{
    auto *clock = new QVariantAnimation(owner);
    // Both ends are qreal, so the values between them are fractional. ms is used as given, without
    // duration(), and onValue must not be empty.
    clock->setStartValue(from);
    clock->setEndValue(to);
    clock->setDuration(ms);
    clock->setLoopCount(-1);
    QObject::connect(clock, &QVariantAnimation::valueChanged, owner,
        [onValue = std::move(onValue)](const QVariant &value) { onValue(value.toReal()); });
    return clock;
}
