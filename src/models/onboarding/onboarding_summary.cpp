/*
 * Turns the end-of-onboarding reply into an OnboardingSummary, writes it back as JSON and formats
 * its total time. Each field table ties a JSON key to its reader and the member it fills, and the
 * same table serves record::read and record::write, so a key is spelled once for both directions.
 * OnboardingSummary::fromJson picks the object to read, runs the table, and then counts whatever
 * the reply left out from the steps it has just read.
 */
#include "models/onboarding/onboarding_summary.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"

#include <QJsonArray>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// Whole milliseconds; a negative duration means nothing and counts as zero.
std::optional<std::chrono::milliseconds> summaryDuration(const json::Member &member)
{
    const std::optional<qint64> ms = json::member::optInt(member);
    if (!ms)
        return std::nullopt;
    // A sent -250 becomes 0 ms and 1500 stays 1500 ms.
    return std::chrono::milliseconds(std::max<qint64>(*ms, 0));
}

// The writing half of summaryDuration: an unset duration becomes an explicit null, a set one a
// plain number of milliseconds.
OrderedJson summaryDurationJson(const std::optional<std::chrono::milliseconds> &duration)
{
    return duration ? OrderedJson(static_cast<qint64>(duration->count())) : OrderedJson(nullptr);
}

// "stepId", else the older "id"; either must be a text.
QString summaryStepId(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> stepId = json::optString(json, key);
    // The fallback depends on whether a value came back for the key, not on what the text holds.
    return stepId ? *stepId : json::string(json, QStringLiteral("id"));
}

std::optional<QList<OnboardingStepSummary>> summarySteps(const json::Member &member)
{
    const std::optional<QJsonArray> steps = json::member::optArray(member);
    if (!steps)
        return std::nullopt;
    QList<OnboardingStepSummary> out;
    for (const QJsonValueConstRef item : *steps) {
        // One element of another type refuses the whole list. Skipping it would make the counts
        // taken from the list too low without any sign of it.
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("a step of \"steps\" is not an object"));
        out.append(OnboardingStepSummary::fromJson(item.toObject()));
    }
    return out;
}

constexpr auto summaryDate = record::parsedText<parseIso8601>;

// A step read from the older "id" is written back under "stepId", the one key this table has for
// it.
constexpr std::tuple kStepSummaryFields {
    record::field<summaryStepId>("stepId", &OnboardingStepSummary::stepId),
    record::field<json::optString>("title", &OnboardingStepSummary::title),
    record::field<record::wordField<onboarding_step_state::fromJson>, onboarding_step_state::toField>(
        "status", &OnboardingStepSummary::status),
    record::field<json::optString>("message", &OnboardingStepSummary::message),
    record::field<summaryDuration, summaryDurationJson>("durationMs", &OnboardingStepSummary::duration),
};

constexpr std::tuple kSupporterCardFields {
    record::field<json::optString>("cardId", &SupporterCardSummary::cardId),
    record::field<json::optString>("supportLink", &SupporterCardSummary::supportLink),
    record::field<json::optString>("qrCodeDataUrl", &SupporterCardSummary::qrCodeDataUrl),
};

// The counts the server leaves out are counted from the steps afterwards.
constexpr std::tuple kSummaryFields {
    record::field<summarySteps>("steps", &OnboardingSummary::steps),
    record::field<json::optInt>("completedCount", &OnboardingSummary::completedCount),
    record::field<json::optInt>("skippedCount", &OnboardingSummary::skippedCount),
    record::field<json::optInt>("failedCount", &OnboardingSummary::failedCount),
    record::field<json::optInt>("totalCount", &OnboardingSummary::totalCount),
    record::field<summaryDuration, summaryDurationJson>("totalDurationMs", &OnboardingSummary::totalDuration),
    record::field<summaryDate, recordDateOrNull>("startedAt", &OnboardingSummary::startedAt),
    record::field<summaryDate, recordDateOrNull>("completedAt", &OnboardingSummary::completedAt),
    record::field<json::optObject>("supporterCard", &OnboardingSummary::supporterCard),
};

} // namespace

OnboardingStepSummary OnboardingStepSummary::fromJson(const QJsonObject &json)
{
    return record::read<OnboardingStepSummary>(json, kStepSummaryFields);
}

OrderedJson OnboardingStepSummary::toJson() const
{
    return record::write(*this, kStepSummaryFields);
}

SupporterCardSummary SupporterCardSummary::fromJson(const QJsonObject &json)
{
    return record::read<SupporterCardSummary>(json, kSupporterCardFields);
}

OrderedJson SupporterCardSummary::toJson() const
{
    return record::write(*this, kSupporterCardFields);
}

OnboardingSummary OnboardingSummary::fromJson(const QJsonObject &reply)
{
    const std::optional<QJsonObject> data = json::optObject(reply, QStringLiteral("data"));
    // Both arms are const lvalues, so json refers to data or reply without a copy; data has to
    // stay in scope as long as json is used.
    const QJsonObject &json = data ? *data : reply;
    // The steps must be in place before the counting below, which runs over summary.steps.
    OnboardingSummary summary = record::read<OnboardingSummary>(json, kSummaryFields);
    // The test is on the key, because a sent 0 looks the same as the default 0. With the steps
    // completed, completed and failed, a missing "completedCount" gives 2, while a sent 5 stays 5.
    const auto countedUnlessGiven = [&](qint64 &count, const QString &key, OnboardingStepState state) {
        if (json::isAbsent(json, key))
            count = static_cast<qint64>(std::count_if(summary.steps.cbegin(), summary.steps.cend(),
                [state](const OnboardingStepSummary &step) { return step.status == state; }));
    };
    countedUnlessGiven(summary.completedCount, QStringLiteral("completedCount"), OnboardingStepState::completed);
    countedUnlessGiven(summary.skippedCount, QStringLiteral("skippedCount"), OnboardingStepState::skipped);
    countedUnlessGiven(summary.failedCount, QStringLiteral("failedCount"), OnboardingStepState::failed);
    // Takes in steps of every state, so with a pending step the total is larger than the three
    // counts added up.
    if (json::isAbsent(json, QStringLiteral("totalCount")))
        summary.totalCount = summary.steps.size();
    return summary;
}

OrderedJson OnboardingSummary::toJson() const
{
    return record::write(*this, kSummaryFields);
}

QString OnboardingSummary::formattedDuration() const
{
    if (!totalDuration)
        return {};
    // Both casts cut off the remainder: 125000 ms gives 2 minutes and 125 % 60 = 5 seconds, "2m
    // 5s", and 999 ms gives "0s". Minutes do not roll over into hours, so 3600000 ms reads "60m
    // 0s".
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(*totalDuration).count();
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(*totalDuration).count() % 60;
    if (minutes < 1)
        return QStringLiteral("%1s").arg(seconds);
    return QStringLiteral("%1m %2s").arg(minutes).arg(seconds);
}
