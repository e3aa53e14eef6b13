#include "models/goals/decision.h"

#include "models/goals/planning_readers.h"
#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace {

constexpr std::array kDecisionStatusWords { WireWord { DecisionStatus::ACTIVE, "ACTIVE" },
    WireWord { DecisionStatus::PAUSED, "PAUSED" }, WireWord { DecisionStatus::COMPLETED, "COMPLETED" },
    WireWord { DecisionStatus::ARCHIVED, "ARCHIVED" } };
constexpr std::array kDecisionPriorityWords { WireWord { DecisionPriority::LOW, "LOW" },
    WireWord { DecisionPriority::MEDIUM, "MEDIUM" }, WireWord { DecisionPriority::HIGH, "HIGH" },
    WireWord { DecisionPriority::CRITICAL, "CRITICAL" } };
constexpr std::array kDecisionOriginWords { WireWord { DecisionOrigin::relevancePrompt, "RELEVANCE_PROMPT" },
    WireWord { DecisionOrigin::zelvoAuthoring, "ZELVO_AUTHORING" }, WireWord { DecisionOrigin::manual, "MANUAL" },
    WireWord { DecisionOrigin::migration, "MIGRATION" } };
constexpr std::array kDecisionOriginNames { WireWord { DecisionOrigin::relevancePrompt, "relevancePrompt" },
    WireWord { DecisionOrigin::zelvoAuthoring, "zelvoAuthoring" }, WireWord { DecisionOrigin::manual, "manual" },
    WireWord { DecisionOrigin::migration, "migration" } };

std::optional<QString> upperWord(const std::optional<QString> &word)
{
    return word ? std::optional<QString>(word->toUpper()) : std::nullopt;
}

constexpr int kPreviewUnits = 80;

QString decisionPreview(const QString &text)
{
    if (text.size() <= kPreviewUnits)
        return text;
    qsizetype cut = kPreviewUnits;
    // Never leave half of a surrogate pair before the ellipsis.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

// A number in the int range first, so a huge score or order cannot wrap.
int clampedTruncation(double value)
{
    const double bounded = std::clamp(value, -2147483648.0, 2147483647.0);
    return static_cast<int>(bounded);
}

int actionScore(const QJsonValue &value)
{
    int score = 5;
    if (value.isDouble()) {
        score = clampedTruncation(value.toDouble());
    } else if (value.isString()) {
        if (const std::optional<qint64> parsed = planning::decimalInteger(value.toString()))
            score = static_cast<int>(std::clamp<qint64>(*parsed, 0, 11));
    }
    return std::clamp(score, 1, 10);
}

QDateTime strictStamp(const QJsonObject &json, const QString &key)
{
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

} // namespace

DecisionStatus decisionStatusFromString(const std::optional<QString> &word)
{
    return wire::valueOf(kDecisionStatusWords, upperWord(word)).value_or(DecisionStatus::ACTIVE);
}

DecisionPriority decisionPriorityFromString(const std::optional<QString> &word)
{
    const std::optional<QString> upper = upperWord(word);
    if (upper == QStringLiteral("URGENT"))
        return DecisionPriority::CRITICAL;
    return wire::valueOf(kDecisionPriorityWords, upper).value_or(DecisionPriority::MEDIUM);
}

DecisionOrigin decisionOriginFromString(const std::optional<QString> &word)
{
    return wire::valueOf(kDecisionOriginWords, upperWord(word)).value_or(DecisionOrigin::manual);
}

QString toWire(DecisionStatus status)
{
    return wire::wordOf(kDecisionStatusWords, status);
}

QString toWire(DecisionPriority priority)
{
    return wire::wordOf(kDecisionPriorityWords, priority);
}

QString toWire(DecisionOrigin origin)
{
    return wire::wordOf(kDecisionOriginWords, origin);
}

QString debugName(DecisionStatus status)
{
    return QStringLiteral("DecisionStatus.") + toWire(status);
}

QString debugName(DecisionPriority priority)
{
    return QStringLiteral("DecisionPriority.") + toWire(priority);
}

QString debugName(DecisionOrigin origin)
{
    return QStringLiteral("DecisionOrigin.") + wire::wordOf(kDecisionOriginNames, origin);
}

DecisionAction DecisionAction::fromJson(const QJsonObject &json)
{
    DecisionAction out;
    out.id = json::optString(json, QStringLiteral("id"));
    out.prose = json::optString(json, QStringLiteral("prose")).value_or(QString()).trimmed();
    out.relevanceScore = actionScore(json.value(QStringLiteral("relevanceScore")));
    // Only a number counts: a numeric text is not an order.
    if (const QJsonValue order = json.value(QStringLiteral("sortOrder")); order.isDouble())
        out.sortOrder = clampedTruncation(order.toDouble());
    return out;
}

OrderedJson DecisionAction::toJson() const
{
    OrderedJson out = OrderedJson::object();
    if (id)
        out["id"] = ordered_json::text(*id);
    out["prose"] = ordered_json::text(prose);
    out["relevanceScore"] = relevanceScore;
    out["sortOrder"] = sortOrder;
    return out;
}

Decision Decision::fromJson(const QJsonObject &json)
{
    Decision out;
    out.id = json::string(json, QStringLiteral("id"));
    out.userId = json::string(json, QStringLiteral("userId"));
    out.condition = json::string(json, QStringLiteral("condition"));
    out.action = json::string(json, QStringLiteral("action"));
    out.description = json::string(json, QStringLiteral("description"));
    out.status = decisionStatusFromString(json::optString(json, QStringLiteral("status")));
    out.priority = decisionPriorityFromString(json::optString(json, QStringLiteral("priority")));
    out.relevanceScore = json::integer(json, QStringLiteral("relevanceScore"), 5);
    out.triggerCount = json::integer(json, QStringLiteral("triggerCount"), 0);
    out.lastTriggeredAt = json::optDateTime(json, QStringLiteral("lastTriggeredAt"));
    out.createdAt = strictStamp(json, QStringLiteral("createdAt"));
    out.updatedAt = strictStamp(json, QStringLiteral("updatedAt"));
    out.deletedAt = json::optDateTime(json, QStringLiteral("deletedAt"));
    if (const QJsonValue actions = json.value(QStringLiteral("actions")); actions.isArray()) {
        for (const QJsonValue &item : actions.toArray()) {
            if (item.isObject())
                out.actions.append(DecisionAction::fromJson(item.toObject()));
        }
        std::stable_sort(out.actions.begin(), out.actions.end(),
            [](const DecisionAction &a, const DecisionAction &b) { return a.sortOrder < b.sortOrder; });
    }
    out.origin = decisionOriginFromString(json::optString(json, QStringLiteral("origin")));
    out.boundTo = json::optStringList(json, QStringLiteral("boundTo")).value_or(QStringList());
    return out;
}

OrderedJson Decision::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["userId"] = ordered_json::text(userId);
    out["condition"] = ordered_json::text(condition);
    out["action"] = ordered_json::text(action);
    out["description"] = ordered_json::text(description);
    out["status"] = ordered_json::text(toWire(status));
    out["priority"] = ordered_json::text(toWire(priority));
    out["triggerCount"] = triggerCount;
    out["lastTriggeredAt"] = recordDateOrNull(lastTriggeredAt);
    out["createdAt"] = ordered_json::text(formatRecordDate(createdAt));
    out["updatedAt"] = ordered_json::text(formatRecordDate(updatedAt));
    out["deletedAt"] = recordDateOrNull(deletedAt);
    OrderedJson list = OrderedJson::array();
    for (const DecisionAction &item : actions)
        list.push_back(item.toJson());
    out["actions"] = std::move(list);
    out["origin"] = ordered_json::text(toWire(origin));
    OrderedJson tags = OrderedJson::array();
    for (const QString &tag : boundTo)
        tags.push_back(ordered_json::text(tag));
    out["boundTo"] = std::move(tags);
    return out;
}

Decision Decision::copyWith(QList<DecisionAction> newActions) const
{
    Decision copy = *this;
    copy.actions = std::move(newActions);
    return copy;
}

QString Decision::conditionPreview() const
{
    return decisionPreview(condition);
}

QString Decision::actionPreview() const
{
    return decisionPreview(action);
}
