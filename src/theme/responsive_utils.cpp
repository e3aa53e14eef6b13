/*
 * Sorts widths into three layout classes, taking a widget's width from its zoom scope or straight
 * from its top-level window.
 */
#include "theme/responsive_utils.h"

#include "theme/zoom_scope.h"

#include <QWidget>

LayoutBreakpoint ResponsiveUtils::breakpointForWidth(double width)
{
    if (width >= 840)
        return LayoutBreakpoint::Expanded;
    if (width >= 600)
        return LayoutBreakpoint::Medium;
    return LayoutBreakpoint::Compact;
}

double ResponsiveUtils::mediaWidth(const QWidget *widget)
{
    // A scope 1000 wide at zoom 1.25 yields 800, so Medium, while a window 1000 wide still passes
    // isWindowExpanded.
    if (const ZoomScope *scope = ZoomScope::of(widget); scope && scope->zoom() != 1.0)
        return scope->logicalSize().width();
    return windowWidth(widget);
}

LayoutBreakpoint ResponsiveUtils::getBreakpoint(const QWidget *widget)
{
    return breakpointForWidth(mediaWidth(widget));
}

bool ResponsiveUtils::isExpanded(const QWidget *widget)
{
    return getBreakpoint(widget) == LayoutBreakpoint::Expanded;
}

double ResponsiveUtils::windowWidth(const QWidget *widget)
{
    // Widget geometry is already in logical pixels.
    return widget ? widget->window()->width() : 0.0;
}

bool ResponsiveUtils::isWindowExpanded(const QWidget *widget)
{
    // Repeats the Expanded bound of breakpointForWidth, so change both together; a null widget
    // counts as width 0 and gives false.
    return windowWidth(widget) >= 840;
}
