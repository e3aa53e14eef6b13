#include "models/onboarding/onboarding_status.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

namespace {

constexpr std::array kStepStateWords { WireWord { OnboardingStepState::pending, "PENDING" },
    WireWord { OnboardingStepState::inProgress, "IN_PROGRESS" },
    WireWord { OnboardingStepState::completed, "COMPLETED" }, WireWord { OnboardingStepState::failed, "FAILED" },
    WireWord { OnboardingStepState::skipped, "SKIPPED" } };
constexpr std::array kStateWords { WireWord { OnboardingState::notStarted, "NOT_STARTED" },
    WireWord { OnboardingState::inProgress, "IN_PROGRESS" }, WireWord { OnboardingState::completed, "COMPLETED" },
    WireWord { OnboardingState::failed, "FAILED" } };

// The older flat fields, in the order they are merged.
constexpr std::array<std::pair<const char *, const char *>, 11> kLegacyStatusKeys { {
    { "introductionStatus", "introduction" },
    { "researchStatus", "research" },
    { "twitterStatus", "twitter" },
    { "narrativeStatus", "narrative" },
    { "promptsStatus", "prompts" },
    { "discoveryStatus", "discovery" },
    { "keywordsStatus", "keywords" },
    { "newsFeedsStatus", "news_feeds" },
    { "calendarStatus", "calendar" },
    { "whatsappStatus", "whatsapp" },
    { "goalsStatus", "goals" },
} };

constexpr const char *kLegacySubstepSteps[] = { "research", "twitter", "discovery" };

// A text, type-checked; one that does not parse gives none.
constexpr auto onboardingDate = record::parsedText<parseIso8601>;

constexpr std::tuple kStepStatusFields {
    record::field<record::wordField<onboarding_step_state::fromJson>, onboarding_step_state::toField>(
        "status", &StepStatus::status),
    record::field<json::optString>("message", &StepStatus::message),
    record::field<json::optString>("error", &StepStatus::error),
    record::field<onboardingDate, recordDateOrNull>("startedAt", &StepStatus::startedAt),
    record::field<onboardingDate, recordDateOrNull>("completedAt", &StepStatus::completedAt),
};

StepStatus stateOnly(OnboardingStepState state)
{
    StepStatus status;
    status.status = state;
    return status;
}

QList<SubstepStatus> legacySubsteps(const QJsonObject &step)
{
    QList<SubstepStatus> found;
    for (auto it = step.begin(); it != step.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject value = it.value().toObject();
        if (!value.value(QStringLiteral("status")).isString())
            continue;
        SubstepStatus substep;
        substep.id = it.key();
        substep.status = onboarding_step_state::fromJson(value.value(QStringLiteral("status")).toString());
        substep.title = json::optString(value, QStringLiteral("title"));
        substep.error = json::optString(value, QStringLiteral("error"));
        found.append(substep);
    }
    return found;
}

} // namespace

namespace onboarding_step_state {

OnboardingStepState fromJson(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kStepStateWords, word).value_or(OnboardingStepState::pending);
}

QString toJson(OnboardingStepState state)
{
    return wire::wordOf(kStepStateWords, state);
}

OrderedJson toField(OnboardingStepState state)
{
    return ordered_json::text(toJson(state));
}

} // namespace onboarding_step_state

namespace onboarding_state {

OnboardingState fromJson(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kStateWords, word).value_or(OnboardingState::notStarted);
}

QString toJson(OnboardingState state)
{
    return wire::wordOf(kStateWords, state);
}

} // namespace onboarding_state

StepStatus StepStatus::fromJson(const QJsonObject &json)
{
    return record::read<StepStatus>(json, kStepStatusFields);
}

nlohmann::ordered_json StepStatus::toOrderedJson() const
{
    // The substeps are not part of the written status.
    return record::write(*this, kStepStatusFields);
}

QJsonObject StepStatus::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

OnboardingStatus OnboardingStatus::fromJson(const QJsonObject &json)
{
    // A present "data" must be an object; null counts as absent.
    const std::optional<QJsonObject> data = json::optObject(json, QStringLiteral("data"));
    const QJsonObject d = data.value_or(json);

    OnboardingStatus status;
    if (const std::optional<QJsonObject> steps = json::optObject(d, QStringLiteral("stepStatuses"))) {
        for (auto it = steps->begin(); it != steps->end(); ++it) {
            if (it.value().isObject())
                status.stepStatuses.insert(it.key(), StepStatus::fromJson(it.value().toObject()));
            else if (it.value().isString())
                status.stepStatuses.insert(it.key(), stateOnly(onboarding_step_state::fromJson(it.value().toString())));
        }
    }
    for (const auto &[key, stepId] : kLegacyStatusKeys) {
        const QString step = QLatin1String(stepId);
        if (!d.contains(QLatin1String(key)) || status.stepStatuses.contains(step))
            continue;
        status.stepStatuses.insert(
            step, stateOnly(onboarding_step_state::fromJson(json::optString(d, QLatin1String(key)))));
    }
    for (const char *stepId : kLegacySubstepSteps) {
        const QJsonValue value = d.value(QLatin1String(stepId));
        if (!value.isObject())
            continue;
        const QList<SubstepStatus> substeps = legacySubsteps(value.toObject());
        if (substeps.isEmpty())
            continue;
        const QString step = QLatin1String(stepId);
        StepStatus entry = status.stepStatuses.value(step, StepStatus::pendingStatus());
        entry.substeps = substeps;
        status.stepStatuses.insert(step, entry);
    }
    status.userId = json::optString(d, QStringLiteral("userId"));
    status.overallStatus = onboarding_state::fromJson(json::optString(d, QStringLiteral("overallStatus")));
    status.currentStepId = json::optString(d, QStringLiteral("currentStepId"));
    return status;
}

nlohmann::ordered_json OnboardingStatus::toOrderedJson() const
{
    OrderedJson out = OrderedJson::object();
    out.emplace("userId", ordered_json::optText(userId));
    out.emplace("overallStatus", ordered_json::text(onboarding_state::toJson(overallStatus)));
    OrderedJson steps = OrderedJson::object();
    for (auto it = stepStatuses.begin(); it != stepStatuses.end(); ++it)
        steps.emplace(it.key().toStdString(), it.value().toOrderedJson());
    out.emplace("stepStatuses", std::move(steps));
    out.emplace("currentStepId", ordered_json::optText(currentStepId));
    return out;
}

QJsonObject OnboardingStatus::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

StepStatus OnboardingStatus::getStepStatus(const QString &stepId) const
{
    return stepStatuses.value(stepId, StepStatus::pendingStatus());
}

bool OnboardingStatus::hasInProgressStep() const
{
    for (const StepStatus &step : stepStatuses) {
        if (step.status == OnboardingStepState::inProgress)
            return true;
    }
    return false;
}

int OnboardingStatus::completedCount() const
{
    int count = 0;
    for (const StepStatus &step : stepStatuses) {
        if (step.status == OnboardingStepState::completed || step.status == OnboardingStepState::skipped)
            ++count;
    }
    return count;
}
