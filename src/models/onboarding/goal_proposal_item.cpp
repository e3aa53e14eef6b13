#include "models/onboarding/goal_proposal_item.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_reader.h"

GoalProposalItem GoalProposalItem::fromJson(const QJsonObject &json)
{
    GoalProposalItem item;
    item.title = json::string(json, QStringLiteral("title"));
    item.nlIntent = json::string(json, QStringLiteral("nl_intent"));
    item.metric = json::optString(json, QStringLiteral("metric"));
    item.targetKind = json::optString(json, QStringLiteral("target_kind"));
    item.horizonKind = json::optString(json, QStringLiteral("horizon_kind"));
    item.confidence = json::optNumber(json, QStringLiteral("confidence"));
    if (const std::optional<QString> rationale = json::optString(json, QStringLiteral("rationale")))
        item.rationale = rationale->trimmed();
    item.anchorSubjectId = json::optString(json, QStringLiteral("anchor_subject_id"));
    item.catalogType = json::optString(json, QStringLiteral("catalogType"));
    return item;
}

QJsonObject GoalProposalItem::toJson() const
{
    QJsonObject out { { QStringLiteral("title"), title }, { QStringLiteral("nl_intent"), nlIntent } };
    const auto put = [&out](const char *key, const std::optional<QString> &value) {
        if (value)
            out.insert(QLatin1String(key), *value);
    };
    put("metric", metric);
    put("target_kind", targetKind);
    put("horizon_kind", horizonKind);
    if (confidence)
        out.insert(QStringLiteral("confidence"), *confidence);
    put("rationale", rationale);
    put("anchor_subject_id", anchorSubjectId);
    put("catalogType", catalogType);
    return out;
}

GoalProposalGroup GoalProposalGroup::fromJson(const QJsonObject &json)
{
    GoalProposalGroup group;
    group.subjectId = json::string(json, QStringLiteral("subjectId"));
    group.subjectLabel = json::string(json, QStringLiteral("subjectLabel"), QStringLiteral("Other"));
    for (const GoalProposalItem &item :
        onboardingjson::records(json, QStringLiteral("proposals"), &GoalProposalItem::fromJson)) {
        if (!item.title.isEmpty())
            group.proposals.append(item);
    }
    return group;
}
