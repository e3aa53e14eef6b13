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

// Hands new data to a chart made by makeRichVisual, which then moves to it,
// and returns true; false when the visual is of another kind or not
// drawable, so the caller makes it again.
bool updateRichVisual(QWidget *shown, const HomeWidgetPreviewVisual &visual, const QColor &accent);
