#pragma once

#include "models/strategy.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

// What the strategist asks the user to confirm during onboarding, as texts
// and callbacks; the caller owns what an answer does. The family is closed:
// a display is one of the two kinds below, and a renderer that missed one
// would not compile.

struct QuestionCardDisplay
{
    QString question;
    QStringList options;
    int recommendedIndex = 0;
    QString reasoning;
    QString sourceLabel;
    std::optional<QString> progressLabel;
    QString summary;
    bool busy = false;
    std::function<void(int index, const QString &freeText)> onAnswer;
    std::function<void(int index)> onUseDefault;
};

struct RatificationAccount
{
    QString kind;
    QString label;
    bool operator==(const RatificationAccount &) const = default;
};

struct RatificationAccountGroup
{
    QString label;
    QList<RatificationAccount> accounts;
    bool operator==(const RatificationAccountGroup &) const = default;
};

struct RatificationAction
{
    QString text;
    bool operator==(const RatificationAction &) const = default;
};

struct StrategyRatificationDisplay
{
    QString headline;
    QString summary;
    QList<RatificationAccountGroup> accountGroups;
    QString cadenceText;
    QList<RatificationAction> actions;
    QString rationale;
    QString primaryLabel = QStringLiteral("Lock it in");
    QString secondaryLabel = QStringLiteral("Tweak something");
    // True while the caller acts on "Lock it in": both answers are inert.
    bool busy = false;
    std::function<void()> onPrimary;
    std::function<void()> onSecondary;
};

using StrategistDisplay = std::variant<QuestionCardDisplay, StrategyRatificationDisplay>;

// The fields of one onboarding strategy proposal, by name.
struct OnboardingStrategyProposalFields
{
    std::optional<qint64> aggregationWindowMinutes;
    QList<CompetitionWarning> competitionWarnings;
    QString name;
    QString narrative;
    std::optional<QString> overlapAdvisory;
    std::optional<QStringList> routineDescriptions;
    std::optional<QStringList> subjectNames;
    std::function<void()> onAccept;
    std::function<void()> onRefine;
};

StrategyRatificationDisplay onboardingProposalToRatification(const OnboardingStrategyProposalFields &fields);

// "I'll check in every 2 hours." and the like; rounding halves away from zero.
QString humanizeCadenceMinutes(qint64 minutes);
