/*
 * Puts a widget at the start of a new row, with a stretch taking the remaining width.
 */
#include "theme/ui/leading_row.h"

#include "theme/ui/laid_box.h"

#include <QHBoxLayout>
#include <QWidget>

namespace kit {

QWidget *leadingRow(QWidget *child, QMargins margins)
{
    auto *row = new QWidget;
    QHBoxLayout *line = rowLayout(row, margins);
    line->addWidget(child);
    line->addStretch(1);
    return row;
}

} // namespace kit
