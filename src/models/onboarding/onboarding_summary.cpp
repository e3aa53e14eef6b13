#include "models/onboarding/onboarding_summary.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Whole milliseconds; a negative duration means nothing and counts as zero.
std::optional<std::chrono::milliseconds> summaryDuration(const QJsonObject &json, const QString &key)
{
    const std::optional<qint64> ms = json::optInt(json, key);
    if (!ms)
        return std::nullopt;
    return std::chrono::milliseconds(std::max<qint64>(*ms, 0));
}

OrderedJson summaryDurationJson(const std::optional<std::chrono::milliseconds> &duration)
{
    return duration ? OrderedJson(static_cast<qint64>(duration->count())) : OrderedJson(nullptr);
}

// A text that is not an ISO-8601 date gives none.
std::optional<QDateTime> summaryDate(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = json::optString(json, key);
    return text ? parseIso8601(*text) : std::nullopt;
}

OrderedJson summaryDateJson(const std::optional<QDateTime> &time)
{
    return time ? ordered_json::text(formatRecordDate(*time)) : OrderedJson(nullptr);
}

} // namespace

OnboardingStepSummary OnboardingStepSummary::fromJson(const QJsonObject &json)
{
    OnboardingStepSummary step;
    const std::optional<QString> stepId = json::optString(json, QStringLiteral("stepId"));
    step.stepId = stepId ? *stepId : json::string(json, QStringLiteral("id"));
    step.title = json::string(json, QStringLiteral("title"));
    step.status = onboarding_step_state::fromJson(json::optString(json, QStringLiteral("status")));
    step.message = json::optString(json, QStringLiteral("message"));
    step.duration = summaryDuration(json, QStringLiteral("durationMs"));
    return step;
}

OrderedJson OnboardingStepSummary::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["stepId"] = ordered_json::text(stepId);
    out["title"] = ordered_json::text(title);
    out["status"] = ordered_json::text(onboarding_step_state::toJson(status));
    out["message"] = ordered_json::optText(message);
    out["durationMs"] = summaryDurationJson(duration);
    return out;
}

SupporterCardSummary SupporterCardSummary::fromJson(const QJsonObject &json)
{
    SupporterCardSummary card;
    card.cardId = json::string(json, QStringLiteral("cardId"));
    card.supportLink = json::string(json, QStringLiteral("supportLink"));
    card.qrCodeDataUrl = json::optString(json, QStringLiteral("qrCodeDataUrl"));
    return card;
}

OrderedJson SupporterCardSummary::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["cardId"] = ordered_json::text(cardId);
    out["supportLink"] = ordered_json::text(supportLink);
    out["qrCodeDataUrl"] = ordered_json::optText(qrCodeDataUrl);
    return out;
}

OnboardingSummary OnboardingSummary::fromJson(const QJsonObject &reply)
{
    const std::optional<QJsonObject> data = json::optObject(reply, QStringLiteral("data"));
    const QJsonObject &json = data ? *data : reply;
    OnboardingSummary summary;
    if (const std::optional<QJsonArray> steps = json::optArray(json, QStringLiteral("steps"))) {
        for (const QJsonValue &item : *steps) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("a step of \"steps\" is not an object"));
            summary.steps.append(OnboardingStepSummary::fromJson(item.toObject()));
        }
    }
    const auto counted = [&summary](OnboardingStepState state) {
        return static_cast<qint64>(std::count_if(summary.steps.cbegin(), summary.steps.cend(),
            [state](const OnboardingStepSummary &step) { return step.status == state; }));
    };
    summary.completedCount
        = json::optInt(json, QStringLiteral("completedCount")).value_or(counted(OnboardingStepState::completed));
    summary.skippedCount
        = json::optInt(json, QStringLiteral("skippedCount")).value_or(counted(OnboardingStepState::skipped));
    summary.failedCount
        = json::optInt(json, QStringLiteral("failedCount")).value_or(counted(OnboardingStepState::failed));
    summary.totalCount = json::optInt(json, QStringLiteral("totalCount")).value_or(summary.steps.size());
    summary.totalDuration = summaryDuration(json, QStringLiteral("totalDurationMs"));
    summary.startedAt = summaryDate(json, QStringLiteral("startedAt"));
    summary.completedAt = summaryDate(json, QStringLiteral("completedAt"));
    if (const std::optional<QJsonObject> card = json::optObject(json, QStringLiteral("supporterCard")))
        summary.supporterCard = SupporterCardSummary::fromJson(*card);
    return summary;
}

OrderedJson OnboardingSummary::toJson() const
{
    OrderedJson list = OrderedJson::array();
    for (const OnboardingStepSummary &step : steps)
        list.push_back(step.toJson());
    OrderedJson out = OrderedJson::object();
    out["steps"] = std::move(list);
    out["completedCount"] = completedCount;
    out["skippedCount"] = skippedCount;
    out["failedCount"] = failedCount;
    out["totalCount"] = totalCount;
    out["totalDurationMs"] = summaryDurationJson(totalDuration);
    out["startedAt"] = summaryDateJson(startedAt);
    out["completedAt"] = summaryDateJson(completedAt);
    out["supporterCard"] = supporterCard ? supporterCard->toJson() : OrderedJson(nullptr);
    return out;
}

QString OnboardingSummary::formattedDuration() const
{
    if (!totalDuration)
        return {};
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(*totalDuration).count();
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(*totalDuration).count() % 60;
    if (minutes < 1)
        return QStringLiteral("%1s").arg(seconds);
    return QStringLiteral("%1m %2s").arg(minutes).arg(seconds);
}
