/*
 * Walks up from the given widget, itself included, to the nearest host, or returns null.
 */
#include "widgets/chat/bottom_notice_host.h"

#include <QWidget>

BottomNoticeHost *BottomNoticeHost::find(const QWidget *from)
{
    for (const QWidget *w = from; w; w = w->parentWidget())
        if (auto *host = dynamic_cast<BottomNoticeHost *>(const_cast<QWidget *>(w)))
            return host;
    return nullptr;
}
