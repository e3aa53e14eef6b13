#pragma once

#include <QSize>

class QWidget;

// The window's own caption buttons (minimise, maximise, close) lie over the
// top right corner of whatever the window shows. A page bar that reaches
// that corner (the compact app bar, a page's own top row) keeps this much
// room at its right, so none of its controls sits under them. The window
// that draws the buttons says how wide they are; any other window has none.
namespace CaptionRoom {

// The buttons' width and height at the window's top right.
void setForWindow(QWidget *window, QSize buttons);
// The room widget keeps at its right: the buttons' width when it lies
// under them in its window, else 0 (no caption buttons, or a bar further
// down or to the left).
int of(const QWidget *widget);
// Keeps the right margin of bar's layout at baseRight plus its room,
// following the bar as it is shown, moved and resized (it may be built
// before it is in its window, and a bar above it may come and go).
void keepClear(QWidget *bar, int baseRight);

} // namespace CaptionRoom
