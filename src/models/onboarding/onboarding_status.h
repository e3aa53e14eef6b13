#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The user's progress through the first-generation onboarding. Progress
// arrives as a map of step statuses and as the older flat fields
// ("researchStatus", ...); the reader accepts both in one reply and merges
// them. A key of the wrong JSON type throws JsonShapeError.

enum class OnboardingStepState { pending, inProgress, completed, failed, skipped };
enum class OnboardingState { notStarted, inProgress, completed, failed };

namespace onboarding_step_state {
// Upper-cased and matched; anything else, none included, is pending.
OnboardingStepState fromJson(const std::optional<QString> &word);
// "PENDING", "IN_PROGRESS", "COMPLETED", "FAILED", "SKIPPED".
QString toJson(OnboardingStepState state);
// The word written for a field table, which reads the state with
// record::wordField<fromJson>.
nlohmann::ordered_json toField(OnboardingStepState state);
} // namespace onboarding_step_state

namespace onboarding_state {
// Upper-cased and matched; anything else, none included, is notStarted.
OnboardingState fromJson(const std::optional<QString> &word);
// "NOT_STARTED", "IN_PROGRESS", "COMPLETED", "FAILED".
QString toJson(OnboardingState state);
} // namespace onboarding_state

// One substep of the research, twitter or discovery step.
struct SubstepStatus
{
    QString id; // the key it was sent under
    OnboardingStepState status = OnboardingStepState::pending;
    std::optional<QString> title;
    std::optional<QString> error;

    bool operator==(const SubstepStatus &) const = default;
};

struct StepStatus
{
    OnboardingStepState status = OnboardingStepState::pending;
    std::optional<QString> message;
    std::optional<QString> error;
    std::optional<QDateTime> startedAt; // none for a text that does not parse
    std::optional<QDateTime> completedAt;
    QList<SubstepStatus> substeps; // filled by OnboardingStatus, never written

    static StepStatus fromJson(const QJsonObject &json);
    // The status of a step the server has not reported.
    static StepStatus pendingStatus() { return {}; }
    nlohmann::ordered_json toOrderedJson() const;
    QJsonObject toJson() const;
    bool operator==(const StepStatus &) const = default;
};

struct OnboardingStatus
{
    std::optional<QString> userId;
    OnboardingState overallStatus = OnboardingState::notStarted;
    QMap<QString, StepStatus> stepStatuses;
    std::optional<QString> currentStepId;

    // The enveloped reply ({status, data}) or the bare status object.
    static OnboardingStatus fromJson(const QJsonObject &json);
    nlohmann::ordered_json toOrderedJson() const;
    QJsonObject toJson() const;

    // The step's entry, or the pending status.
    StepStatus getStepStatus(const QString &stepId) const;
    bool hasInProgressStep() const;
    // Completed and skipped steps.
    int completedCount() const;
    bool operator==(const OnboardingStatus &) const = default;
};
