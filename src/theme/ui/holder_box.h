#pragma once

#include <QMargins>

class QWidget;

namespace kit {

// A plain row that holds child at its start at its own width, the rest of
// the row left empty; the row's margins as given.
QWidget *leadingRow(QWidget *child, QMargins margins);
// A plain box that holds child alone inside the margins: the room a card
// keeps under it in a list, or a page's own padding around what it shows.
QWidget *insetBox(QWidget *child, QMargins margins);

} // namespace kit
