#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A standing rule the assistant follows, with its ordered prose actions.
// Read strictly: a present key of another JSON type, or a date text that is
// not ISO-8601, throws JsonShapeError.

enum class DecisionStatus { ACTIVE, PAUSED, COMPLETED, ARCHIVED };
template<> struct WireEnum<DecisionStatus>
{
    static constexpr const char *name = "DecisionStatus";
    static constexpr std::array words { WireWord { DecisionStatus::ACTIVE, "ACTIVE" },
        WireWord { DecisionStatus::PAUSED, "PAUSED" }, WireWord { DecisionStatus::COMPLETED, "COMPLETED" },
        WireWord { DecisionStatus::ARCHIVED, "ARCHIVED" } };
};
enum class DecisionPriority { LOW, MEDIUM, HIGH, CRITICAL };
template<> struct WireEnum<DecisionPriority>
{
    static constexpr const char *name = "DecisionPriority";
    static constexpr std::array words { WireWord { DecisionPriority::LOW, "LOW" },
        WireWord { DecisionPriority::MEDIUM, "MEDIUM" }, WireWord { DecisionPriority::HIGH, "HIGH" },
        WireWord { DecisionPriority::CRITICAL, "CRITICAL" } };
};
enum class DecisionOrigin { relevancePrompt, zelvoAuthoring, manual, migration };

// Each reader upper-cases the word; an unknown word takes the fallback
// (ACTIVE, MEDIUM, manual). "URGENT" is read as CRITICAL.
DecisionStatus decisionStatusFromString(const std::optional<QString> &word);
DecisionPriority decisionPriorityFromString(const std::optional<QString> &word);
DecisionOrigin decisionOriginFromString(const std::optional<QString> &word);
QString toWire(DecisionOrigin origin);
// "DecisionStatus.ACTIVE" and the like.
QString debugName(DecisionOrigin origin);

struct DecisionAction
{
    std::optional<QString> id; // none for an action not yet saved
    QString prose;
    int relevanceScore = 5; // 1 to 10
    int sortOrder = 0;

    static DecisionAction fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const DecisionAction &) const = default;
};

struct Decision
{
    QString id;
    QString userId;
    QString condition;
    QString action;
    QString description;
    DecisionStatus status = DecisionStatus::ACTIVE;
    DecisionPriority priority = DecisionPriority::MEDIUM;
    qint64 relevanceScore = 5;
    qint64 triggerCount = 0;
    std::optional<QDateTime> lastTriggeredAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    QList<DecisionAction> actions; // ascending by sortOrder, ties in reply order
    DecisionOrigin origin = DecisionOrigin::manual;
    QStringList boundTo; // empty: the rule covers all activity

    static Decision fromJson(const QJsonObject &json);
    // The decision's own relevance score is not written.
    OrderedJson toJson() const;
    Decision copyWith(QList<DecisionAction> newActions) const;

    // The text itself up to 80 UTF-16 units, else its first 80 and "...".
    QString conditionPreview() const;
    QString actionPreview() const;

    bool operator==(const Decision &) const = default;
};
