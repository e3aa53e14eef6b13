#pragma once

#include <QRect>
#include <QSize>

// Where the main window first opens on a screen: the preferred size, shrunk
// to fit the screen's available area (the desktop minus task bars) with a
// small margin, and centred in it. Never larger than that area, so nothing
// opens under a task bar or off screen.
namespace WindowGeometry {

inline constexpr QSize kPreferred { 1600, 1000 };
inline constexpr QSize kMinimum { 480, 360 };
// Room left around the window on screens smaller than the preferred size.
inline constexpr int kMargin = 16;

QRect initial(const QRect &available);
// The smallest size the window may be resized to on that area.
QSize minimum(const QRect &available);

} // namespace WindowGeometry
