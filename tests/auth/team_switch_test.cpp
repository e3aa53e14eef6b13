// The team context and the switch sequence: success, a failure or time-out
// that puts the previous team back, and the 500 ms guard on requests.
#include "message_capture.h"
#include "services/cache/reply_store.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/service_locator.h"
#include "team_fixture.h"
#include "utils/team_switch.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::await;

namespace {
struct SwitchTest : TeamTest
{
    void SetUp() override { TeamTest::SetUp(); }
    void TearDown() override { TeamTest::TearDown(); }
};
// Notes what the cache flush had done by the time it reached the dashboard.
class ObservingOrchestrator : public WidgetOrchestrator
{
public:
    // The callback is kept and called at reset time, not here, so its text describes the cache and
    // the locator at the moment the flush reaches the dashboard.
    explicit ObservingOrchestrator(std::function<QString()> seen, bool fails)
        : m_seen(std::move(seen))
        , m_fails(fails)
    { }
    QCoro::Task<void> setScope(std::optional<QString>) override { co_return; }
    QCoro::Task<void> refreshModule(QString) override { co_return; }
    // The step is noted before the throw, so a failing reset still leaves its trace in steps. The
    // exception reaches whoever awaits the task.
    QCoro::Task<void> resetForTeamSwitch() override
    {
        steps.append(QStringLiteral("orchestrator after ") + m_seen());
        if (m_fails)
            throw std::runtime_error("dashboard reset failed");
        co_return;
    }
    QStringList steps;

private:
    std::function<QString()> m_seen;
    bool m_fails;
};
} // namespace

// Checks the order of the flush by looking at it from inside the dashboard reset: by then the
// cached reply must be gone and the locator's log line must not have appeared yet.
TEST_F(SwitchTest, CacheFlushEmptiesTheCacheThenResetsTheDashboardThenTheLocator)
{
    const QString locatorLine = QStringLiteral("[ServiceLocator] Reset for team switch");
    struct Case
    {
        const char *name;
        bool registered;
        bool orchestratorFails;
    };
    const Case cases[] = {
        { "orchestrator registered", true, false },
        { "orchestrator reset fails", true, true },
        { "no orchestrator yet", false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        await(DataCache::getOrFetch(
            "team_members_raw", []() -> QCoro::Task<QJsonValue> { co_return QJsonValue(1); }, 300));
        ASSERT_TRUE(ReplyStore::instance().read("team_members_raw").has_value());
        // A new capture for each case, so the locator line logged in one case cannot be taken for
        // that of the next. It stands before the orchestrator because the callback reads it.
        testsupport::MessageCapture log;
        ObservingOrchestrator orchestrator(
            [&] {
                return QStringLiteral("cache %1, locator %2")
                    .arg(ReplyStore::instance().read("team_members_raw").has_value() ? "kept" : "emptied",
                        log.contains(locatorLine) ? "reset" : "not reset");
            },
            c.orchestratorFails);
        // Each case's own locator, the one the switch finds.
        ServiceLocator locator;
        ServiceLocator::install(&locator);
        if (c.registered)
            locator.registerWidgetOrchestrator(&orchestrator);

        // The second case throws inside the dashboard reset. That exception must stay inside the
        // flush, or the locator would keep the old team's services and the switch would break off.
        EXPECT_NO_THROW(await(TeamSwitch::flushTeamCaches()));
        EXPECT_EQ(orchestrator.steps,
            c.registered ? QStringList { "orchestrator after cache emptied, locator not reset" } : QStringList {});
        EXPECT_TRUE(log.contains(locatorLine)) << "the locator is reset whatever the dashboard did";
        EXPECT_FALSE(ReplyStore::instance().read("team_members_raw").has_value());
    }
}

// Follows a switch from no selected team to "LB" from start to end: the selection, the stored id,
// the session fetch, the dashboard reset, the cache and the navigation.
TEST_F(SwitchTest, SwitchSelectsTheTeamRefetchesAndGoesHome)
{
    const SessionTeamMembership a = team("LA", "Anna");
    const SessionTeamMembership b = team("LB", "Bo");
    holdSession(sessionJson(true, true, { a, b }));
    await(DataCache::getOrFetch(
        "team_members_raw", []() -> QCoro::Task<QJsonValue> { co_return QJsonValue(1); }, 300));
    ASSERT_TRUE(ReplyStore::instance().read("team_members_raw").has_value());
    bool dashboardReset = false;

    // The width of 600 decides the landing page: this run ends at /unified-home, while the runs
    // with the default width of 1200 end at /dashboard.
    TeamSwitchRun run(&teamContext, b, context(600));
    run.setDashboardConfigReset([&dashboardReset] { dashboardReset = true; });
    // holdSession() has already fetched the session once. Clearing the record makes the count of 1
    // below belong to the switch.
    service->clearRequests();
    run.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !run.isRunning(); }));

    EXPECT_EQ(run.error(), std::nullopt);
    EXPECT_EQ(teamContext.leaderId(), QString("LB"));
    EXPECT_EQ(prefs().getString("lastLeaderId"), QString("LB"));
    // The session was fetched again, carrying the new team's delegation.
    ASSERT_EQ(meCalls(), 1);
    EXPECT_TRUE(dashboardReset);
    ASSERT_TRUE(teamContext.availableTeams().has_value());
    EXPECT_EQ(teamContext.availableTeams()->size(), 2);
    EXPECT_EQ(navigator.locations, QStringList { "/unified-home" });
    // The previous team's cached replies are gone.
    EXPECT_FALSE(ReplyStore::instance().read("team_members_raw").has_value());
}

// Runs the three directions of a switch against a failing session fetch, then retries on the same
// run object. The stay label names the place the user came from, not the target: "Stay on Anna"
// when leaving Anna's team for Bo's or for the personal account.
TEST_F(SwitchTest, FailedSessionFetchPutsThePreviousTeamBack)
{
    const SessionTeamMembership a = team("LA", "Anna");
    const SessionTeamMembership b = team("LB", "Bo");
    struct Case
    {
        const char *name;
        std::optional<SessionTeamMembership> before;
        std::optional<SessionTeamMembership> target;
        const char *stay;
    };
    const Case cases[] = {
        { "team to team", a, b, "Stay on Anna" },
        { "personal to team", std::nullopt, b, "Stay on your account" },
        { "team to personal", a, std::nullopt, "Stay on Anna" },
    };
    for (const Case &c : cases) {
        holdSession(sessionJson(true, true, { a, b }));
        // The previous case ended on its own target, so the starting team is set anew. This also
        // sets the stored lastLeaderId that the revert is compared with.
        if (c.before)
            await(teamContext.setCurrentTeam(c.before->leaderId, *c.before));
        else
            await(teamContext.clearAndNavigateToPersonal());
        // The failing route comes after holdSession(), which needs a good answer for its own
        // fetch.
        service->route(fake::Host::Api, "GET", "/auth/me",
            [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 500); });
        navigator.locations.clear();

        TeamSwitchRun run(&teamContext, c.target, context());
        run.start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return run.error().has_value(); })) << c.name;
        EXPECT_EQ(run.error(), QString(TeamSwitchRun::kFailureError)) << c.name;
        EXPECT_EQ(run.stayLabel(), c.stay) << c.name;
        // Selection and stored id must agree after the revert. For "personal to team" both are
        // nullopt, so no trace of LB may stay in the preferences for the next start to restore.
        const std::optional<QString> expected = c.before ? std::optional<QString>(c.before->leaderId) : std::nullopt;
        EXPECT_EQ(teamContext.leaderId(), expected) << c.name;
        EXPECT_EQ(prefs().getString("lastLeaderId"), expected) << c.name;
        EXPECT_TRUE(navigator.locations.isEmpty()) << c.name;
        EXPECT_TRUE(consoleHas("Session fetch returned null for new team context")) << c.name;

        // Trying again succeeds once the service answers.
        serveSession(sessionJson(true, true, { a, b }));
        // The retry keeps the run's original target: after "team to team" went back to LA, it ends
        // on LB and clears the error.
        run.retry();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !run.isRunning(); })) << c.name;
        EXPECT_EQ(run.error(), std::nullopt) << c.name;
        EXPECT_EQ(teamContext.leaderId(), c.target ? std::optional<QString>(c.target->leaderId) : std::nullopt);
        EXPECT_EQ(navigator.locations, QStringList { "/dashboard" }) << c.name;
    }
}

// The reply takes 300 ms and the limit is 50 ms, so the run reports the time-out and goes back to
// LA well before the session arrives. The second half waits for that late session and checks that
// neither selection, stored id, route nor error moved.
TEST_F(SwitchTest, TimedOutSwitchRevertsAndItsLateStepsChangeNothing)
{
    const SessionTeamMembership a = team("LA", "Anna");
    const SessionTeamMembership b = team("LB", "Bo");
    holdSession(sessionJson(true, true, { a, b }));
    await(teamContext.setCurrentTeam("LA", a));
    const QJsonObject late = sessionJson(true, true, { a, b });
    // The slow route is set after the session is held, so that only fetches from here on are
    // delayed.
    service->route(fake::Host::Api, "GET", "/auth/me", [late](const fake::Request &) {
        fake::Response reply = fake::Response::json(QJsonObject { { "status", "success" }, { "data", late } });
        reply.delayMs = 300;
        return reply;
    });

    TeamSwitchRun run(&teamContext, b, context());
    run.setTimeLimitForTesting(std::chrono::milliseconds(50));
    run.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.error().has_value(); }));
    EXPECT_EQ(run.error(), QString(TeamSwitchRun::kTimeoutError));
    EXPECT_EQ(teamContext.leaderId(), QString("LA"));

    // The slow reply still lands; the given-up attempt must not act on it.
    ASSERT_TRUE(testsupport::waitUntil([] { return AuthService::instance().sessionContext().has_value(); }));
    EXPECT_EQ(teamContext.leaderId(), QString("LA"));
    EXPECT_EQ(prefs().getString("lastLeaderId"), QString("LA"));
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_EQ(run.error(), QString(TeamSwitchRun::kTimeoutError));
}

// The clock is replaced, so no real waiting is needed. The request at 1000 is accepted and the one
// at 1499 is dropped, 499 ms later. The one at 1600 passes, although it comes just 101 ms after
// the dropped one: a dropped request does not restart the guard.
TEST_F(SwitchTest, SecondRequestWithin500msIsDropped)
{
    qint64 now = 1000;
    TeamSwitch::setClockForTesting([&now] { return now; });
    const SessionTeamMembership amp = team("LA", "Anna & Bo Smith");
    await(TeamSwitch::switchToTeam(context(), amp));
    now += 499;
    await(TeamSwitch::switchToPersonal(context()));
    // The team name is percent-encoded as a query value. A bare "&" would end the target after
    // "Anna ".
    EXPECT_EQ(navigator.locations, QStringList { "/switching?target=Anna%20%26%20Bo%20Smith" });
    now += 101;
    await(TeamSwitch::switchToPersonal(context()));
    EXPECT_EQ(navigator.locations.last(), "/switching?target=your%20account");
    EXPECT_EQ(navigator.locations.size(), 2);
}

// The steps build on one another: each starts with the selection and the session that the step
// before left behind, so their order matters.
TEST_F(SwitchTest, RestoreFromStorage)
{
    const SessionTeamMembership a = team("LA", "Anna");
    QSignalSpy changed(&teamContext, &TeamContextViewModel::changed);

    // No held session: nothing changes, listeners still hear of it.
    prefs().setString("lastLeaderId", "LA");
    await(teamContext.restoreFromStorage());
    EXPECT_EQ(teamContext.leaderId(), std::nullopt);
    // The stored id stays, because without a session there is no team list to judge it by. The
    // restore further down, with a session held, can then still use such an id.
    EXPECT_EQ(prefs().getString("lastLeaderId"), QString("LA"));
    EXPECT_EQ(changed.count(), 1);

    // A stale id is forgotten.
    holdSession(sessionJson(false, std::nullopt, { a }));
    prefs().setString("lastLeaderId", "LGONE");
    // LGONE is not among the session's memberships, so the key is removed and no team is selected.
    // The list of available teams is filled all the same.
    await(teamContext.restoreFromStorage());
    EXPECT_EQ(teamContext.leaderId(), std::nullopt);
    EXPECT_FALSE(prefs().contains("lastLeaderId"));
    EXPECT_EQ(teamContext.availableTeams()->size(), 1);

    prefs().setString("lastLeaderId", "LA");
    await(teamContext.restoreFromStorage());
    EXPECT_EQ(teamContext.leaderId(), QString("LA"));
    EXPECT_EQ(teamContext.currentTeam()->leaderName, "Anna");

    // A team is selected already: the stored id is not looked at.
    prefs().setString("lastLeaderId", "LB");
    // LB is not in this session either and would be removed like LGONE if the restore looked at
    // it. That it stays shows that the restore stops at the existing selection.
    await(teamContext.restoreFromStorage());
    EXPECT_EQ(teamContext.leaderId(), QString("LA"));
    EXPECT_EQ(prefs().getString("lastLeaderId"), QString("LB"));
}
