// Feeds arbitrary bytes to the analytics and review readers. The first byte
// picks the reader from kReaders by remainder; the rest is decoded as JSON
// (an object, or a list whose objects are each read). A reader may answer
// only with a record or JsonShapeError; any other exception, a crash or a
// sanitizer report is a fault. A review must read back from what it writes.
#include "models/analytics/ads_analytics.h"
#include "models/analytics/messaging_analytics.h"
#include "models/analytics/social_analytics.h"
#include "models/review.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("analytics_review_fuzz", what);
}

const QString kPlatform = QStringLiteral("meta");

void checkMetrics(const AdMetrics &metrics)
{
    // The lenient readers never let a non-finite number through from text,
    // and the money texts must stay printable whatever the value.
    (void)formatMoney(metrics.spend, true, metrics.currency);
    (void)formatMoney(metrics.cpc, false, metrics.currency);
}

void readAdStats(const QJsonObject &json)
{
    const AdsAccountStatsResult stats = AdsAccountStatsResult::fromJson(json, kPlatform);
    if (stats.totalStats)
        checkMetrics(*stats.totalStats);
    for (const AdCampaignMetrics &campaign : stats.campaigns) {
        checkMetrics(campaign.metrics);
        if (campaign.status)
            (void)campaign_status::label(*campaign.status);
    }
}

void readAdDaily(const QJsonObject &json)
{
    for (const AdDailyMetric &day : AdsAccountDailyResult::fromJson(json, kPlatform).daily)
        (void)compactNumber(day.spend);
}

void readAdSets(const QJsonObject &json)
{
    for (const AdSet &set : AdSetsForAccount::fromJson(json, kPlatform).adSets) {
        if (set.metrics)
            checkMetrics(*set.metrics);
    }
}

void readAds(const QJsonObject &json)
{
    for (const Ad &ad : AdsForAccount::fromJson(json, kPlatform).ads) {
        (void)ad.statusBucket();
        (void)ad.toJson();
    }
}

void readSnapshot(const QJsonObject &json)
{
    const AccountAnalyticsRecord snapshot = AccountAnalyticsRecord::fromJson(json);
    (void)snapshot.followers();
    (void)snapshot.postsCount();
    if (const std::optional<double> rate = snapshot.doubleMetric(); rate && !std::isfinite(*rate))
        fault("an engagement rate that is not a number");
}

void readMessagingSummary(const QJsonObject &json)
{
    (void)MessagingSummary::fromJson(json);
}

void readReview(const QJsonObject &json)
{
    const Review review = Review::fromJson(json);
    (void)review.state();
    const OrderedJson written = review.toOrderedJson();
    if (Review::fromJson(review.toJson()).toOrderedJson() != written)
        fault("a review does not survive its own JSON");
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "ad stats", &readAdStats },
    { "ad daily", &readAdDaily },
    { "ad sets", &readAdSets },
    { "ads", &readAds },
    { "account snapshot", &readSnapshot },
    { "messaging summary", &readMessagingSummary },
    { "review", &readReview },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("analytics_review_fuzz", kReaders, data, size);
}
