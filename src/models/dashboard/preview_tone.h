#pragma once

#include <QString>
#include <optional>

// The colour tone shared by preview rows, markers, meters, charts, stats and
// suggested actions. Names match exactly; anything else is neutral.
enum class PreviewTone { neutral, warning, critical, success, info };

PreviewTone previewToneFromName(const std::optional<QString> &name);
QString toWire(PreviewTone tone);
QString debugName(PreviewTone tone);

// Tile sizes a widget supports. Names match exactly; anything else is small.
enum class WidgetTileSize { small, medium, large };

WidgetTileSize widgetTileSizeFromName(const QString &name);
QString toWire(WidgetTileSize size);
QString debugName(WidgetTileSize size);
