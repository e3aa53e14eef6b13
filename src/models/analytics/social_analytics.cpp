/*
 * Reads a stored analytics snapshot into a record and later digs counts and rates out of its raw
 * metrics object. fromJson checks kinds through a field table but leaves the metrics untouched, so
 * odd metric values surface only when a getter runs. The count getters pass a list of spellings to
 * firstMetric, which asks numMetric for each in turn.
 */
#include "models/analytics/social_analytics.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QJsonValue>
#include <cmath>
#include <tuple>

namespace {

// Past this a double no longer converts to qint64 without undefined behaviour.
constexpr double kMetricIntegerLimit = 9223372036854774784.0;

// The checked rows name no member: their values are dropped, yet a wrong kind under such a key
// still rejects the whole record.
constexpr std::tuple kAccountAnalyticsFields {
    record::field<json::optString>("platform", &AccountAnalyticsRecord::platform),
    record::field<json::optString>("accountId", &AccountAnalyticsRecord::accountId),
    record::field<json::optString>("capturedAt", &AccountAnalyticsRecord::capturedAt),
    record::field<json::optObject>("metrics", &AccountAnalyticsRecord::metrics),
    record::checked<json::optString>("id"),
    record::checked<json::optString>("userId"),
    record::checked<json::optString>("analyticsType"),
    record::checked<json::optString>("status"),
    record::checked<json::optString>("createdAt"),
};

// Order in the list is priority, and a stored 0 is a hit: with followers_count 0 and followers 25
// the result is 0. An unreadable value does not end the search.
qint64 firstMetric(const AccountAnalyticsRecord &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const std::optional<qint64> value = record.numMetric(QString::fromLatin1(key)))
            return *value;
    }
    return 0;
}

} // namespace

AccountAnalyticsRecord AccountAnalyticsRecord::fromJson(const QJsonObject &json)
{
    return record::read<AccountAnalyticsRecord>(json, kAccountAnalyticsFields);
}

std::optional<qint64> AccountAnalyticsRecord::numMetric(const QString &key) const
{
    const QJsonValue value = metrics.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Must come before the cast; an oversized number counts as no value, so the next spelling
        // gets its turn.
        if (std::fabs(number) > kMetricIntegerLimit)
            return std::nullopt;
        // The cast cuts toward zero: 12.9 gives 12 and -12.9 gives -12. The text "12.9" is not cut
        // but refused below, because toLongLong accepts whole numbers only.
        return static_cast<qint64>(number);
    }
    bool ok = false;
    const qint64 parsed = json::textForm(value).toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<double> AccountAnalyticsRecord::doubleMetric() const
{
    const QJsonValue value = metrics.value(QStringLiteral("engagementRate"));
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = json::textForm(value).toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

qint64 AccountAnalyticsRecord::followers() const
{
    return firstMetric(
        *this, { "followers_count", "followers", "subscriber_count", "subscriberCount", "followerCount" });
}

qint64 AccountAnalyticsRecord::postsCount() const
{
    return firstMetric(
        *this, { "posts_count", "post_count", "postsCount", "video_count", "videoCount", "posts", "tweet_count" });
}

QString PlatformMetricData::displayName() const
{
    return accountName.isEmpty() ? platform : accountName;
}
