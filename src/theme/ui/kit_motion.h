#pragma once

#include <QEasingCurve>

// Durations of the kit's animations pass through here, so tests and
// screenshot runs can switch every animation off and see final states.
namespace KitMotion {
void setAnimationsEnabled(bool enabled);
bool animationsEnabled();
int duration(int ms);
QEasingCurve easeOut();
QEasingCurve easeOutCubic();
} // namespace KitMotion
