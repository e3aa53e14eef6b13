#pragma once

#include "models/dashboard/action_queue.h"
#include "models/dashboard/home_widget.h"
#include "models/dashboard/home_widget_preview_item.h"
#include "models/dashboard/home_widget_preview_visual.h"
#include "models/dashboard/home_widget_summary.h"
#include "models/dashboard/preview_tone.h"

#include <QList>
#include <optional>

// Read-only views that turn a card's metadata into the tile's preview records.
// Each reads one key, parses on every call, keeps nothing and never fails: an
// element that cannot be parsed is skipped and the others kept; a single
// record (analysis, playbar, visual, queue) that cannot be parsed is absent.
namespace HomeWidgetPreview {

QList<HomeWidgetPreviewItem> previewItems(const HomeWidget &widget);
// Rows beyond previewItems; a decimal is truncated, anything but a number is 0.
int previewRemainder(const HomeWidget &widget);
QList<HomeWidgetPreviewItem> trackingHealth(const HomeWidget &widget);
QList<HomeWidgetPreviewItem> pendingMemoryCaptures(const HomeWidget &widget);
std::optional<HomeWidgetAnalysis> analysis(const HomeWidget &widget);
QList<SuggestedAction> suggestedActions(const HomeWidget &widget);
std::optional<HomeWidgetPlaybar> playbar(const HomeWidget &widget);
// In first-seen order without duplicates, never empty: a widget that names
// no usable size is drawn small, as one that names none at all.
QList<WidgetTileSize> supportedSizes(const HomeWidget &widget);
std::optional<HomeWidgetPreviewVisual> previewVisual(const HomeWidget &widget);
std::optional<ActionQueue> actionQueue(const HomeWidget &widget);

} // namespace HomeWidgetPreview
