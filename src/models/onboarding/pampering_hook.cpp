#include "models/onboarding/pampering_hook.h"

#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <algorithm>
#include <tuple>

namespace {

// A confidence above 1 is a percentage; 150 would read 1.5, and a
// confidence stays a share.
std::optional<double> shareOfOne(const json::Member &member)
{
    const std::optional<double> confidence = json::member::optNumber(member);
    if (!confidence)
        return std::nullopt;
    const double value = *confidence > 1.0 ? *confidence / 100.0 : *confidence;
    return std::clamp(value, 0.0, 1.0);
}

// Read in this order, so a hook with several wrong keys is refused for the
// first of them.
constexpr std::tuple kHookFields {
    record::field<json::optString>("text", &PamperingHook::text),
    record::field<json::optString>("source", &PamperingHook::source),
    record::field<shareOfOne>("confidence", &PamperingHook::confidence),
};

} // namespace

PamperingHook PamperingHook::fromJson(const QJsonObject &json)
{
    return record::read<PamperingHook>(json, kHookFields);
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
