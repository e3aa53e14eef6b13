#include "models/onboarding/plan_commit_records.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonValue>

QJsonObject WatchPlanCommitRow::toJson() const
{
    QJsonObject out { { QStringLiteral("kind"), kind }, { QStringLiteral("identifier"), identifier } };
    if (candidateId)
        out.insert(QStringLiteral("candidateId"), *candidateId);
    if (label)
        out.insert(QStringLiteral("label"), *label);
    if (cadenceMinutes)
        out.insert(QStringLiteral("cadenceMinutes"), *cadenceMinutes);
    return out;
}

QJsonObject ConnectionPlanAck::toJson() const
{
    QJsonObject out;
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
    if (row)
        out.insert(QStringLiteral("row"), *row);
    if (rulesRowType)
        out.insert(QStringLiteral("rulesRowType"), *rulesRowType);
    return out;
}

WatchPlanCommitResult WatchPlanCommitResult::fromJson(const QJsonObject &data)
{
    return { json::optString(data, QStringLiteral("committedAt")).value_or(QString()),
        json::optString(data, QStringLiteral("activatedAt")) };
}

PlanSheetApproveResult PlanSheetApproveResult::fromJson(const QJsonObject &data)
{
    return { json::optString(data, QStringLiteral("approvedAt")).value_or(QString()) };
}

CommitRulesPlanResult CommitRulesPlanResult::fromJson(const QJsonObject &data)
{
    return { json::optString(data, QStringLiteral("committedAt")).value_or(QString()) };
}

ActivateFailure ActivateFailure::fromJson(const QJsonObject &json)
{
    return { json::optString(json, QStringLiteral("kind")).value_or(QString()),
        json::optString(json, QStringLiteral("id")).value_or(QString()),
        json::optString(json, QStringLiteral("reason")).value_or(QString()) };
}

ActivateResult ActivateResult::fromJson(const QJsonObject &data)
{
    ActivateResult out;
    out.activated = onboardingjson::exactlyTrue(data, QStringLiteral("activated"));
    out.activatedAt = json::optString(data, QStringLiteral("activatedAt")).value_or(QString());
    const QJsonValue results = data.value(QStringLiteral("results"));
    if (results.isObject())
        out.failed = onboardingjson::lenientRecords(
            results.toObject().value(QStringLiteral("failed")), &ActivateFailure::fromJson);
    return out;
}

RowPatchResult RowPatchResult::fromJson(const QJsonObject &data)
{
    const QJsonValue patched = data.value(QStringLiteral("patched"));
    const QJsonValue previous = data.value(QStringLiteral("previous"));
    return { patched.isObject() ? patched.toObject() : QJsonObject(),
        previous.isObject() ? previous.toObject() : QJsonObject(),
        json::optString(data, QStringLiteral("summary")).value_or(QString()) };
}

ConnectionPlanAckResult ConnectionPlanAckResult::fromJson(const QJsonObject &data)
{
    return { json::optString(data, QStringLiteral("ackedAt")).value_or(QString()) };
}
