// The one slot a demonstration run puts its transport in: a client keeps
// the transport it was made with across a clear and a second start, and
// keeps it alive while it needs it; the always-shared clients ignore it.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "recording_onboarding_http.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "services/onboarding/onboarding_walker_api.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testsupport::await;

namespace {

// Puts recorders in the override slot, makes API objects at chosen moments, then reads each
// recorder's `sent` list to learn which transport an object picked up. The usual order is set,
// construct, clear, await: a request sent after the clear can only reach a recorder that the
// object itself holds. The slot is static state shared between tests, so each test that sets it
// clears it again before checking what was recorded. The last test leaves the slot alone, hands a
// recorder straight to the constructors and inspects the request bodies instead.
TEST(OnboardingTransportSlot, AClientKeepsItsTransportAcrossSetClearAndASecondStart)
{
    auto first = std::make_shared<RecordingOnboardingHttp>();
    // Watches the first transport without owning it, so `expired()` tells whether the slot or a
    // client still holds it.
    std::weak_ptr<RecordingOnboardingHttp> firstAlive = first;
    OnboardingClientOverride::set(first);
    // A page opened during the first run.
    auto openedDuringFirstRun = std::make_unique<OnboardingWalkerApi>();
    // Gives up the test's own reference. With it still held, the expiry checks below would say
    // nothing about the page.
    first.reset();

    OnboardingClientOverride::clear();
    EXPECT_FALSE(OnboardingClientOverride::isSet());
    // Stops the test here on failure, because `firstAlive.lock()` is dereferenced further down and
    // would be null.
    ASSERT_FALSE(firstAlive.expired()) << "the page still holds the first run's transport";
    const OnboardingWalkerApi openedAfterClear;
    // Compared by pointer: with the slot empty, a new client falls back to the very same shared
    // transport.
    EXPECT_EQ(openedAfterClear.transport(), OnboardingHttp::shared());

    auto second = std::make_shared<RecordingOnboardingHttp>();
    OnboardingClientOverride::set(second);
    const OnboardingWalkerApi openedDuringSecondRun;
    auto third = std::make_shared<RecordingOnboardingHttp>();
    OnboardingClientOverride::set(third); // a second start replaces the transport
    const OnboardingWalkerApi openedAfterSecondStart;
    // The slot is emptied before any request goes out. A client that looked it up at call time
    // would leave its recorder at 0 requests instead of 1.
    OnboardingClientOverride::clear();

    (void)await(openedDuringFirstRun->getState());
    (void)await(openedDuringSecondRun.getState());
    (void)await(openedAfterSecondStart.getState());
    ASSERT_EQ(firstAlive.lock()->sent.size(), 1);
    EXPECT_EQ(second->sent.size(), 1);
    EXPECT_EQ(third->sent.size(), 1);

    // The slot let go of this transport long ago, so the page is its last owner. Expiry here also
    // shows that the finished request kept no reference behind.
    openedDuringFirstRun.reset();
    EXPECT_TRUE(firstAlive.expired()) << "nothing else keeps the first run's transport";
}

// All five clients are made while the slot is set and called after it is cleared. One that took
// the shared transport instead would be missing from the list of paths.
TEST(OnboardingTransportSlot, EveryPlanClientTakesTheSlotWhenMade)
{
    auto simulated = std::make_shared<RecordingOnboardingHttp>();
    // Only the paths matter here, so one reply with an empty object under `data` serves all five
    // calls.
    simulated->reply = R"({"data":{}})";
    OnboardingClientOverride::set(simulated);
    const OnboardingConnectionPlanApi connection;
    const OnboardingPlanSheetApi sheets;
    const OnboardingWatchPlanApi watch;
    const OnboardingRulesPlanApi rules;
    const OnboardingReviewPlanApi review;
    OnboardingClientOverride::clear();

    (void)await(connection.getConnectionPlan());
    (void)await(sheets.getPlanSheets());
    (void)await(watch.getWatchPlan());
    (void)await(rules.getRulesPlan());
    (void)await(review.getReviewPlan());
    // Each call is awaited before the next, so the recorded order is the call order. Comparing
    // whole lists catches a missing, an extra and a swapped request in one check.
    QStringList paths;
    for (const RecordingOnboardingHttp::Sent &sent : simulated->sent)
        paths.append(sent.path);
    EXPECT_EQ(paths,
        (QStringList { "/onboarding/connection-plan", "/onboarding/plan-sheets", "/onboarding/watch-plan",
            "/onboarding/rules-plan", "/onboarding/review-plan" }));
}

// Adds nothing to HttpTest; it gives the two tests that need the fake service a suite name of
// their own.
class StrategizeOnSharedClient : public HttpTest
{
};

TEST_F(StrategizeOnSharedClient, StaysOnTheSharedClientWhileASimulatedRunIsSet)
{
    storeTokens("tok", "ref");
    fake::installOnboardingWalkerRoutes(*service);
    auto simulated = std::make_shared<RecordingOnboardingHttp>();
    OnboardingClientOverride::set(simulated);
    // Made while the slot is set, and the slot stays set during the request too, so neither
    // construction nor the call may pick up the simulated transport.
    const OnboardingStrategizeApi strategize;
    const QList<StrategizeGoalEntry> goals = await(strategize.getState());
    OnboardingClientOverride::clear();

    // Both sides are checked: nothing reached the recorder, and the fake service counted exactly
    // one request.
    EXPECT_TRUE(simulated->sent.isEmpty());
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/strategize/state"), 1);
    EXPECT_FALSE(goals.isEmpty()) << "the goals came from the stand-in itself";
}

// A page hands its services its own client: they talk over it, and over a
// demonstration run's transport instead while one is set.
TEST_F(StrategizeOnSharedClient, AWalkerMadeOnAClientReachesItUnlessARunIsSet)
{
    storeTokens("tok", "ref");
    fake::installOnboardingWalkerRoutes(*service);
    // With no run set, the client passed in carries the request, which the fake service counts as
    // its first.
    const OnboardingWalkerApi onClient(client());
    (void)await(onClient.getState());
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/state"), 1);

    auto simulated = std::make_shared<RecordingOnboardingHttp>();
    OnboardingClientOverride::set(simulated);
    // Takes the same argument as before, but the slot is set now and wins over it. The choice is
    // made in the constructor, so the clear on the next line does not undo it.
    const OnboardingWalkerApi madeDuringRun(client());
    OnboardingClientOverride::clear();
    (void)await(madeDuringRun.getState());
    // Must hold before `sent[0]` is read below.
    ASSERT_EQ(simulated->sent.size(), 1);
    EXPECT_EQ(simulated->sent[0].path, "/onboarding/state");
    // The count runs over the whole test, so it would be 2 if this second request had also reached
    // the service.
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/state"), 1) << "the run's transport answered it";
}

// Decisions and documents go out once: the network layer must not send
// them again after a dropped connection.
TEST(OnboardingTransportSlot, DecisionsAreSentOnce)
{
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a table, no coroutine
    struct Case
    {
        const char *name;
        // Both clients are taken by value so that the coroutine frame owns its copies while it is
        // suspended. Each row uses one of them and ignores the other.
        std::function<QCoro::Task<void>(OnboardingWalkerApi, OnboardingStrategizeApi)> call;
    };
    const Case cases[] = {
        { "commit",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                const QJsonObject outputs;
                const QJsonObject reply = co_await w.commitSubstep(outputs, "m", "s");
                Q_UNUSED(reply);
            } },
        { "connect",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                const QStringList providers { "x" };
                co_await w.commitConnect(providers);
            } },
        { "conditional connect",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                // An empty list is still a decision: it has to go out as one request and carry the
                // same mark as the others.
                const QStringList none;
                co_await w.commitConditionalConnect(none, true);
            } },
        { "achievement picks",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                const QStringList picks { "a" };
                co_await w.commitAchievementPicks(picks);
            } },
        { "achievement skip",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                co_await w.commitAchievementSkip();
            } },
        { "complete",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                const WalkerCompletion done = co_await w.complete();
                Q_UNUSED(done);
            } },
        { "assisted connect",
            [](OnboardingWalkerApi w, OnboardingStrategizeApi) -> QCoro::Task<void> {
                co_await w.requestAssistedConnect("pos");
            } },
        { "start session",
            [](OnboardingWalkerApi, OnboardingStrategizeApi s) -> QCoro::Task<void> {
                const StartSessionResult started = co_await s.startSession("g");
                Q_UNUSED(started);
            } },
        { "skip goal",
            [](OnboardingWalkerApi, OnboardingStrategizeApi s) -> QCoro::Task<void> { co_await s.skipGoal("g"); } },
    };
    for (const Case &c : cases) {
        // A fresh recorder for each row, shared by both clients, so its size is the number of
        // requests that one call made through either of them.
        auto transport = std::make_shared<RecordingOnboardingHttp>();
        const OnboardingWalkerApi walker(transport);
        const OnboardingStrategizeApi strategize(transport);
        await(c.call(walker, strategize));
        // Two requests here would mean that the client itself repeated the call. The check also
        // guards `sent[0]`, whose body carries the mark that tells the network layer not to repeat
        // it.
        ASSERT_EQ(transport->sent.size(), 1) << c.name;
        EXPECT_TRUE(transport->sent[0].body.isSentOnce()) << c.name;
    }
}

} // namespace
