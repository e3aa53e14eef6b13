/*
 * Turns service words into tones and tile sizes; an absent or unknown word falls back to neutral
 * or small.
 */
#include "models/dashboard/preview_tone.h"

#include "utils/wire_words.h"

PreviewTone previewToneFromName(const std::optional<QString> &name)
{
    return wire::valueOr(WireEnum<PreviewTone>::words, name, PreviewTone::neutral);
}

WidgetTileSize widgetTileSizeFromName(const QString &name)
{
    return wire::valueOr(WireEnum<WidgetTileSize>::words, name, WidgetTileSize::small);
}
