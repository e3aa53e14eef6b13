/*
 * Hands back a configured scroll area without a content widget, so the caller still has to set one
 * before there is anything to scroll.
 */
#include "theme/ui/plain_scroll_area.h"

#include <QScrollArea>

namespace kit {

QScrollArea *plainScrollArea(QWidget *parent, const QString &objectName)
{
    auto *scroll = new QScrollArea(parent);
    if (!objectName.isEmpty())
        scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace kit
