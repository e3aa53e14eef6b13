/*
 * Reads typed preview records out of a card's free-form metadata, where nothing guarantees the
 * type of a value. Each view fetches its key through one lookup and then takes one of two paths:
 * lists go to the tolerant record reader, single records are parsed here with a shape error turned
 * into an absent result. The remainder and the sizes have fallbacks of their own, 0 and small.
 */
#include "models/dashboard/home_widget_preview.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/readable_records.h"

namespace HomeWidgetPreview {
namespace {
// No metadata and a missing key both give Undefined, so callers need only one type test and never
// touch the optional themselves.
QJsonValue metadataValue(const HomeWidget &widget, const char *key)
{
    if (!widget.metadata)
        return QJsonValue(QJsonValue::Undefined);
    return widget.metadata->value(QLatin1String(key));
}

template<typename T> QList<T> listOf(const HomeWidget &widget, const char *key)
{
    return record::readableRecords<T>(metadataValue(widget, key));
}

// Anything but an object is absent without being parsed. Only JsonShapeError is caught; another
// exception would still reach the caller.
template<typename T> std::optional<T> recordOf(const HomeWidget &widget, const char *key)
{
    const QJsonValue value = metadataValue(widget, key);
    if (!value.isObject())
        return std::nullopt;
    try {
        return T::fromJson(value.toObject());
    } catch (const JsonShapeError &) {
        return std::nullopt;
    }
}
} // namespace

QList<HomeWidgetPreviewItem> previewItems(const HomeWidget &widget)
{
    return listOf<HomeWidgetPreviewItem>(widget, "previewItems");
}

int previewRemainder(const HomeWidget &widget)
{
    const QJsonValue value = metadataValue(widget, "previewRemainder");
    if (!value.isDouble())
        return 0;
    return jsonrules::truncateToInt(value.toDouble());
}

QList<HomeWidgetPreviewItem> trackingHealth(const HomeWidget &widget)
{
    return listOf<HomeWidgetPreviewItem>(widget, "trackingHealth");
}

QList<HomeWidgetPreviewItem> pendingMemoryCaptures(const HomeWidget &widget)
{
    return listOf<HomeWidgetPreviewItem>(widget, "pendingMemoryCaptures");
}

std::optional<HomeWidgetAnalysis> analysis(const HomeWidget &widget)
{
    return recordOf<HomeWidgetAnalysis>(widget, "analysis");
}

QList<SuggestedAction> suggestedActions(const HomeWidget &widget)
{
    return listOf<SuggestedAction>(widget, "suggestedActions");
}

std::optional<HomeWidgetPlaybar> playbar(const HomeWidget &widget)
{
    return recordOf<HomeWidgetPlaybar>(widget, "playbar");
}

QList<WidgetTileSize> supportedSizes(const HomeWidget &widget)
{
    QList<WidgetTileSize> sizes;
    const QJsonValue value = metadataValue(widget, "supportedSizes");
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isString())
                continue;
            // Duplicates are looked for after the conversion, so two different words that convert
            // to the same size give one entry.
            const WidgetTileSize size = widgetTileSizeFromName(element.toString());
            if (!sizes.contains(size))
                sizes.append(size);
        }
    }
    // Reached with nothing collected when metadata or key is missing, the value is not a list, the
    // list is empty, or it holds no text, as in [3, null].
    if (sizes.isEmpty())
        sizes.append(WidgetTileSize::small);
    return sizes;
}

std::optional<HomeWidgetPreviewVisual> previewVisual(const HomeWidget &widget)
{
    return recordOf<HomeWidgetPreviewVisual>(widget, "previewVisual");
}

std::optional<ActionQueue> actionQueue(const HomeWidget &widget)
{
    return recordOf<ActionQueue>(widget, "actionQueue");
}

} // namespace HomeWidgetPreview
