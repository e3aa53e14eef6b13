#include "models/dashboard/preview_tone.h"

#include "utils/wire_words.h"

namespace {
constexpr std::array kToneWords { WireWord { PreviewTone::neutral, "neutral" },
    WireWord { PreviewTone::warning, "warning" }, WireWord { PreviewTone::critical, "critical" },
    WireWord { PreviewTone::success, "success" }, WireWord { PreviewTone::info, "info" } };
constexpr std::array kTileSizeWords { WireWord { WidgetTileSize::small, "small" },
    WireWord { WidgetTileSize::medium, "medium" }, WireWord { WidgetTileSize::large, "large" } };
} // namespace

PreviewTone previewToneFromName(const std::optional<QString> &name)
{
    return wire::valueOr(kToneWords, name, PreviewTone::neutral);
}

QString toWire(PreviewTone tone)
{
    return wire::wordOf(kToneWords, tone, "neutral");
}

QString debugName(PreviewTone tone)
{
    return QStringLiteral("PreviewTone.") + toWire(tone);
}

WidgetTileSize widgetTileSizeFromName(const QString &name)
{
    return wire::valueOr(kTileSizeWords, name, WidgetTileSize::small);
}

QString toWire(WidgetTileSize size)
{
    return wire::wordOf(kTileSizeWords, size, "small");
}

QString debugName(WidgetTileSize size)
{
    return QStringLiteral("WidgetTileSize.") + toWire(size);
}
