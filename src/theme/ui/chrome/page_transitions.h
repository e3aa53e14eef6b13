#pragma once

#include "config/routing/route_tree.h"

#include <QEasingCurve>
#include <chrono>

// How a page looks at progress t (0 entering … 1 shown): its opacity, its
// horizontal offset as a fraction of its width and its scale about the centre.
struct TransitionFrame
{
    double opacity = 1.0;
    double offsetX = 0.0;
    double scale = 1.0;
};

enum class TransitionPlatform { Desktop, Apple, Android };

namespace PageTransitions {

// Animations are switched off in tests so offscreen runs are deterministic.
void setAnimationsEnabled(bool enabled);
bool animationsEnabled();

QEasingCurve easeInOut();
QEasingCurve fastOutSlowIn();

std::chrono::milliseconds forwardDuration(PageTransition transition);
std::chrono::milliseconds reverseDuration(PageTransition transition);
TransitionFrame frameAt(PageTransition transition, double t, TransitionPlatform platform = TransitionPlatform::Desktop);

} // namespace PageTransitions
