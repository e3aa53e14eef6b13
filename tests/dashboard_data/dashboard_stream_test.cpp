// The module stream and the orchestrator over loopback to the stand-in:
// the first stream, freshness rounds, a team switch mid-stream, streams that
// break off, and the freshness reply's shapes.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/dashboard_stream_routes.h"
#include "services/dashboard/dashboard_service.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/http/dio_client.h"
#include "signal_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using State = StreamingWidgetOrchestrator::StreamState;

QStringList moduleIds(const fake::DashboardStreamState &state)
{
    QStringList ids;
    for (const auto &module : state.modules)
        ids.append(module.module);
    return ids;
}

class DashboardStreamTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        stand = fake::installDashboardStreamRoutes(*service);
        orchestrator = makeOrchestrator();
    }

    void TearDown() override
    {
        // The orchestrator goes before the base fixture takes its own parts down, so no stream or
        // timer of it is left running over them.
        orchestrator.reset();
        HttpTest::TearDown();
    }

    // Orchestrators made with the same box file share their cache.
    std::unique_ptr<StreamingWidgetOrchestrator> makeOrchestrator(const QString &boxFile = "widgets.sqlite")
    {
        StreamingWidgetOrchestrator::Options options;
        // The file lies in the fixture's directory. A name not used before in the test gives an
        // empty cache, which the table-driven tests rely on to keep one case's modules out of the
        // next.
        options.cachePath = dir.filePath(boxFile);
        return std::make_unique<StreamingWidgetOrchestrator>(DioClient::instance(), options);
    }

    // Loads once and waits for the stream it starts to settle.
    void loadAndSettle()
    {
        // getAllWidgets can finish while its stream is still running, hence the second wait. That
        // wait relies on the stream already counting as running by then; otherwise it would be
        // over at once. A failed ASSERT here leaves only this helper, not the calling test.
        testsupport::await(orchestrator->getAllWidgets());
        ASSERT_TRUE(testsupport::waitUntil([this] { return !orchestrator->isStreaming(); }));
    }

    // Lists the matching requests in the order they arrived. The prefix is held against the path
    // alone and the query is added afterwards, so "/dashboard/stream" also finds
    // "/dashboard/stream?full=true&subject_id=subj-9".
    QStringList requestPaths(const QString &prefix) const
    {
        QStringList paths;
        for (const fake::Request &request : service->requests())
            if (request.path.startsWith(prefix)) {
                const QString query = request.query.toString();
                paths.append(query.isEmpty() ? request.path : request.path + QLatin1Char('?') + query);
            }
        return paths;
    }

    // Shared with whoever installed the routes. A test that installs them again must take the new
    // state from the return value, or its edits would go to the old one.
    std::shared_ptr<fake::DashboardStreamState> stand;
    std::unique_ptr<StreamingWidgetOrchestrator> orchestrator;
};

} // namespace

TEST_F(DashboardStreamTest, FirstStreamHoldsEveryModuleAndWritesThemThrough)
{
    // The spy has to exist before the load, or the change to loading would be missed.
    QSignalSpy states(orchestrator.get(), &StreamingWidgetOrchestrator::streamStateChanged);
    loadAndSettle();
    EXPECT_EQ(orchestrator->moduleOrder(), moduleIds(*stand));
    EXPECT_EQ(orchestrator->streamState(), State::live);
    // At least loading and live must have been reported. The ASSERT also guards first() below
    // against an empty list.
    ASSERT_GE(states.size(), 2);
    EXPECT_EQ(states.first().first().value<State>(), State::loading);
    const std::optional<QJsonObject> tasks = orchestrator->getModuleData(QStringLiteral("tasks"));
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->value("previewItems").toArray().size(), 3);
    EXPECT_EQ(orchestrator->getShapeIdForModule(QStringLiteral("tasks")), QStringLiteral("tasks"));

    const QList<fake::Request> streams = service->requests(fake::Host::Api, QStringLiteral("/dashboard/stream"));
    ASSERT_EQ(streams.size(), 1);
    // Without a scope the stream is asked for with no query at all; a scoped one carries full and
    // subject_id.
    EXPECT_TRUE(streams.first().query.isEmpty());
    EXPECT_EQ(streams.first().header("Accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(streams.first().header("Cache-Control"), QByteArray("no-cache"));
    EXPECT_EQ(streams.first().header("Authorization"), QByteArray("Bearer tok"));

    // A second orchestrator over the same box file starts from the cache.
    orchestrator = makeOrchestrator();
    // With the background fetch skipped, no stream is opened, so a calendar module held after this
    // can only have come from the box file. The stream count staying at 1 confirms it.
    testsupport::await(orchestrator->getAllWidgets({ .skipBackgroundFetch = true }));
    EXPECT_TRUE(orchestrator->getModuleData(QStringLiteral("calendar")));
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/dashboard/stream")), 1);
}

TEST_F(DashboardStreamTest, FreshnessRoundRefreshesFewModulesInPairsAndRestreamsMany)
{
    // Six and seven lie on either side of the step from single refreshes to one whole stream.
    // Three is odd, so its last pair holds a single module.
    const struct
    {
        const char *name;
        int changed;
        bool restream;
    } cases[] = {
        { "three changed", 3, false },
        { "six changed", 6, false },
        { "seven changed", 7, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stand = fake::installDashboardStreamRoutes(*service);
        orchestrator = makeOrchestrator(QString::fromLatin1(c.name) + ".sqlite");
        loadAndSettle();
        // The first beacon only seeds.
        testsupport::await(orchestrator->checkFreshness());
        // Drops the requests of the load and the seeding round, so the lists compared below hold
        // those of the second round alone.
        service->clearRequests();
        QStringList changed = moduleIds(*stand).mid(0, c.changed);
        // Moves these modules' stamps on from the ones just seeded, which is what makes the next
        // beacon report them as changed.
        stand->bump(changed);
        // Refreshed in the beacon's order, which is by module id.
        changed.sort();

        // The refreshed payloads are marked, so each request can note how
        // many refreshes had already landed when it arrived.
        for (auto &module : stand->modules)
            if (changed.contains(module.module))
                module.data.insert("round", 2);
        QList<int> landedAtArrival;
        // The handler holds changed and landedAtArrival by reference, and both end with this pass
        // of the loop. That is why it is disconnected explicitly below.
        QMetaObject::Connection received
            = QObject::connect(service.get(), &fake::FakeService::requestReceived, [&](const fake::Request &request) {
                  // The signal also reports the freshness request itself, which belongs to no
                  // pair.
                  if (!request.path.startsWith(QStringLiteral("/dashboard/refresh/")))
                      return;
                  // Counts the changed modules whose held data already carries round 2. A module
                  // without the mark, or without data, reads as 0 and adds nothing.
                  int landed = 0;
                  for (const QString &module : changed)
                      landed += orchestrator->getModuleData(module).value_or(QJsonObject()).value("round").toInt() == 2;
                  // Entry k belongs to the k-th refresh request. The check at the end asks for at
                  // least k / 2 * 2 landed modules: 0 for requests 0 and 1, 2 for requests 2 and
                  // 3, 4 for requests 4 and 5.
                  landedAtArrival.append(landed);
              });
        testsupport::await(orchestrator->checkFreshness());
        // A restream goes on after checkFreshness has finished, so its end needs a wait of its
        // own.
        if (c.restream)
            ASSERT_TRUE(testsupport::waitUntil([this] { return !orchestrator->isStreaming(); }));
        QObject::disconnect(received);

        EXPECT_EQ(requestPaths(QStringLiteral("/dashboard/freshness")), QStringList { "/dashboard/freshness" });
        if (c.restream) {
            EXPECT_EQ(requestPaths(QStringLiteral("/dashboard/stream")), QStringList { "/dashboard/stream" });
            EXPECT_TRUE(requestPaths(QStringLiteral("/dashboard/refresh/")).isEmpty());
            continue;
        }
        EXPECT_TRUE(requestPaths(QStringLiteral("/dashboard/stream")).isEmpty());
        QStringList refreshed = requestPaths(QStringLiteral("/dashboard/refresh/"));
        // Must hold before the pairs are compared, since the loop runs over refreshed and would
        // not notice a missing request.
        ASSERT_EQ(refreshed.size(), changed.size());
        // Each pair may arrive in either order; pairs follow one another.
        for (qsizetype i = 0; i < refreshed.size(); i += 2) {
            // With three modules i is 0 and then 2, and the second mid(2, 2) gives just the one id
            // that is left. Both sides are sorted, so order within a pair does not matter.
            QStringList pair = refreshed.mid(i, 2);
            QStringList expected;
            for (const QString &module : changed.mid(i, 2))
                expected.append(QStringLiteral("/dashboard/refresh/") + module);
            pair.sort();
            expected.sort();
            EXPECT_EQ(pair, expected) << "pair " << i / 2;
        }
        // A pair starts only when the pair before it has landed.
        for (qsizetype k = 0; k < landedAtArrival.size(); ++k)
            EXPECT_GE(landedAtArrival.at(k), int(k / 2) * 2) << "request " << k;
    }
}

TEST_F(DashboardStreamTest, ARefreshedModuleReplacesItsHeldData)
{
    loadAndSettle();
    QSignalSpy changed(orchestrator.get(), &StreamingWidgetOrchestrator::moduleDataChanged);
    // The data changes without a bump, because a direct refresh does not depend on the beacon.
    stand->modules[1].data.insert("previewRemainder", 9);
    testsupport::await(orchestrator->refreshModule(stand->modules[1].module));
    EXPECT_EQ(orchestrator->getModuleData(stand->modules[1].module)->value("previewRemainder").toInt(), 9);
    // A change of the first stream may still be on its way; the refreshed
    // module's own must come.
    const QString refreshed = stand->modules[1].module;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The module's id is the signal's first argument. Any entry may match, not just the first
        // or last.
        return std::any_of(changed.cbegin(), changed.cend(),
            [&](const QList<QVariant> &args) { return args.first().toString() == refreshed; });
    }));

    // Ids that would leave the route are refused before any request.
    service->clearRequests();
    for (const char *bad : { "", ".", ".." })
        testsupport::await(orchestrator->refreshModule(QString::fromLatin1(bad)));
    // Checked once after all three ids, so a single request from any of them fails the test.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(DashboardStreamTest, ATeamSwitchMidStreamLetsNoOldResultLand)
{
    // Modules 0 and 1 come through at once and module 2 is held back for 400 ms. That leaves a
    // window in which the stream is certainly under way.
    stand->slowModule = stand->modules[2].module;
    stand->slowDelayMs = 400;
    testsupport::MessageCapture log;
    testsupport::await(orchestrator->getAllWidgets());
    // Exactly two held modules show that the stream has begun and is now waiting for the slow one.
    ASSERT_TRUE(testsupport::waitUntil([this] { return orchestrator->moduleOrder().size() == 2; }));
    testsupport::await(orchestrator->resetForTeamSwitch());
    EXPECT_TRUE(orchestrator->moduleOrder().isEmpty());
    // The reset clears the streaming state itself; it does not wait for the old stream to end.
    EXPECT_FALSE(orchestrator->isStreaming());

    // The old stream's remaining modules arrive and are dropped.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return log.contains(QStringLiteral("[WidgetOrchestrator] SSE stream abandoned (team switch)")); }));
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return service->repliesSent(fake::Host::Api, QStringLiteral("/dashboard/stream")) == 1; }));
    // Runs what the last bytes of the reply may have queued. Without this the checks for absence
    // could pass merely because the late modules had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(orchestrator->moduleOrder().isEmpty());
    // The abandoned stream's end must not touch the state either: idle, not live or dropped.
    EXPECT_EQ(orchestrator->streamState(), State::idle);
    EXPECT_FALSE(orchestrator->getModuleData(stand->modules[2].module));
    // Nor did they reach the cache the next team reads from.
    testsupport::await(orchestrator->getAllWidgets({ .skipBackgroundFetch = true }));
    EXPECT_TRUE(orchestrator->moduleOrder().isEmpty());
}

TEST_F(DashboardStreamTest, AScopeChangeRestreamsForTheSubjectAndDropsTheOldStream)
{
    // Holding back the second module leaves exactly one in place when the scope changes.
    stand->slowModule = stand->modules[1].module;
    stand->slowDelayMs = 400;
    testsupport::await(orchestrator->getAllWidgets());
    ASSERT_TRUE(testsupport::waitUntil([this] { return orchestrator->moduleOrder().size() == 1; }));
    stand->slowModule.clear();
    stand->modules = stand->modules.mid(0, 2);
    stand->modules[0].data.insert("scoped", true);
    QSignalSpy reset(orchestrator.get(), &StreamingWidgetOrchestrator::moduleSetReset);
    testsupport::await(orchestrator->setScope(QStringLiteral("subj-9")));
    EXPECT_EQ(reset.size(), 1);
    // Two replies sent means the old stream has been sent to its end as well. Waiting for
    // isStreaming() alone could stop before its late modules had a chance to land.
    ASSERT_TRUE(testsupport::waitUntil([this] {
        return service->repliesSent(fake::Host::Api, QStringLiteral("/dashboard/stream")) == 2
            && !orchestrator->isStreaming();
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(requestPaths(QStringLiteral("/dashboard/stream")),
        (QStringList { "/dashboard/stream", "/dashboard/stream?full=true&subject_id=subj-9" }));
    EXPECT_EQ(orchestrator->moduleOrder(), moduleIds(*stand));
    EXPECT_TRUE(orchestrator->getModuleData(stand->modules[0].module)->value("scoped").toBool());
    // The same scope again does nothing.
    testsupport::await(orchestrator->setScope(QStringLiteral("subj-9")));
    // Still 2: the repeated scope opened no third stream.
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/dashboard/stream")), 2);
}

TEST_F(DashboardStreamTest, AReadAfterAScopeChangeTakesOnlyThatScopesCachedModules)
{
    // Fills the cache for the whole workspace, which the second case reads back.
    loadAndSettle();
    const QString first = stand->modules[0].module;
    // The subject's stream is held back, so a read meanwhile can only come
    // from the cache.
    stand->slowModule = first;
    stand->slowDelayMs = 300;
    struct Case
    {
        const char *name;
        std::optional<QString> scope;
        bool cachedBefore; // that scope's stream has already run once
    };
    // The order matters. The first case finds no cache for the subject, but the stream it starts
    // fills one, and the third case reads that. The second case reads what the load at the top
    // stored.
    const Case cases[] = {
        { "to a subject never streamed", QStringLiteral("subj-9"), false },
        { "back to the whole workspace", std::nullopt, true },
        { "back to the subject", QStringLiteral("subj-9"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each scope's stream marks the data it sends.
        stand->modules[0].data.insert("scoped", c.scope.has_value());
        testsupport::await(orchestrator->setScope(c.scope));
        // Runs while the new scope's stream is still waiting on its slow first module, so the
        // modules seen next are cached ones.
        testsupport::await(orchestrator->getAllWidgets({ .skipBackgroundFetch = true }));
        if (!c.cachedBefore) {
            EXPECT_TRUE(orchestrator->moduleOrder().isEmpty()) << "the previous scope's modules came back";
        } else {
            EXPECT_EQ(orchestrator->moduleOrder().size(), stand->modules.size());
            // The workspace's data was cached before any "scoped" mark was set, and a missing key
            // reads as false. The subject's cached data carries true from the first case.
            EXPECT_EQ(orchestrator->getModuleData(first)->value("scoped").toBool(), c.scope.has_value())
                << "the module's data is another scope's";
        }
        // The stream must finish before the next case, both to fill this scope's cache and to
        // leave no old stream running into the next switch.
        ASSERT_TRUE(testsupport::waitUntil([this] { return !orchestrator->isStreaming(); }));
    }
}

TEST_F(DashboardStreamTest, AStreamThatBreaksOffKeepsTheDataAndSaysSo)
{
    // The two ways to fail end in different states: a stream that had begun and was cut is
    // dropped, one refused with an error status is failed.
    const struct
    {
        const char *name;
        int dropAfter;
        std::optional<int> status;
        int kept; // modules held afterwards, besides those of the first load
        State state;
    } cases[] = {
        { "cut after three modules", 3, std::nullopt, 3, State::dropped },
        { "refused with 500", -1, 500, 0, State::failed },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stand = fake::installDashboardStreamRoutes(*service);
        orchestrator = makeOrchestrator(QString::fromLatin1(c.name) + ".sqlite");
        stand->dropAfter = c.dropAfter;
        if (c.status) {
            fake::Fault fault;
            fault.status = *c.status;
            fault.body = R"({"message":"boom"})";
            // Meant for the first load alone. The second load below is expected to end as dropped,
            // so by then the fault must no longer answer.
            service->fault(fake::Host::Api, "GET", QStringLiteral("/dashboard/stream"), fault);
        }
        loadAndSettle();
        EXPECT_EQ(orchestrator->streamState(), c.state);
        // With kept at 0 this is an empty list, so the refused stream must leave nothing behind.
        EXPECT_EQ(orchestrator->moduleOrder(), moduleIds(*stand).mid(0, c.kept));

        // The next stream is cut straight away: what the first one brought stays.
        stand->dropAfter = 0;
        loadAndSettle();
        EXPECT_EQ(orchestrator->moduleOrder(), moduleIds(*stand).mid(0, c.kept));
        // The state follows the latest stream, so the refused case moves from failed to dropped.
        EXPECT_EQ(orchestrator->streamState(), State::dropped);
    }
}

TEST_F(DashboardStreamTest, FreshnessWatchRunsOnResumeOnlyWhileHeldAndOneAtATime)
{
    // At 75 seconds the interval does not come round within the test, so a check seen here comes
    // from a start or a resume.
    EXPECT_EQ(orchestrator->freshnessInterval(), std::chrono::milliseconds(75000));
    QSignalSpy checks(orchestrator.get(), &StreamingWidgetOrchestrator::freshnessCheckFinished);
    orchestrator->applicationResumed();
    orchestrator->stopFreshnessWatch(); // without a start: nothing
    // A stop without a start must not take the count below zero, or the next start would fail to
    // bring it to one.
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 0);
    EXPECT_FALSE(orchestrator->isFreshnessTimerActive());

    // Two holders take the watch. The timer has to outlast the first stop and end with the second,
    // as checked below.
    orchestrator->startFreshnessWatch();
    orchestrator->startFreshnessWatch();
    EXPECT_TRUE(orchestrator->isFreshnessTimerActive());
    // The timer and a resume together run one check.
    orchestrator->applicationResumed();
    orchestrator->applicationResumed();
    ASSERT_TRUE(testsupport::nextSignal(checks));
    EXPECT_EQ(checks.size(), 1);
    // Also shows that the resume before any start asked for nothing, since requests are counted
    // from the beginning of the test.
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/dashboard/freshness")), 1);

    orchestrator->stopFreshnessWatch();
    EXPECT_TRUE(orchestrator->isFreshnessTimerActive());
    orchestrator->stopFreshnessWatch();
    EXPECT_FALSE(orchestrator->isFreshnessTimerActive());
    orchestrator->applicationResumed();
    // Runs the event loop for a while without opening a stream, so a check wrongly started by the
    // resume could still reach the service and be counted.
    testsupport::await(orchestrator->getAllWidgets({ .skipBackgroundFetch = true }));
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/dashboard/freshness")), 1);
}

TEST_F(DashboardStreamTest, TheWatchTimerRunsTheCheck)
{
    StreamingWidgetOrchestrator::Options options;
    options.cachePath = dir.filePath("timer.sqlite");
    // Short enough for the timer to fire during the test. makeOrchestrator leaves the interval at
    // its default, hence the separate options.
    options.freshnessInterval = std::chrono::milliseconds(20);
    StreamingWidgetOrchestrator quick(DioClient::instance(), options);
    QSignalSpy checks(&quick, &StreamingWidgetOrchestrator::freshnessCheckFinished);
    quick.startFreshnessWatch();
    ASSERT_TRUE(testsupport::nextSignal(checks));
    quick.stopFreshnessWatch();
    // At least one rather than exactly one: a 20 ms timer may fire again before the watch is
    // stopped.
    EXPECT_GE(service->count(fake::Host::Api, QStringLiteral("/dashboard/freshness")), 1);
}

TEST_F(DashboardStreamTest, AFirstBeaconAfterATeamSwitchOnlySeeds)
{
    loadAndSettle();
    // Seeds the stamps for the old team.
    testsupport::await(orchestrator->checkFreshness());
    testsupport::await(orchestrator->resetForTeamSwitch());
    // Two modules move on between the switch and the next beacon. Had the old team's stamps been
    // kept, the coming round would ask for both.
    stand->bump(moduleIds(*stand).mid(0, 2));
    service->clearRequests();
    testsupport::await(orchestrator->checkFreshness());
    // One bump after the new seeding must lead to exactly one refresh. This shows that the seeding
    // round did store its stamps.
    stand->bump({ stand->modules[0].module });
    testsupport::await(orchestrator->checkFreshness());
    // The seeding round asked for nothing, not even a stream.
    EXPECT_EQ(requestPaths(QStringLiteral("/dashboard/")),
        (QStringList { "/dashboard/freshness", "/dashboard/freshness",
            QStringLiteral("/dashboard/refresh/") + stand->modules[0].module }));
}

TEST_F(DashboardStreamTest, FreshnessReplyShapes)
{
    const QString shapeLine = QStringLiteral("[DashboardService] ⚠️ Freshness: unexpected response shape");
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
        // An empty map is a valid reply and gives an empty beacon; a reply of the wrong shape
        // gives nullopt. Among the stamps, "15" is read as 15 and 7.9 is cut to 7, while "soon"
        // and null are left out without spoiling the rest.
        std::optional<FreshnessBeacon> beacon;
        // The start of the log line to look for. Where it is empty, the log is not looked at.
        QString line;
    } cases[] = {
        { "mixed stamps", R"({"data":{"changedAt":{"tasks":12,"goals":"15","notes":"soon","x":null,"y":7.9}}})", 200,
            FreshnessBeacon { { "goals", 15 }, { "tasks", 12 }, { "y", 7 } }, {} },
        { "empty map", R"({"data":{"changedAt":{}}})", 200, FreshnessBeacon {}, {} },
        { "star", R"({"data":{"changedAt":{"*":"4","a":-2}}})", 200, FreshnessBeacon { { "*", 4 }, { "a", -2 } }, {} },
        { "no data", R"({"changedAt":{"tasks":1}})", 200, std::nullopt, shapeLine },
        { "data is a list", R"({"data":[]})", 200, std::nullopt, shapeLine },
        { "changedAt is a list", R"({"data":{"changedAt":[1]}})", 200, std::nullopt, shapeLine },
        { "body is a list", R"([1,2])", 200, std::nullopt, shapeLine },
        { "not JSON", "<html>", 200, std::nullopt, shapeLine },
        { "no content", "", 204, std::nullopt, shapeLine },
        { "server error", R"({"message":"down"})", 500, std::nullopt,
            QStringLiteral("[DashboardService] ❌ Freshness network error: ") },
    };
    DashboardService freshness(client());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the handler stays registered with the service, which outlives this loop
        // and its table.
        const QByteArray body = c.body;
        const int status = c.status;
        service->route(
            fake::Host::Api, "GET", QStringLiteral("/dashboard/freshness"), [body, status](const fake::Request &) {
                // The 204 goes out with no body. The others are labelled as JSON, even "<html>",
                // so that case can only be told by parsing it.
                return status == 204 ? fake::Response::empty(204)
                                     : fake::Response::text(body, status, "application/json");
            });
        // Made anew for each case, so a line logged by an earlier case cannot satisfy this one.
        testsupport::MessageCapture log;
        const std::optional<FreshnessBeacon> beacon = testsupport::await(freshness.getFreshness());
        EXPECT_EQ(beacon, c.beacon);
        if (!c.line.isEmpty())
            EXPECT_TRUE(log.anyStartsWith(c.line)) << log.lines().join('\n').toStdString();
        EXPECT_EQ(service->requests().last().header("Accept"), QByteArray("application/json"));
    }
}

TEST_F(DashboardStreamTest, ARefreshThatLandsAfterATeamSwitchIsDropped)
{
    const QString module = stand->modules[0].module;
    // The delay applies to this module's refresh too, which keeps the reply out while the team is
    // switched.
    stand->slowModule = module;
    stand->slowDelayMs = 300;
    bool done = false;
    // The lambda captures nothing and gets all it needs as parameters. Parameters live in the
    // coroutine's own frame, whereas captures would live in the lambda object, which may be gone
    // when the coroutine resumes.
    auto refreshing = [](StreamingWidgetOrchestrator *target, QString id, bool *flag) -> QCoro::Task<void> {
        co_await target->refreshModule(id);
        *flag = true;
    };
    QCoro::Task<void> task = refreshing(orchestrator.get(), module, &done);
    // The request must have reached the service before the switch; otherwise there would be no
    // late result to drop.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->count(fake::Host::Api, QStringLiteral("/dashboard/refresh/") + module) == 1; }));
    testsupport::await(orchestrator->resetForTeamSwitch());
    // Only once the old refresh has run to its end does the absence of its data mean anything.
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_FALSE(orchestrator->getModuleData(module));
    // Reads the cache again, to show that the late result was not stored there either.
    testsupport::await(orchestrator->getAllWidgets({ .skipBackgroundFetch = true }));
    EXPECT_FALSE(orchestrator->getModuleData(module));
}

TEST_F(DashboardStreamTest, ModulesArrivingTogetherCostOneListenerPass)
{
    // Every module and the end in one chunk: one turn of the event loop.
    QByteArray body;
    // Each event is an event line, a data line and a blank line that ends it. The JSON has to be
    // compact: line breaks inside it would produce lines without the "data:" prefix.
    for (const auto &module : stand->modules)
        body += "event: module-update\ndata: "
            + QJsonDocument(QJsonObject { { "module", module.module }, { "data", module.data },
                                { "computedAt", "2026-05-01T10:00:00Z" } })
                  .toJson(QJsonDocument::Compact)
            + "\n\n";
    body += "event: complete\ndata: {}\n\n";
    service->route(fake::Host::Api, "GET", QStringLiteral("/dashboard/stream"),
        [body](const fake::Request &) { return fake::Response::sse({ { body } }); });

    int throwingCalls = 0;
    int passes = 0;
    int removedCalls = 0;
    // Added first on purpose: the counting listener after it must still be called when this one
    // throws.
    orchestrator->addUpdateListener([&] {
        ++throwingCalls;
        throw std::runtime_error("listener broke");
    });
    orchestrator->addUpdateListener([&] { ++passes; });
    // The number returned by addUpdateListener is the handle for removing it again.
    const int removed = orchestrator->addUpdateListener([&] { ++removedCalls; });
    orchestrator->removeUpdateListener(removed);
    QSignalSpy changed(orchestrator.get(), &StreamingWidgetOrchestrator::moduleDataChanged);

    testsupport::await(orchestrator->getAllWidgets());
    // The pass for the stream's start, then one for the modules and the end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return orchestrator->streamState() == State::live && passes == 2; }));
    // Gives a surplus third pass the chance to happen before the count is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 2);
    // Throwing does not remove a listener, so it is called in both passes.
    EXPECT_EQ(throwingCalls, 2);
    EXPECT_EQ(removedCalls, 0);
    // Only the listeners' calls are gathered into one pass; the signal still comes once for each
    // module.
    EXPECT_EQ(changed.size(), stand->modules.size());
}

TEST_F(DashboardStreamTest, AServerErrorEventIsLoggedAndTheStreamGoesOn)
{
    const QString broken = stand->modules[1].module;
    // The second module fails, so there are modules before and after it, and those after it prove
    // that the stream went on.
    stand->errorModule = broken;
    testsupport::MessageCapture log;
    loadAndSettle();
    QStringList expected = moduleIds(*stand);
    expected.removeAll(broken);
    EXPECT_EQ(orchestrator->moduleOrder(), expected);
    // An error for one module does not count against the stream, which still ends as live.
    EXPECT_EQ(orchestrator->streamState(), State::live);
    EXPECT_TRUE(log.contains(QStringLiteral("[DashboardSSE] ❌ Server error: ") + broken + " could not be computed"));

    // Its refresh answers "module-error": nothing changes.
    testsupport::await(orchestrator->refreshModule(broken));
    EXPECT_FALSE(orchestrator->getModuleData(broken));
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[DashboardSSE] ❌ Module error: ") + broken));
}
