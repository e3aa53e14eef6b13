#include "models/onboarding/onboarding_config.h"

#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

OrderedJson stepTypeWord(OnboardingStepType type)
{
    return ordered_json::text(onboarding_step_type::toJson(type));
}

constexpr std::tuple kSubstepFields {
    record::field<json::optString>("id", &OnboardingSubstep::id),
    record::field<json::optString>("parentStepId", &OnboardingSubstep::parentStepId),
    record::field<json::optInt>("order", &OnboardingSubstep::order),
    record::field<json::optString>("title", &OnboardingSubstep::title),
    record::field<json::optString>("description", &OnboardingSubstep::description),
};

constexpr std::tuple kStepFields {
    record::field<json::optString>("id", &OnboardingStep::id),
    record::field<json::optInt>("order", &OnboardingStep::order),
    record::field<json::optString>("title", &OnboardingStep::title),
    record::field<json::optString>("description", &OnboardingStep::description),
    record::field<json::optString>("icon", &OnboardingStep::icon),
    record::field<record::wordField<onboarding_step_type::fromJson>, stepTypeWord>("type", &OnboardingStep::type),
    record::field<json::optStringList>("dependsOn", &OnboardingStep::dependsOn),
    record::field<json::optBool>("requiresUserInput", &OnboardingStep::requiresUserInput),
    record::field<json::optBool>("canSkip", &OnboardingStep::canSkip),
    record::field<json::optBool>("hasSubsteps", &OnboardingStep::hasSubsteps),
    record::field<record::checkedRecords<OnboardingSubstep>>("substeps", &OnboardingStep::substeps),
};

constexpr std::tuple kConfigFields {
    record::field<json::optString>("version", &OnboardingConfig::version),
    record::field<record::checkedRecords<OnboardingStep>>("steps", &OnboardingConfig::steps),
};

} // namespace

namespace onboarding_step_type {

OnboardingStepType fromJson(const std::optional<QString> &word)
{
    return word && word->toUpper() == QLatin1String("AUTOMATED") ? OnboardingStepType::automated
                                                                 : OnboardingStepType::manual;
}

QString toJson(OnboardingStepType type)
{
    return type == OnboardingStepType::automated ? QStringLiteral("AUTOMATED") : QStringLiteral("MANUAL");
}

} // namespace onboarding_step_type

OnboardingSubstep OnboardingSubstep::fromJson(const QJsonObject &json)
{
    return record::read<OnboardingSubstep>(json, kSubstepFields);
}

nlohmann::ordered_json OnboardingSubstep::toOrderedJson() const
{
    return record::write(*this, kSubstepFields);
}

QJsonObject OnboardingSubstep::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

OnboardingStep OnboardingStep::fromJson(const QJsonObject &json)
{
    return record::read<OnboardingStep>(json, kStepFields);
}

nlohmann::ordered_json OnboardingStep::toOrderedJson() const
{
    return record::write(*this, kStepFields);
}

QJsonObject OnboardingStep::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

OnboardingConfig OnboardingConfig::fromJson(const QJsonObject &json)
{
    return record::read<OnboardingConfig>(json, kConfigFields);
}

nlohmann::ordered_json OnboardingConfig::toOrderedJson() const
{
    return record::write(*this, kConfigFields);
}

QJsonObject OnboardingConfig::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

std::optional<OnboardingStep> OnboardingConfig::getStepById(const QString &id) const
{
    for (const OnboardingStep &step : steps) {
        if (step.id == id)
            return step;
    }
    return std::nullopt;
}

QList<OnboardingStep> OnboardingConfig::sortedSteps() const
{
    QList<OnboardingStep> sorted = steps;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const OnboardingStep &a, const OnboardingStep &b) { return a.order < b.order; });
    return sorted;
}
