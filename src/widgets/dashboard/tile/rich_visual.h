#pragma once

#include "models/dashboard/home_widget_preview_visual.h"

#include <QColor>
#include <functional>

class QUrl;
class QWidget;

// The chart, stat grid or stream poster of a rich tile; nullptr for a kind
// the tile does not draw or a visual without enough data, so it takes no
// room. A stream opens through onOpenStream, and only for http(s).
QWidget *makeRichVisual(const HomeWidgetPreviewVisual &visual, const QColor &accent,
    std::function<void(const QUrl &)> onOpenStream, QWidget *parent);
