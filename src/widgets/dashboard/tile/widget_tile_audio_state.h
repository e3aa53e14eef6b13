#pragma once

#include "models/dashboard/home_widget_preview_item.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The page's digest-audio snapshot, built anew for every tile on every
// rebuild; the tile only reads it.
struct WidgetTileAudioState
{
    std::optional<QString> activeId;
    std::chrono::milliseconds position { 0 };
    std::chrono::milliseconds duration { 0 }; // zero while unknown
    bool loading = false;
    bool playing = false;
    std::function<void(const HomeWidgetPreviewItem &)> onToggle;
    std::function<void(std::chrono::milliseconds)> onSeek;

    bool isActive(const HomeWidgetPreviewItem &item) const { return activeId && *activeId == item.id; }
};
