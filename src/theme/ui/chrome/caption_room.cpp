#include "theme/ui/chrome/caption_room.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kProperty = "captionRoom";
}

void CaptionRoom::setForWindow(QWidget *window, int width)
{
    if (window)
        window->setProperty(kProperty, width);
}

int CaptionRoom::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->property(kProperty).toInt() : 0;
}
