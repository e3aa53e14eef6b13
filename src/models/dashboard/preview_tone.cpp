#include "models/dashboard/preview_tone.h"

PreviewTone previewToneFromName(const std::optional<QString> &name)
{
    if (!name)
        return PreviewTone::neutral;
    for (PreviewTone tone : {PreviewTone::neutral, PreviewTone::warning, PreviewTone::critical,
                             PreviewTone::success, PreviewTone::info}) {
        if (*name == toWire(tone))
            return tone;
    }
    return PreviewTone::neutral;
}

QString toWire(PreviewTone tone)
{
    switch (tone) {
    case PreviewTone::neutral:
        return QStringLiteral("neutral");
    case PreviewTone::warning:
        return QStringLiteral("warning");
    case PreviewTone::critical:
        return QStringLiteral("critical");
    case PreviewTone::success:
        return QStringLiteral("success");
    case PreviewTone::info:
        return QStringLiteral("info");
    }
    return QStringLiteral("neutral");
}

QString debugName(PreviewTone tone)
{
    return QStringLiteral("PreviewTone.") + toWire(tone);
}

WidgetTileSize widgetTileSizeFromName(const QString &name)
{
    if (name == QLatin1String("medium"))
        return WidgetTileSize::medium;
    if (name == QLatin1String("large"))
        return WidgetTileSize::large;
    return WidgetTileSize::small;
}

QString toWire(WidgetTileSize size)
{
    switch (size) {
    case WidgetTileSize::small:
        return QStringLiteral("small");
    case WidgetTileSize::medium:
        return QStringLiteral("medium");
    case WidgetTileSize::large:
        return QStringLiteral("large");
    }
    return QStringLiteral("small");
}

QString debugName(WidgetTileSize size)
{
    return QStringLiteral("WidgetTileSize.") + toWire(size);
}
