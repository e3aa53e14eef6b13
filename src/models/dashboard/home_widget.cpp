/*
 * Writes a dashboard card as JSON and gives two helpers beside it, a resync test on the metadata
 * and a copy with another freshness flag. An absent optional is written as null and keeps its key,
 * so a reader meets the same key set for every card.
 */
#include "models/dashboard/home_widget.h"

#include "utils/iso8601.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

namespace {
OrderedJson textOrNull(const std::optional<QString> &value)
{
    return value ? ordered_json::text(*value) : OrderedJson(nullptr);
}
} // namespace

bool HomeWidget::supportsResync() const
{
    // A card without metadata, and one whose flag is the text "true" or the number 1, both answer
    // false.
    if (!metadata)
        return false;
    const QJsonValue value = metadata->value(QStringLiteral("supportsResync"));
    return value.isBool() && value.toBool();
}

HomeWidget HomeWidget::copyWith(bool fresh) const
{
    HomeWidget copy = *this;
    copy.isFresh = fresh;
    return copy;
}

OrderedJson HomeWidget::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["type"] = ordered_json::text(toWire(type));
    out["priority"] = ordered_json::text(toWire(priority));
    out["title"] = ordered_json::text(title);
    out["subtitle"] = textOrNull(subtitle);
    out["description"] = textOrNull(description);
    // Widened to a signed 64-bit number so a full alpha byte cannot turn the colour negative:
    // 0xFFFFFFFF is written as 4294967295.
    out["icon"] = static_cast<std::int64_t>(icon);
    out["color"] = static_cast<std::int64_t>(color);
    out["actionLabel"] = textOrNull(actionLabel);
    out["actionRoute"] = textOrNull(actionRoute);
    // No member stands behind this key or "dismissedAt"; both are written as a constant null.
    out["action"] = nullptr;
    out["isDismissible"] = isDismissible;
    out["createdAt"] = ordered_json::text(
        createdAt.timeSpec() == Qt::UTC ? formatIso8601Utc(createdAt) : formatIso8601Local(createdAt));
    out["dismissedAt"] = nullptr;
    out["metadata"] = metadata ? ordered_json::fromQt(*metadata) : OrderedJson(nullptr);
    out["isFresh"] = isFresh;
    return out;
}
