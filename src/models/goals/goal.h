#pragma once

#include "models/chat_substrate_contract/goal_proposal.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A stored goal as the goals resource returns it. The metric, target and
// horizon enumerations are the ones the chat's goal spec reads, so a goal and
// its proposal can never disagree on a word.

enum class GoalStatus { pending, active, offPace, onPace, achieved, abandoned };

// Lower-cased, hyphens read as underscores; anything else is pending.
GoalStatus goalStatusFromWire(const std::optional<QString> &word);
QString toWire(GoalStatus status);
// "GoalStatus.offPace".
QString debugName(GoalStatus status);

struct Goal
{
    QString id;
    QString userId;
    QString anchorSubjectId;
    std::optional<QString> anchorSubjectName;
    QStringList touches;
    std::optional<QString> parentGoalId;
    QString name;
    QString metricName;
    std::optional<QString> metricUnit;
    GoalMetricDirection metricDirection = GoalMetricDirection::HigherIsBetter;
    GoalTargetKind targetKind = GoalTargetKind::Numeric;
    std::optional<double> targetValue;
    std::optional<QString> targetDescription;
    GoalHorizonKind horizonKind = GoalHorizonKind::Ongoing;
    std::optional<QDateTime> horizonStart;
    std::optional<QDateTime> horizonEnd;
    std::optional<QString> derivationRaw;
    GoalStatus status = GoalStatus::pending;
    std::optional<double> currentValue;
    std::optional<double> projectedAttainment;
    std::optional<QDateTime> lastAttainmentAt;
    std::optional<QDateTime> lastTransitionAt;
    QDateTime authoredAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;

    // Throws JsonShapeError where a type-checked key holds another type.
    static Goal fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // "5 Mar 2025 → 9 Jun 2025", "Ongoing", "Lifespan of anchor" or "Window".
    QString horizonLabel() const;
    // "target 1500 leads", "target 0.50", "target outcome: …" or "—".
    QString targetLabel() const;

    bool operator==(const Goal &) const = default;
};
