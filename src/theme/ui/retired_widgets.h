#pragma once

class QLayout;
class QScrollArea;
class QWidget;

// Rebuilding part of a page from a click or a key on one of its own
// children: the widgets being replaced may still be inside the event that
// asked for the rebuild, so they are never deleted on the spot. They leave
// their layout and their parent, are hidden at once (nothing draws, takes
// input from or finds them) and are deleted once control is back in the
// event loop.
namespace RetiredWidgets {

// Takes widget out of its parent's layout, hides it and deletes it later.
void retire(QWidget *widget);

// Empties layout but for its last keepLast items (a closing stretch, say):
// each widget in it (or in a layout nested in it) is retired, the layout
// items and nested layouts are deleted.
void clearLayout(QLayout *layout, int keepLast = 0);

// Retires every direct child widget of parent.
void retireChildren(QWidget *parent);

// Shows body in scroll in place of its current widget, which is retired,
// and keeps the vertical scroll position (as far as the new body reaches).
// Pass a body whose content is built, so its height is known.
void replaceScrollBody(QScrollArea *scroll, QWidget *body);

} // namespace RetiredWidgets
