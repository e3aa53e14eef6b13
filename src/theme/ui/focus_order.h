#pragma once

#include <QList>

class QWidget;

// Tab follows what the user reads: the order widgets sit in their layouts
// (top to bottom, left to right), not the order the code created them in.
namespace FocusOrder {

// The widgets under root that Tab can reach, in reading order. Widgets
// outside any layout (overlays placed by hand) come after, in child order.
QList<QWidget *> readingOrder(QWidget *root);

// Links Tab through readingOrder(root); call once the widgets are in place.
void apply(QWidget *root);

// Moves the focus to the next (or previous) visible, enabled widget under
// root in reading order, wrapping at the ends. False when there is none.
bool move(QWidget *root, bool next);

// The first widget under root that the focus can go to, or nullptr.
QWidget *first(QWidget *root);

} // namespace FocusOrder
