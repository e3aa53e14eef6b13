/*
 * Wraps a child widget in a plain container with margins; the container is created without a
 * parent, so the caller has to place it.
 */
#include "theme/ui/holder_box.h"

#include "theme/ui/laid_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace kit {

QWidget *leadingRow(QWidget *child, QMargins margins)
{
    auto *row = new QWidget;
    QHBoxLayout *line = rowLayout(row, margins);
    line->addWidget(child);
    // The stretch takes up the spare width.
    line->addStretch(1);
    return row;
}

QWidget *insetBox(QWidget *child, QMargins margins)
{
    auto *box = new QWidget;
    columnLayout(box, margins)->addWidget(child);
    return box;
}

} // namespace kit
