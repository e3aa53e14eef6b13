#pragma once

class QWidget;

// The window's own caption buttons (minimise, maximise, close) lie over the
// top right corner of whatever the window shows. A page bar that reaches
// that corner (the compact app bar, a page's own top row) keeps this much
// room at its right, so none of its controls sits under them. The window
// that draws the buttons says how wide they are; any other window has none.
namespace CaptionRoom {

void setForWindow(QWidget *window, int width);
// The room in the window of widget (0 without caption buttons).
int of(const QWidget *widget);
// Keeps the right margin of bar's layout at baseRight plus the room of the
// window it shows in, each time it is shown (the bar may be built before it
// is in its window).
void keepClear(QWidget *bar, int baseRight);

} // namespace CaptionRoom
