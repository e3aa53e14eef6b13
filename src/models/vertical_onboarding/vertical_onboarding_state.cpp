#include "models/vertical_onboarding/vertical_onboarding_state.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// The text answers of an object; any other answer, or selections that are
// no object, are passed over.
std::optional<QMap<QString, QString>> readSelections(const json::Member &member)
{
    if (!member.isObject())
        return std::nullopt;
    const QJsonObject map = member.toObject();
    QMap<QString, QString> selections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().isString())
            selections.insert(it.key(), it.value().toString());
    }
    return selections;
}

OrderedJson writeSelections(const QMap<QString, QString> &selections)
{
    OrderedJson map = OrderedJson::object();
    for (auto it = selections.cbegin(); it != selections.cend(); ++it)
        map[it.key().toStdString()] = ordered_json::text(it.value());
    return map;
}

// Kept on the device, so a value of another kind is no completion rather
// than a state that cannot be read back.
std::optional<QDateTime> readCompletedAt(const json::Member &member)
{
    return member.isString() ? parseIso8601(member.toString()) : std::nullopt;
}

constexpr std::tuple kStateFields {
    record::field<json::optString>("verticalId", &VerticalOnboardingState::verticalId),
    record::field<readSelections, writeSelections>("selections", &VerticalOnboardingState::selections),
    record::field<readCompletedAt, recordDateOrNull>("completedAt", &VerticalOnboardingState::completedAt),
};

} // namespace

VerticalOnboardingState VerticalOnboardingState::fromJson(const QJsonObject &json)
{
    return record::read<VerticalOnboardingState>(json, kStateFields);
}

OrderedJson VerticalOnboardingState::toJson() const
{
    return record::write(*this, kStateFields);
}

VerticalOnboardingState VerticalOnboardingState::copyWith(const Changes &changes) const
{
    static constexpr std::tuple kChanges {
        record::change(&Changes::verticalId, &VerticalOnboardingState::verticalId),
        record::change(&Changes::selections, &VerticalOnboardingState::selections),
        record::change(&Changes::completedAt, &VerticalOnboardingState::completedAt),
    };
    return record::copyWith(*this, changes, kChanges);
}
