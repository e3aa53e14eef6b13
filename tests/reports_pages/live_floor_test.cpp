// The live-floor demonstration pages over loopback against the stand-in's
// metrics server: the counts shown, the bare request (no bearer, no cookies),
// failures that change nothing, and the rules of the reply, tones and ages.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "pages/demo_floors/live_floor_page.h"
#include "recording_ui_seams.h"
#include "routes/demo_floor_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"

#include <QJsonDocument>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitUntil;
using namespace livefloor;

namespace {

// The rule tests pass literal replies and this fixed moment to the parsing, tone and age
// functions. The page tests open a page, which starts a read by itself, and wait for its counts to
// arrive from the fake metrics server. Further reads are started with fetch() and left running, so
// a test can watch the page while the answer fails or is held. Time limits run on manual timers,
// which move when a test advances them, so a four second limit costs no waiting.
const QDateTime kFloorNow(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC);

// Text that is not valid JSON gives an empty object, the same as "{}", so a slip in a literal
// shows up as zero counts and not as a parse error.
QJsonObject reply(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

class LiveFloorTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installDemoFloorRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1200, 900);
        window.show();
        // The metrics port belongs to the running service, so it is asked for here, after the base
        // set-up. The camera port is just 1.
        setup.demoHost = DemoHost { QStringLiteral("127.0.0.1"), service->port(fake::Host::Sm), 1 };
    }

    // The window owns the page. A test may still delete it earlier, since a deleted widget leaves
    // its parent's list of children.
    LiveFloorPage *open(Venue venue, const QString &zone)
    {
        auto *page = new LiveFloorPage(context, venue, zone, setup, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Hidden labels are left out, so a test sees the words a reader would see.
    static QStringList labels(QWidget *page, const QString &name)
    {
        QStringList found;
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>(name))
            if (label->isVisibleTo(page))
                found.append(label->text());
        return found;
    }

    // Its demo host is filled in by SetUp, before the first page is opened.
    LiveFloorSetup setup;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return kFloorNow; } };
    // Outlives the window, whose pages' timers it made.
    ManualKitTimers timers;
    // Destroyed first, together with its pages, while the members they use still exist.
    QWidget window;
};

} // namespace

TEST(LiveFloorRules, TheReplyIsReadWhole)
{
    // An empty object is a valid reply in which every count is zero, not a failure.
    const std::optional<LiveMetrics> none = parseMetrics(reply("{}"), kFloorNow);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->people, 0);
    EXPECT_EQ(none->lastUpdated, kFloorNow) << "no stamp: the moment of reading";
    // Zero people and zero activity say nothing good or bad, so they are neutral; zero alerts is
    // good news and so a success.
    EXPECT_EQ(peopleTone(none->people), ElegantTone::Neutral);
    EXPECT_EQ(activityTone(none->activity), ElegantTone::Neutral);
    EXPECT_EQ(alertTone(none->alerts), ElegantTone::Success);

    const std::optional<LiveMetrics> live
        = parseMetrics(reply(R"({"metrics":{"total_humans":7.9,"avg_human_activity_score":69.9,"alert_count":1},
                  "zone_occupancy":{"Seating Zone":3,"Kitchen":2},"last_updated":"2026-03-28T11:59:01Z"})"),
            kFloorNow);
    ASSERT_TRUE(live);
    // Fractions are cut off, not rounded: 7.9 gives 7 and 69.9 gives 69. That keeps the activity
    // just under 70, where its tone changes.
    EXPECT_EQ(live->people, 7);
    EXPECT_EQ(live->activity, 69);
    EXPECT_EQ(activityTone(live->activity), ElegantTone::Info);
    EXPECT_EQ(activityTone(70), ElegantTone::Success);
    EXPECT_EQ(statusTone(live), ElegantTone::Warning) << "one alert wins over the activity";
    EXPECT_EQ(alertTone(2), ElegantTone::Critical);
    EXPECT_EQ(statusTone(std::nullopt), ElegantTone::Neutral);
    // From 11:59:01 to 12:00:00 is 59 seconds, the last age told in seconds.
    EXPECT_EQ(relativeTime(live->lastUpdated, kFloorNow), "59s ago");

    EXPECT_FALSE(parseMetrics(reply(R"({"metrics":[1,2]})"), kFloorNow)) << "a list discards the reply";
    // A count written as text refuses the whole reply, so no counts are taken from a reply that is
    // partly wrong.
    EXPECT_FALSE(parseMetrics(reply(R"({"zone_occupancy":{"Entry Zone":"3"}})"), kFloorNow));
}

// A number too large for a count is no count: the reply is discarded, as
// for a value of the wrong type, wherever it stands.
TEST(LiveFloorRules, ACountTooLargeForACountDiscardsTheReply)
{
    // A signed 64-bit count ends near 9.22e18 on either side; 9223372036854775808 is 2 to the
    // power 63, one more than the largest. Converting such a double to an integer is undefined in
    // C++, so the range has to be checked before the conversion.
    const char *const replies[] = {
        R"({"zone_occupancy":{"Entry Zone":4.4e25}})",
        R"({"zone_occupancy":{"Entry Zone":-9.3e18}})",
        R"({"metrics":{"total_humans":1e300}})",
        R"({"metrics":{"avg_human_activity_score":9223372036854775808}})",
        R"({"metrics":{"alert_count":-1e19}})",
    };
    for (const char *text : replies)
        EXPECT_FALSE(parseMetrics(reply(text), kFloorNow)) << text;
    // 9.2e18 is still inside the range on both sides, so very large counts are kept as long as
    // they fit.
    const std::optional<LiveMetrics> edge = parseMetrics(
        reply(R"({"metrics":{"total_humans":9.2e18},"zone_occupancy":{"Entry Zone":-9.2e18}})"), kFloorNow);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->people, qint64(9.2e18));
    EXPECT_EQ(edge->zones.value("Entry Zone"), qint64(-9.2e18));
}

TEST(LiveFloorRules, AgesZonesAndTheFallback)
{
    EXPECT_EQ(relativeTime(kFloorNow.addSecs(5), kFloorNow), "5s ago") << "the sign is dropped";
    // The unit changes at exactly 60 and 3600 seconds and the rest is dropped, so 3599 seconds is
    // 59 minutes. Hours are the largest unit: two days and two hours read as 50h.
    EXPECT_EQ(relativeTime(kFloorNow.addSecs(-60), kFloorNow), "1m ago");
    EXPECT_EQ(relativeTime(kFloorNow.addSecs(-3599), kFloorNow), "59m ago");
    EXPECT_EQ(relativeTime(kFloorNow.addSecs(-3600), kFloorNow), "1h ago");
    EXPECT_EQ(relativeTime(kFloorNow.addSecs(-50 * 3600), kFloorNow), "50h ago");

    // The capital B is the one difference from the known key, and it is enough to give the
    // fallback.
    const ZoneConfig fallback = configFor(Venue::Restaurant, "Bellwick-front-floor");
    EXPECT_EQ(fallback.title, "Floor") << "the key is exact";
    EXPECT_EQ(fallback.bullets, QStringList { "No data available for this camera." });
    EXPECT_TRUE(fallback.advisories.isEmpty());
    // A dash takes the place of the missing camera name, and without metrics the title says that
    // it is connecting.
    EXPECT_EQ(cameraTitle(fallback, std::nullopt, kFloorNow), "— · connecting…");
    EXPECT_EQ(configFor(Venue::Retail, "halvern-concourse").advisories.size(), 3);
    EXPECT_EQ(zoneNames(Venue::Retail).first(), "Entry Zone");
    EXPECT_EQ(firstTileLabel(Venue::Retail), "Footfall");
    // Before the first reply the headcount is left out and not written as 0, which would claim an
    // empty floor.
    const QJsonObject early = serialize("z", fallback, std::nullopt);
    EXPECT_FALSE(early.contains("liveHeadcount"));
    // The second value is the metrics port and the third the camera port, so the camera's address
    // carries 8501.
    const DemoHost demo { "demo.local", 8502, 8501 };
    EXPECT_EQ(demo.cameraUrl(Venue::Retail), "http://demo.local:8501/?video=demo4&mode=video_only");
    EXPECT_EQ(DemoHost {}.metricsUrl(), "http://localhost:8502/api/metrics");
}

TEST_F(LiveFloorTest, TheFloorShowsTheCountsFromABareRequest)
{
    auto *page = open(Venue::Restaurant, QStringLiteral("bellwick-front-floor"));
    // Read before any waiting, while the first reply is still outstanding.
    EXPECT_EQ(labels(page, "cameraTitle"), QStringList { "Bellwick Café · Front floor · connecting…" });
    ASSERT_TRUE(waitUntil([&] { return page->metrics().has_value(); }));
    EXPECT_EQ(page->metrics()->people, 7);
    EXPECT_EQ(page->metrics()->activity, 72);
    // The labels are waited for on their own, so the test does not assume they are redrawn at the
    // moment the metrics are set.
    ASSERT_TRUE(waitUntil([&] { return labels(page, "zoneCount").size() == 4; }));
    EXPECT_EQ(labels(page, "zoneCount"), (QStringList { "4", "2", "0", "1" })) << "Kitchen is not a zone";
    EXPECT_TRUE(labels(page, "cameraTitle").value(0).startsWith("Bellwick Café · Front floor · live · updated "));
    EXPECT_EQ(page->serialize().value("liveHeadcount"), 7);
    EXPECT_EQ(page->serialize().value("id"), "bellwick-front-floor");

    // The request is examined as the server received it, so a header added anywhere along the way
    // would show.
    const QList<fake::Request> asked = service->requests(fake::Host::Sm, QStringLiteral("/api/metrics"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_FALSE(asked.first().hasHeader("Authorization"));
    EXPECT_FALSE(asked.first().hasHeader("Cookie"));
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(LiveFloorTest, AFailedReadKeepsTheLastCounts)
{
    // An unknown zone still reads the metrics; it is the notes that fall back.
    auto *page = open(Venue::Retail, QStringLiteral("somewhere-else"));
    ASSERT_TRUE(waitUntil([&] { return page->metrics().has_value(); }));
    EXPECT_EQ(page->config().title, "Floor");
    // A copy, because the page's own value could change during the second read.
    const LiveMetrics first = *page->metrics();
    // Set after the first read has ended, so that the failure meets the second one.
    service->fault(fake::Host::Sm, "GET", QStringLiteral("/api/metrics"), fake::Fault { 500, {}, 0, false, 1 });
    detachTask(page->fetch(), page, "a test's read");
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Sm, QStringLiteral("/api/metrics")) == 2; }));
    // The server counts a request when it arrives, which is before the page has handled the
    // answer. Comparing right after the count could miss a late change.
    ASSERT_TRUE(waitUntil([&] { return !page->isFetching(); }));
    EXPECT_EQ(*page->metrics(), first);
    EXPECT_TRUE(notices.toasts.isEmpty()) << "no failure is shown";
}

TEST_F(LiveFloorTest, AReadStillRunningAfterFourSecondsIsCutOff)
{
    auto *page = open(Venue::Restaurant, QStringLiteral("dining"));
    ASSERT_TRUE(waitUntil([&] { return page->metrics().has_value(); }));
    const LiveMetrics first = *page->metrics();
    // The answer is held: the read neither ends nor pauses on its own.
    service->fault(fake::Host::Sm, "GET", QStringLiteral("/api/metrics"), fake::Fault { .hold = true });
    // Left to run in the background; waiting for it here would block on the held answer.
    detachTask(page->fetch(), page, "a test's read");
    // The request travels over a real socket, so it must have arrived before the manual clock is
    // moved.
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Sm, QStringLiteral("/api/metrics")) == 2; }));
    // One millisecond short of the limit the read must still be running; the next millisecond
    // brings it to 4000.
    timers.advance(3999ms);
    EXPECT_TRUE(page->isFetching());
    timers.advance(1ms);
    // One pass of the event loop lets the cut-off read finish.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->isFetching()) << "cut off at four seconds, not after a pause of its own";
    ASSERT_TRUE(waitUntil([&] { return !page->isFetching(); }));
    EXPECT_EQ(*page->metrics(), first);
    // Lets go of the held answer, so the service does not keep it after the test.
    service->releaseHeld();
}

TEST_F(LiveFloorTest, ClosingThePageDuringAReadEndsTheRead)
{
    // The fault comes before open(), because opening the page is what starts the read.
    service->fault(fake::Host::Sm, "GET", QStringLiteral("/api/metrics"), fake::Fault { .hold = true });
    auto *page = open(Venue::Restaurant, QStringLiteral("dining"));
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Sm, QStringLiteral("/api/metrics")) == 1; }));
    ASSERT_TRUE(page->isFetching());
    // Timers are recognised by the interval they were last started with, so other timers the page
    // may own do not count.
    const auto readLimits = [&] {
        return std::ranges::count_if(timers.timers, [](const auto *timer) {
            return timer->lastInterval == std::chrono::milliseconds(LiveFloorPage::kTimeoutMs);
        });
    };
    // One limit must exist first; without this the zero below would prove nothing.
    ASSERT_EQ(readLimits(), 1);
    delete page;
    // The read's time limit lives as long as the read does.
    EXPECT_EQ(readLimits(), 0) << "the read still waits on a reply that went with the page";
    service->releaseHeld();
}

TEST_F(LiveFloorTest, ExpandingTheCameraStacksTheRestUnderIt)
{
    // Set before open(), which takes the page's size from the window.
    window.resize(880, 900);
    auto *page = open(Venue::Restaurant, QStringLiteral("bellwick-front-floor"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isWide()) << "880 is wide";
    LiveCameraTile *tile = page->cameraTile();
    ASSERT_NE(tile, nullptr);
    // Toggled there and back, comparing the tile's pointer each time: a rebuilt tile would have
    // another address.
    page->toggleExpanded();
    EXPECT_TRUE(page->isExpanded());
    EXPECT_EQ(page->cameraTile(), tile) << "the same tile, so the feed is not loaded again";
    page->toggleExpanded();
    EXPECT_EQ(page->cameraTile(), tile);
}
