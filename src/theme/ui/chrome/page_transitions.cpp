/*
 * Works out how long a page transition lasts and how the moving page looks at a given progress.
 * frameAt describes entering only; PageHost's overlay plays leaving by feeding it the progress
 * backwards. The one piece of state is the process-wide switch for animations, which PageHost
 * reads before it starts one.
 */
#include "theme/ui/chrome/page_transitions.h"

#include "utils/process_wide.h"

#include <QPointF>
#include <algorithm>

namespace PageTransitions {

namespace {
bool g_enabled = true;
const ProcessWide::Registrar kEnabledReset("PageTransitions.enabled", [] { g_enabled = true; });

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline starts at (0, 0) by itself; the last point must be (1, 1) for the curve to end at
    // full progress.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}
} // namespace

void setAnimationsEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool animationsEnabled()
{
    return g_enabled;
}

QEasingCurve easeInOut()
{
    return bezier(0.42, 0.0, 0.58, 1.0);
}

QEasingCurve fastOutSlowIn()
{
    return bezier(0.4, 0.0, 0.2, 1.0);
}

std::chrono::milliseconds forwardDuration(PageTransition transition)
{
    return transition == PageTransition::Fade ? std::chrono::milliseconds(250) : std::chrono::milliseconds(300);
}

std::chrono::milliseconds reverseDuration(PageTransition)
{
    return std::chrono::milliseconds(300);
}

TransitionFrame frameAt(PageTransition transition, double t, TransitionPlatform platform)
{
    t = std::clamp(t, 0.0, 1.0);
    // Starts as a page at rest, so each case sets only what it animates.
    TransitionFrame frame;
    switch (transition) {
    case PageTransition::Fade:
        frame.opacity = easeInOut().valueForProgress(t);
        break;
    case PageTransition::Platform:
        if (platform == TransitionPlatform::Desktop) {
            frame.opacity = easeInOut().valueForProgress(t);
        } else if (platform == TransitionPlatform::Apple) {
            // Starts one full width to the right and ends at 0; halfway through, the curve gives
            // 0.5 and the page is half a width out.
            frame.offsetX = 1.0 - easeInOut().valueForProgress(t);
        } else {
            frame.offsetX = 1.0 - fastOutSlowIn().valueForProgress(t);
            // Fully opaque after the first 30 percent: t = 0.15 gives 0.5, and from 0.3 on only
            // the slide is left.
            frame.opacity = std::min(1.0, t / 0.3);
        }
        break;
    case PageTransition::SlideFromLeft:
        // The negative sign starts the page one width to the left.
        frame.offsetX = -(1.0 - easeInOut().valueForProgress(t));
        break;
    case PageTransition::SlideFromRight:
    case PageTransition::Standard: // the application's page transition is the horizontal slide
        frame.offsetX = 1.0 - easeInOut().valueForProgress(t);
        break;
    case PageTransition::Scale:
        // Grows from 0.8 to 1.0, so it is 0.9 at t = 0.5, while the opacity follows t without
        // easing.
        frame.scale = 0.8 + 0.2 * easeInOut().valueForProgress(t);
        frame.opacity = t;
        break;
    }
    return frame;
}

} // namespace PageTransitions
