#pragma once

class QWidget;

enum class LayoutBreakpoint { Compact, Medium, Expanded };

// Fixed sizes that do not follow the zoom.
struct AppScale
{
    static constexpr int iconSm = 20;
    static constexpr int iconMd = 24;
    static constexpr int spacing4 = 4;
    static constexpr int spacing8 = 8;
    static constexpr int spacing12 = 12;
    static constexpr int spacing16 = 16;
};

// Compact below 600 logical pixels, medium from 600, expanded from 840.
class ResponsiveUtils
{
public:
    static LayoutBreakpoint breakpointForWidth(double width);
    // The width layout decisions use for a widget: inside a zoom scope at a
    // zoom other than 1 the scope's width divided by the zoom, otherwise the
    // window's width.
    static double mediaWidth(const QWidget *widget);
    static LayoutBreakpoint getBreakpoint(const QWidget *widget);
    static bool isExpanded(const QWidget *widget);
    // The real window, whatever the zoom.
    static double windowWidth(const QWidget *widget);
    static bool isWindowExpanded(const QWidget *widget);
};
