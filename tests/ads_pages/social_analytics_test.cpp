/*
 * Checks how account snapshots are folded into figures, how those figures are worded and charted,
 * and how the page built on them loads, fails and reloads. The first tests call the fold and rule
 * functions directly with hand-made records and a fixed clock, so they need no service. The page
 * tests put a real page and view model in front of a fake service: open() builds both, the view
 * model reads /analytics, and settled() tells when the answer is in. The page owns the view model,
 * so the fixture's model pointer is good only while that page lives.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "pages/ads/social_analytics_page.h"
#include "pages/ads/social_rules.h"
#include "recording_ui_seams.h"
#include "routes/analytics_routes.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/pull_to_refresh.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds one snapshot with just the fields the fold and label tests look at. The time stays text,
// as in a service reply, so it can also be left empty where the test does not depend on it.
AccountAnalyticsRecord snap(const QString &account, const QString &at, QJsonObject metrics,
    const QString &platform = QStringLiteral("instagram"))
{
    AccountAnalyticsRecord record;
    record.platform = platform;
    record.accountId = account;
    record.capturedAt = at;
    record.metrics = std::move(metrics);
    return record;
}

// A fixed noon in UTC keeps the dates below independent of the machine's clock and time zone. The
// axis labels are worked out from it: five days back from 1 May is "Apr 26".
const QDateTime kNow = QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());

TEST(SocialFoldTest, KeepsTheLatestPositiveCountsAndAveragesOnlyCountedEngagement)
{
    // Account a mixes spellings and types on purpose: "impressions" as a number and "viewCount" as
    // text both feed impressions, and "followers_count" and "followers" both feed followers. Its
    // zeros on 2 April come after the real values of 1 April, so a fold that simply took the
    // latest value would lose the 100.
    const QList<AccountAnalyticsRecord> records {
        // Out of time order on purpose: the fold walks them by time.
        snap("a", "2026-04-02T00:00:00Z", { { "followers_count", 0 }, { "engagementRate", 0 } }),
        snap("a", "2026-04-01T00:00:00Z",
            { { "followers_count", 100 }, { "posts_count", 7 }, { "engagementRate", 2.0 }, { "impressions", 40 } }),
        snap("a", "2026-04-03T00:00:00Z", { { "engagementRate", "4.0" }, { "viewCount", "12" } }),
        snap("b", "2026-04-01T00:00:00Z", { { "followers", 300 }, { "engagementRate", 1.0 } },
            QStringLiteral("facebook")),
    };
    const SocialFold fold = socialfold::fold(records, {}, kNow);
    ASSERT_EQ(fold.platforms.size(), 2);
    // Most followers first.
    EXPECT_EQ(fold.platforms.at(0).platform, QStringLiteral("facebook"));
    // The zero follower count neither replaces 100 nor adds a history point, hence one point from
    // three snapshots. Impressions add up across snapshots, 40 + 12 = 52. The zero engagement is
    // left out of the average: (2 + 4) / 2 = 3.0, where counting it would give 2.0.
    const PlatformMetricData &a = fold.platforms.at(1);
    EXPECT_EQ(a.followers, 100);
    EXPECT_EQ(a.followerHistory.size(), 1);
    EXPECT_EQ(a.posts, 7);
    EXPECT_EQ(a.impressions, 52);
    EXPECT_DOUBLE_EQ(a.engagementRate, 3.0);
    // Every counted snapshot weighs the same: (2 + 4 + 1) / 3.
    EXPECT_DOUBLE_EQ(fold.summary.avgEngagementRate, 2.33);
    // Totals add one figure per account, 100 + 300, not one per snapshot. The average above works
    // the other way: taken per account it would be (3 + 1) / 2 = 2.0 instead of 2.33.
    EXPECT_EQ(fold.summary.totalFollowers, 400);
    EXPECT_EQ(fold.summary.totalImpressions, 52);
}

TEST(SocialFoldTest, NoSnapshotsGiveZeroTotalsAndNoAccounts)
{
    const SocialFold fold = socialfold::fold({}, {}, kNow);
    EXPECT_TRUE(fold.platforms.isEmpty());
    EXPECT_EQ(fold.summary.totalFollowers, 0);
    EXPECT_EQ(fold.summary.totalPosts, 0);
    EXPECT_EQ(fold.summary.totalImpressions, 0);
    // With nothing counted the average has no divisor, so the fold has to answer zero here and not
    // the NaN of 0 / 0.
    EXPECT_DOUBLE_EQ(fold.summary.avgEngagementRate, 0.0);
}

TEST(SocialFoldTest, AnEngagementTextThatIsNoNumberFailsTheWholeFold)
{
    // Numeric text such as "4.0" is accepted in the first test, while "high" throws and no partial
    // result comes back. The page relies on this to show a failure, as the last case of
    // SocialStateTest checks.
    const QList<AccountAnalyticsRecord> records { snap("a", "2026-04-01T00:00:00Z", { { "engagementRate", "high" } }) };
    EXPECT_THROW(socialfold::fold(records, {}, kNow), std::exception);
}

struct LabelCase
{
    const char *name;
    QJsonObject metrics;
    QString label;
};

// The metrics vary per case while the names map stays the same, so each case runs twice: once for
// an account the map does not know and once for one it does.
class AccountLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(AccountLabelTest, NamesTheAccount)
{
    SocialAccountsResult names;
    // A name known for the account id wins over whatever the url says. The second expectation
    // repeats that for each url in the cases, including the one that would yield "brand_name".
    names.accountNames = { { QStringLiteral("named"), QStringLiteral("Harbour Kitchen") } };
    const LabelCase &c = GetParam();
    EXPECT_EQ(socialfold::accountLabel(snap("acc-1", {}, c.metrics), names), c.label) << c.name;
    EXPECT_EQ(socialfold::accountLabel(snap("named", {}, c.metrics), names), QStringLiteral("Harbour Kitchen"));
}

// Without a known name the label is the last non-empty path word of the url, so the trailing slash
// after "brand_name" does no harm. A word of digits alone is passed over as no name, and a url
// with no path or no text also falls back to the account id.
INSTANTIATE_TEST_SUITE_P(Cases, AccountLabelTest,
    ::testing::Values(LabelCase { "no url", {}, "acc-1" },
        LabelCase { "last path word", { { "url", "https://facebook.com/pages/brand_name/" } }, "brand_name" },
        LabelCase { "all digits", { { "url", "https://facebook.com/pages/123456" } }, "acc-1" },
        LabelCase { "host only", { { "url", "https://facebook.com/" } }, "acc-1" },
        LabelCase { "empty url", { { "url", "" } }, "acc-1" }));

TEST(SocialRulesTest, ColoursGlyphsAndNumberForms)
{
    // Lookup accepts longer and capitalised platform words: "linkedinCommunity" gets LinkedIn's
    // colour and "Meta" the facebook glyph. An unknown platform gets the indigo that the chosen
    // range chip is also filled with.
    EXPECT_EQ(socialrules::platformColor(QStringLiteral("linkedinCommunity")), 0xFF0077B5U);
    EXPECT_EQ(socialrules::platformColor(QStringLiteral("Google")), 0xFF34A853U);
    EXPECT_EQ(socialrules::platformColor(QStringLiteral("mastodon")), 0xFF3D4A94U);
    EXPECT_EQ(socialrules::glyphWord(QStringLiteral("linkedinCommunity")), QStringLiteral("linkedin"));
    EXPECT_EQ(socialrules::glyphWord(QStringLiteral("Meta")), QStringLiteral("facebook"));
    // The average keeps up to the two decimals the fold leaves, with at least one shown, while an
    // account's own rate is cut to one: 3.456 reads "3.5%". On the axis the unit is picked before
    // rounding, so 999999 is still counted in thousands and reads "1000K", not "1M".
    const QList<std::pair<QString, QString>> forms {
        { socialrules::averageEngagement(3.5), "3.5%" },
        { socialrules::averageEngagement(0), "0.0%" },
        { socialrules::averageEngagement(2.33), "2.33%" },
        { socialrules::accountEngagement(3.456), "3.5%" },
        { socialrules::compactAxis(999), "999" },
        { socialrules::compactAxis(1499), "1K" },
        { socialrules::compactAxis(1500), "2K" },
        { socialrules::compactAxis(999999), "1000K" },
        { socialrules::compactAxis(2500000), "3M" },
    };
    for (const auto &[shown, expected] : forms)
        EXPECT_EQ(shown, expected);
    // The step is a quarter of the largest value in whole numbers: 10 / 4 = 2.5 becomes 3, and
    // 1000 / 4 stays 250. An all-zero chart gets 1, because a step of zero would never move up the
    // axis.
    EXPECT_DOUBLE_EQ(socialrules::gridStep(0), 1.0);
    EXPECT_DOUBLE_EQ(socialrules::gridStep(10), 3.0);
    EXPECT_DOUBLE_EQ(socialrules::gridStep(1000), 250.0);
}

// Makes an account whose history is one point a day, ending the day before kNow. With 100
// followers and 3 points the counts are 97, 98 and 99, dated 28 to 30 April. The number of points
// thus fixes the first date, which the axis cases depend on.
PlatformMetricData account(const QString &name, qint64 followers, int points)
{
    PlatformMetricData data;
    data.platform = QStringLiteral("instagram");
    data.accountName = name;
    data.followers = followers;
    for (int i = 0; i < points; ++i)
        data.followerHistory.append({ kNow.addDays(i - points), followers - points + i });
    return data;
}

TEST(SocialRulesTest, TheChartDrawsEightLargestAccountsOfTwoPointsOrMore)
{
    QList<PlatformMetricData> platforms;
    for (int i = 0; i < 10; ++i)
        platforms.append(account(QStringLiteral("acc%1").arg(i), 100 + i, 3));
    // The largest account of all has a single point, which makes no line. It must be dropped
    // before the cut to eight: cut first, it would take a place and leave seven series.
    platforms.append(account(QStringLiteral("single"), 5000, 1));
    const QList<PlatformMetricData> kept = socialrules::chartSeries(platforms);
    ASSERT_EQ(kept.size(), 8);
    // Followers run from 100 for acc0 to 109 for acc9, so the eight largest in falling order are
    // acc9 down to acc2, although they were added smallest first.
    EXPECT_EQ(kept.first().accountName, QStringLiteral("acc9"));
    EXPECT_EQ(kept.last().accountName, QStringLiteral("acc2"));
    EXPECT_TRUE(socialrules::chartSeries({ account("single", 5000, 1) }).isEmpty());
}

struct AxisCase
{
    int points;
    int step;
    QString firstLabel;
};

class FollowerAxisTest : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(FollowerAxisTest, LabelsTheLongestSeriesDates)
{
    const AxisCase &c = GetParam();
    // The two-point series is put first so that a chart reading its dates from the first series is
    // caught: its labels would begin at Apr 29 whatever the case says.
    FollowerChart chart({ account("short", 50, 2), account("long", 80, c.points) });
    const auto labels = chart.bottomLabels();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first().second, c.firstLabel) << c.points;
    // A label's first member is its position along the series, so the second label's position
    // shows the step between labels.
    if (labels.size() > 1)
        EXPECT_EQ(labels.at(1).first, c.step) << c.points;
}

// The expected steps are the points divided by five, rounded up: 12 / 5 gives 3 and 61 / 5 gives
// 13. At 60 points the label still names the day, 60 days before 1 May being Mar 2. At 61 the
// first date is Mar 1 and the label shows the month alone.
INSTANTIATE_TEST_SUITE_P(Cases, FollowerAxisTest,
    ::testing::Values(AxisCase { 5, 1, QStringLiteral("Apr 26") }, AxisCase { 12, 3, QStringLiteral("Apr 19") },
        AxisCase { 60, 12, QStringLiteral("Mar 2") }, AxisCase { 61, 13, QStringLiteral("Mar") }));

// Holds one page at a time in a plain host window. A test sets its faults on the service first and
// then calls open(), since the page starts its first read without being told to.
class SocialAnalyticsPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the routes below are installed on the service it provides.
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        fake::installAnalyticsRoutes(*service);
        context.emplace(testPageContext(&navigator, &notices));
        window.resize(1280, 900);
    }

    void TearDown() override
    {
        // The page goes while the service and the context it was built with still exist. The
        // QPointer is null when a test has already deleted the page, and deleting null does
        // nothing.
        delete page;
        FakeServiceTest::TearDown();
    }

    // Takes the raw model pointer before ownership moves into the page; afterwards the unique_ptr
    // is empty. Calling this again replaces both pointers, so an earlier page should be deleted
    // first.
    SocialAnalyticsPage *open()
    {
        auto owned = std::make_unique<SocialAnalyticsViewModel>(DioClient::instance());
        model = owned.get();
        page = new SocialAnalyticsPage(*context, std::move(owned), &window);
        page->resize(window.size());
        window.show();
        return page;
    }

    // Not loading is not enough by itself, as that could also hold before the first read has
    // begun. A finished load or an error has to be there too.
    bool settled() const { return !model->isLoading() && (model->hasLoaded() || model->error()); }
    qsizetype reads() const { return service->requests(fake::Host::Api, QStringLiteral("/analytics")).size(); }

    template<typename T> QList<T *> shown(const QString &name) const
    {
        QList<T *> list;
        // findChildren also returns widgets that are hidden. isVisibleTo(page) leaves those out,
        // and does so without needing the window to be really on screen.
        for (T *widget : page->findChildren<T *>(name)) {
            if (widget->isVisibleTo(page))
                list.append(widget);
        }
        return list;
    }

    // The context is given pointers to the navigator and the sink, so these are declared before it
    // and are destroyed after it.
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    std::optional<PageContext> context;
    QWidget window;
    QPointer<SocialAnalyticsPage> page;
    SocialAnalyticsViewModel *model = nullptr;
};

TEST_F(SocialAnalyticsPageTest, ShowsTheTotalsTheChartAndACardPerAccountAndTellsTheAssistant)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_EQ(model->platforms().size(), 3);
    EXPECT_EQ(model->platforms().first().displayName(), QStringLiteral("Harbour Kitchen"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("socialMetric")).size(), 4);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("socialAccount")).size(), 3);
    auto charts = shown<FollowerChart>(QStringLiteral("followerChart"));
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts.first()->series().size(), 3);

    const auto snapshot = page->buildScreenSnapshot();
    ASSERT_TRUE(snapshot);
    const ScreenSnapshotModule &module = snapshot->modules.first();
    EXPECT_EQ(module.itemCount, 3);
    EXPECT_EQ(module.envelope["timeRange"].toString(), QStringLiteral("1M"));
    EXPECT_EQ(module.envelope["platforms"].toArray().size(), 3);
    // The expected text is put together from the model's own totals, which ties the assistant's
    // summary to what the page holds and not to the fake's sample numbers.
    EXPECT_EQ(module.summary,
        QString::number(model->summary()->totalFollowers) + QStringLiteral(" followers, ")
            + QString::number(model->summary()->totalPosts) + QStringLiteral(" posts"));
}

TEST_F(SocialAnalyticsPageTest, TheChosenChipAsksNothingAndAnotherAsksAtOnce)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_EQ(reads(), 1);
    auto *month = page->findChild<QWidget *>(QStringLiteral("range_1M"));
    ASSERT_TRUE(month);
    // From the keyboard: two quick clicks would read as a double click.
    QTest::keyClick(month, Qt::Key_Space);
    // Loading is checked straight after the key, and the count of 2 further down confirms it: a
    // read for the month chip would have made it 3.
    EXPECT_FALSE(model->isLoading());
    auto *week = page->findChild<QWidget *>(QStringLiteral("range_1W"));
    ASSERT_TRUE(week);
    QTest::mouseClick(week, Qt::LeftButton);
    EXPECT_EQ(model->range(), SocialRange::week);
    // Loading must already be true when the click returns, so the read starts without a delay. It
    // also makes the next wait meaningful, since settled() would otherwise still hold from the
    // first load.
    EXPECT_TRUE(model->isLoading());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(reads(), 2);
    // Eight days of snapshots, both ends counted.
    EXPECT_EQ(model->platforms().first().followerHistory.size(), 8);

    // The chosen chip is filled indigo, the others the secondary background;
    // looked at left of the label, inside the rounding.
    const auto fillOf = [](QWidget *chip) {
        const QImage image = chip->grab().toImage();
        // The grabbed image is in device pixels while the chip's size is in logical ones. At a
        // ratio of 2 the point 8 from the left is pixel 16.
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(8 * ratio), int(chip->height() * ratio / 2)).rgb();
    };
    EXPECT_EQ(fillOf(week), QColor::fromRgba(0xFF3D4A94).rgb());
    EXPECT_EQ(fillOf(month), AppTheme::bgSecondary().rgb());
}

TEST_F(SocialAnalyticsPageTest, AnOlderWindowFinishingLastDoesNotReplaceTheNewerOne)
{
    // The fault is spent on one request, so it holds back the month's read and leaves the week's
    // alone.
    service->fault(fake::Host::Api, "GET", "/analytics", fake::Fault { std::nullopt, {}, 400, false, 1 });
    open();
    // The month's read must have reached the service before the range changes; otherwise the fault
    // could land on the week's read and the two would not overlap as intended.
    ASSERT_TRUE(waitUntil([&] { return reads() == 1; }));
    model->setRange(SocialRange::week);
    ASSERT_TRUE(waitUntil([&] { return reads() == 2 && !model->isLoading(); }));
    EXPECT_EQ(model->range(), SocialRange::week);
    EXPECT_EQ(model->platforms().first().followerHistory.size(), 8);
}

// The view is an object name without its "Text" ending: "socialEmpty" leads to the label
// "socialEmptyText". That lets one test body check both the empty state and the failure.
struct StateCase
{
    const char *name;
    int status;
    QByteArray body;
    const char *view;
    const char *text;
};

class SocialStateTest : public SocialAnalyticsPageTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(SocialStateTest, ShowsWhyThereIsNothing)
{
    const StateCase &c = GetParam();
    // A count of -1 keeps the fault in place for every read, unlike the 1 used where a later read
    // is meant to succeed.
    service->fault(fake::Host::Api, "GET", "/analytics", fake::Fault { c.status, c.body, 0, false, -1 });
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); })) << c.name;
    auto labels = shown<ElegantLabel>(QLatin1String(c.view) + QStringLiteral("Text"));
    ASSERT_EQ(labels.size(), 1) << c.name;
    EXPECT_EQ(labels.first()->text(), QLatin1String(c.text)) << c.name;
    EXPECT_EQ(shown<QWidget>(QStringLiteral("socialMetric")).size(), 0) << c.name;
}

// An empty list is an answer, not a failure, and gets its own words. The last case arrives with
// status 200, but its engagement text makes the fold throw, and the page must show that just as it
// shows a 500.
INSTANTIATE_TEST_SUITE_P(Cases, SocialStateTest,
    ::testing::Values(StateCase { "no snapshots", 200, R"({"status":"success","data":[]})", "socialEmpty",
                          "Connect social accounts to start tracking" },
        StateCase { "server error", 500, {}, "socialError", "Failed to load social analytics" },
        StateCase { "engagement that is no number", 200,
            R"({"status":"success","data":[{"platform":"instagram","accountId":"a","capturedAt":"2026-04-01T00:00:00Z","metrics":{"followers_count":5,"engagementRate":"lots"}}]})",
            "socialError", "Failed to load social analytics" }));

TEST_F(SocialAnalyticsPageTest, APullLoadsTheWindowAgain)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    page->pull()->trigger();
    // The read count is tested along with settled(), which may still be true from the first load
    // just after the trigger.
    ASSERT_TRUE(waitUntil([&] { return reads() == 2 && settled(); }));
    EXPECT_EQ(model->platforms().size(), 3);
}

// The failure has no Retry of its own: F5, Ctrl+R or the pull read the
// window again, and the answer takes the failure's place.
TEST_F(SocialAnalyticsPageTest, AfterAFailureTheKeysOrThePullReadTheWindowAgain)
{
    // An empty entry stands for the pull, the one way that has no key.
    const QList<std::optional<Qt::Key>> ways { Qt::Key_F5, Qt::Key_R, std::nullopt };
    for (const std::optional<Qt::Key> &way : ways) {
        SCOPED_TRACE(!way ? "the pull" : *way == Qt::Key_F5 ? "F5" : "Ctrl+R");
        // The service keeps counting across the rounds of this loop, so each round measures from
        // its own start: one failed read and one repeated read make before + 2.
        const qsizetype before = reads();
        service->fault(fake::Host::Api, "GET", "/analytics", fake::Fault { 500, {}, 0, false, 1 });
        open();
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        ASSERT_EQ(shown<ElegantLabel>(QStringLiteral("socialErrorText")).size(), 1);
        EXPECT_TRUE(page->findChildren<FriendlyErrorView *>().isEmpty()) << "no Retry of its own";
        if (way) {
            auto *area = page->findChild<QScrollArea *>();
            ASSERT_TRUE(area);
            // The key is sent to the focused scroll area, not to the page itself, so the reload
            // keys have to work from a widget inside the page.
            area->setFocus();
            QTest::keyClick(area, *way, *way == Qt::Key_R ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            ASSERT_TRUE(page->pull());
            page->pull()->trigger();
        }
        ASSERT_TRUE(waitUntil([&] { return reads() == before + 2 && settled(); }));
        EXPECT_EQ(shown<QWidget>(QStringLiteral("socialMetric")).size(), 4);
        EXPECT_TRUE(shown<ElegantLabel>(QStringLiteral("socialErrorText")).isEmpty());
        EXPECT_TRUE(shown<QWidget>(QStringLiteral("range_1M")).size() == 1) << "the window's chips stay";
        // The next open() overwrites the pointer. Without this the old page would live on as a
        // child of the window, beyond the reach of TearDown.
        delete page;
    }
}

TEST_F(SocialAnalyticsPageTest, APageClosedDuringALoadLeavesNothingBehind)
{
    service->fault(fake::Host::Api, "GET", "/analytics", fake::Fault { std::nullopt, {}, 200, false, 1 });
    open();
    ASSERT_TRUE(waitUntil([&] { return reads() == 1; }));
    int answered = 0;
    // The window is the connection's context object, so the counter keeps working after the page
    // is gone. Tied to the page, it would be cut off before the late answer it waits for.
    QObject::connect(service.get(), &fake::FakeService::replySent, &window,
        [&](const fake::Request &request) { answered += request.path == QLatin1String("/analytics") ? 1 : 0; });
    // The read has reached the service but is still held back, so the page and its model go in the
    // middle of a load. The model pointer must not be used again until open() sets it.
    delete page;
    // The late answer finds neither the page nor its model (a sanitizer
    // build reports a touch of either); the next page works as before.
    ASSERT_TRUE(waitUntil([&] { return answered >= 1; }));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(model->platforms().size(), 3);
}

} // namespace
