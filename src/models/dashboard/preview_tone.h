#pragma once

#include "models/wire_enum.h"

#include <QString>
#include <optional>

// The colour tone shared by preview rows, markers, meters, charts, stats and
// suggested actions. Names match exactly; anything else is neutral.
enum class PreviewTone { neutral, warning, critical, success, info };
template<> struct WireEnum<PreviewTone>
{
    static constexpr const char *name = "PreviewTone";
    static constexpr std::array words { WireWord { PreviewTone::neutral, "neutral" },
        WireWord { PreviewTone::warning, "warning" }, WireWord { PreviewTone::critical, "critical" },
        WireWord { PreviewTone::success, "success" }, WireWord { PreviewTone::info, "info" } };
};

PreviewTone previewToneFromName(const std::optional<QString> &name);

// Tile sizes a widget supports. Names match exactly; anything else is small.
enum class WidgetTileSize { small, medium, large };
template<> struct WireEnum<WidgetTileSize>
{
    static constexpr const char *name = "WidgetTileSize";
    static constexpr std::array words { WireWord { WidgetTileSize::small, "small" },
        WireWord { WidgetTileSize::medium, "medium" }, WireWord { WidgetTileSize::large, "large" } };
};

WidgetTileSize widgetTileSizeFromName(const QString &name);
