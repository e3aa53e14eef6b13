// The ads, social and messaging analytics records and the customer review
// records: the lenient numbers, the type errors, the fallbacks and the
// written forms.
#include "models/analytics/ads_analytics.h"
#include "models/analytics/messaging_analytics.h"
#include "models/analytics/social_analytics.h"
#include "models/review.h"
#include "models/social_dm_message.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <bit>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Splices the fragment unquoted into a one-key object and takes the value back out, so a row can
// hold a bare scalar. A JSON text must bring its own quotes: 1200 arrives as a number, "1200" in
// quotes as a string.
QJsonValue valueOf(const char *text)
{
    return jsonObject((std::string(R"({"v": )") + text + "}").c_str()).value("v");
}

// Two kinds of "not a known status" are kept apart. Absent or empty text gives no status at all,
// while an unknown word gives CampaignStatus::other; both end in the bucket other, but just the
// unknown word has the label "Unknown". Matching ignores case yet needs the whole word, so
// "activ", "ACTIVE_" and "in review" with a space are all unknown.
TEST(AnalyticsRecordsTest, CampaignStatusWordsFoldIntoBucketsAndLabels)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<CampaignStatus> status;
        CampaignStatusBucket bucket;
        // Compared when a status was parsed, so the empty labels of the first two rows are not
        // read.
        const char *label;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt, CampaignStatusBucket::other, "" },
        { QString(""), std::nullopt, CampaignStatusBucket::other, "" },
        { QString("active"), CampaignStatus::active, CampaignStatusBucket::active, "Running" },
        { QString("Paused"), CampaignStatus::paused, CampaignStatusBucket::paused, "Paused" },
        { QString("linkedin_pending_deletion"), CampaignStatus::linkedInPendingDeletion, CampaignStatusBucket::deleted,
            "Pending deletion" },
        { QString("META_WITH_ISSUES"), CampaignStatus::metaWithIssues, CampaignStatusBucket::rejected, "Policy issue" },
        { QString("META_ADSET_PAUSED"), CampaignStatus::metaAdSetPaused, CampaignStatusBucket::paused,
            "Parent audience paused" },
        { QString("META_PREAPPROVED"), CampaignStatus::metaPreapproved, CampaignStatusBucket::inReview,
            "Approved, not yet running" },
        { QString("LINKEDIN_CANCELED"), CampaignStatus::linkedInCanceled, CampaignStatusBucket::archived, "Cancelled" },
        { QString("in review"), CampaignStatus::other, CampaignStatusBucket::other, "Unknown" },
        { QString("ENDED"), CampaignStatus::other, CampaignStatusBucket::other, "Unknown" },
        { QString("ACTIVE_"), CampaignStatus::other, CampaignStatusBucket::other, "Unknown" },
        { QString("activ"), CampaignStatus::other, CampaignStatusBucket::other, "Unknown" },
        // Upper-cased in full beyond ASCII: a dotless "ı" is an "I".
        { QString("actıve"), CampaignStatus::active, CampaignStatusBucket::active, "Running" },
        { QString("äctive"), CampaignStatus::other, CampaignStatusBucket::other, "Unknown" },
    };
    for (const Case &c : cases) {
        const std::string name = c.text ? c.text->toStdString() : "(none)";
        const std::optional<CampaignStatus> status = parseCampaignStatus(c.text);
        EXPECT_EQ(status, c.status) << name;
        // The bucket is asked through an Ad because an ad may carry no status; statusBucket() must
        // then still answer, with other.
        Ad ad;
        ad.status = status;
        EXPECT_EQ(ad.statusBucket(), c.bucket) << name;
        // label() takes a status, not an optional, so rows without one must skip this check rather
        // than dereference an empty optional.
        if (status)
            EXPECT_EQ(campaign_status::label(*status), QString::fromUtf8(c.label)) << name;
    }
    // The debug name carries the type in front of the member; the written form of an ad uses the
    // bare member name, "inReview".
    EXPECT_EQ(campaign_status::debugName(CampaignStatus::inReview), "CampaignStatus.inReview");
}

TEST(AnalyticsRecordsTest, LenientNumbersNeverFailAndRefuseNonFiniteText)
{
    struct Case
    {
        const char *json;
        qint64 asInt;
        double asDouble;
        // Tells an unreadable value from a real zero, which the plain double cannot do: "many" and
        // null give 0.0 there but nothing here.
        std::optional<double> optionalDouble;
    };
    const Case cases[] = {
        { "null", 0, 0.0, std::nullopt },
        { "1200", 1200, 1200.0, 1200.0 },
        { R"("1200")", 1200, 1200.0, 1200.0 },
        { R"("3.5")", 0, 3.5, 3.5 },
        { "7.9", 7, 7.9, 7.9 },
        { "-7.9", -7, -7.9, -7.9 },
        { R"("7.5")", 0, 7.5, 7.5 },
        { R"("many")", 0, 0.0, std::nullopt },
        { R"("nan")", 0, 0.0, std::nullopt },
        { R"("inf")", 0, 0.0, std::nullopt },
        { "1e300", 0, 1e300, 1e300 },
        { "true", 0, 0.0, std::nullopt },
        { "[1]", 0, 0.0, std::nullopt },
    };
    for (const Case &c : cases) {
        const QJsonValue value = valueOf(c.json);
        EXPECT_EQ(ad_numbers::toInt(value), c.asInt) << c.json;
        EXPECT_DOUBLE_EQ(ad_numbers::toDouble(value), c.asDouble) << c.json;
        // The optionals are compared whole, so an empty one and one holding 0.0 count as
        // different.
        EXPECT_EQ(ad_numbers::optionalDouble(value), c.optionalDouble) << c.json;
    }
}

// Numeric text in the plain forms is read from its characters; every form
// must give what QString's own conversion gives, the doubles to the bit.
TEST(AnalyticsRecordsTest, NumericTextReadsAsQStringConvertsIt)
{
    // The rows sit around the edges of both conversions. 1234567890123456789 fits a qint64 and
    // 99999999999999999999 does not; 9007199254740993 is 2^53 + 1, which no double holds exactly,
    // so it shows how the reader rounds. "1.", ".5", "+5", the padded fives, "0x10" and the
    // Arabic-Indic three are there because QString's verdict on them, not a guess, sets the
    // expected value.
    const char *const texts[] = { "0", "7", "007", "1200", "-12", "-0", "123456789012345678", "-123456789012345678",
        "1234567890123456789", "99999999999999999999", "2.70", "0.1", "0.30000000000000004", "9007199254740993",
        "9007199254740993.5", "1.7976931348623157", "4.35", "1.", ".5", "1.2.3", "+5", " 5", "5 ", "1e3", "-2.5",
        "12345678901234567890.5", "", "-", "\u0663", "0x10" };
    for (const char *text : texts) {
        // QJsonDocument writes arrays and objects, not a lone string, so the text goes through a
        // one-element array and loses the brackets again: ["2.70"] becomes "2.70", quotes and any
        // escapes included.
        const QString quoted = QString::fromUtf8(
            QJsonDocument(QJsonArray { QString::fromUtf8(text) }).toJson(QJsonDocument::Compact).mid(1).chopped(1));
        // arg() fills both %1 marks with the one text, so the integer field and the double field
        // are read from the same characters.
        const QString json = QStringLiteral(R"({"clicks": %1, "ctr": %1})").arg(quoted);
        const AdMetrics metrics = AdMetrics::fromJson(jsonObject(json.toUtf8().constData()));
        const QString plain = QString::fromUtf8(text);
        bool ok = false;
        const qint64 whole = plain.toLongLong(&ok);
        // Text that is not a whole number in range counts as 0: "2.70" gives 0 clicks while the
        // same text gives a ctr of 2.7.
        EXPECT_EQ(metrics.clicks, ok ? whole : 0) << text;
        const double decimal = plain.toDouble(&ok);
        const double expected = ok && std::isfinite(decimal) ? decimal : 0.0;
        // Compared by bits because == treats -0.0 and 0.0 as equal. The text "-0" must come out as
        // negative zero, and a result off by the last bit must fail as well.
        EXPECT_EQ(std::bit_cast<quint64>(metrics.ctr), std::bit_cast<quint64>(expected))
            << text << ": " << metrics.ctr << " against " << expected;
    }
}

// An empty object still makes a full set of metrics: the plain counts start at zero and the
// optional ones stay empty. What differs between the record types is whether a missing "metrics"
// key makes such a set at all.
TEST(AnalyticsRecordsTest, MetricsAreAllZeroOnCampaignRowsButAbsentOnAdsAndAdSets)
{
    const AdMetrics empty = AdMetrics::fromJson({});
    EXPECT_EQ(empty.impressions, 0);
    EXPECT_EQ(empty.spend, 0.0);
    EXPECT_FALSE(empty.reach);
    EXPECT_FALSE(empty.conversions);
    EXPECT_FALSE(empty.currency);

    const AdMetrics loose = AdMetrics::fromJson(
        jsonObject(R"({"impressions": "1200", "spend": "3.5", "clicks": 7.9, "reach": "x", "currency": "USD"})"));
    EXPECT_EQ(loose.impressions, 1200);
    EXPECT_DOUBLE_EQ(loose.spend, 3.5);
    EXPECT_EQ(loose.clicks, 7);
    EXPECT_EQ(loose.reach, 0); // present but unreadable: the converting rule's 0
    EXPECT_EQ(loose.currency, "USD");

    // The row has neither metrics nor a platform, so it gets zero metrics and the platform passed
    // by the caller.
    const AdCampaignMetrics row = AdCampaignMetrics::fromJson(jsonObject(R"({"id": "c1"})"), "google");
    EXPECT_EQ(row.metrics.impressions, 0);
    EXPECT_EQ(row.platform, "google");
    EXPECT_FALSE(Ad::fromJson(jsonObject(R"({"id": "a1"})"), "meta").metrics);
    // On an ad set a "metrics" value that is no object is dropped like a missing one. A campaign
    // row is stricter and throws when its metrics are a list, so the two readers can't be swapped.
    EXPECT_FALSE(AdSet::fromJson(jsonObject(R"({"id": "s1", "metrics": "x"})"), "meta").metrics);
    EXPECT_FALSE(AdCampaignMetrics::fromJson(jsonObject(R"({"rejection": "x"})"), "meta").rejection);
}

TEST(AnalyticsRecordsTest, AccountStatsTakeTheRepliesOwnPlatformForCampaignRows)
{
    // The reply says "meta" while the caller passes "google", and the campaign row names no
    // platform itself, so the row shows which of the two is handed down.
    const char *reply = R"({"adAccountId": "act-1", "platform": "meta",
        "totalStats": {"impressions": 10}, "campaigns": [{"id": "c1", "status": "ACTIVE"}]})";
    const AdsAccountStatsResult stats = AdsAccountStatsResult::fromJson(jsonObject(reply), "google");
    // An ASSERT, since the lines below index the first row and must not run on an empty list.
    ASSERT_EQ(stats.campaigns.size(), 1);
    EXPECT_EQ(stats.campaigns[0].platform, "meta");
    EXPECT_EQ(stats.campaigns[0].status, CampaignStatus::active);
    ASSERT_TRUE(stats.totalStats);
    EXPECT_EQ(stats.totalStats->impressions, 10);

    // With no platform in the reply, the caller's argument reaches the rows instead.
    const AdsAccountStatsResult own
        = AdsAccountStatsResult::fromJson(jsonObject(R"({"campaigns": [{"id": "c1"}]})"), "google");
    EXPECT_EQ(own.campaigns[0].platform, "google");
}

// Leniency covers numbers, not shapes: a list, map, text or flag of the wrong kind throws
// JsonShapeError, even when it sits deep inside, as with one daily date or one asset url. The text
// "true" is not accepted for accountLocked either.
TEST(AnalyticsRecordsTest, AValueOfTheWrongKindFailsTheWholeAdsRecord)
{
    struct Case
    {
        const char *what;
        // Each read is held in a lambda so that it runs inside EXPECT_THROW; called directly, it
        // would throw while the table is being built.
        std::function<void()> read;
    };
    const Case cases[] = {
        { "daily as a map", [] { (void)AdsAccountDailyResult::fromJson(jsonObject(R"({"daily": {}})"), "meta"); } },
        { "daily holding a number",
            [] { (void)AdsAccountDailyResult::fromJson(jsonObject(R"({"daily": [3]})"), "meta"); } },
        { "daily date as a number",
            [] { (void)AdsAccountDailyResult::fromJson(jsonObject(R"({"daily": [{"date": 3}]})"), "meta"); } },
        { "campaign name as a number",
            [] { (void)AdCampaignMetrics::fromJson(jsonObject(R"({"name": 5})"), "meta"); } },
        { "campaign metrics as a list",
            [] { (void)AdCampaignMetrics::fromJson(jsonObject(R"({"metrics": []})"), "meta"); } },
        { "campaign status as a number",
            [] { (void)AdCampaignMetrics::fromJson(jsonObject(R"({"status": 1})"), "meta"); } },
        { "totalStats as a text",
            [] { (void)AdsAccountStatsResult::fromJson(jsonObject(R"({"totalStats": "x"})"), "meta"); } },
        { "stats platform as a number",
            [] { (void)AdsAccountStatsResult::fromJson(jsonObject(R"({"platform": 2})"), "meta"); } },
        { "accountLocked as a text",
            [] { (void)AdsAccountStatsResult::fromJson(jsonObject(R"({"accountLocked": "true"})"), "meta"); } },
        { "ad set checked-only startTime as a number",
            [] { (void)AdSet::fromJson(jsonObject(R"({"startTime": 12})"), "meta"); } },
        { "asset url as a number", [] { (void)Ad::fromJson(jsonObject(R"({"assets": [{"url": 4}]})"), "meta"); } },
        { "ads hasMore as a text", [] { (void)AdsForAccount::fromJson(jsonObject(R"({"hasMore": "no"})"), "meta"); } },
    };
    for (const Case &c : cases)
        EXPECT_THROW(c.read(), JsonShapeError) << c.what;
}

TEST(AnalyticsRecordsTest, NestedListsKeepOnlyObjectsWhereTheReaderTestsFirst)
{
    // The number 1 is skipped and the object after it kept, so one set remains, with its budget
    // read from the text "25.5" as 25.5.
    const AdSetsForAccount sets
        = AdSetsForAccount::fromJson(jsonObject(R"({"adSets": [1, {"id": "s1", "dailyBudget": "25.5"}]})"), "meta");
    ASSERT_EQ(sets.adSets.size(), 1);
    EXPECT_EQ(sets.adSets[0].dailyBudget, 25.5);
    // A map in place of the list gives no sets and no error, whereas a map under "daily" throws.
    EXPECT_TRUE(AdSetsForAccount::fromJson(jsonObject(R"({"adSets": {"id": "s1"}})"), "meta").adSets.isEmpty());

    // Of three entries one survives: "x" is no object and the second has an empty url.
    const Ad ad = Ad::fromJson(jsonObject(R"({"assets": ["x", {"url": ""},
        {"type": "video", "url": "https://v/1.mp4", "aspectRatio": 1}]})"),
        "meta");
    ASSERT_TRUE(ad.assets);
    ASSERT_EQ(ad.assets->size(), 1);
    EXPECT_EQ(ad.assets->at(0).type, MediaAssetType::video);
    EXPECT_EQ(ad.assets->at(0).aspectRatio, 1.0);
    EXPECT_EQ(ad.platform, "meta");
    // Assets that are no list leave the optional empty rather than holding an empty list.
    EXPECT_FALSE(Ad::fromJson(jsonObject(R"({"assets": "none"})"), "meta").assets);
}

// The bytes are compared exactly, so the order of the keys is part of the contract. The first row
// shows that empty texts such as audienceId are still written, that absent optionals are left out,
// and that metrics are read but not written. The second shows the record's own platform winning
// over the argument and the asset type "gif" turning into "image".
TEST(AnalyticsRecordsTest, AnAdIsWrittenInItsOrderWithTheStatusMemberName)
{
    struct Case
    {
        const char *json;
        const char *written;
    };
    const Case cases[] = {
        { R"({"id": "a1", "status": "IN_REVIEW", "assets": "none", "metrics": {"clicks": 3}})",
            R"({"id":"a1","audienceId":"","campaignId":"","platform":"meta","name":"","status":"inReview"})" },
        { R"({"name": "Spring", "platform": "google", "status": "meta_adset_paused", "updatedAt": "2026-01-02",
              "assets": [{"url": "https://i/1.jpg", "type": "gif"}], "destinationUrl": "https://x"})",
            R"({"id":"","audienceId":"","campaignId":"","platform":"google","name":"Spring",)"
            R"("status":"metaAdSetPaused","assets":[{"type":"image","url":"https://i/1.jpg"}],)"
            R"("destinationUrl":"https://x","updatedAt":"2026-01-02"})" },
    };
    for (const Case &c : cases) {
        const Ad ad = Ad::fromJson(jsonObject(c.json), "meta");
        EXPECT_EQ(ordered_json::writeOrderedJson(ad.toOrderedJson()), QByteArray(c.written)) << c.json;
    }
}

// Compact zero is a dash and full zero a bare "0", both without a symbol. The unit is chosen by
// size before rounding, so 999.6 rounds to "$1000" and not "$1.0K", and -1'200'000 still gets its
// M, with the minus after the symbol. -0.4 rounds to "$0" without a minus. Currency codes match in
// either case; a code without a symbol is followed by a space in the full form, "SEK 12.50", but
// not in the compact one, "CHF2.5M".
TEST(AnalyticsRecordsTest, MoneyIsCompactedAndCarriesItsCurrencySymbol)
{
    struct Case
    {
        double value;
        bool compact;
        // Without a currency, the non-zero amounts here take the dollar sign.
        std::optional<QString> currency;
        const char *text;
    };
    const Case cases[] = {
        { 0, true, std::nullopt, "—" },
        { 0, false, QString("EUR"), "0" },
        { 1500, true, std::nullopt, "$1.5K" },
        { 12000, true, std::nullopt, "$12.0K" },
        { 1500, false, QString("eur"), "€1500.00" },
        { 2'500'000, true, QString("CHF"), "CHF2.5M" },
        { 1200, true, QString("chf"), "CHF1.2K" },
        { -1'200'000, true, QString("USD"), "$-1.2M" },
        { 12.5, false, QString("sek"), "SEK 12.50" },
        { 999.4, true, std::nullopt, "$999" },
        { 999.6, true, std::nullopt, "$1000" },
        { -0.4, true, std::nullopt, "$0" },
        { 1234.5, false, QString("INR"), "₹1234.50" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatMoney(c.value, c.compact, c.currency), QString::fromUtf8(c.text)) << c.text;
}

// A spelling that is present but unreadable does not end the search: "many", null and 1e300 are
// passed over and the next key is tried, so {"posts_count": 1e300, "video_count": 3} gives 3. When
// two are readable the earlier one wins, 1200 over 900. Fractions are cut, 12.9 to 12.
TEST(AnalyticsRecordsTest, SnapshotsTryEachSpellingOfAMetricInOrder)
{
    struct Case
    {
        const char *metrics;
        qint64 followers;
        qint64 posts;
        // Stays empty for "high" and "nan", so an unreadable rate is not shown as a rate of zero.
        std::optional<double> engagement;
    };
    const Case cases[] = {
        { R"({"followers_count": 1200, "followers": 900})", 1200, 0, std::nullopt },
        { R"({"subscriberCount": "350"})", 350, 0, std::nullopt },
        { R"({"followers_count": "many", "followerCount": 5})", 5, 0, std::nullopt },
        { R"({"followers_count": null, "followers": 8.7})", 8, 0, std::nullopt },
        { R"({"posts": 12.9})", 0, 12, std::nullopt },
        { R"({"tweet_count": 40})", 0, 40, std::nullopt },
        { R"({"posts_count": 1e300, "video_count": 3})", 0, 3, std::nullopt },
        { R"({"engagementRate": "3.25"})", 0, 0, 3.25 },
        { R"({"engagementRate": 2})", 0, 0, 2.0 },
        { R"({"engagementRate": "high"})", 0, 0, std::nullopt },
        { R"({"engagementRate": "nan"})", 0, 0, std::nullopt },
        { R"({})", 0, 0, std::nullopt },
    };
    for (const Case &c : cases) {
        QJsonObject json { { "platform", "instagram" } };
        json.insert("metrics", jsonObject(c.metrics));
        const AccountAnalyticsRecord snapshot = AccountAnalyticsRecord::fromJson(json);
        EXPECT_EQ(snapshot.followers(), c.followers) << c.metrics;
        EXPECT_EQ(snapshot.postsCount(), c.posts) << c.metrics;
        EXPECT_EQ(snapshot.doubleMetric(), c.engagement) << c.metrics;
    }
    // Without a "metrics" key the map is empty and the getters still answer, with 0.
    const AccountAnalyticsRecord bare = AccountAnalyticsRecord::fromJson(jsonObject(R"({"accountId": "a"})"));
    EXPECT_TRUE(bare.metrics.isEmpty());
    EXPECT_EQ(bare.followers(), 0);
    // An empty name falls back to the platform. The extra parentheses keep the preprocessor from
    // splitting the macro arguments at the comma inside the braces.
    EXPECT_EQ((PlatformMetricData { "tiktok", "" }.displayName()), "tiktok");
    EXPECT_EQ((PlatformMetricData { "tiktok", "Harbour" }.displayName()), "Harbour");
}

// Each object goes through both readers, and each reader checks its own keys and ignores the
// other's: {"totals": []} fails the summary while the snapshot accepts it. Unlike the ads numbers,
// totalSent must be a whole JSON number or null; 3.5 and "3" both throw.
TEST(AnalyticsRecordsTest, SnapshotAndMessagingShapesAreTypeChecked)
{
    struct Case
    {
        const char *json;
        bool snapshotFails;
        bool summaryFails;
    };
    const Case cases[] = {
        { R"({})", false, false },
        { R"({"platform": 3})", true, false },
        { R"({"metrics": [1]})", true, false },
        { R"({"createdAt": 17})", true, false },
        { R"({"totals": {"totalSent": 3.5}})", false, true },
        { R"({"totals": {"totalSent": "3"}})", false, true },
        { R"({"totals": {"totalSent": null}})", false, false },
        { R"({"totals": []})", false, true },
        { R"({"byPlatform": {"sms": "x"}})", false, true },
        { R"({"byPlatform": {"whatsapp": {"sent": 4}}})", false, false },
        { R"({"recentCampaigns": [5]})", false, true },
        { R"({"recentCampaigns": [{"id": 5}]})", false, true },
        { R"({"recentCampaigns": [{"id": "b1", "totalPosts": 4}]})", false, false },
        { R"({"recentCampaigns": {}})", false, true },
    };
    for (const Case &c : cases) {
        const QJsonObject json = jsonObject(c.json);
        if (c.snapshotFails)
            EXPECT_THROW((void)AccountAnalyticsRecord::fromJson(json), JsonShapeError) << c.json;
        else
            EXPECT_NO_THROW((void)AccountAnalyticsRecord::fromJson(json)) << c.json;
        if (c.summaryFails)
            EXPECT_THROW((void)MessagingSummary::fromJson(json), JsonShapeError) << c.json;
        else
            EXPECT_NO_THROW((void)MessagingSummary::fromJson(json)) << c.json;
    }
}

// A null camel key counts as absent and lets the snake key through, but any other value wins:
// reviewId 17 becomes the text "17" and "r2" is ignored. The rating takes whole numbers or whole
// text and otherwise falls to 0, so 4.5 gives 0, not 4 as the cut in the ads numbers would. A
// missing language becomes "en".
TEST(ReviewRecordsTest, FieldsAreReadFromTheCamelKeyElseItsSnakeTwin)
{
    struct Case
    {
        const char *json;
        QString reviewId;
        qint64 rating;
        QString language;
        std::optional<QString> responseText;
    };
    const Case cases[] = {
        { R"({"review_id": "r1", "reviewId": null})", "r1", 0, "en", std::nullopt },
        { R"({"reviewId": 17, "review_id": "r2"})", "17", 0, "en", std::nullopt },
        { R"({"rating": 4, "language": "de"})", "", 4, "de", std::nullopt },
        { R"({"rating": "5"})", "", 5, "en", std::nullopt },
        { R"({"rating": 4.5})", "", 0, "en", std::nullopt },
        { R"({"rating": "x"})", "", 0, "en", std::nullopt },
        { R"({"rating": 1e300})", "", 0, "en", std::nullopt },
        { R"({"rating": true})", "", 0, "en", std::nullopt },
        { R"({"response_text": "Thanks!", "language": 7})", "", 0, "7", QString("Thanks!") },
    };
    for (const Case &c : cases) {
        const Review review = Review::fromJson(jsonObject(c.json));
        EXPECT_EQ(review.reviewId, c.reviewId) << c.json;
        EXPECT_EQ(review.rating, c.rating) << c.json;
        EXPECT_EQ(review.language, c.language) << c.json;
        EXPECT_EQ(review.responseText, c.responseText) << c.json;
    }
}

TEST(ReviewRecordsTest, DatesAndDraftsFallBackInsteadOfFailing)
{
    // An unreadable date and a draft that is no object are left empty without an error, and they
    // do not stop the snake-case date beside them from being read.
    const Review review = Review::fromJson(jsonObject(R"({"vendorCreatedAt": "yesterday",
        "vendor_updated_at": "2024-05-01T10:00:00Z", "draft": "pending"})"));
    EXPECT_FALSE(review.vendorCreatedAt);
    ASSERT_TRUE(review.vendorUpdatedAt);
    EXPECT_EQ(review.vendorUpdatedAt->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    EXPECT_FALSE(review.draft);

    // An empty object still counts as a draft and gets the status "PENDING"; presence of the
    // object decides, not its content.
    const Review drafted = Review::fromJson(jsonObject(R"({"draft": {}})"));
    ASSERT_TRUE(drafted.draft);
    EXPECT_EQ(drafted.draft->status, "PENDING");
    EXPECT_TRUE(drafted.draft->pendingActionId.isEmpty());
    EXPECT_FALSE(drafted.draft->createdAt);
}

// The published reply is looked at first and counts only if something is left after trimming. So "
// \n" with a draft is drafted, "   " without one is fresh, and "Thanks" is replied even when a
// draft is also there.
TEST(ReviewRecordsTest, TheListStateComesFromThePublishedReplyThenTheDraft)
{
    struct Case
    {
        const char *json;
        bool hasResponse;
        Review::State state;
    };
    const Case cases[] = {
        { R"({})", false, Review::State::fresh },
        { R"({"responseText": "   "})", false, Review::State::fresh },
        { R"({"responseText": " \n", "draft": {"draftReplyText": "Hi"}})", false, Review::State::drafted },
        { R"({"responseText": "Thanks", "draft": {}})", true, Review::State::replied },
        { R"({"response_text": "Thanks"})", true, Review::State::replied },
    };
    for (const Case &c : cases) {
        const Review review = Review::fromJson(jsonObject(c.json));
        EXPECT_EQ(review.hasVendorResponse(), c.hasResponse) << c.json;
        EXPECT_EQ(review.state(), c.state) << c.json;
    }
    // Only the getter trims: the stored reply stays as sent.
    EXPECT_EQ(Review::fromJson(jsonObject(R"({"responseText": " ok "})")).responseText, " ok ");
}

TEST(ReviewRecordsTest, ASnakeCaseReviewIsWrittenInCamelCaseAndReadsBackTheSame)
{
    // The rating is a text and neither language nor draft status is given, so the written form
    // also shows the conversion to a number and the defaults "en" and "PENDING". Dates come out
    // with milliseconds: 08:00:00Z is written as 08:00:00.000Z.
    const char *snake = R"({"review_id": "r9", "provider": "app_store_connect", "vendor_account_id": "v1",
        "subject_id": "s1", "subject_name": "Harbour", "rating": "3", "body": "Fine", "author_name": "Ann",
        "vendor_created_at": "2024-05-01T10:00:00.250Z", "app_version": "3.1", "response_text": "Thanks",
        "draft": {"pending_action_id": "pa-1", "draft_reply_text": "Hi", "created_at": "2024-05-02T08:00:00Z"}})";
    const Review first = Review::fromJson(jsonObject(snake));
    EXPECT_EQ(ordered_json::writeOrderedJson(first.toOrderedJson()),
        QByteArray(R"({"reviewId":"r9","provider":"app_store_connect","vendorAccountId":"v1","subjectId":"s1",)"
                   R"("subjectName":"Harbour","rating":3,"body":"Fine","authorName":"Ann",)"
                   R"("vendorCreatedAt":"2024-05-01T10:00:00.250Z","language":"en","appVersion":"3.1",)"
                   R"("responseText":"Thanks","draft":{"pendingActionId":"pa-1","draftReplyText":"Hi",)"
                   R"("status":"PENDING","createdAt":"2024-05-02T08:00:00.000Z"}})"));
    // Read back through toJson(), the other writer, so its keys and values must be ones fromJson()
    // understands.
    const Review second = Review::fromJson(first.toJson());
    EXPECT_EQ(second.reviewId, first.reviewId);
    EXPECT_EQ(second.rating, first.rating);
    // Holds only if the 250 milliseconds survive both the writing and the reading.
    EXPECT_EQ(second.vendorCreatedAt, first.vendorCreatedAt);
    EXPECT_EQ(second.appVersion, first.appVersion);
    ASSERT_TRUE(second.draft);
    EXPECT_EQ(second.draft->pendingActionId, "pa-1");
    EXPECT_EQ(second.draft->createdAt, first.draft->createdAt);
}

TEST(ReviewRecordsTest, BytesThatAreNotUtf8NeverBreakTheReaders)
{
    // Ordinary literals, since a raw string would keep \xff as four characters instead of one
    // byte. The samples cover bytes that UTF-8 never uses, a sequence cut short after \xc3, an
    // encoded surrogate, an overlong form and a five-byte form.
    const QByteArray samples[] = {
        QByteArray("{\"reviewId\": \"r\xff\xfe\", \"body\": \"caf\xc3\"}"),
        QByteArray("{\"platform\": \"ig\xed\xa0\x80\", \"metrics\": {\"followers\": \"1\xff\"}}"),
        QByteArray("{\"name\": \"\xc0\xaf\", \"campaigns\": [{\"name\": \"\xf8\x88\x80\x80\x80\"}]}"),
    };
    for (const QByteArray &bytes : samples) {
        // If the parser refuses the bytes, object() gives an empty object, which the readers must
        // also take without throwing.
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        EXPECT_NO_THROW((void)Review::fromJson(json));
        EXPECT_NO_THROW((void)AccountAnalyticsRecord::fromJson(json).followers());
        EXPECT_NO_THROW((void)AdsAccountStatsResult::fromJson(json, "meta"));
    }
}

// The user may appear under two ids, the page "P" and the optional Instagram account, and both are
// passed over. With "A" given as the account, c2 is picked; without it, "A" itself is the first
// stranger. If everyone listed is the user, the first participant is taken, so [P, A] gives "P".
// The name falls back from name to username to "Unknown", and a numeric id 42 becomes the text
// "42".
TEST(DirectMessageRecordsTest, TheOtherParticipantIsTheFirstWhoIsNotTheUser)
{
    struct Case
    {
        // A null pointer means the thread has no "participants" key at all, which differs from an
        // empty list but must give the same result.
        const char *participants;
        std::optional<QString> igAccount;
        std::optional<QString> recipient;
        QString name;
    };
    const Case cases[] = {
        { nullptr, std::nullopt, std::nullopt, "Unknown" },
        { R"([])", std::nullopt, std::nullopt, "Unknown" },
        { R"([{"id": "P", "name": "Me"}, {"id": "c1", "name": "Mira"}])", std::nullopt, QString("c1"), "Mira" },
        { R"([{"id": "c1", "name": "Mira"}, {"id": "P", "name": "Me"}])", std::nullopt, QString("c1"), "Mira" },
        { R"([{"id": "A", "name": "Insta"}, {"id": "c2", "username": "sam"}])", QString("A"), QString("c2"), "sam" },
        { R"([{"id": "A", "name": "Insta"}, {"id": "c2"}])", std::nullopt, QString("A"), "Insta" },
        { R"([{"id": "P", "name": "Me"}, {"id": "A", "name": "Insta"}])", QString("A"), QString("P"), "Me" },
        { R"([{"id": "P", "name": null, "username": "page"}])", std::nullopt, QString("P"), "page" },
        { R"([{"id": 42}])", std::nullopt, QString("42"), "Unknown" },
    };
    for (const Case &c : cases) {
        QJsonObject json { { "id", "t1" } };
        if (c.participants) {
            const QJsonObject wrapped = jsonObject((std::string(R"({"data": )") + c.participants + "}").c_str());
            json.insert("participants", wrapped);
        }
        const SocialConversation thread = SocialConversation::fromJson(json, "P", "instagram", c.igAccount);
        const char *name = c.participants ? c.participants : "(none)";
        EXPECT_EQ(thread.recipientId(), c.recipient) << name;
        EXPECT_EQ(thread.displayName(), c.name) << name;
        EXPECT_EQ(thread.pageId, "P");
        EXPECT_EQ(thread.platform, "instagram");
    }
}

// The counts must be whole JSON numbers: "3" and 2.5 throw, and a missing count is 0. One bad
// thread, participant or paging cursor fails the whole page, so a caller gets either the full page
// or an exception; nothing is skipped as in the ad set list.
TEST(DirectMessageRecordsTest, ThreadKeysAreTypeChecked)
{
    struct Case
    {
        const char *json;
        bool fails;
        // Looked at only for rows that read without an error; the 0 in failing rows has no
        // meaning.
        qint64 unread;
    };
    const Case cases[] = {
        { R"({"data": [{"id": "t1"}]})", false, 0 },
        { R"({"data": [{"unread_count": 3}]})", false, 3 },
        { R"({"data": [{"unread_count": "3"}]})", true, 0 },
        { R"({"data": [{"unread_count": 2.5}]})", true, 0 },
        { R"({"data": [{"message_count": "many"}]})", true, 0 },
        { R"({"data": [{"snippet": 5}]})", true, 0 },
        { R"({"data": [{"participants": {"data": [5]}}]})", true, 0 },
        { R"({"data": [{"participants": {"data": {}}}]})", true, 0 },
        { R"({"data": ["t1"]})", true, 0 },
        { R"({"data": [{"id": "t1"}], "paging": {"cursors": {"after": "abc"}}})", false, 0 },
        { R"({"data": [{"id": "t1"}], "paging": {"cursors": {"after": 5}}})", true, 0 },
        { R"({"data": [{"id": "t1"}], "paging": "next"})", true, 0 },
    };
    for (const Case &c : cases) {
        const QJsonObject json = jsonObject(c.json);
        if (c.fails) {
            EXPECT_THROW((void)SocialConversationsResponse::fromJson(json, "P", "facebook"), JsonShapeError) << c.json;
            // A failing row yields no page, so there is nothing further to check.
            continue;
        }
        const SocialConversationsResponse page = SocialConversationsResponse::fromJson(json, "P", "facebook");
        // Guards the index below. A failed ASSERT leaves the whole test, so the rows after it are
        // not run.
        ASSERT_EQ(page.data.size(), 1) << c.json;
        EXPECT_EQ(page.data[0].unreadCount, c.unread) << c.json;
    }
    // A reply without "data" is an empty page, not an error.
    EXPECT_TRUE(SocialConversationsResponse::fromJson({}, "P", "facebook").data.isEmpty());
}

} // namespace
