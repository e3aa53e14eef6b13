/*
 * Builds the bodies of the plan-locking requests and reads the answers to them. The toJson methods
 * write by hand, starting from the required keys and adding an optional key only when there is
 * something to send. The fromJson methods hand a field table to record::read, so changing what a
 * result keeps means changing its table and its struct together.
 */
#include "models/onboarding/plan_commit_records.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <QJsonValue>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// The activation's failures, when its results are an object.
std::optional<QList<ActivateFailure>> failedOfResults(const json::Member &member)
{
    // A "results" of another type yields no value here instead of an error, unlike the text keys
    // in the same table.
    if (!member.isObject())
        return std::nullopt;
    const QJsonObject results = member.toObject();
    return record::objectRecords<ActivateFailure>(results, QStringLiteral("failed"));
}

// A missing "activatedAt" stays apart from an empty one because its member is optional; a missing
// "committedAt" just reads as empty text.
constexpr std::tuple kWatchPlanCommitFields {
    record::field<json::optString>("committedAt", &WatchPlanCommitResult::committedAt),
    record::field<json::optString>("activatedAt", &WatchPlanCommitResult::activatedAt),
};

constexpr std::tuple kSheetApproveFields {
    record::field<json::optString>("approvedAt", &PlanSheetApproveResult::approvedAt),
};

constexpr std::tuple kRulesCommitFields {
    record::field<json::optString>("committedAt", &CommitRulesPlanResult::committedAt),
};

constexpr std::tuple kActivateFailureFields {
    record::field<json::optString>("kind", &ActivateFailure::kind),
    record::field<json::optString>("id", &ActivateFailure::id),
    record::field<json::optString>("reason", &ActivateFailure::reason),
};

// The failures sit one level down in the reply, at results.failed, and are lifted into
// ActivateResult::failed. They are read whatever "activated" says, so the two are independent.
constexpr std::tuple kActivateFields {
    record::field<record::exactTrue>("activated", &ActivateResult::activated),
    record::field<json::optString>("activatedAt", &ActivateResult::activatedAt),
    record::field<failedOfResults>("results", &ActivateResult::failed),
};

constexpr std::tuple kRowPatchFields {
    record::field<jsonrules::member::objectIfObject>("patched", &RowPatchResult::patched),
    record::field<jsonrules::member::objectIfObject>("previous", &RowPatchResult::previous),
    record::field<json::optString>("summary", &RowPatchResult::summary),
};

constexpr std::tuple kAckFields {
    record::field<json::optString>("ackedAt", &ConnectionPlanAckResult::ackedAt),
};

} // namespace

QJsonObject WatchPlanCommitRow::toJson() const
{
    // These two keys are written even when their text is empty.
    QJsonObject out { { QStringLiteral("kind"), kind }, { QStringLiteral("identifier"), identifier } };
    if (candidateId)
        out.insert(QStringLiteral("candidateId"), *candidateId);
    if (label)
        out.insert(QStringLiteral("label"), *label);
    // Tests whether the optional is set, not the number in it, so a cadence of 0 is still sent.
    if (cadenceMinutes)
        out.insert(QStringLiteral("cadenceMinutes"), *cadenceMinutes);
    return out;
}

QJsonObject ConnectionPlanAck::toJson() const
{
    // With no skipped providers and no choices the body is an empty object.
    QJsonObject out;
    // Plain containers have no unset state, so emptiness stands for it: an empty list is never
    // sent as [].
    if (!skippedProviders.isEmpty())
        out.insert(QStringLiteral("skippedProviders"), QJsonArray::fromStringList(skippedProviders));
    if (!choices.isEmpty())
        out.insert(QStringLiteral("choices"), choices);
    return out;
}

QJsonObject RowPatchRequest::toJson() const
{
    QJsonObject out { { QStringLiteral("surface"), surface }, { QStringLiteral("instruction"), instruction } };
    if (sheetId)
        out.insert(QStringLiteral("sheetId"), *sheetId);
    if (rowKey)
        out.insert(QStringLiteral("rowKey"), *rowKey);
    // A row that is set but empty still goes out as {}, unlike the empty choices of
    // ConnectionPlanAck.
    if (row)
        out.insert(QStringLiteral("row"), *row);
    if (rulesRowType)
        out.insert(QStringLiteral("rulesRowType"), *rulesRowType);
    return out;
}

WatchPlanCommitResult WatchPlanCommitResult::fromJson(const QJsonObject &data)
{
    return record::read<WatchPlanCommitResult>(data, kWatchPlanCommitFields);
}

PlanSheetApproveResult PlanSheetApproveResult::fromJson(const QJsonObject &data)
{
    return record::read<PlanSheetApproveResult>(data, kSheetApproveFields);
}

CommitRulesPlanResult CommitRulesPlanResult::fromJson(const QJsonObject &data)
{
    return record::read<CommitRulesPlanResult>(data, kRulesCommitFields);
}

ActivateFailure ActivateFailure::fromJson(const QJsonObject &json)
{
    return record::read<ActivateFailure>(json, kActivateFailureFields);
}

ActivateResult ActivateResult::fromJson(const QJsonObject &data)
{
    return record::read<ActivateResult>(data, kActivateFields);
}

RowPatchResult RowPatchResult::fromJson(const QJsonObject &data)
{
    return record::read<RowPatchResult>(data, kRowPatchFields);
}

ConnectionPlanAckResult ConnectionPlanAckResult::fromJson(const QJsonObject &data)
{
    return record::read<ConnectionPlanAckResult>(data, kAckFields);
}
