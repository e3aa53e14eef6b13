#pragma once

#include <QPoint>
#include <QRectF>
#include <QSize>

// The menu's left edge on the anchor's left edge (start) or its right edge
// on the anchor's right edge (end); physical edges, whatever the language.
enum class PopupAlign { start, end };

// Where the kit's menus go, fixed once when they open, in the coordinates of
// the window they open over. A menu keeps 8 from the window's edges; where
// the window is too small for that, the top-left corner wins so the start of
// the menu stays in reach.
namespace PopupPlacement {

inline constexpr int kWindowMargin = 8;

// At a pointer (a context menu): the menu's corner on the pointer, moved in
// from the right and bottom edges as far as its size needs.
QPoint atPointer(QPoint position, QSize window, QSize menu);

// Under (or, without room below, over) an anchor: the left edge for the
// alignment, the other alignment when only that one fits.
qreal anchoredLeft(const QRectF &anchor, qreal windowWidth, qreal menuWidth, PopupAlign align);
// Below the anchor when the menu fits there or there is more room below
// than above; 4 from the anchor either way.
qreal anchoredTop(const QRectF &anchor, qreal windowHeight, qreal menuHeight);

} // namespace PopupPlacement
