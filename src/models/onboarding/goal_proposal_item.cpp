#include "models/onboarding/goal_proposal_item.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <tuple>

namespace {

std::optional<QString> trimmedText(const QString &text)
{
    return text.trimmed();
}

// A proposal without a title is nothing to offer, so the group leaves it out.
QList<GoalProposalItem> titledProposals(const QJsonObject &json, const QString &key)
{
    QList<GoalProposalItem> titled;
    for (const GoalProposalItem &item : onboardingjson::records(json, key, &GoalProposalItem::fromJson)) {
        if (!item.title.isEmpty())
            titled.append(item);
    }
    return titled;
}

using record::Emit;
constexpr std::tuple kItemFields {
    record::field<json::optString>("title", &GoalProposalItem::title),
    record::field<json::optString>("nl_intent", &GoalProposalItem::nlIntent),
    record::field<json::optString>("metric", &GoalProposalItem::metric, Emit::unlessNull),
    record::field<json::optString>("target_kind", &GoalProposalItem::targetKind, Emit::unlessNull),
    record::field<json::optString>("horizon_kind", &GoalProposalItem::horizonKind, Emit::unlessNull),
    record::field<json::optNumber>("confidence", &GoalProposalItem::confidence, Emit::unlessNull),
    record::field<record::parsedText<trimmedText>>("rationale", &GoalProposalItem::rationale, Emit::unlessNull),
    record::field<json::optString>("anchor_subject_id", &GoalProposalItem::anchorSubjectId, Emit::unlessNull),
    record::field<json::optString>("catalogType", &GoalProposalItem::catalogType, Emit::unlessNull),
};

constexpr std::tuple kGroupFields {
    record::field<json::optString>("subjectId", &GoalProposalGroup::subjectId),
    record::field<json::optString>("subjectLabel", &GoalProposalGroup::subjectLabel),
    record::field<titledProposals>("proposals", &GoalProposalGroup::proposals),
};

} // namespace

GoalProposalItem GoalProposalItem::fromJson(const QJsonObject &json)
{
    return record::read<GoalProposalItem>(json, kItemFields);
}

QJsonObject GoalProposalItem::toJson() const
{
    return record::writeQt(*this, kItemFields);
}

GoalProposalGroup GoalProposalGroup::fromJson(const QJsonObject &json)
{
    return record::read<GoalProposalGroup>(json, kGroupFields);
}
