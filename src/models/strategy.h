#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A strategy as the service returns it, read by the strategy service and the
// draft-strategy card alike. Never fails: every key is converted or takes its
// default.

enum class StrategyStatus { pending, active, paused, achieved, abandoned, superseded };

// Upper-cased, then one of the six capital words; anything else is pending.
StrategyStatus strategyStatusFromWire(const std::optional<QString> &word);
QString toWire(StrategyStatus status);
// "StrategyStatus.paused".
QString debugName(StrategyStatus status);

// The id and name of an entity expanded into a strategy.
struct StrategyReference
{
    QString id;
    QString name;

    static StrategyReference fromJson(const QJsonObject &json);
    bool operator==(const StrategyReference &) const = default;
};

struct Strategy
{
    QString id;
    QString name;
    QString narrative;
    StrategyStatus status = StrategyStatus::pending;
    std::optional<QString> parentStrategyId;
    QStringList goalIds;
    QStringList subjectIds;
    QStringList playbookIds;
    std::optional<qint64> expectedTimeToFirstSignalMin;
    std::optional<qint64> expectedTimeToOutcomeMin;
    std::optional<QString> reviewCronSchedule;
    std::optional<QDateTime> proposedAt;
    std::optional<QDateTime> activatedAt;
    std::optional<QDateTime> lastReviewedAt;
    // None: the reply carried no expansion of that kind; empty: it held none.
    std::optional<QList<StrategyReference>> hydratedGoals;
    std::optional<QList<StrategyReference>> hydratedSubjects;
    std::optional<QList<StrategyReference>> hydratedPlaybooks;

    static Strategy fromJson(const QJsonObject &json);
    bool operator==(const Strategy &) const = default;
};

// A subject an onboarding strategy proposal would create.
struct ProposedSubject
{
    QString name;
    QString kind;
    QString reason;

    static ProposedSubject fromJson(const QJsonObject &json);
    bool operator==(const ProposedSubject &) const = default;
};

// A proposed strategy that competes with an existing one.
struct CompetitionWarning
{
    QString strategyId;
    QString reason;

    static CompetitionWarning fromJson(const QJsonObject &json);
    bool operator==(const CompetitionWarning &) const = default;
};
