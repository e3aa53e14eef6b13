#pragma once

#include <QEasingCurve>
#include <functional>

class QObject;
class QVariantAnimation;

// Durations of the kit's animations pass through here, so tests and
// screenshot runs can switch every animation off and see final states.
namespace KitMotion {
void setAnimationsEnabled(bool enabled);
bool animationsEnabled();
int duration(int ms);
QEasingCurve easeOut();
QEasingCurve easeOutCubic();
// A clock for a spinner or a shimmer, owned by owner: from `from` to `to`
// over ms, looping forever, each value handed to onValue. The caller starts
// it.
QVariantAnimation *loopingClock(QObject *owner, qreal from, qreal to, int ms, std::function<void(qreal value)> onValue);
} // namespace KitMotion
