#include "models/vertical_onboarding/vertical_onboarding_state.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <nlohmann/json.hpp>

VerticalOnboardingState VerticalOnboardingState::fromJson(const QJsonObject &json)
{
    VerticalOnboardingState state;
    state.verticalId = json::optString(json, QStringLiteral("verticalId"));
    if (const QJsonValue selections = json.value(QStringLiteral("selections")); selections.isObject()) {
        const QJsonObject map = selections.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it.value().isString())
                state.selections.insert(it.key(), it.value().toString());
        }
    }
    if (const QJsonValue completed = json.value(QStringLiteral("completedAt")); completed.isString())
        state.completedAt = parseIso8601(completed.toString());
    return state;
}

OrderedJson VerticalOnboardingState::toJson() const
{
    OrderedJson map = OrderedJson::object();
    for (auto it = selections.cbegin(); it != selections.cend(); ++it)
        map[it.key().toStdString()] = ordered_json::text(it.value());
    OrderedJson out = OrderedJson::object();
    out["verticalId"] = ordered_json::optText(verticalId);
    out["selections"] = std::move(map);
    out["completedAt"] = completedAt ? ordered_json::text(formatRecordDate(*completedAt)) : OrderedJson(nullptr);
    return out;
}

VerticalOnboardingState VerticalOnboardingState::copyWith(const Changes &changes) const
{
    VerticalOnboardingState next = *this;
    if (changes.verticalId)
        next.verticalId = changes.verticalId;
    if (changes.selections)
        next.selections = *changes.selections;
    if (changes.completedAt)
        next.completedAt = changes.completedAt;
    return next;
}
