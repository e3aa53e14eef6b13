// The service locator's orchestrator slot, connectivity, the app version,
// the sign-in flags, and the profile and events services over loopback.
#include "services/app_version.h"
#include "services/cache/data_cache.h"
#include "services/cache/reply_store.h"
#include "services/connectivity_service.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/event_service.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/service_locator.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/user_service.h"
#include "state/auth_state.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {
// Checks long-lived singletons first, then two services that talk to a loopback host. The early
// tests plug small doubles into the locator and the connectivity service and compare addresses,
// flags and console lines. ServicesOverLoopback then adds a temporary preference file and a
// signed-in token before the profile and events calls run. The locator, the connectivity service,
// the auth flag and the console log outlive a single test, so tests reset, clear or unregister
// what they depend on before reading it back.
class NullOrchestrator : public WidgetOrchestrator
{
public:
    // A bare co_return makes the override a real coroutine that ends without work, so a caller can
    // await it. The tests compare only the object's address.
    QCoro::Task<void> setScope(std::optional<QString>) override { co_return; }
    QCoro::Task<void> resetForTeamSwitch() override { co_return; }
    QCoro::Task<void> refreshModule(QString) override { co_return; }
};

// Plays the platform's part: the service takes its first reading from connectionKinds() and later
// ones from the signal that change() emits.
class ScriptedMonitor : public ConnectivityMonitor
{
public:
    QStringList connectionKinds() const override { return kinds; }
    void change(const QStringList &next)
    {
        // Stored before the signal goes out, so a slot that asks connectionKinds() during the emit
        // gets the new list and not the previous one.
        kinds = next;
        Q_EMIT connectionKindsChanged(next);
    }
    QStringList kinds;
};

// Matches a part of a message, so a caller can give just the fixed start of a line whose end
// varies, such as an error text.
bool consoleHas(const QString &text)
{
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs()) {
        if (entry.message.contains(text))
            return true;
    }
    return false;
}

// Called ahead of the steps whose lines are checked. The log is shared by the whole process, so a
// line left by an earlier test would otherwise satisfy consoleHas().
void clearConsole()
{
    ConsoleLogService::instance().initialize();
    ConsoleLogService::instance().clear();
}
} // namespace

TEST(ServiceLocatorTest, OrchestratorSlotFailsUntilRegisteredAndWakesWaiters)
{
    // A locator of its own, so the slot is empty whatever the shared instance holds.
    ServiceLocator locator;
    try {
        locator.widgetOrchestrator();
        FAIL() << "expected a failure before registration";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "WidgetOrchestrator not initialized. Call AppModules.initialize() first.");
    }

    NullOrchestrator orchestrator;
    // A zero delay fires on the next turn of the event loop, so registration happens while the
    // await below is already waiting and not before it.
    QTimer::singleShot(0, [&] { locator.registerWidgetOrchestrator(&orchestrator); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(await(locator.widgetOrchestratorAsync()), &orchestrator);
    // The bound tells a waiter woken by the registration from one that sleeps on towards its
    // timeout.
    EXPECT_LT(clock.elapsed(), 50);
    EXPECT_EQ(&locator.widgetOrchestrator(), &orchestrator);
    // Once registered, the async form answers at once.
    EXPECT_EQ(await(locator.widgetOrchestratorAsync(std::chrono::milliseconds(0))), &orchestrator);
}

TEST(ServiceLocatorTest, TheInstalledLocatorAnswersUntilItGoes)
{
    // Taken before install() is called, so this reference stays on the default locator for the
    // comparisons below.
    ServiceLocator &shared = ServiceLocator::instance();
    NullOrchestrator sharedOrchestrator;
    shared.registerWidgetOrchestrator(&sharedOrchestrator);
    // Declared outside the inner block so that it outlives the locator that holds a pointer to it.
    NullOrchestrator ownOrchestrator;
    {
        // Destroyed at the end of the block while still installed; instance() must then fall back
        // to the shared locator by itself.
        ServiceLocator own;
        ServiceLocator::install(&own);
        EXPECT_EQ(&ServiceLocator::instance(), &own);
        EXPECT_THROW(ServiceLocator::instance().widgetOrchestrator(), std::logic_error)
            << "the installed locator starts empty, whatever the shared one holds";
        ServiceLocator::instance().registerWidgetOrchestrator(&ownOrchestrator);
        EXPECT_EQ(&own.widgetOrchestrator(), &ownOrchestrator);
    }
    EXPECT_EQ(&ServiceLocator::instance(), &shared) << "a locator that went leaves no dangling one";
    EXPECT_EQ(&shared.widgetOrchestrator(), &sharedOrchestrator);
    // The other way back: this locator stays alive, and installing null is what restores the
    // shared one.
    ServiceLocator replaced;
    ServiceLocator::install(&replaced);
    ServiceLocator::install(nullptr);
    EXPECT_EQ(&ServiceLocator::instance(), &shared);
    // The slot holds a plain pointer to a local object, so it is emptied before that object goes.
    // The timeout test below also needs the shared slot empty.
    shared.registerWidgetOrchestrator(nullptr);
}

TEST(ServiceLocatorTest, WaitingForAnOrchestratorThatNeverComesTimesOut)
{
    // Running out of time gives the same exception type as the direct accessor gives for an empty
    // slot.
    EXPECT_THROW(
        await(ServiceLocator::instance().widgetOrchestratorAsync(std::chrono::milliseconds(30))), std::logic_error);
}

TEST(ServiceLocatorTest, TeamSwitchKeepsEveryService)
{
    clearConsole();
    ServiceLocator &locator = ServiceLocator::instance();
    NullOrchestrator orchestrator;
    locator.registerWidgetOrchestrator(&orchestrator);
    // The address is kept to show that the reset leaves the same object in place and does not
    // build a new one.
    AuthService *auth = &locator.authService();
    locator.resetForTeamSwitch();
    EXPECT_EQ(&locator.authService(), auth);
    EXPECT_EQ(&locator.widgetOrchestrator(), &orchestrator);
    EXPECT_TRUE(consoleHas("[ServiceLocator] Reset for team switch"));
}

// An empty list counts the same as a list of "none" entries. One other word is enough for
// connected: { "wifi", "none" } gives false, and so does "unknown".
TEST(ConnectivityTest, DisconnectedOnlyWhenNothingButNone)
{
    struct Case
    {
        QStringList kinds;
        bool disconnected;
    };
    const Case cases[] = {
        { { "none" }, true },
        { {}, true },
        { { "none", "none" }, true },
        { { "wifi", "none" }, false },
        { { "unknown" }, false },
        { { "ethernet" }, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConnectivityService::isDisconnected(c.kinds), c.disconnected) << c.kinds.join(",").toStdString();
}

TEST(ConnectivityTest, InitLogsTheStateAndFollowsChanges)
{
    clearConsole();
    ConnectivityService &service = ConnectivityService::instance();
    auto monitor = std::make_unique<ScriptedMonitor>();
    // The service takes ownership in the move below, so a plain pointer is kept for driving the
    // monitor afterwards.
    ScriptedMonitor *source = monitor.get();
    // Set before init(), which takes the initial state from this list.
    source->kinds = { "none" };
    service.setMonitorForTesting(std::move(monitor));
    service.init();
    EXPECT_TRUE(service.isDisconnected());
    EXPECT_TRUE(consoleHas("[ConnectivityService] Initial state: disconnected"));
    EXPECT_TRUE(consoleHas("[ConnectivityService] Started monitoring connectivity"));

    source->change({ "wifi", "none" });
    EXPECT_FALSE(service.isDisconnected());
    EXPECT_TRUE(consoleHas("[ConnectivityService] Connectivity changed: [wifi, none] (disconnected: false)"));
}

TEST(ConnectivityTest, PlatformMonitorWithoutABackendCountsAsConnected)
{
    ConnectivityService &service = ConnectivityService::instance();
    service.resetForTesting();
    service.init();
    // Whatever this machine offers, a missing backend must not read as offline.
    EXPECT_FALSE(service.isDisconnected());
}

TEST(AppVersionTest, DisplayStringIsEmptyUntilInitialized)
{
    // Has to come before initialize(), as the version is held statically for the whole process.
    EXPECT_EQ(AppVersion::displayString(), "");
    await(AppVersion::initialize());
    EXPECT_FALSE(AppVersion::version().isEmpty());
    // With version 1.2.0 and build 7 this reads "v1.2.0 (7)".
    EXPECT_EQ(AppVersion::displayString(), "v" + AppVersion::version() + " (" + AppVersion::buildNumber() + ")");
}

TEST(AuthStateTest, NotifiesOnlyWhenTheFlagChanges)
{
    AuthState &state = AuthState::instance();
    state.resetForTesting();
    // Attached after the reset, so a signal from the reset itself would not be counted.
    QSignalSpy spy(&state, &AuthState::changed);
    state.setAuthenticated(false);
    state.setAuthenticated(true);
    state.setAuthenticated(true);
    // Lives to the end of the test, so the sign-out below happens during a login and must still
    // notify.
    const LoginInProgressGuard inProgress;
    state.setAuthenticated(false);
    // From a flag that starts false: false is no change, true is the first signal, the repeated
    // true is none, and the last false is the second.
    EXPECT_EQ(spy.count(), 2);
}

class ServicesOverLoopback : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        PreferenceStore::instance().clear();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc");
        // One hour ahead in milliseconds, so the token has not expired while the test runs.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3'600'000));
        SecureStore::setInstance(std::move(memory));
        clearConsole();
    }
    void TearDown() override
    {
        // Moves the shared store off the file this test wrote. The directory still exists here,
        // since members are destroyed after TearDown.
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(ServicesOverLoopback, SecondProfileReadReturnsTheStoredProfileAndRefreshesBehind)
{
    // Numbers the replies, so the name tells which request a profile came from: "Ana 1" or "Ana
    // 2".
    int calls = 0;
    service->route(fake::Host::Api, "GET", "/user/profile", [&calls](const fake::Request &) {
        ++calls;
        return fake::Response::json(
            QJsonObject { { "name", QStringLiteral("Ana %1").arg(calls) }, { "email", "a@b.c" } });
    });
    {
        UserService users(DioClient::instance());
        EXPECT_EQ(await(users.fetchUserProfile()).value("name"), "Ana 1");
    }
    {
        // The refresh behind the stored answer runs after the service that
        // asked for it has gone.
        UserService users(DioClient::instance());
        // A reply fetched now would say "Ana 2", so "Ana 1" shows that the answer came from the
        // store.
        EXPECT_EQ(await(users.fetchUserProfile()).value("name"), "Ana 1");
    }
    ASSERT_TRUE(waitUntil([&] { return calls == 2; }));
    // The request is counted before its reply has been stored, so the store needs a wait of its
    // own.
    ASSERT_TRUE(
        waitUntil([] { return ReplyStore::instance().read("profile")->value.toObject().value("name") == "Ana 2"; }));

    service->route(fake::Host::Api, "GET", "/user/profile",
        [](const fake::Request &) { return fake::Response::json(QJsonArray { 1 }); });
    // Without this the profile stored above could answer, and the list reply would not be what the
    // caller sees.
    DataCache::clearAll();
    UserService users(DioClient::instance());
    EXPECT_ANY_THROW(await(users.fetchUserProfile()));
}

TEST_F(ServicesOverLoopback, ActiveEventsOrNoneWhenTheyCannotBeRead)
{
    const QJsonObject event { { "id", "e1" }, { "userId", "u1" }, { "title", "Launch" },
        { "date", "2025-05-01T10:00:00Z" }, { "type", "MILESTONE" }, { "createdAt", "2025-01-01T00:00:00Z" },
        { "updatedAt", "2025-01-01T00:00:00Z" } };
    struct Case
    {
        const char *name;
        fake::Response reply;
        // No value means the events could not be read, while 0 is a successful read with nothing
        // in it: a 200 reply with status "error" gives 0, a 500 gives no value.
        std::optional<int> count;
    };
    const Case cases[] = {
        { "events",
            fake::Response::json(
                QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", QJsonArray { event } } } } }),
            1 },
        { "other status word", fake::Response::json(QJsonObject { { "status", "error" } }), 0 },
        { "server error", fake::Response::json(QJsonObject {}, 500), std::nullopt },
        { "item of the wrong type",
            fake::Response::json(
                QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", QJsonArray { 5 } } } } }),
            std::nullopt },
        { "data of the wrong type", fake::Response::json(QJsonObject { { "status", "success" }, { "data", "x" } }),
            std::nullopt },
    };
    for (const Case &c : cases) {
        const fake::Response reply = c.reply;
        // Each request gets a copy of the case's reply.
        // NOLINTNEXTLINE(performance-no-automatic-move)
        service->route(fake::Host::Api, "GET", "/events", [reply](const fake::Request &) { return reply; });
        const auto events = await(EventService::getActiveEvents(&DioClient::instance()));
        // Stops the test on a mismatch, so the count below is read only when both sides hold one.
        ASSERT_EQ(events.has_value(), c.count.has_value()) << c.name;
        if (events) {
            EXPECT_EQ(events->size(), *c.count) << c.name;
        }
    }
    const fake::Request sent = service->requests(fake::Host::Api, "/events").first();
    EXPECT_EQ(sent.query.queryItemValue("limit"), "all");
    EXPECT_EQ(sent.query.queryItemValue("status"), "ACTIVE");
    // The log is cleared in SetUp and not between cases, so the success line and the failure line
    // are both there after the loop.
    EXPECT_TRUE(consoleHas("🗓️ [EventService] Repository returned 1 events"));
    EXPECT_TRUE(consoleHas("🗓️ [EventService] Failed to fetch active events: "));
}
