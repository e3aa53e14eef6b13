#pragma once

#include "models/chat_substrate_contract/goal_proposal.h"
#include "models/wire_enum.h"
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
template<> struct WireEnum<GoalStatus>
{
    static constexpr const char *name = "GoalStatus";
    static constexpr std::array words { WireWord { GoalStatus::pending, "pending" },
        WireWord { GoalStatus::active, "active" }, WireWord { GoalStatus::offPace, "off_pace", "offPace" },
        WireWord { GoalStatus::onPace, "on_pace", "onPace" }, WireWord { GoalStatus::achieved, "achieved" },
        WireWord { GoalStatus::abandoned, "abandoned" } };
};

// Lower-cased, hyphens read as underscores; anything else is pending.
GoalStatus goalStatusFromWire(const std::optional<QString> &word);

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
