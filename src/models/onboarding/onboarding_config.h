#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The step plan of the first-generation onboarding. Every key is
// type-checked: a value of another JSON type throws JsonShapeError.

enum class OnboardingStepType { manual, automated };

namespace onboarding_step_type {
// "AUTOMATED" in any case is automated; anything else, none included, manual.
OnboardingStepType fromJson(const std::optional<QString> &word);
// "MANUAL" or "AUTOMATED".
QString toJson(OnboardingStepType type);
} // namespace onboarding_step_type

struct OnboardingSubstep
{
    QString id;
    QString parentStepId;
    qint64 order = 0;
    QString title;
    std::optional<QString> description;

    static OnboardingSubstep fromJson(const QJsonObject &json);
    nlohmann::ordered_json toOrderedJson() const;
    QJsonObject toJson() const;
    bool operator==(const OnboardingSubstep &) const = default;
};

struct OnboardingStep
{
    QString id;
    qint64 order = 0;
    QString title;
    std::optional<QString> description;
    std::optional<QString> icon; // an icon name
    OnboardingStepType type = OnboardingStepType::manual;
    QStringList dependsOn; // step ids
    bool requiresUserInput = false;
    bool canSkip = false;
    bool hasSubsteps = false;
    QList<OnboardingSubstep> substeps;

    static OnboardingStep fromJson(const QJsonObject &json);
    // Every key, none as null.
    nlohmann::ordered_json toOrderedJson() const;
    QJsonObject toJson() const;
    bool operator==(const OnboardingStep &) const = default;
};

struct OnboardingConfig
{
    QString version = QStringLiteral("1.0.0");
    QList<OnboardingStep> steps;

    static OnboardingConfig fromJson(const QJsonObject &json);
    nlohmann::ordered_json toOrderedJson() const;
    QJsonObject toJson() const;

    // The first step with that id.
    std::optional<OnboardingStep> getStepById(const QString &id) const;
    // A copy sorted by order, smallest first; equal orders keep their place
    // so the cards do not reshuffle between polls.
    QList<OnboardingStep> sortedSteps() const;
    bool operator==(const OnboardingConfig &) const = default;
};
