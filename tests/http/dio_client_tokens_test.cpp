// Token upkeep: proactive refresh, the single-flight refresh after 401s,
// the session-expiry sign-out, and how 401 replies are classified.
#include "http_fixture.h"
#include "utils/detached_task.h"

#include <gtest/gtest.h>
#include <vector>

using namespace testsupport;

namespace {
constexpr qint64 kNow = 1800000000000; // a fixed "now" in epoch milliseconds

// The message matters as well as the status: a 401 worded this way leads the client to refresh,
// while one about a missing role does not.
fake::Response tokenExpired()
{
    return fake::Response::json(QJsonObject { { "message", "Token expired" } }, 401);
}
} // namespace

// Sets up a signed-in user, a refresh route and an item route before each test. Tests add routes
// of their own for replies that must not depend on the refreshed token.
class DioTokensTest : public HttpTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates the store that the tests write to and hooks it up to auth.
        HttpTest::SetUp();
        auth.userId = "user-1";
        refreshReply = fake::Response::json(QJsonObject { { "access_token", "new" }, { "expires_in", 3600 } });
        // The lambda captures this and reads refreshReply when a request arrives, so a test can
        // replace the reply after SetUp without adding the route again.
        service->route(
            fake::Host::Auth, "POST", "/auth/refresh", [this](const fake::Request &) { return refreshReply; });
        // Only the refreshed token opens the door.
        service->route(fake::Host::Api, "GET", "/items/:n", [](const fake::Request &r) {
            // A missing header fails this comparison just as a stale token does, so both get the
            // 401.
            if (r.header("authorization") != "Bearer new")
                return tokenExpired();
            return fake::Response::json(QJsonObject { { "n", r.params.value("n") } });
        });
    }

    // Counts what reached the service, not what the client meant to do. Tests that loop over cases
    // must clear the recorded requests first, or earlier refreshes are counted again.
    int refreshCount() const { return service->count(fake::Host::Auth, "/auth/refresh"); }

    // Starts the requests together and runs them all to their end.
    std::vector<Outcome> concurrently(const QStringList &urls)
    {
        // Sized before any task starts, because each task keeps a pointer to its own slot. Growing
        // the vector later would move the slots and leave those pointers dangling.
        std::vector<Outcome> outcomes(urls.size());
        // Declared after outcomes, so the tasks are destroyed before the slots they write to.
        std::vector<QCoro::Task<void>> running;
        running.reserve(urls.size());
        // A QCoro task starts running as soon as it is created, so every request is under way
        // before the first wait. Awaiting them one by one here would remove the overlap that the
        // single-flight tests rely on.
        for (int i = 0; i < urls.size(); ++i)
            running.push_back(runInto(client().get(urls[i]), &outcomes[i]));
        // A request is finished once it has either a reply or an error. runInto catches HttpError
        // only, so another exception type would leave both empty and this condition would stay
        // false.
        const bool finished = waitUntil([&] {
            for (const Outcome &o : outcomes) {
                if (!o.response && !o.error)
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(finished);
        return outcomes;
    }

    // Gives each request its own path, so that its sends can be counted apart: itemUrls(3) yields
    // /items/0, /items/1 and /items/2.
    QStringList itemUrls(int n) const
    {
        QStringList urls;
        for (int i = 0; i < n; ++i)
            urls.append(api(QStringLiteral("/items/%1").arg(i)));
        return urls;
    }

    // SetUp puts in a good reply with a lifetime of 3600 s and no refresh token, which means the
    // stored refresh token is kept.
    fake::Response refreshReply;
};

// Pins the safety margin from both sides: 5 s before expiry already counts as expired, 11 s before
// does not. An unreadable or missing expiry counts as expired too.
TEST_F(DioTokensTest, ExpiryCountsTenSecondsEarly)
{
    client().setClockForTesting([] { return kNow; });
    struct Case
    {
        const char *name;
        // nullopt leaves the key out of the store, which is a different case from a stored value
        // that is no number: only the missing key writes the NULL log line.
        std::optional<QString> expiresAt;
        bool refreshes;
        bool nullLine;
    };
    const Case cases[] = {
        { "5 s ahead", QString::number(kNow + 5000), true, false },
        { "11 s ahead", QString::number(kNow + 11000), false, false },
        { "not a number", QStringLiteral("abc"), true, false },
        { "missing", std::nullopt, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The request list, the log file and the store all outlast a loop round. Without the
        // resets, the refresh of the "not a number" case would leave a valid expiry behind and the
        // "missing" case would find it.
        service->clearRequests();
        QFile::remove(FileLogger::logFilePath());
        store->clear();
        store->set(SecureKeys::kAccessToken, "old");
        store->set(SecureKeys::kRefreshToken, "ref-1");
        if (c.expiresAt)
            store->set(SecureKeys::kTokenExpiresAt, *c.expiresAt);
        // True both for a token that is still good and for one just refreshed, so the refresh
        // count below is what tells the two apart.
        EXPECT_TRUE(await(client().ensureValidToken()));
        EXPECT_EQ(refreshCount(), c.refreshes ? 1 : 0);
        EXPECT_EQ(logText().contains("[TOKEN_REFRESH] _isAccessTokenExpired: expiresAtStr=NULL, assuming expired"),
            c.nullLine);
    }
}

// The stored expiry is already past, so the client must refresh before it sends anything, and
// three requests starting together must wait for the same refresh.
TEST_F(DioTokensTest, ConcurrentRequestsWithAnExpiredTokenShareOneRefresh)
{
    client().setClockForTesting([] { return kNow; });
    store->set(SecureKeys::kAccessToken, "old");
    store->set(SecureKeys::kRefreshToken, "ref-1");
    store->set(SecureKeys::kTokenExpiresAt, QString::number(kNow - 1));

    for (const Outcome &o : concurrently(itemUrls(3)))
        EXPECT_TRUE(o.response);
    EXPECT_EQ(refreshCount(), 1);
    // The refresh call carries its token in the JSON body and no bearer, as the access token it
    // replaces is stale.
    for (const fake::Request &r : service->requests(fake::Host::Auth, "/auth/refresh")) {
        EXPECT_EQ(r.json().toObject().value("refresh_token").toString(), "ref-1");
        EXPECT_FALSE(r.hasHeader("authorization"));
        EXPECT_EQ(r.header("x-brand"), "velmorin");
    }
    // Proactive: nothing was sent with the stale token.
    for (const fake::Request &r : service->requests())
        EXPECT_NE(r.header("authorization"), "Bearer old");
    // The lifetime arrives in seconds and is stored as an absolute time in milliseconds: 3600 s
    // becomes kNow + 3600000.
    EXPECT_EQ(store->value(SecureKeys::kTokenExpiresAt), QString::number(kNow + 3600 * 1000));
    // The session context is refreshed once per token refresh, not once per waiting request.
    EXPECT_EQ(auth.backgroundRefreshes, 1);
    // The refresh token must not reach the log file, not even from the lines that report the
    // refresh.
    EXPECT_FALSE(logText().contains("ref-1"));
}

// Covers the reactive path: the stored expiry lies an hour ahead, so the early check passes and
// the first attempts go out with the old token.
TEST_F(DioTokensTest, TenConcurrent401sRefreshOnceAndRepeatEachOnce)
{
    storeTokens("old", "ref-1");
    // Holding the refresh reply back for 50 ms gives the other 401s time to arrive while the
    // refresh is still open, so they have to join it.
    service->fault(fake::Host::Auth, "POST", "/auth/refresh", delayed(50));

    const std::vector<Outcome> outcomes = concurrently(itemUrls(10));
    EXPECT_EQ(refreshCount(), 1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(outcomes[i].response);
        EXPECT_EQ(outcomes[i].response->jsonObject().value("n").toString(), QString::number(i));
        const QList<fake::Request> sent = service->requests(fake::Host::Api, QStringLiteral("/items/%1").arg(i));
        // One send with the old token and one repeat with the new one. A third would mean that a
        // request was repeated more than once.
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[0].header("authorization"), "Bearer old");
        EXPECT_EQ(sent[1].header("authorization"), "Bearer new");
    }
    // A repaired request is no failure to the user.
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.titles().join(" | ").toStdString();
    EXPECT_TRUE(auth.signOuts.isEmpty());
}

// Five requests fail on the same refresh. Each caller gets its own 401 back, while the sign-out,
// the move to /login and the expiry notice happen once for all of them.
TEST_F(DioTokensTest, AFailedRefreshSignsOutOnce)
{
    storeTokens("old", "ref-1");
    store->set(SecureKeys::kUserId, "user-1");
    refreshReply = fake::Response::json(QJsonObject { { "message", "Invalid refresh token" } }, 401);

    for (const Outcome &o : concurrently(itemUrls(5))) {
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->statusCode(), 401);
    }
    EXPECT_EQ(refreshCount(), 1);
    // Comparing the whole list checks the reason and the count together: a second sign-out would
    // add a second entry.
    EXPECT_EQ(auth.signOuts, QStringList { "dio_refresh_failed_after_401" });
    EXPECT_FALSE(store->contains(SecureKeys::kAccessToken));
    EXPECT_FALSE(store->contains(SecureKeys::kRefreshToken));
    EXPECT_FALSE(store->contains(SecureKeys::kTokenExpiresAt));
    EXPECT_EQ(navigator.locations, QStringList { "/login" });
    EXPECT_EQ(notices.titles().count("Session expired"), 1);
    EXPECT_TRUE(notices.titles().contains("Request failed. Please try again."));
    EXPECT_TRUE(logText().contains("[LOGOUT] reason=refresh_failed_after_401 path=/items/"));
}

// Guards a new session against an old request: a 401 earned by the previous session's token must
// neither refresh nor sign out the tokens stored since.
TEST_F(DioTokensTest, ALate401FromBeforeTheSignOutLeavesTheNextSessionAlone)
{
    storeTokens("old", "ref-1");
    refreshReply = fake::Response::json(QJsonObject { { "message", "Invalid refresh token" } }, 401);
    service->route(fake::Host::Api, "GET", "/slow", [](const fake::Request &) { return tokenExpired(); });
    // 300 ms leaves time for the item request to fail, sign out and be followed by a new sign-in
    // before this 401 arrives.
    service->fault(fake::Host::Api, "GET", "/slow", delayed(300));

    // Has to outlive the detached task, which writes through a pointer to it. The wait further
    // down ends only after the error has been stored.
    Outcome slow;
    // Left running: the outcome is read from slow.
    detachTask(runInto(client().get(api("/slow")), &slow), nullptr, "the slow request");
    const Outcome first = outcomeOf(client().get(api("/items/1")));
    ASSERT_TRUE(first.error);
    ASSERT_EQ(auth.signOuts.size(), 1);
    // Checks the premise: had the slow request ended already, the rest of the test would say
    // nothing about late replies.
    ASSERT_FALSE(slow.error || slow.response);

    // The user signs in again before the slow request's 401 arrives.
    storeTokens("fresh", "ref-fresh");
    // The sign-out cleared the user id, so the new session needs one of its own, different from
    // the first.
    auth.userId = "user-2";
    ASSERT_TRUE(waitUntil([&] { return slow.error.has_value(); }));
    EXPECT_EQ(auth.signOuts.size(), 1);
    EXPECT_EQ(refreshCount(), 1);
    EXPECT_EQ(store->value(SecureKeys::kAccessToken), "fresh");
    EXPECT_EQ(store->value(SecureKeys::kRefreshToken), "ref-fresh");
    // The single entry is the move to /login from the first sign-out.
    EXPECT_EQ(navigator.locations.size(), 1);
}

// The route refuses even the refreshed token. The client must stop after one repeat, or it would
// go on refreshing and resending without end.
TEST_F(DioTokensTest, ARepeatThatMeets401AgainEndsWithTheFirstError)
{
    storeTokens("old", "ref-1");
    service->route(fake::Host::Api, "GET", "/always", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "Token expired" }, { "attempt", "x" } }, 401);
    });
    const Outcome outcome = outcomeOf(client().get(api("/always")));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->statusCode(), 401);
    EXPECT_EQ(refreshCount(), 1);
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/always");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].header("authorization"), "Bearer new");
    // The refresh itself worked, so a second 401 fails this request but does not end the session.
    EXPECT_TRUE(auth.signOuts.isEmpty());
}

// Not every 401 concerns the session. Only the "jwt malformed" case refreshes, two error codes
// sign out without trying a refresh, and a missing role or a refused sign-in leaves the session as
// it is.
TEST_F(DioTokensTest, FourOhOneRepliesByKind)
{
    struct Case
    {
        const char *name;
        fake::Host host;
        QString path;
        QJsonObject body;
        int refreshes;
        QStringList signOuts;
        // Compared as a whole list, so the order of the toasts counts as well as their text.
        QStringList toasts;
    };
    const Case cases[] = {
        { "permission problem", fake::Host::Api, "/thing", { { "message", "Insufficient role" } }, 0, {},
            { "Request failed. Please try again.", "Insufficient role" } },
        { "wrong edition's token", fake::Host::Api, "/thing", { { "error", "TOKEN_BRAND_MISMATCH" } }, 0,
            { "dio_token_brand_mismatch" },
            { "Request failed. Please try again.", "Wrong app session", "Session expired" } },
        { "wrong token type", fake::Host::Api, "/thing", { { "error", "invalid_token_type" } }, 0,
            { "dio_invalid_token_type" }, { "Request failed. Please try again.", "Session expired" } },
        { "sign-in screen", fake::Host::Auth, "/auth/login", { { "message", "Invalid email or password" } }, 0, {},
            {} },
        { "session problem", fake::Host::Api, "/thing", { { "message", "jwt malformed" } }, 1, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client().resetForTesting();
        store->clear();
        storeTokens("old", "ref-1");
        // The recorders collect across cases, so they are emptied to let each comparison see its
        // own case only.
        auth.signOuts.clear();
        notices.toasts.clear();
        service->clearRequests();
        // Copied so that the handler owns its body and does not depend on the case table, which is
        // local to this test.
        const QJsonObject body = c.body;
        service->route(c.host, "GET", c.path, [body](const fake::Request &r) {
            if (r.header("authorization") == "Bearer new")
                return fake::Response::json(QJsonObject { { "ok", true } });
            return fake::Response::json(body, 401);
        });
        // The outcome is dropped on purpose, since the checks look only at side effects:
        // refreshes, sign-outs and toasts.
        outcomeOf(client().get(service->baseUrl(c.host) + c.path));
        EXPECT_EQ(refreshCount(), c.refreshes);
        EXPECT_EQ(auth.signOuts, c.signOuts);
        EXPECT_EQ(notices.titles(), c.toasts);
    }
}

// The fake sign-out throws before it clears the store, so the tokens can only be gone if the
// client removed them itself.
TEST_F(DioTokensTest, AnInvalidRefreshTokenRemovesThePairEvenWhenSignOutFails)
{
    storeTokens("old", "ref-1");
    store->set(SecureKeys::kUserId, "user-1");
    auth.failSignOut = true;
    service->route(fake::Host::Api, "GET", "/thing", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "error", "invalid_refresh_token" } }, 401);
    });
    outcomeOf(client().get(api("/thing")));
    EXPECT_EQ(auth.signOuts, QStringList { "dio_invalid_refresh_token" });
    EXPECT_FALSE(store->contains(SecureKeys::kAccessToken));
    EXPECT_FALSE(store->contains(SecureKeys::kRefreshToken));
    EXPECT_FALSE(store->contains(SecureKeys::kTokenExpiresAt));
    // The user id survives, which shows that the client deletes the token entries and does not
    // wipe the whole store.
    EXPECT_EQ(store->value(SecureKeys::kUserId), "user-1");
    EXPECT_EQ(navigator.locations, QStringList { "/login" });
}

// A refused reply must leave all three stored values as they were. A half-written set, such as a
// new access token beside the old expiry, would show up in one of the comparisons.
TEST_F(DioTokensTest, RefreshRepliesAreCheckedBeforeAnythingIsWritten)
{
    client().setClockForTesting([] { return kNow; });
    struct Case
    {
        const char *name;
        fake::Response reply;
        bool ok;
        QString access;
        QString refresh;
        qint64 expiresAt;
        const char *logLine;
    };
    // One millisecond in the past, so each case has to ask for a refresh.
    const qint64 stale = kNow - 1;
    // Text and fractional lifetimes are refused, not converted. A missing lifetime falls back to
    // 86400 s, so kNow + 86400000 is stored, and a missing refresh token keeps "ref-1".
    const Case cases[] = {
        { "not JSON", fake::Response::text("<html>oops</html>"), false, "old", "ref-1", stale,
            "[TOKEN_REFRESH] ERROR: " },
        { "lifetime as text", fake::Response::json(QJsonObject { { "access_token", "n" }, { "expires_in", "3600" } }),
            false, "old", "ref-1", stale, "[TOKEN_REFRESH] ERROR: " },
        { "fractional lifetime", fake::Response::json(QJsonObject { { "access_token", "n" }, { "expires_in", 3.5 } }),
            false, "old", "ref-1", stale, "[TOKEN_REFRESH] ERROR: " },
        { "no access token", fake::Response::json(QJsonObject { { "refresh_token", "r2" } }), false, "old", "ref-1",
            stale, "[TOKEN_REFRESH] Attempting refresh" },
        { "server error", fake::Response::json(QJsonObject {}, 503), false, "old", "ref-1", stale,
            "[TOKEN_REFRESH] FAILED: status=503 type=badResponse" },
        { "defaults", fake::Response::json(QJsonObject { { "access_token", "n" } }), true, "n", "ref-1",
            kNow + 86400LL * 1000, "[TOKEN_REFRESH] SUCCESS (expires_in: 86400s)" },
        { "full reply",
            fake::Response::json(
                QJsonObject { { "access_token", "n" }, { "refresh_token", "r2" }, { "expires_in", 60 } }),
            true, "n", "r2", kNow + 60000, "[TOKEN_REFRESH] SUCCESS (expires_in: 60s)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(FileLogger::logFilePath());
        store->clear();
        store->set(SecureKeys::kAccessToken, "old");
        store->set(SecureKeys::kRefreshToken, "ref-1");
        store->set(SecureKeys::kTokenExpiresAt, QString::number(stale));
        refreshReply = c.reply;
        EXPECT_EQ(await(client().ensureValidToken()), c.ok);
        EXPECT_EQ(store->value(SecureKeys::kAccessToken), c.access);
        EXPECT_EQ(store->value(SecureKeys::kRefreshToken), c.refresh);
        EXPECT_EQ(store->value(SecureKeys::kTokenExpiresAt), QString::number(c.expiresAt));
        EXPECT_TRUE(logText().contains(c.logLine)) << logText().toStdString();
    }
}

// With no refresh token stored there is nothing to send to the auth host. The client logs this and
// lets the request go out without a bearer instead of failing it.
TEST_F(DioTokensTest, WithoutARefreshTokenTheRequestGoesOnBare)
{
    store->set(SecureKeys::kAccessToken, "");
    service->route(
        fake::Host::Api, "GET", "/open", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    ASSERT_TRUE(outcomeOf(client().get(api("/open"))).response);
    EXPECT_EQ(refreshCount(), 0);
    EXPECT_FALSE(service->requests(fake::Host::Api, "/open").value(0).hasHeader("authorization"));
    EXPECT_TRUE(logText().contains("[TOKEN_REFRESH] ABORT: no refresh_token in storage"));
    EXPECT_TRUE(logText().contains("[DIO_REQ] path=/open token_present=false"));
}

TEST_F(DioTokensTest, A401OnARequestSentWithoutTheTokenLeavesTheSessionAlone)
{
    // A signed storage link answers 401 once its signature runs out; the
    // request carried no bearer, so the session it belongs to is not in doubt.
    storeTokens("old", "ref-1");
    store->set(SecureKeys::kUserId, "user-1");
    // Were it taken for the session's, the failing refresh would sign out.
    refreshReply = fake::Response::json(QJsonObject { { "message", "Invalid refresh token" } }, 401);
    service->route(fake::Host::Api, "GET", "/storage/clip.mp4", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "Token expired" } }, 401);
    });
    RequestOptions bare;
    // Makes the client send without the bearer, which is also why the 401 must not count against
    // the session.
    bare.skipAuthInterceptor = true;
    bare.suppressErrorToast = true;
    const Outcome outcome = outcomeOf(client().get(api("/storage/clip.mp4"), {}, bare));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->statusCode(), 401);
    EXPECT_EQ(refreshCount(), 0);
    EXPECT_TRUE(auth.signOuts.isEmpty());
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_EQ(store->value(SecureKeys::kAccessToken), QStringLiteral("old"));
    EXPECT_FALSE(service->requests(fake::Host::Api, "/storage/clip.mp4").value(0).hasHeader("authorization"));
}
