#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A goal as the assistant proposes it in the chat, and as the goal card sends
// it back after the user's edits. Unknown enumeration words take the first
// reading the service documents; a present key of the wrong JSON type throws
// JsonShapeError and the chat skips that proposal.

enum class GoalMetricDirection { HigherIsBetter, LowerIsBetter };
enum class GoalTargetKind { Numeric, Qualitative };
enum class GoalHorizonKind { Window, Ongoing, LifespanOfAnchor };

GoalMetricDirection goalMetricDirectionFromWire(const QString &word);
GoalTargetKind goalTargetKindFromWire(const QString &word);
GoalHorizonKind goalHorizonKindFromWire(const QString &word);
QString toWire(GoalMetricDirection direction);
QString toWire(GoalTargetKind kind);
QString toWire(GoalHorizonKind kind);

// A horizon date: the text as the service wrote it (sent back unchanged) and
// the moment it names, read in its own offset so its calendar fields are the
// writer's.
struct GoalHorizonDate
{
    QString text;
    QDateTime moment;

    static std::optional<GoalHorizonDate> fromText(const QString &text);
    bool operator==(const GoalHorizonDate &) const = default;
};

struct GoalSpec
{
    QString name;
    QString anchorSubjectId;
    QStringList touches;
    std::optional<QString> parentGoalId;
    QString metricName;
    std::optional<QString> metricUnit;
    GoalMetricDirection metricDirection = GoalMetricDirection::HigherIsBetter;
    GoalTargetKind targetKind = GoalTargetKind::Numeric;
    std::optional<double> targetValue;
    std::optional<QString> targetDescription;
    GoalHorizonKind horizonKind = GoalHorizonKind::Ongoing;
    std::optional<GoalHorizonDate> horizonStart;
    std::optional<GoalHorizonDate> horizonEnd;
    std::optional<QString> derivationRaw;
    std::optional<QJsonObject> derivation;
    std::optional<QString> updatesGoalId;

    static GoalSpec fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // Each given value replaces its field; a value not given keeps the field,
    // so a copy can never clear one.
    struct Changes
    {
        std::optional<QString> name;
        std::optional<QString> metricName;
        std::optional<QString> metricUnit;
        std::optional<GoalMetricDirection> metricDirection;
        std::optional<GoalTargetKind> targetKind;
        std::optional<double> targetValue;
        std::optional<QString> targetDescription;
        std::optional<GoalHorizonKind> horizonKind;
    };
    GoalSpec copyWith(const Changes &changes) const;

    bool isUpdate() const { return updatesGoalId && !updatesGoalId->isEmpty(); }
    bool operator==(const GoalSpec &) const = default;
};

// One entry of a goal payload: a map under "spec" (with the replaced goal's
// name beside it), or a bare spec that has both "name" and "anchorSubjectId".
// Anything else gives none.
struct GoalProposalEntry
{
    GoalSpec spec;
    std::optional<QString> existingGoalName;

    static std::optional<GoalProposalEntry> fromJson(const QJsonObject &json);
};

// A goal as onboarding proposes it: the spec with its open questions, what
// must exist before it can track itself, and the assistant's reasoning.
// Read leniently: this feeds a card, which must show something whatever came.
struct GoalProposal
{
    struct SubjectToCreate
    {
        QString kind;
        QString name;
    };
    struct SourceToDiscover
    {
        QString intent;
        std::optional<QString> streamId;
    };

    GoalSpec proposal;
    // The questions of the ambiguities, in order.
    QStringList questions;
    QList<SubjectToCreate> subjectsToCreate;
    QList<SourceToDiscover> sourcesToDiscover;
    std::optional<QString> reasoning;
    std::optional<QString> treeId;

    // A missing or malformed "proposal" gives the empty spec.
    static GoalProposal fromJson(const QJsonObject &json);
    bool hasPrerequisites() const { return !subjectsToCreate.isEmpty() || !sourcesToDiscover.isEmpty(); }
};
