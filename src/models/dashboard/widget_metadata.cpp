/*
 * Filters a module's data object down to a fixed list of preview keys, each paired with the one
 * JSON type it may have. A value that passes is copied unchanged under the same key, and its
 * contents are not looked into here.
 */
#include "models/dashboard/widget_metadata.h"

#include <QJsonValue>

namespace {
enum class Accepts { text, list, number, object, boolean };

struct PreviewKey
{
    const char *key;
    Accepts type;
};

// A key missing from this table never reaches the card's metadata, so a new preview key has to be
// added here with its type.
constexpr PreviewKey kPreviewKeys[] = {
    { "shapeId", Accepts::text },
    { "module", Accepts::text },
    { "previewItems", Accepts::list },
    { "previewRemainder", Accepts::number },
    { "pendingMemoryCaptures", Accepts::list },
    { "pendingMemoryCapturesCount", Accepts::number },
    { "trackingHealth", Accepts::list },
    { "trackingHealthCount", Accepts::number },
    { "supportedSizes", Accepts::list },
    { "previewVisual", Accepts::object },
    { "suggestedActions", Accepts::list },
    { "actionQueue", Accepts::object },
    { "playbar", Accepts::object },
    { "analysis", Accepts::object },
    { "widgetInstance", Accepts::object },
    { "subject", Accepts::object },
    { "supportsResync", Accepts::boolean },
    // The settings of a widget instance the assistant set up, which the
    // tile's settings sheet edits.
    { "widgetInstanceId", Accepts::text },
    { "synthesisFocus", Accepts::text },
    { "actionPolicy", Accepts::text },
};

// A missing key arrives as an undefined value and fails each of these tests, as null does, so
// neither is copied. There is no conversion: a "previewRemainder" of "3" is text, not a number,
// and is left out.
bool accepted(const QJsonValue &value, Accepts type)
{
    switch (type) {
    case Accepts::text:
        return value.isString();
    case Accepts::list:
        return value.isArray();
    case Accepts::number:
        return value.isDouble();
    case Accepts::object:
        return value.isObject();
    case Accepts::boolean:
        return value.isBool();
    }
    return false;
}
} // namespace

std::optional<QJsonObject> buildWidgetMetadata(const std::optional<QJsonObject> &moduleData)
{
    if (!moduleData)
        return std::nullopt;
    QJsonObject metadata;
    for (const PreviewKey &preview : kPreviewKeys) {
        const QString key = QString::fromLatin1(preview.key);
        const QJsonValue value = moduleData->value(key);
        if (accepted(value, preview.type))
            metadata.insert(key, value);
    }
    if (metadata.isEmpty())
        return std::nullopt;
    return metadata;
}
