// The session context fetch: which replies count, how often it retries, how
// long it waits between attempts, and what it forgets on a refusal.
#include "session_fixture.h"

#include <gtest/gtest.h>

using testsupport::await;

namespace {
// The context most cases serve: u1 has an own workspace and also belongs to the team of L1. Later
// checks look for "u1", so changing the id here means changing them too.
const QJsonObject kContext { { "userId", "u1" }, { "hasOwnWorkspace", true },
    { "teamMemberships", QJsonArray { QJsonObject { { "leaderId", "L1" } } } } };
} // namespace

TEST_F(SessionTest, SessionFetchRetriesFailedAttemptsWithGrowingWaits)
{
    struct Case
    {
        const char *name;
        fake::Response reply;
        int attempts;
    };
    // The first row fails by HTTP status. The others are refused for what the body holds: a status
    // word other than "success", missing or malformed data, or a single mistyped key such as a
    // number for joinedAt.
    const Case cases[] = {
        { "server error", fake::Response::json(QJsonObject { { "error", "boom" } }, 500), 3 },
        { "status word ok", fake::Response::json(QJsonObject { { "status", "ok" }, { "data", kContext } }), 3 },
        { "no data", fake::Response::json(QJsonObject { { "status", "success" } }), 3 },
        { "not JSON", fake::Response::text("<html>gateway</html>", 200, "text/html"), 3 },
        { "data of the wrong shape",
            fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray {} } }), 3 },
        { "a key of the wrong type",
            fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    QJsonObject { { "teamMemberships",
                        QJsonArray { QJsonObject { { "leaderId", "L1" }, { "joinedAt", 5 } } } } } } }),
            3 },
    };
    for (const Case &c : cases) {
        storeTokens();
        // The recorder only appends, so without this the second row would see 300, 600, 300, 600.
        waits.clear();
        service->clearRequests();
        // A context held from before must survive the failed fetch.
        serveSession(kContext);
        ASSERT_TRUE(await(auth().fetchSessionContext()).has_value());
        // Drops the request that filled the held context. Otherwise the retried fetch would be
        // counted as four calls instead of three.
        service->clearRequests();
        // The handler keeps its own copy and makes a new response per call, because one row is
        // answered three times.
        const fake::Response reply = c.reply;
        service->route(
            fake::Host::Api, "GET", "/auth/me", [reply](const fake::Request &) { return fake::Response(reply); });

        EXPECT_FALSE(await(auth().fetchSessionContextWithRetry()).has_value()) << c.name;
        EXPECT_EQ(meCalls(), c.attempts) << c.name;
        // Three attempts have two gaps: 300 ms after the first, 600 ms after the second, and no
        // wait once the third has failed.
        EXPECT_EQ(waits, QList<int>({ 300, 600 })) << c.name;
        ASSERT_TRUE(auth().sessionContext().has_value()) << c.name;
        EXPECT_EQ(auth().sessionContext()->userId, "u1") << c.name;
    }
    EXPECT_TRUE(consoleHas("Session context attempt 3 failed"));
}

TEST_F(SessionTest, SessionFetchCarriesTheTokenAndSucceedsOnALaterAttempt)
{
    storeTokens("acc-xyz");
    int calls = 0;
    service->route(fake::Host::Api, "GET", "/auth/me", [&calls](const fake::Request &) {
        // The 502 is used up by the first attempt, so the second one succeeds after a single 300
        // ms wait and the 600 ms wait is never reached.
        if (++calls == 1)
            return fake::Response::json(QJsonObject {}, 502);
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", kContext } });
    });
    const auto context = await(auth().fetchSessionContextWithRetry());
    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(context->userId, "u1");
    // The fetched context is both returned and kept by the service; the two must be equal.
    EXPECT_EQ(auth().sessionContext(), context);
    EXPECT_EQ(auth().sessionUserId(), "u1");
    EXPECT_EQ(waits, QList<int>({ 300 }));
    EXPECT_EQ(service->requests(fake::Host::Api, "/auth/me").last().header("Authorization"), "Bearer acc-xyz");
}

TEST_F(SessionTest, OneAttemptNeverWaitsAndNoTokenSendsNothing)
{
    // A count of -1 keeps the fault standing for every request, so a hidden second attempt would
    // fail as well and show up in the count.
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { .status = 500, .times = -1 });
    storeTokens();
    EXPECT_FALSE(await(auth().fetchSessionContext()).has_value());
    EXPECT_EQ(meCalls(), 1);
    EXPECT_TRUE(waits.isEmpty());

    service->clearRequests();
    // Overwrites the access token alone, leaving the refresh token and expiry in place; the second
    // fetch below runs with the whole store emptied. The single count at the end covers both.
    secure->set(SecureKeys::kAccessToken, "");
    EXPECT_FALSE(await(auth().fetchSessionContextWithRetry()).has_value());
    secure->clear();
    EXPECT_FALSE(await(auth().fetchSessionContextWithRetry()).has_value());
    EXPECT_EQ(meCalls(), 0);
}

TEST_F(SessionTest, UnreachableServiceGivesNoneAfterThreeAttempts)
{
    storeTokens();
    service->stop();
    EXPECT_FALSE(await(auth().fetchSessionContextWithRetry()).has_value());
    // With the service stopped, the waits stand for the attempts: two recorded gaps mean three
    // tries.
    EXPECT_EQ(waits, QList<int>({ 300, 600 }));
}

TEST_F(SessionTest, EachAttemptTimesOutAndIsRetried)
{
    storeTokens();
    // Three attempts cost about 450 ms in all, since the waits between them are recorded and not
    // slept.
    auth().setSessionFetchTimeoutForTesting(std::chrono::milliseconds(150));
    serveSession(kContext);
    // Each reply comes after the test's own wait has run out: the fetch ends
    // in time only by giving up on every attempt.
    service->fault(fake::Host::Api, "GET", "/auth/me",
        fake::Fault { .delayMs = int(2 * testsupport::kPositiveWait.count()), .times = -1 });
    EXPECT_FALSE(await(auth().fetchSessionContextWithRetry()).has_value());
    EXPECT_EQ(meCalls(), 3);
    EXPECT_EQ(waits, QList<int>({ 300, 600 }));
}

TEST_F(SessionTest, RefusalForgetsTheStoredUserAndTeamAtOnce)
{
    storeTokens();
    prefs().setString("user_data", R"({"id":"u1","email":"a@b.c"})");
    prefs().setString("lastLeaderId", "L1");
    prefs().setString("theme_mode", "dark");
    // The refusal would meet later attempts too, so the single call counted below shows that a 403
    // ends the retry loop.
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { .status = 403, .times = -1 });

    EXPECT_FALSE(await(auth().fetchSessionContextWithRetry()).has_value());
    EXPECT_EQ(meCalls(), 1);
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_FALSE(prefs().contains("user_data"));
    EXPECT_FALSE(prefs().contains("lastLeaderId"));
    EXPECT_EQ(prefs().getString("theme_mode"), "dark");
    // A refusal drops the user and team preferences but leaves the access token, unlike a
    // sign-out, which removes the tokens as well.
    EXPECT_TRUE(secure->contains(SecureKeys::kAccessToken));
}

TEST_F(SessionTest, ContextArrivingAfterSignOutIsDropped)
{
    storeTokens();
    serveSession(kContext);
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { .delayMs = 300 });
    // A QCoro task starts running when it is created, so the request goes out before anything
    // awaits the result.
    auto fetch = auth().fetchSessionContext();
    // Signing out before the service has seen the request would test a fetch without a session.
    // The 300 ms delay keeps the reply pending while the sign-out runs.
    testsupport::waitUntil([&] { return meCalls() == 1; });
    await(auth().signOut("user_manual_drawer"));
    EXPECT_FALSE(await(std::move(fetch)).has_value());
    EXPECT_FALSE(auth().sessionContext().has_value());
}

// Runs the cache on a clock that moves only when a case changes `now`, so entry ages are exact and
// no case has to wait for minutes to pass.
class SessionCacheTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        SessionContextCache::setClockForTesting([this] { return now; });
        storeTokens();
        serveSession(kContext);
    }
    QDateTime now = QDateTime::currentDateTime();
};

TEST_F(SessionCacheTest, EntryIsServedFor299SecondsAndFetchedAgainAt300)
{
    ASSERT_TRUE(await(SessionContextCache::getSessionContext(&auth())).has_value());
    EXPECT_EQ(meCalls(), 1);

    now = now.addSecs(299);
    EXPECT_EQ(await(SessionContextCache::getSessionContext(&auth()))->userId, "u1");
    EXPECT_EQ(meCalls(), 1);
    EXPECT_TRUE(consoleHas("[SessionCache] Using cached context (age: 299s)"));

    // 299 + 1 gives an age of exactly 300 seconds, which already counts as expired: the limit
    // itself is outside the lifetime.
    now = now.addSecs(1);
    EXPECT_TRUE(await(SessionContextCache::getSessionContext(&auth())).has_value());
    EXPECT_EQ(meCalls(), 2);
    EXPECT_TRUE(consoleHas("[SessionCache] Cache expired (age: 300s)"));
}

TEST_F(SessionCacheTest, FailedRefetchKeepsTheExpiredEntryAndTriesAgainNextTime)
{
    await(SessionContextCache::getSessionContext(&auth()));
    now = now.addSecs(400);
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { .status = 500 });
    EXPECT_FALSE(await(SessionContextCache::getSessionContext(&auth())).has_value());
    EXPECT_TRUE(consoleHas("[SessionCache] Failed to fetch context"));
    EXPECT_TRUE(await(SessionContextCache::getSessionContext(&auth())).has_value());
    // One call filled the entry, one failed and one succeeded. The fault hits a single request, so
    // a retry inside the cache would have hidden the failure from the caller.
    EXPECT_EQ(meCalls(), 3);
}

TEST_F(SessionCacheTest, AnotherTeamOrAClearMissesTheEntry)
{
    await(SessionContextCache::getSessionContext(&auth()));
    // Acting for another leader: the first leader's context is not served.
    prefs().setString("lastLeaderId", "L1");
    await(SessionContextCache::getSessionContext(&auth()));
    EXPECT_EQ(meCalls(), 2);
    // The entry fetched under L1 now answers for L1, so the count stays at two.
    await(SessionContextCache::getSessionContext(&auth()));
    EXPECT_EQ(meCalls(), 2);

    SessionContextCache::clear();
    await(SessionContextCache::getSessionContext(&auth()));
    EXPECT_EQ(meCalls(), 3);
}
