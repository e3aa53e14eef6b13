// The analytics and reviews services over loopback HTTP to the stand-in
// service: paths, query words, bodies, the reply tests of each route and
// what each failure gives.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "routes/analytics_routes.h"
#include "routes/messaging_routes.h"
#include "routes/social_routes.h"
#include "services/analytics/analytics_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_services.h"
#include "services/reviews/reviews_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::await;
using testsupport::MessageCapture;

// Every test starts with the default routes installed in SetUp. A test that needs another reply
// calls serve or serveText for that path, and later calls in the same test then get the new reply.
class SocialServicesTest : public ConversationServicesTest
{
protected:
    // The base set-up runs first because the three installers dereference the inherited service,
    // which has to be ready to take routes by then.
    void SetUp() override
    {
        ConversationServicesTest::SetUp();
        fake::installAnalyticsRoutes(*service);
        fake::installSocialRoutes(*service);
        fake::installMessagingRoutes(*service);
    }

    // Counts what has been captured since the last capture.clear(). Matching on a prefix lets a
    // test ask for exactly one line from one method while other messages may be captured beside
    // it, and leaves the error text after the prefix free to vary.
    int linesStartingWith(const QString &prefix) const
    {
        int count = 0;
        for (const QString &line : capture.lines())
            count += line.startsWith(prefix) ? 1 : 0;
        return count;
    }

    // The month is fixed at March 2025, so localTime(7, 23, 30) must show up in a request as
    // 2025-03-07. The QDateTime carries no zone and therefore means local time, which lets the
    // date checks hold wherever the tests run.
    static QDateTime localTime(int day, int hour, int minute)
    {
        return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
    }

    AnalyticsService analytics { DioClient::instance() };
    MessageCapture capture;
};

// A null platform, id or name leaves its key out of the object altogether, which is a different
// case from a key that is present with a text. The status has no such check and must not be null.
QJsonObject account(const char *platform, const char *id, const char *name, const char *status)
{
    QJsonObject object { { "accountStatus", status } };
    if (platform)
        object.insert("platform", platform);
    if (id)
        object.insert("platformUserId", id);
    if (name)
        object.insert("displayName", name);
    return object;
}

TEST_F(SocialServicesTest, ConnectedAccountsKeepActiveOnesInFirstSeenOrder)
{
    const SocialAccountsResult demo = await(analytics.getConnectedAccounts());
    EXPECT_EQ(demo.platforms, QStringList({ "instagram", "facebook", "linkedin" }));
    EXPECT_EQ(demo.nameOf("fb-10442"), "Harbour Kitchen & Bar");
    EXPECT_FALSE(demo.nameOf("tw-5521"));
    // This is checked before the second call below, while the path has seen a single request.
    EXPECT_EQ(only("/user/social-media-accounts").query.toString(), "category=SOCIAL");

    // The first account gives the platform "instagram" and the name "First", so platform and
    // status are compared without regard to case. x-2 gives a name but no platform, and fb-3 a
    // platform but no name. tt-4 is paused and gives nothing. The second ig-1 adds no platform but
    // replaces "First" with "Renamed" in its original place. The last object has no status, so
    // "youtube" is dropped.
    const QJsonArray accounts {
        account("Instagram", "ig-1", "First", "active"),
        account(nullptr, "x-2", "No platform", "ACTIVE"),
        account("facebook", "fb-3", "", "ACTIVE"),
        account("tiktok", "tt-4", "Paused", "PAUSED"),
        account("INSTAGRAM", "ig-1", "Renamed", "ACTIVE"),
        QJsonObject { { "platform", "youtube" } },
    };
    serve("GET", "/user/social-media-accounts", success(QJsonObject { { "accounts", accounts } }));
    const SocialAccountsResult result = await(analytics.getConnectedAccounts());
    EXPECT_EQ(result.platforms, QStringList({ "instagram", "facebook" }));
    // An ASSERT here, not an EXPECT, because the next two lines index the list and must not run if
    // it is shorter.
    ASSERT_EQ(result.accountNames.size(), 2);
    EXPECT_EQ(result.accountNames[0], std::make_pair(QString("ig-1"), QString("Renamed")));
    EXPECT_EQ(result.accountNames[1], std::make_pair(QString("x-2"), QString("No platform")));
    // The platforms-only call reads the same served reply and must agree with the platforms of the
    // full result.
    EXPECT_EQ(await(analytics.getConnectedPlatforms()), QStringList({ "instagram", "facebook" }));
}

TEST_F(SocialServicesTest, ConnectedAccountsNeverFailAndLogOnlyRealErrors)
{
    struct Case
    {
        const char *what;
        QJsonValue body;
        int status;
        // Number of error lines expected: 0 for a reply that is merely not a success or has
        // nothing in it, 1 for a reply of the wrong shape or an HTTP error.
        int lines;
    };
    // A complete active account, so that in the rows using it an empty result can come only from
    // what surrounds it, such as the wrong status word or a list where an object belongs.
    const QJsonArray one { account("instagram", "ig-1", "One", "ACTIVE") };
    const Case cases[] = {
        { "status ok is not success",
            QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "accounts", one } } } }, 200, 0 },
        { "no data", QJsonObject { { "status", "success" } }, 200, 0 },
        { "accounts as a text", success(QJsonObject { { "accounts", "ig" } }), 200, 1 },
        { "data as a list", success(one), 200, 1 },
        { "an account that is a text", success(QJsonObject { { "accounts", QJsonArray { "ig" } } }), 200, 1 },
        { "a list body", one, 200, 1 },
        { "not found", QJsonObject {}, 404, 1 },
        { "conflict", QJsonObject {}, 409, 1 },
        { "server error", QJsonObject {}, 500, 1 },
    };
    for (const Case &c : cases) {
        // Without clearing, the lines of earlier rows would be counted again and each expected
        // number would be a running total.
        capture.clear();
        serve("GET", "/user/social-media-accounts", c.body, c.status);
        const SocialAccountsResult result = await(analytics.getConnectedAccounts());
        EXPECT_TRUE(result.platforms.isEmpty()) << c.what;
        EXPECT_TRUE(result.accountNames.isEmpty()) << c.what;
        EXPECT_EQ(linesStartingWith("[AnalyticsService] getConnectedAccounts error: "), c.lines) << c.what;
    }
}

TEST_F(SocialServicesTest, AdsReadsSendTheWindowAsCalendarDatesAndNeedSuccessTrue)
{
    // The times sit close to midnight on purpose. If the service converted to UTC before taking
    // the date, 23:30 on the 7th would become the 8th in zones behind UTC, and 00:15 on the 9th
    // would become the 8th in zones ahead of it.
    const QList<AdsAccountStatsResult> stats
        = await(analytics.getAdsStats("meta", localTime(7, 23, 30), localTime(9, 0, 15)));
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].campaigns.size(), 3);
    EXPECT_EQ(stats[0].campaigns[2].status, CampaignStatus::metaWithIssues);
    // The rejection is optional, and a campaign with issues has to carry one.
    ASSERT_TRUE(stats[0].campaigns[2].rejection);
    const fake::Request request = only("/ads-analytics/stats");
    EXPECT_EQ(request.query.toString(), "platform=meta");
    // The body is compared as text, so the order of the keys is checked as well as the dates. The
    // platform travels in the query and is not repeated here.
    EXPECT_EQ(request.body, R"({"startDate":"2025-03-07","endDate":"2025-03-09"})");

    const QList<AdsAccountDailyResult> daily
        = await(analytics.getAdsDailyBreakdown("google", localTime(7, 23, 30), localTime(9, 1, 0)));
    // The window counts both of its ends: the 7th, 8th and 9th make three days, although the last
    // one is only an hour old at 01:00.
    ASSERT_EQ(daily.size(), 1);
    ASSERT_EQ(daily[0].daily.size(), 3);
    EXPECT_EQ(daily[0].daily[0].date, "2025-03-07");
    EXPECT_EQ(daily[0].daily[0].platform, "google");
    EXPECT_GT(daily[0].daily[0].spend, 0.0);

    // A platform word that holds "&" stays one query value.
    (void)await(analytics.getAdsStats("meta&x=1", localTime(7, 1, 0), localTime(7, 2, 0)));
    // The path already has one request from the start of the test, so the last one is taken. Had
    // the "&" gone out unencoded, the query would have split into platform=meta and x=1, and the
    // decoded value would be just "meta".
    EXPECT_EQ(service->requests(fake::Host::Api, "/ads-analytics/stats")
                  .last()
                  .query.queryItemValue("platform", QUrl::FullyDecoded),
        "meta&x=1");
}

TEST_F(SocialServicesTest, AdsRepliesAreEmptyUnlessSuccessIsTheBooleanTrue)
{
    struct Case
    {
        const char *what;
        QJsonValue body;
        int count;
        // True where the call must throw JsonShapeError; the count is then not looked at.
        bool fails;
    };
    // A readable account, so the rows that expect 0 with this data show that the success flag
    // alone held it back.
    const QJsonArray oneAccount { QJsonObject { { "adAccountId", "act-1" }, { "campaigns", QJsonArray {} } } };
    // The flag is tested strictly: the text "true", the number 1 and the word status "success" all
    // give an empty list without an error. Once success is true, missing data is still an empty
    // list, but data that is not a list, or a list entry that cannot be read as an account,
    // throws. A body that is itself a list throws too.
    const Case cases[] = {
        { "success as a text", QJsonObject { { "success", "true" }, { "data", oneAccount } }, 0, false },
        { "success 1", QJsonObject { { "success", 1 }, { "data", oneAccount } }, 0, false },
        { "status success only", success(oneAccount), 0, false },
        { "no data", QJsonObject { { "success", true } }, 0, false },
        { "one account", QJsonObject { { "success", true }, { "data", oneAccount } }, 1, false },
        { "data an object", QJsonObject { { "success", true }, { "data", QJsonObject {} } }, 0, true },
        { "an account that is a number", QJsonObject { { "success", true }, { "data", QJsonArray { 3 } } }, 0, true },
        { "a list body", QJsonArray { 1 }, 0, true },
        { "an unreadable account",
            QJsonObject { { "success", true }, { "data", QJsonArray { QJsonObject { { "displayName", 4 } } } } }, 0,
            true },
    };
    for (const Case &c : cases) {
        serve("POST", "/ads-analytics/stats", c.body);
        if (c.fails) {
            EXPECT_THROW(
                (void)await(analytics.getAdsStats("meta", localTime(1, 0, 0), localTime(2, 0, 0))), JsonShapeError)
                << c.what;
        } else {
            EXPECT_EQ(await(analytics.getAdsStats("meta", localTime(1, 0, 0), localTime(2, 0, 0))).size(), c.count)
                << c.what;
        }
    }
}

TEST_F(SocialServicesTest, AccountAnalyticsLooksAtNoStatusAndLetsFailuresThrough)
{
    const QList<AccountAnalyticsRecord> demo
        = await(analytics.getAccountAnalytics(localTime(1, 8, 0), localTime(3, 22, 0)));
    EXPECT_EQ(demo.size(), 9);
    EXPECT_GT(demo[0].followers(), 0);
    // Only the calendar dates are sent: 08:00 on the 1st and 22:00 on the 3rd become 2025-03-01
    // and 2025-03-03.
    EXPECT_EQ(only("/analytics").query.toString(), "analyticsType=ACCOUNT&startDate=2025-03-01&endDate=2025-03-03");

    struct Case
    {
        const char *what;
        QJsonValue body;
        int status;
        int count;
        // True where the call must throw. This covers shape errors and HTTP errors alike.
        bool fails;
    };
    const QJsonObject snapshot { { "platform", "instagram" }, { "metrics", QJsonObject { { "followers", 3 } } } };
    // Unlike the ads reads, this one takes its data whatever the status says: the row with status
    // "error" still gives its one snapshot. Null data is an empty list, while data of another kind
    // or an unreadable snapshot throws. HTTP errors reach the caller as exceptions, where
    // getConnectedAccounts would turn them into an empty result.
    const Case cases[] = {
        { "data null", QJsonObject { { "data", QJsonValue::Null } }, 200, 0, false },
        { "no status word", QJsonObject { { "data", QJsonArray { snapshot } } }, 200, 1, false },
        { "status error", QJsonObject { { "status", "error" }, { "data", QJsonArray { snapshot } } }, 200, 1, false },
        { "a snapshot that is a text", success(QJsonArray { "x" }), 200, 0, true },
        { "a snapshot of the wrong kind", success(QJsonArray { QJsonObject { { "platform", 2 } } }), 200, 0, true },
        { "data an object", success(QJsonObject {}), 200, 0, true },
        { "not found", QJsonObject {}, 404, 0, true },
        { "conflict", QJsonObject {}, 409, 0, true },
        { "server error", QJsonObject {}, 500, 0, true },
    };
    for (const Case &c : cases) {
        serve("GET", "/analytics", c.body, c.status);
        // Any exception is accepted because the failing rows mix replies of the wrong shape with
        // HTTP error statuses, and those need not share one exception type.
        if (c.fails)
            EXPECT_ANY_THROW((void)await(analytics.getAccountAnalytics(localTime(1, 0, 0), localTime(2, 0, 0))))
                << c.what;
        else
            EXPECT_EQ(await(analytics.getAccountAnalytics(localTime(1, 0, 0), localTime(2, 0, 0))).size(), c.count)
                << c.what;
    }
    serveText("GET", "/analytics", "");
    EXPECT_TRUE(await(analytics.getAccountAnalytics(localTime(1, 0, 0), localTime(2, 0, 0))).isEmpty());
}

TEST_F(SocialServicesTest, AdSetsAndAdsSkipNonObjectsAndSendTheirQueryInOrder)
{
    const QList<AdSetsForAccount> demo
        = await(analytics.listAdSetsForCampaign("cmp-spring", "meta", localTime(1, 0, 0), localTime(2, 0, 0)));
    ASSERT_EQ(demo.size(), 1);
    ASSERT_EQ(demo[0].adSets.size(), 2);
    EXPECT_EQ(demo[0].adSets[0].dailyBudget, 25.0);
    EXPECT_EQ(only("/ads-management/adsets").query.toString(),
        "platform=meta&campaignId=cmp-spring&startDate=2025-03-01&endDate=2025-03-02");

    // This call takes the end of the window before the platform and the start after it. Day 2 is
    // passed first and day 1 last, yet the query must read startDate=2025-03-01 and
    // endDate=2025-03-02. Both arguments have the same type, so the compiler would not catch a
    // swap.
    const QList<AdsForAccount> ads
        = await(analytics.listAdsForAudience("as-1", "", localTime(2, 0, 0), "meta", localTime(1, 0, 0)));
    ASSERT_EQ(ads.size(), 1);
    ASSERT_EQ(ads[0].ads.size(), 2);
    // The assets are optional, so they must be known to exist before the next line dereferences
    // them.
    ASSERT_TRUE(ads[0].ads[0].assets);
    EXPECT_EQ(ads[0].ads[0].assets->size(), 2);
    EXPECT_EQ(only("/ads-management/ads").query.toString(),
        "platform=meta&adSetId=as-1&startDate=2025-03-01&endDate=2025-03-02");

    // The 7 is passed over and the object kept, which gives a count of 1. getAdsStats is stricter
    // and throws on a number in its list.
    serve("GET", "/ads-management/adsets",
        QJsonObject { { "success", true }, { "data", QJsonArray { 7, QJsonObject { { "displayName", "B" } } } } });
    EXPECT_EQ(await(analytics.listAdSetsForCampaign("c", "meta", localTime(1, 0, 0), localTime(2, 0, 0))).size(), 1);
    // Skipping applies to entries inside the list only. When data is there but is not a list at
    // all, the call throws.
    serve("GET", "/ads-management/ads", QJsonObject { { "success", true }, { "data", "none" } });
    EXPECT_THROW((void)await(analytics.listAdsForAudience("as-1", "c", localTime(2, 0, 0), "meta", localTime(1, 0, 0))),
        JsonShapeError);
    // A server error is passed on as HttpError, so a caller can tell it from an account without
    // ads.
    serve("GET", "/ads-management/ads", QJsonObject {}, 500);
    EXPECT_THROW((void)await(analytics.listAdsForAudience("as-1", "c", localTime(2, 0, 0), "meta", localTime(1, 0, 0))),
        HttpError);
}

TEST_F(SocialServicesTest, CampaignChangesSendTheirBodiesInOrder)
{
    struct Case
    {
        const char *what;
        // Each row calls a different method with its own arguments, so the call is stored and run
        // later in the loop. The lambdas capture by reference and are used only while this test is
        // running.
        std::function<AdMutationResult()> call;
        QString path;
        QByteArray method;
        QByteArray body;
        QString query;
    };
    // The id "c 1/2" becomes c%201%2F2, so its slash does not start a new path segment. Budget
    // type and currency are sent in capitals: "daily" as DAILY, "usd" as USD. "US" has two
    // letters, so the currency key is left out and the budget still goes through. The whole amount
    // 40 is written as 40.0. For the status, false means PAUSED. The delete has no body and puts
    // platform and account in the query.
    const Case cases[] = {
        { "budget",
            [&] { return await(analytics.setCampaignBudget(12.5, "act-1", "c 1/2", QString("usd"), "meta", "daily")); },
            "/ads-management/campaigns/c%201%2F2", "PUT",
            R"({"platform":"meta","adAccountId":"act-1","budget":{"amount":12.5,"type":"DAILY","currency":"USD"}})",
            "" },
        { "budget without a three-letter currency",
            [&] { return await(analytics.setCampaignBudget(40, "act-1", "c2", QString("US"), "meta", "lifetime")); },
            "/ads-management/campaigns/c2", "PUT",
            R"({"platform":"meta","adAccountId":"act-1","budget":{"amount":40.0,"type":"LIFETIME"}})", "" },
        { "status", [&] { return await(analytics.setCampaignStatus(false, "act-1", "c3", "google")); },
            "/ads-management/campaigns/c3", "PUT", R"({"platform":"google","adAccountId":"act-1","status":"PAUSED"})",
            "" },
        { "schedule with an end only",
            [&] {
                // The end date comes before the platform and the start date after it. With no
                // start given, the schedule holds endDate alone, not a startDate of null.
                return await(analytics.setCampaignSchedule("act-1", "c4", QDate(2025, 4, 30), "meta", std::nullopt));
            },
            "/ads-management/campaigns/c4", "PUT",
            R"({"platform":"meta","adAccountId":"act-1","schedule":{"endDate":"2025-04-30"}})", "" },
        { "dayparting",
            [&] {
                // QJsonObject keeps its keys sorted, so this window goes out as days, endMinute,
                // startMinute although startMinute is inserted first. The outer keys of the
                // expected body follow the service's own order instead.
                const QJsonArray windows { QJsonObject {
                    { "days", QJsonArray { 1, 2 } }, { "startMinute", 540 }, { "endMinute", 720 } } };
                return await(analytics.setDayparting("act-1", "as#1", "meta", windows));
            },
            "/ads-management/audiences/as%231/dayparting", "PUT",
            R"({"platform":"meta","adAccountId":"act-1","dayparting":{"timezone":"USER","windows":[{"days":[1,2],"endMinute":720,"startMinute":540}]}})",
            "" },
        { "delete", [&] { return await(analytics.deleteCampaign("act-1", "c5", "meta")); },
            "/ads-management/campaigns/c5", "DELETE", "", "platform=meta&adAccountId=act-1" },
    };
    for (const Case &c : cases) {
        const AdMutationResult result = c.call();
        EXPECT_TRUE(result.ok) << c.what;
        // No clearing is needed between rows because each has a path of its own, under which just
        // one request can be found.
        const fake::Request request = only(c.path);
        EXPECT_EQ(request.method, c.method) << c.what;
        // Bodies are compared byte for byte, so a changed key order or number format fails here
        // even when the JSON means the same.
        EXPECT_EQ(request.body, c.body) << c.what;
        EXPECT_EQ(request.query.toString(), c.query) << c.what;
    }
}

TEST_F(SocialServicesTest, CampaignChangesReportFailuresWithoutThrowing)
{
    // These calls are turned down before anything is sent: a schedule with neither date, a
    // dayparting without windows, and ids that cannot stand as a path segment. As a segment, ".."
    // would name the parent path instead of a campaign.
    EXPECT_FALSE(await(analytics.setCampaignSchedule("act-1", "c1", std::nullopt, "meta", std::nullopt)).ok);
    EXPECT_FALSE(await(analytics.setDayparting("act-1", "as-1", "meta", QJsonArray {})).ok);
    EXPECT_FALSE(await(analytics.deleteCampaign("act-1", "..", "meta")).ok);
    EXPECT_FALSE(await(analytics.deleteCampaign("act-1", "", "meta")).ok);
    // Shows that the refusals come from the service itself and not from a reply.
    EXPECT_TRUE(service->requests().isEmpty());

    struct Case
    {
        const char *what;
        QJsonObject body;
        int status;
        // True for the HTTP errors, which write one line. A 200 reply that does not confirm
        // success is a plain refusal and writes none.
        bool logged;
    };
    // Only the boolean true under success counts as done, so a status word of "success" or the
    // text "true" still gives a result that is not ok. HTTP errors are caught inside the service
    // and come back the same way, so no row needs an exception check.
    const Case cases[] = {
        { "no success key", QJsonObject { { "status", "success" } }, 200, false },
        { "success as a text", QJsonObject { { "success", "true" } }, 200, false },
        { "not found", QJsonObject { { "message", "Campaign not found" } }, 404, true },
        { "conflict", QJsonObject { { "message", "Budget below the minimum" } }, 409, true },
        { "server error", QJsonObject {}, 500, true },
    };
    for (const Case &c : cases) {
        capture.clear();
        serve("PUT", "/ads-management/campaigns/:id", c.body, c.status);
        const AdMutationResult result = await(analytics.setCampaignStatus(true, "act-1", "c1", "meta"));
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(linesStartingWith("[AnalyticsService] setCampaignStatus error: "), c.logged ? 1 : 0) << c.what;
        // A 200 reply that merely lacks the flag must leave the reason unset. For HTTP errors the
        // reason is not checked here.
        if (!c.logged)
            EXPECT_FALSE(result.reason) << c.what;
    }
}

TEST_F(SocialServicesTest, TheMessagingSummaryIsNoneOnAnyFailure)
{
    // The default route gives a readable summary, so the empty results below come from the replies
    // served there.
    EXPECT_TRUE(await(analytics.getMessagingSummary()));
    struct Case
    {
        const char *what;
        QJsonValue body;
        int status;
        int lines;
    };
    // A wrong shape deep inside, as in the sms entry, loses the whole summary and not just that
    // channel. It is logged once, just like an HTTP error.
    const Case cases[] = {
        { "a channel that is a text", QJsonObject { { "byPlatform", QJsonObject { { "sms", "x" } } } }, 200, 1 },
        { "a list body", QJsonArray {}, 200, 1 },
        { "server error", QJsonObject {}, 500, 1 },
        { "not found", QJsonObject {}, 404, 1 },
    };
    for (const Case &c : cases) {
        capture.clear();
        serve("GET", "/broadcast/messaging-summary", c.body, c.status);
        EXPECT_FALSE(await(analytics.getMessagingSummary())) << c.what;
        EXPECT_EQ(linesStartingWith("[AnalyticsService] getMessagingSummary error: "), c.lines) << c.what;
    }
    serveText("GET", "/broadcast/messaging-summary", "");
    EXPECT_FALSE(await(analytics.getMessagingSummary()));
}

TEST_F(SocialServicesTest, ReviewsArePagedByCursorUntilTheLastPage)
{
    QList<Review> all;
    std::optional<QString> cursor;
    QList<qsizetype> sizes;
    // Each pass asks for the page named by the cursor of the one before. The limit of five passes
    // ends the loop should a cursor keep coming back, so the test then fails on the sizes and does
    // not hang.
    do {
        // The service object is a temporary. It lives until the end of the full expression, which
        // includes the await, so it outlasts the call it started.
        const ReviewsListing page = await(
            ReviewsService(DioClient::instance()).listReviews({ "all", {}, {}, {}, cursor.value_or(QString()) }));
        // The total speaks for the whole listing and stays 45 on each page, even on the last one
        // with its 5 items.
        EXPECT_EQ(page.totalApprox, 45);
        sizes.append(page.items.size());
        all.append(page.items);
        cursor = page.nextCursor;
    } while (cursor && sizes.size() < 5);
    // 20 + 20 + 5 makes the 45 of the total, and the first and last ids, rv-1000 and rv-1044, span
    // the same 45 reviews.
    EXPECT_EQ(sizes, QList<qsizetype>({ 20, 20, 5 }));
    EXPECT_EQ(all.first().reviewId, "rv-1000");
    EXPECT_EQ(all.last().reviewId, "rv-1044");
    const QList<fake::Request> seen = service->requests(fake::Host::Api, "/reviews");
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].query.toString(), "state=all&limit=20");
    // The third request carries the cursor from the second page, c40, after two pages of 20. The
    // first request has no cursor key at all.
    EXPECT_EQ(seen[2].query.toString(), "state=all&limit=20&cursor=c40");

    const ReviewsListing drafted
        = await(ReviewsService(DioClient::instance()).listReviews({ "drafted", {}, {}, {}, {} }));
    // Without this check the loop below would pass on an empty page and prove nothing about the
    // filter.
    ASSERT_FALSE(drafted.items.isEmpty());
    for (const Review &review : drafted.items)
        EXPECT_EQ(review.state(), Review::State::drafted) << review.reviewId.toStdString();
}

TEST_F(SocialServicesTest, ReviewFiltersAreSentOnlyWhenGiven)
{
    struct Case
    {
        ReviewsQuery query;
        QString sent;
    };
    // A rating of 0 is sent, because what counts is whether the optional holds a value and not
    // whether that value is zero. With std::nullopt the rating key is missing. State and limit are
    // sent in every row, and the filters follow in a fixed order.
    const Case cases[] = {
        { { "new", "", 0, "", "" }, "state=new&limit=20&rating=0" },
        { { "replied", "app_store_connect", std::nullopt, "subj-1", "c20" },
            "state=replied&limit=20&provider=app_store_connect&subjectId=subj-1&cursor=c20" },
        { { "all", "google_play_console", 5, "", "" }, "state=all&limit=20&provider=google_play_console&rating=5" },
    };
    for (const Case &c : cases) {
        // All rows use the same path, so earlier requests are cleared to leave one for the check
        // below.
        service->clearRequests();
        (void)await(ReviewsService(DioClient::instance()).listReviews(c.query));
        EXPECT_EQ(only("/reviews").query.toString(), c.sent);
    }
}

TEST_F(SocialServicesTest, TheReviewsReplyIsReadFromTheTopLevel)
{
    struct Case
    {
        const char *what;
        QJsonValue body;
        qsizetype count;
        std::optional<QString> cursor;
        qint64 total;
        // No list of reviews to read: the page is marked failed.
        bool failed = false;
    };
    // An id is enough for a review to be read; the missing fields do not make it unreadable.
    const QJsonObject review { { "reviewId", "r1" } };
    // Entries that are not objects are skipped, so four entries give two reviews. The cursor 40 is
    // accepted as a number and becomes the text "40". A total of "120" is read as 120, but "12a"
    // is not a whole number, so the total falls back to the two reviews read. In the enveloped row
    // the list lies under data, where it is not looked for, and its total of 9 is ignored as well.
    const Case cases[] = {
        { "non-objects skipped", QJsonObject { { "items", QJsonArray { review, "x", QJsonValue::Null, review } } }, 2,
            std::nullopt, 2 },
        { "empty cursor", QJsonObject { { "items", QJsonArray { review } }, { "nextCursor", "" } }, 1, std::nullopt,
            1 },
        { "numeric cursor", QJsonObject { { "items", QJsonArray {} }, { "nextCursor", 40 } }, 0, QString("40"), 0 },
        { "total as text", QJsonObject { { "items", QJsonArray { review } }, { "totalApprox", "120" } }, 1,
            std::nullopt, 120 },
        { "total not whole", QJsonObject { { "items", QJsonArray { review, review } }, { "totalApprox", "12a" } }, 2,
            std::nullopt, 2 },
        { "enveloped", success(QJsonObject { { "items", QJsonArray { review } }, { "totalApprox", 9 } }), 0,
            std::nullopt, 0, true },
        { "a list body", QJsonArray { review }, 0, std::nullopt, 0, true },
        { "items an object", QJsonObject { { "items", review } }, 0, std::nullopt, 0, true },
    };
    for (const Case &c : cases) {
        serve("GET", "/reviews", c.body);
        const ReviewsListing page = await(ReviewsService(DioClient::instance()).listReviews({ "all", {}, {}, {}, {} }));
        EXPECT_EQ(page.items.size(), c.count) << c.what;
        EXPECT_EQ(page.nextCursor, c.cursor) << c.what;
        EXPECT_EQ(page.totalApprox, c.total) << c.what;
        EXPECT_EQ(page.failed, c.failed) << c.what;
    }
}

TEST_F(SocialServicesTest, ReviewFailuresGiveAnEmptyPageOrNoneAndOneLine)
{
    // 404 and 409 are treated no differently from 500: a missing listing is a failure too, not an
    // empty one.
    for (const int status : { 404, 409, 500 }) {
        capture.clear();
        serve("GET", "/reviews", QJsonObject { { "message", "no" } }, status);
        const ReviewsListing page = await(ReviewsService(DioClient::instance()).listReviews({ "all", {}, {}, {}, {} }));
        EXPECT_TRUE(page.items.isEmpty()) << status;
        EXPECT_EQ(page.totalApprox, 0) << status;
        // This flag is what separates a failed page from a listing that has no reviews, since both
        // have no items and a total of 0.
        EXPECT_TRUE(page.failed) << status;
        EXPECT_EQ(linesStartingWith("[ReviewsService] listReviews failed: "), 1) << status;

        capture.clear();
        // The same statuses are tried on the single-review route, which has no page to mark and
        // gives no value instead.
        serve("GET", "/reviews/:provider/:id", QJsonObject {}, status);
        EXPECT_FALSE(await(ReviewsService(DioClient::instance()).getReview("google_play_console", "r1"))) << status;
        // The line names the provider and id that were asked for, so a failed read can be traced
        // to its review.
        EXPECT_EQ(linesStartingWith("[ReviewsService] getReview(google_play_console, r1) failed: "), 1) << status;
    }
}

TEST_F(SocialServicesTest, OneReviewIsReadByItsEncodedProviderAndId)
{
    const std::optional<Review> demo
        = await(ReviewsService(DioClient::instance()).getReview("google_business_profile", "rv-1001"));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->reviewId, "rv-1001");
    // The draft is optional and is dereferenced on the next line.
    ASSERT_TRUE(demo->draft);
    EXPECT_EQ(demo->draft->pendingActionId, "pa-review-1001");

    capture.clear();
    EXPECT_FALSE(await(ReviewsService(DioClient::instance()).getReview("google_business_profile", "missing")));
    EXPECT_EQ(linesStartingWith("[ReviewsService] getReview(google_business_profile, missing) failed: "), 1);

    // The reply names the review "odd" while another id is asked for, and it is still returned:
    // the service does not compare the two.
    serve("GET", "/reviews/:provider/:id", QJsonObject { { "reviewId", "odd" } });
    ASSERT_TRUE(await(ReviewsService(DioClient::instance()).getReview("app/store", "a#b?c")));
    // Earlier calls in this test also reached the service, so the request wanted is the last one.
    const fake::Request request = service->requests().last();
    // The slash in the provider is sent as %2F, so the path keeps its two segments. The "#" and
    // "?" become %23 and %3F, as they would otherwise start a fragment and a query and cut the id
    // down to "a". The route gets both values back decoded.
    EXPECT_EQ(request.path, "/reviews/app%2Fstore/a%23b%3Fc");
    EXPECT_EQ(request.params.value("provider"), "app/store");
    EXPECT_EQ(request.params.value("id"), "a#b?c");

    // Both stores are emptied so that the next checks see only the two refused calls.
    service->clearRequests();
    capture.clear();
    EXPECT_FALSE(await(ReviewsService(DioClient::instance()).getReview("google_play_console", "..")));
    EXPECT_FALSE(await(ReviewsService(DioClient::instance()).getReview("", "r1")));
    EXPECT_TRUE(service->requests().isEmpty());
    // Each refused call writes a line of its own although no request was made.
    EXPECT_EQ(linesStartingWith("[ReviewsService] getReview("), 2);

    serveText("GET", "/reviews/:provider/:id", "not json");
    capture.clear();
    // A body that is not JSON gives no review, like an HTTP error, but without a line from the
    // service.
    EXPECT_FALSE(await(ReviewsService(DioClient::instance()).getReview("google_play_console", "r1")));
    EXPECT_EQ(linesStartingWith("[ReviewsService]"), 0);
}

TEST_F(SocialServicesTest, InboxThreadsKnowTheIdsTheyWereFetchedUnder)
{
    const SocialConversationsResponse instagram
        = await(SocialMessagingService(DioClient::instance()).getConversations("instagram", "page-1", QString("ig-1")));
    ASSERT_EQ(instagram.data.size(), 3);
    EXPECT_EQ(instagram.data[0].recipientId(), "cust-1");
    EXPECT_EQ(instagram.data[1].displayName(), "Sam Patel");
    // The thread remembers the account id the call was made with.
    EXPECT_EQ(instagram.data[0].sourceIgAccountId, "ig-1");
    EXPECT_EQ(only("/social-messaging/conversations").query.toString(),
        "platform=instagram&pageId=page-1&igAccountId=ig-1&limit=25");

    const SocialConversationsResponse whatsapp
        = await(WhatsAppMessagingService(DioClient::instance()).getConversations());
    ASSERT_EQ(whatsapp.data.size(), 3);
    // The WhatsApp call takes no page or platform, so the service fills in the fixed page "self"
    // and the platform "whatsapp". No Instagram account is set, which tells these threads from
    // those fetched above.
    for (const SocialConversation &thread : whatsapp.data) {
        EXPECT_EQ(thread.pageId, "self");
        EXPECT_EQ(thread.platform, "whatsapp");
        EXPECT_FALSE(thread.sourceIgAccountId);
    }
    // The name holds a letter outside ASCII, so the expected text is built from UTF-8 explicitly.
    EXPECT_EQ(whatsapp.data[2].displayName(), QString::fromUtf8("Léa Martin"));
    EXPECT_EQ(only("/whatsapp/messaging/conversations").query.toString(), "limit=25");

    struct Case
    {
        std::optional<QString> igAccount;
        QString sent;
    };
    // With no account given, the igAccountId key is left out of the query. A given one is sent
    // between pageId and limit.
    const Case queries[] = {
        { std::nullopt, "platform=facebook&pageId=page-1&limit=25" },
        { QString(""), "platform=facebook&pageId=page-1&igAccountId=&limit=25" },
    };
    for (const Case &c : queries) {
        // Both rows use one path, so the request of the row before is dropped first.
        service->clearRequests();
        (void)await(SocialMessagingService(DioClient::instance()).getConversations("facebook", "page-1", c.igAccount));
        EXPECT_EQ(only("/social-messaging/conversations").query.toString(), c.sent);
    }
}

namespace {

// Stand-ins that answer only the thread list and leave the rest to the
// services, which were built without a client.
class ListOnlySocial : public SocialMessagingService
{
public:
    // Being a coroutine that finishes at once, this answers any caller without a client or a
    // request.
    QCoro::Task<SocialConversationsResponse> getConversations(QString, QString, std::optional<QString>) override
    {
        co_return SocialConversationsResponse {};
    }
};

class ListOnlyWhatsApp : public WhatsAppMessagingService
{
public:
    QCoro::Task<SocialConversationsResponse> getConversations() override { co_return SocialConversationsResponse {}; }
};

} // namespace

TEST_F(SocialServicesTest, AStandInWithoutAClientRefusesWhatItLeavesToTheServiceAndSendsNothing)
{
    // Both are built without arguments, so no client reaches the base services.
    ListOnlySocial social;
    ListOnlyWhatsApp whatsApp;
    EXPECT_TRUE(await(social.getConversations("facebook", "p", std::nullopt)).data.isEmpty());
    EXPECT_TRUE(await(whatsApp.getConversations()).data.isEmpty());
    // Calls that are not overridden run the service's own code, which has no client to use. It
    // must report this as std::logic_error, passed out through await, and not reach for the absent
    // client.
    EXPECT_THROW((void)await(social.getMessages("t1", std::nullopt, "p", "facebook")), std::logic_error);
    EXPECT_THROW(await(social.sendReply("t1", "Hi", "p", "facebook", "r")), std::logic_error);
    EXPECT_THROW((void)await(whatsApp.getMessages("+15550100")), std::logic_error);
    EXPECT_THROW(await(whatsApp.sendReply("+15550100", "Hi", std::nullopt)), std::logic_error);
    // Neither the overridden calls nor the refused ones may have sent anything.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(SocialServicesTest, InboxRepliesUnwrapDataOnlyWhenItIsThere)
{
    struct Case
    {
        const char *what;
        QJsonValue body;
        int status;
        qsizetype count;
        bool fails;
    };
    const QJsonArray threads { QJsonObject { { "id", "t1" } }, QJsonObject { { "id", "t2" } } };
    // A count of 2 needs two levels of data: the one of the envelope and the one inside it that
    // holds the threads. With a single level, the list itself is taken for the inner reply and no
    // threads are found, which is an empty result and not an error. A body that is a list, or a
    // thread whose id is a number, does throw.
    const Case cases[] = {
        { "enveloped", success(QJsonObject { { "data", threads }, { "paging", QJsonObject {} } }), 200, 2, false },
        { "the platform's own shape", QJsonObject { { "data", threads } }, 200, 0, false },
        { "data null, the body read", QJsonObject { { "data", QJsonValue::Null } }, 200, 0, false },
        { "data a text", QJsonObject { { "data", "none" } }, 200, 0, false },
        { "a list body", threads, 200, 0, true },
        { "an unreadable thread", success(QJsonObject { { "data", QJsonArray { QJsonObject { { "id", 7 } } } } }), 200,
            0, true },
        { "not found", QJsonObject {}, 404, 0, true },
        { "server error", QJsonObject {}, 500, 0, true },
    };
    for (const Case &c : cases) {
        capture.clear();
        // Both services get the same reply in each row, since they have to agree on how it is
        // unwrapped.
        serve("GET", "/social-messaging/conversations", c.body, c.status);
        serve("GET", "/whatsapp/messaging/conversations", c.body, c.status);
        if (c.fails) {
            EXPECT_ANY_THROW((void)await(
                SocialMessagingService(DioClient::instance()).getConversations("facebook", "p", std::nullopt)))
                << c.what;
            EXPECT_ANY_THROW((void)await(WhatsAppMessagingService(DioClient::instance()).getConversations())) << c.what;
            // These services log a failure and also let it through to the caller, where
            // listReviews logs it and returns a page marked failed. One line from each is
            // expected, under its own name.
            EXPECT_EQ(linesStartingWith("[SocialMessagingService] getConversations error: "), 1) << c.what;
            EXPECT_EQ(linesStartingWith("[WhatsAppMessagingService] getConversations error: "), 1) << c.what;
            // A failing row has no count to compare, and asking again below would throw outside
            // the checks.
            continue;
        }
        EXPECT_EQ(await(SocialMessagingService(DioClient::instance()).getConversations("facebook", "p", std::nullopt))
                      .data.size(),
            c.count)
            << c.what;
        EXPECT_EQ(await(WhatsAppMessagingService(DioClient::instance()).getConversations()).data.size(), c.count)
            << c.what;
    }
    serveText("GET", "/whatsapp/messaging/conversations", "");
    EXPECT_TRUE(await(WhatsAppMessagingService(DioClient::instance()).getConversations()).data.isEmpty());
}

} // namespace
