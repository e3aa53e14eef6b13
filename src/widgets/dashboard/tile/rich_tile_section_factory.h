#pragma once

#include "models/dashboard/action_queue.h"
#include "models/dashboard/home_widget_preview_item.h"
#include "models/dashboard/home_widget_summary.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile_audio_state.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What a section is handed besides its records.
struct RichTileSectionContext
{
    QString widgetId;
    QColor accent; // the widget colour adapted to the theme
    QColor rowColor; // the widget's own colour, for preview rows
    // The module's state: a section keeps its edits, handled rows and open
    // parts here, never in its widgets, so a rebuild keeps them.
    TileModuleState *state = nullptr;
    std::optional<WidgetTileAudioState> audio;
    std::function<void(const QString &route)> onOpenRoute;
    std::function<void()> onRefresh; // may be empty
};

// Builds the sections of a rich tile that live outside the tile's own
// folder: the action queue, memory review, tracking health and the digest
// audio strips. Each call returns a new widget for the records, owned by the
// parent, or nullptr when this factory does not draw that section; the tile
// then shows a plain row saying what is there. The tile calls again whenever
// the records of a section change and deletes the old widget, so everything
// the user did must live in the context's state.
class RichTileSectionFactory
{
public:
    virtual ~RichTileSectionFactory() = default;

    virtual QWidget *createActionQueue(const RichTileSectionContext &context, const ActionQueue &queue, QWidget *parent)
        = 0;
    virtual QWidget *createMemoryReview(
        const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &captures, QWidget *parent)
        = 0;
    virtual QWidget *createTrackingHealth(
        const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &trackers, QWidget *parent)
        = 0;
    virtual QWidget *createPlaybar(
        const RichTileSectionContext &context, const HomeWidgetPlaybar &playbar, QWidget *parent)
        = 0;
    // The progress strip of the row whose audio is loaded.
    virtual QWidget *createAudioProgress(
        const RichTileSectionContext &context, const HomeWidgetPreviewItem &item, QWidget *parent)
        = 0;
};
