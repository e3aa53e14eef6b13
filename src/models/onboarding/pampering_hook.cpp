#include "models/onboarding/pampering_hook.h"

#include "utils/json_reader.h"

#include <algorithm>

PamperingHook PamperingHook::fromJson(const QJsonObject &json)
{
    PamperingHook hook;
    hook.text = json::optString(json, QStringLiteral("text")).value_or(QString());
    hook.source = json::optString(json, QStringLiteral("source")).value_or(QString());
    if (const std::optional<double> confidence = json::optNumber(json, QStringLiteral("confidence"))) {
        double value = *confidence;
        if (value > 1.0)
            value /= 100.0;
        // 150 would read 1.5; a confidence stays a share.
        hook.confidence = std::clamp(value, 0.0, 1.0);
    }
    return hook;
}

QList<PamperingHook> PamperingHook::listFromJson(const QList<QJsonValue> &items)
{
    QList<PamperingHook> hooks;
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        try {
            hooks.append(fromJson(item.toObject()));
        } catch (const JsonShapeError &) {
            // Only this entry is unreadable; the others still show.
        }
    }
    return hooks;
}
