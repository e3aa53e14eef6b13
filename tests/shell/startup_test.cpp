// The start-up order, the show fallback and the cold-start probe, driven
// through the start-up hooks with in-memory stand-ins.
#include "app/startup.h"
#include "async_wait.h"

#include <QMap>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Hook steps that have nothing to wait for return this task, which finishes without suspending, so
// the trail shows the order in which the start-up calls them.
QCoro::Task<void> done()
{
    co_return;
}

QCoro::Task<void> fail(const char *what)
{
    throw std::runtime_error(what);
    // Never reached, but its presence makes the function a coroutine: the exception is then kept
    // in the task and thrown where the task is awaited, not at the call.
    co_return;
}

// Stands in for the platform and the services: the flags choose how the hooks behave, and the
// hooks write what happens to one shared trail, so log lines and steps can be compared in a single
// order. The hooks capture this object by pointer, so it must outlive the run and a fallback kept
// from it.
struct Harness
{
    QStringList trail; // "C " console, "L " log, "S " step
    QMap<QString, QString> secure;
    bool secureFails = false;
    bool windowFails = false;
    bool readyFires = true;
    bool visible = false;
    // The callback passed to schedule is kept here instead of being put on a timer, so a test can
    // run it by hand without waiting out the delay.
    std::function<void()> pendingFallback;
    std::chrono::milliseconds fallbackDelay { 0 };
    bool authed = false;

    StartupHooks hooks()
    {
        StartupHooks h;
        h.console = [this](QString l) { trail << "C " + l; };
        h.log = [this](QString l) { trail << "L " + l; };
        h.initUiBinding = [this] { trail << "S binding"; };
        h.envInit = [this] {
            trail << "S env";
            return done();
        };
        h.initWindow = [this] {
            // Recorded before the throw, so the trail shows the attempt even when it fails.
            trail << "S window";
            if (windowFails)
                throw std::runtime_error("no window manager");
        };
        h.whenWindowReady = [this](std::function<void()> onReady) {
            // Calls back at once, inside initWindow's follow-up step, which is why the show lands
            // directly after the window step in the expected trail. With readyFires false the
            // callback is dropped and only the fallback can show the window.
            if (readyFires)
                onReady();
        };
        h.schedule = [this](std::chrono::milliseconds delay, std::function<void()> run) {
            fallbackDelay = delay;
            pendingFallback = std::move(run);
        };
        h.windowVisible = [this] { return visible; };
        h.showAndFocus = [this] {
            visible = true;
            trail << "S show";
        };
        h.consoleInit = [this] { trail << "S console ring"; };
        h.installErrorHandler = [this] { trail << "S error handler"; };
        h.appVersionInit = [this] {
            trail << "S version";
            return done();
        };
        h.startUpdateChecks = [this] { trail << "S update checks"; };
        // A coroutine, so the locked-keyring error reaches the caller when it awaits the read. The
        // key is taken by value, which gives the coroutine its own copy.
        h.readSecure = [this](QString key) -> QCoro::Task<std::optional<QString>> {
            if (secureFails)
                throw std::runtime_error("keyring locked");
            if (secure.contains(key))
                co_return secure.value(key);
            // A missing key is not an error: it reads as no value, unlike a keyring that throws.
            co_return std::nullopt;
        };
        h.dioInit = [this] {
            trail << "S dio";
            return done();
        };
        h.notificationInitCritical = [this] {
            trail << "S notifications";
            return done();
        };
        h.authInitialize = [this] {
            trail << "S auth";
            return done();
        };
        h.authHasUser = [this] { return authed; };
        h.setAuthenticated = [this](bool v) { trail << (v ? "S authenticated=true" : "S authenticated=false"); };
        h.runApp = [this] { trail << "S app"; };
        return h;
    }
};
} // namespace

TEST(Startup, StepsAndLinesInTheirFixedOrder)
{
    Harness h;
    h.authed = true;
    // Both token values start with the same word, so one search of the joined trail at the end
    // covers the two of them. The expiry is no secret and is expected in the log in full.
    h.secure
        = { { "access_token", "secret-a" }, { "refresh_token", "secret-r" }, { "token_expires_at", "1700000000000" } };
    testsupport::await(runStartup(h.hooks()));
    const QStringList expected {
        "C [MAIN] 🚀 App starting...",
        "S binding",
        "S env",
        "S window",
        "S show",
        "S console ring",
        "C [MAIN] Interface binding initialized",
        "S error handler",
        "S version",
        "S update checks",
        "L [COLD_START] Keychain probe: access=true refresh=true expiry=1700000000000",
        "C [MAIN] Push messaging skipped: not supported on this platform",
        "L [MAIN] Push messaging skipped: not supported on this platform",
        "C [MAIN] About to initialize DioClient...",
        "S dio",
        "C [MAIN] ✅ DioClient initialization completed successfully",
        "C [MAIN] About to initialize NotificationService (critical only)...",
        "S notifications",
        "C [MAIN] ✅ NotificationService critical initialization complete",
        "C [MAIN] About to initialize AuthService...",
        "S auth",
        "S authenticated=true",
        "C [MAIN] ✅ AuthService initialized, authenticated: true",
        "C [MAIN] AppModules and FileLogger will initialize after first frame",
        "L [APP_START] Application started - logging system initialized",
        "C [MAIN] 🎉 Running app...",
        "S app",
        "C [MAIN] 🎉 App is now running!",
    };
    // Compares the whole list, so an added, missing or moved line fails the test, not just a wrong
    // one.
    EXPECT_EQ(h.trail, expected);
    EXPECT_FALSE(h.trail.join('\n').contains("secret"));
}

TEST(Startup, FallbackShowsAWindowThatNeverBecameReady)
{
    Harness h;
    h.readyFires = false;
    testsupport::await(runStartup(h.hooks()));
    // The start-up has run to its end and the window is still hidden: it does not wait for the
    // ready callback.
    EXPECT_FALSE(h.visible);
    EXPECT_EQ(h.fallbackDelay, std::chrono::milliseconds(5000));
    ASSERT_TRUE(h.pendingFallback);
    h.pendingFallback();
    EXPECT_TRUE(h.visible);
    EXPECT_EQ(h.trail.count("S show"), 1);

    Harness shown; // already visible: left alone
    testsupport::await(runStartup(shown.hooks()));
    // The ready callback already showed this window, so the fallback must find it visible and do
    // nothing; a second show would make the count 2.
    shown.pendingFallback();
    EXPECT_EQ(shown.trail.count("S show"), 1);
}

TEST(Startup, FailuresAreLoggedAndStartUpGoesOn)
{
    Harness h;
    h.windowFails = true;
    h.secureFails = true;
    StartupHooks hooks = h.hooks();
    // Replaces the harness's succeeding hooks with tasks that throw when awaited, so four separate
    // steps fail in one run.
    hooks.dioInit = [] { return fail("no network stack"); };
    hooks.authInitialize = [] { return fail("corrupt user"); };
    testsupport::await(runStartup(hooks));
    EXPECT_TRUE(h.trail.contains("L [MAIN] Window manager initialization failed: no window manager"));
    EXPECT_TRUE(h.trail.contains("L [COLD_START] Keychain probe FAILED: keyring locked"));
    EXPECT_TRUE(h.trail.contains("C [MAIN] ❌ DioClient initialization failed: no network stack"));
    // A failed account restore still has to settle the sign-in state, and it settles as signed
    // out.
    EXPECT_TRUE(h.trail.contains("S authenticated=false"));
    EXPECT_EQ(h.trail.last(), "C [MAIN] 🎉 App is now running!");
    // The fallback is scheduled even though the window step threw, so the user still gets a
    // window.
    ASSERT_TRUE(h.pendingFallback);
    h.pendingFallback();
    EXPECT_TRUE(h.visible);
}

// A view prepared ahead is built before the keyring's first read, and the
// steps after the account restore still run in their order.
TEST(Startup, APreparedViewComesBeforeTheKeyringIsRead)
{
    Harness h;
    StartupHooks hooks = h.hooks();
    // The harness leaves this hook unset, so only this test has a prepare step in its trail.
    hooks.prepareView = [&h] { h.trail << "S prepare"; };
    hooks.readSecure = [&h](QString key) -> QCoro::Task<std::optional<QString>> {
        h.trail << "S read " + key;
        co_return std::nullopt;
    };
    testsupport::await(runStartup(hooks));
    const qsizetype prepared = h.trail.indexOf("S prepare");
    // Stops here if the step is absent: indexOf would give -1, and the neighbour lookups below
    // would use bad positions.
    ASSERT_GE(prepared, 0);
    EXPECT_EQ(h.trail.at(prepared - 1), "S update checks");
    // The direct neighbours pin the place exactly: nothing is recorded between the update checks,
    // the prepared view and the first key read.
    EXPECT_EQ(h.trail.at(prepared + 1), "S read access_token");
    EXPECT_LT(h.trail.indexOf("S auth"), h.trail.indexOf("S app"));
    EXPECT_EQ(h.trail.last(), "C [MAIN] 🎉 App is now running!");
}

TEST(Startup, KeychainProbeReportsPresenceOnly)
{
    // Tokens go in as booleans, so their text cannot reach the line; an absent expiry prints as
    // null.
    EXPECT_EQ(keychainProbeLine(true, false, std::nullopt),
        "[COLD_START] Keychain probe: access=true refresh=false expiry=null");
    // The expiry is reported on its own, even when neither token is present.
    EXPECT_EQ(keychainProbeLine(false, false, QStringLiteral("123")),
        "[COLD_START] Keychain probe: access=false refresh=false expiry=123");
}
