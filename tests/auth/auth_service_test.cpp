// Start-up restore, the token pair, automatic sign-in and sign-out of the
// authentication service, over loopback with secure storage in memory.
#include "services/cache/reply_store.h"
#include "session_fixture.h"
#include "utils/process_wide.h"

#include <QCoroFuture>
#include <QDir>
#include <QPromise>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
// Checks what the authentication service leaves behind in the places that hold an account: tokens
// and user id in the secure store, the user and the chosen leader in the preferences, the session
// from /auth/me, and the caches. A test fills these by hand, sets up routes or faults, awaits one
// operation and then reads the stores, the log and the requests received. The setup has to come
// before the operation, since a start-up or sign-in reads the stores as it runs. Tests that loop
// over cases restart the service or rebuild the fixture, so one case does not colour the next.
const char *kStoredUser = R"({"id":"u1","email":"secret-person@example.com","name":"Ana"})";

// A keyring that notes each call as it is asked and holds its deletions
// until let go, as one answering over the bus does.
class SlowDeletingStore : public MemorySecureStore
{
public:
    // The promise is started here and finished in letGo(); a deletion asked for in between stays
    // suspended.
    SlowDeletingStore() { m_gate.start(); }
    ~SlowDeletingStore() override { letGo(); }

    // The call is noted before the wait, so asked shows the order in which calls came in, not the
    // order in which they finished. After letGo() the future is already finished and further
    // deletions pass straight through.
    QCoro::Task<void> remove(QString key) override
    {
        asked << QStringLiteral("remove ") + key;
        const QFuture<void> held = m_gate.future();
        co_await held;
        co_await MemorySecureStore::remove(key);
    }
    // Writes are not held back. One that is asked for too early therefore shows up in the list
    // ahead of the remaining deletions.
    QCoro::Task<void> write(QString key, QString value) override
    {
        asked << QStringLiteral("write ") + key;
        co_await MemorySecureStore::write(key, value);
    }

    // Called by the test and again by the destructor, so it checks first whether the promise is
    // already finished.
    void letGo()
    {
        if (!m_gate.future().isFinished())
            m_gate.finish();
    }

    QStringList asked;

private:
    QPromise<void> m_gate;
};

// Gives the session body that /auth/me returns, with one membership per leader id. An empty list
// gives an empty array, not a missing field.
QJsonObject sessionWith(std::initializer_list<const char *> leaders)
{
    QJsonArray memberships;
    for (const char *leader : leaders)
        memberships.append(QJsonObject { { "leaderId", leader } });
    return QJsonObject { { "userId", "u1" }, { "teamMemberships", memberships } };
}
} // namespace

TEST_F(SessionTest, FirstStartWipesSecureStorageOnceAndTheNextDoesNot)
{
    // A missing flag is what makes this a first start. The stored tokens and the user id play the
    // part of entries left over from an earlier installation.
    prefs().remove(AuthService::kWipeFlagKey);
    storeTokens();
    secure->set(SecureKeys::kUserId, "u0");
    await(auth().initialize());
    for (const char *key :
        { SecureKeys::kAccessToken, SecureKeys::kRefreshToken, SecureKeys::kTokenExpiresAt, SecureKeys::kUserId })
        EXPECT_FALSE(secure->contains(key)) << key;
    EXPECT_EQ(prefs().getBool(AuthService::kWipeFlagKey), true);
    EXPECT_TRUE(logFile().contains("[AUTH_INIT] Keychain migration complete"));

    // The flag stays in the preferences across the restart, so tokens stored now have to survive
    // the second start.
    restartAuth();
    storeTokens();
    await(auth().initialize());
    EXPECT_TRUE(secure->contains(SecureKeys::kAccessToken));
}

// The login is on screen while the first start's wipe runs: the tokens of a
// sign-in made meanwhile are asked for after every deletion, never between
// two of them (where a later deletion would take the new expiry away).
TEST_F(SessionTest, TokensStoredDuringTheFirstStartWipeFollowAllItsDeletions)
{
    prefs().remove(AuthService::kWipeFlagKey);
    // The store is handed over to SecureStore, which owns it from then on; the raw pointer kept
    // here is for reading the list and letting the deletions go.
    auto store = std::make_unique<SlowDeletingStore>();
    SlowDeletingStore *keyring = store.get();
    SecureStore::setInstance(std::move(store));
    // A QCoro task runs at once up to its first suspension, so the first deletion has been asked
    // for by the time this call returns, although nothing has been awaited yet.
    QCoro::Task<void> restore = auth().initialize();
    ASSERT_FALSE(keyring->asked.isEmpty()) << "the wipe is under way";
    // Begun while the wipe is held at a deletion. Both tasks are pending when letGo() runs, which
    // is the overlap under test.
    QCoro::Task<void> signIn = auth().storeTokenPair(QStringLiteral("acc-new"), 3600, QStringLiteral("ref-new"));
    keyring->letGo();
    await(std::move(signIn));
    await(std::move(restore));

    // Everything before the first write must be the 4 deletions of the wipe. A token write slipped
    // in after the first deletion would leave 1 entry in front of it, and the count would fail.
    const qsizetype firstWrite = keyring->asked.indexOf(QStringLiteral("write access_token"));
    ASSERT_GE(firstWrite, 0);
    // The keyring answers in the order it was asked.
    EXPECT_EQ(keyring->asked.mid(0, firstWrite).count(), 4) << keyring->asked.join(u',').toStdString();
}

TEST_F(SessionTest, FailedWipeStillSetsTheFlag)
{
    prefs().remove(AuthService::kWipeFlagKey);
    secure->setFailWrites(true);
    await(auth().initialize());
    // The flag is set even though the wipe failed, so the next start does not try again and wipe
    // tokens stored in the meantime.
    EXPECT_EQ(prefs().getBool(AuthService::kWipeFlagKey), true);
    EXPECT_TRUE(logFile().contains("[AUTH_INIT] Keychain migration FAILED: "));
}

TEST_F(SessionTest, StoredUserIsRestoredWithItsSessionAndStaleTeamCheck)
{
    struct Case
    {
        const char *name;
        bool networkUp;
        std::initializer_list<const char *> listedLeaders;
        bool leaderKept;
    };
    const Case cases[] = {
        { "listed leader", true, { "L1", "L2" }, true },
        { "leader no longer listed", true, { "L2" }, false },
        { "network down", false, {}, true },
    };
    for (const Case &c : cases) {
        restartAuth();
        storeTokens();
        prefs().setString("user_data", kStoredUser);
        prefs().setString("lastLeaderId", "L1");
        if (c.networkUp) {
            serveSession(sessionWith(c.listedLeaders));
        } else {
            service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { .dropConnection = true, .times = -1 });
        }
        await(auth().initialize());
        ASSERT_TRUE(auth().user().has_value()) << c.name;
        EXPECT_EQ(auth().user()->email, "secret-person@example.com") << c.name;
        EXPECT_EQ(secure->value(SecureKeys::kUserId), "u1") << c.name;
        // The user comes from the preferences and is restored in all three cases; the session
        // needs the network and is absent when the connection drops.
        EXPECT_EQ(auth().sessionContext().has_value(), c.networkUp) << c.name;
        // The stored leader is removed just when a fetched session does not list it: L1 goes when
        // the list holds L2 alone. Without a session there is nothing to check against, so it is
        // kept.
        EXPECT_EQ(prefs().contains("lastLeaderId"), c.leaderKept) << c.name;
        EXPECT_TRUE(secure->contains(SecureKeys::kAccessToken)) << c.name;
        EXPECT_TRUE(auth().isInitialized()) << c.name;
    }
    EXPECT_TRUE(
        logFile().contains("[AUTH_INIT] Session context fetch failed but token valid — network error on startup"));
    EXPECT_TRUE(consoleHas("[AuthService] Cleared stale delegation leader at boot: L1"));
    EXPECT_TRUE(logFile().contains("[AUTH_INIT] Complete — authenticated=true"));
}

TEST_F(SessionTest, UnreadableStoredUserSignsOutButKeepsTokensAndNeverLogsTheText)
{
    // Four ways to be unreadable: text that is not JSON, an array in place of an object, an object
    // without an email, and a date that does not parse. The last one holds an address, which the
    // log must not repeat.
    const char *bad[]
        = { "{not json", R"(["u1"])", R"({"id":"u1"})", R"({"id":"u1","email":"x@y.z","createdAt":"yesterday"})" };
    for (const char *stored : bad) {
        restartAuth();
        storeTokens();
        prefs().setString("user_data", stored);
        prefs().setString("lastLeaderId", "L1");
        await(auth().initialize());
        EXPECT_FALSE(auth().user().has_value()) << stored;
        EXPECT_FALSE(prefs().contains("user_data")) << stored;
        EXPECT_FALSE(prefs().contains("lastLeaderId")) << stored;
        // Damaged user data says nothing about the tokens, so they are kept while the user and the
        // leader are removed.
        EXPECT_TRUE(secure->contains(SecureKeys::kAccessToken)) << stored;
        EXPECT_TRUE(secure->contains(SecureKeys::kRefreshToken)) << stored;
    }
    EXPECT_TRUE(logFile().contains("[AUTH_INIT] Init error: "));
    EXPECT_TRUE(logFile().contains("[AUTH_INIT] Complete — authenticated=false"));
    EXPECT_FALSE(logFile().contains("x@y.z"));
    // With no user restored, the session is not asked for in any of the four rounds.
    EXPECT_EQ(meCalls(), 0);
}

TEST_F(SessionTest, ExpiredTokenAtStartIsRefreshedBeforeTheSessionFetch)
{
    storeTokens("old-access", "ref-1");
    // A token without a stored expiry counts as expired, so this forces the refresh without
    // waiting for time to pass.
    await(secure->remove(SecureKeys::kTokenExpiresAt));
    prefs().setString("user_data", kStoredUser);
    service->route(fake::Host::Auth, "POST", "/auth/refresh", [](const fake::Request &) {
        return fake::Response::json(
            QJsonObject { { "access_token", "new-access" }, { "refresh_token", "ref-2" }, { "expires_in", 3600 } });
    });
    serveSession(sessionWith({}));
    await(auth().initialize());
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/refresh"), 1);
    // The first session request already carries the new token, which shows that the refresh
    // finished before the fetch began.
    EXPECT_EQ(service->requests(fake::Host::Api, "/auth/me").first().header("Authorization"), "Bearer new-access");
    EXPECT_TRUE(logFile().contains("[AUTH_INIT] Token refresh succeeded on startup"));
}

TEST_F(SessionTest, TokenPairIsWrittenTogetherAndNeverLogged)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    await(auth().storeTokenPair("acc-SECRET", 3600, "ref-SECRET"));
    const qint64 expiry = secure->value(SecureKeys::kTokenExpiresAt)->toLongLong();
    // The expiry is computed at some moment during the call, so it is held between the clock
    // readings before and after it, each plus 3600 s in milliseconds.
    EXPECT_GE(expiry, before + 3'600'000);
    EXPECT_LE(expiry, QDateTime::currentMSecsSinceEpoch() + 3'600'000);
    EXPECT_EQ(secure->value(SecureKeys::kRefreshToken), "ref-SECRET");
    EXPECT_EQ(await(auth().getAccessToken()), "acc-SECRET");
    EXPECT_EQ(await(auth().getRefreshToken()), "ref-SECRET");
    EXPECT_TRUE(logFile().contains("[AUTH_DIAG] storeTokenPair: success expiresIn=3600s"));
    EXPECT_TRUE(logFile().contains("[AUTH_DIAG] getAccessToken: present=true"));
    EXPECT_FALSE(logFile().contains("SECRET"));

    secure->set(SecureKeys::kAccessToken, "");
    EXPECT_EQ(await(auth().getAccessToken()), "");
    EXPECT_TRUE(logFile().endsWith("[AUTH_DIAG] getAccessToken: present=false\n"));

    secure->setFailReads(true);
    // A failed read comes back as no token and a log line, not as an exception, so callers need no
    // handler of their own.
    EXPECT_FALSE(await(auth().getAccessToken()).has_value());
    EXPECT_TRUE(logFile().contains("[AUTH_DIAG] getAccessToken KEYCHAIN_ERROR: "));
    secure->setFailReads(false);

    // The only operation that passes a storage failure on.
    secure->setFailWrites(true);
    // The caller must learn that a new pair was not stored, so this error is thrown on. Clearing
    // with the same failing store just logs it, which lets a sign-out run to its end.
    EXPECT_THROW(await(auth().storeTokenPair("a", 60, "r")), SecureStoreError);
    EXPECT_TRUE(logFile().contains("[AUTH_DIAG] storeTokenPair KEYCHAIN_ERROR: "));
    EXPECT_NO_THROW(await(auth().clearTokens()));
    EXPECT_TRUE(logFile().contains("[AUTH_DIAG] clearTokens KEYCHAIN_ERROR: "));
}

TEST_F(SessionTest, ExpiryTestKeepsATenSecondMargin)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        bool expired;
    };
    // The clock is read once for the whole table. 5 s ahead lies inside the 10 s margin and counts
    // as expired; 11 s lies outside it, with about 1 s to spare for the loop to get there.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Case cases[] = {
        { "missing", std::nullopt, true },
        { "not a number", QStringLiteral("soon"), true },
        { "5 s ahead", QString::number(now + 5'000), true },
        { "11 s ahead", QString::number(now + 11'000), false },
        { "an hour ahead", QString::number(now + 3'600'000), false },
    };
    for (const Case &c : cases) {
        secure->clear();
        if (c.stored)
            secure->set(SecureKeys::kTokenExpiresAt, *c.stored);
        EXPECT_EQ(await(auth().isAccessTokenExpired()), c.expired) << c.name;
    }
    // When the expiry cannot be read the answer is expired, the same as for a missing one: at
    // worst this costs a refresh.
    secure->setFailReads(true);
    EXPECT_TRUE(await(auth().isAccessTokenExpired()));
    EXPECT_TRUE(logFile().contains("[AUTH_DIAG] isAccessTokenExpired: expiresAtStr=NULL, assuming expired"));
    EXPECT_TRUE(consoleHas("[AuthService] Error parsing token expiration: "));
}

TEST_F(SessionTest, AutoLoginKeepsTokensUnlessTheServiceRefusesThem)
{
    struct Case
    {
        const char *name;
        std::function<void(fake::FakeService &)> arrange;
        bool signedIn;
        bool tokensKept;
    };
    // The rows fall into three outcomes: a readable profile signs in, the refused token signs out
    // and loses the tokens, and everything else fails to sign in but keeps them for a later try. A
    // profile that cannot be read belongs to the last group, as it does not speak against the
    // token.
    const Case cases[] = {
        { "profile wrapped in user",
            [](fake::FakeService &s) {
                s.route(fake::Host::Api, "GET", "/user/profile", [](const fake::Request &) {
                    return fake::Response::json(
                        QJsonObject { { "user", QJsonObject { { "id", "u1" }, { "email", "a@b.c" } } } });
                });
            },
            true, true },
        { "bare profile",
            [](fake::FakeService &s) {
                s.route(fake::Host::Api, "GET", "/user/profile", [](const fake::Request &) {
                    return fake::Response::json(QJsonObject { { "id", "u1" }, { "email", "a@b.c" } });
                });
            },
            true, true },
        { "offline", [](fake::FakeService &s) { s.stop(); }, false, true },
        { "server error",
            [](fake::FakeService &s) {
                s.fault(fake::Host::Api, "GET", "/user/profile", fake::Fault { .status = 500, .times = -1 });
            },
            false, true },
        { "profile not JSON",
            [](fake::FakeService &s) {
                s.route(fake::Host::Api, "GET", "/user/profile",
                    [](const fake::Request &) { return fake::Response::text("oops"); });
            },
            false, true },
        { "profile of the wrong shape",
            [](fake::FakeService &s) {
                s.route(fake::Host::Api, "GET", "/user/profile", [](const fake::Request &) {
                    // The id is a number where the user needs a string, so the answer is valid
                    // JSON but not a valid user.
                    return fake::Response::json(
                        QJsonObject { { "user", QJsonObject { { "id", 7 }, { "email", "a@b.c" } } } });
                });
            },
            false, true },
        { "token refused",
            [](fake::FakeService &s) {
                s.fault(fake::Host::Api, "GET", "/user/profile",
                    fake::Fault { .status = 401, .body = R"({"error":"invalid_token_type"})", .times = -1 });
            },
            false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each row, since one of them stops the service and
        // others leave faults behind. The process-wide objects are reset between the two calls,
        // while no fixture is up.
        TearDown();
        ProcessWide::resetAll(); // as between two tests
        SetUp();
        storeTokens();
        prefs().setString("lastLeaderId", "L1");
        c.arrange(*service);
        EXPECT_EQ(await(auth().tryAutoLogin()), c.signedIn);
        EXPECT_EQ(auth().user().has_value(), c.signedIn);
        EXPECT_EQ(secure->contains(SecureKeys::kAccessToken), c.tokensKept);
        if (c.signedIn) {
            // The stored user is read back through User::fromJson() rather than compared as text,
            // so key order and added fields do not matter, but a text that start-up could not
            // restore would fail.
            EXPECT_EQ(
                User::fromJson(QJsonDocument::fromJson(prefs().getString("user_data")->toUtf8()).object()).id, "u1");
            EXPECT_EQ(secure->value(SecureKeys::kUserId), "u1");
            // Automatic sign-in drops the stored leader, unlike the start-up restore, which keeps
            // one the session still lists.
            EXPECT_FALSE(prefs().contains("lastLeaderId"));
        } else {
            EXPECT_FALSE(prefs().contains("user_data"));
        }
    }
}

TEST_F(SessionTest, AutoLoginWithoutATokenSendsNothing)
{
    // No token was stored, so the answer is false without a request to the profile route.
    EXPECT_FALSE(await(auth().tryAutoLogin()));
    EXPECT_EQ(service->count(fake::Host::Api, "/user/profile"), 0);
}

TEST_F(SessionTest, SignOutWithoutTokensStillTellsTheServiceAndClears)
{
    secure->set(SecureKeys::kUserId, "u1");
    prefs().setString("user_data", kStoredUser);
    service->route(
        fake::Host::Auth, "POST", "/auth/logout", [](const fake::Request &) { return fake::Response::json({}); });
    await(auth().signOut("user_manual_drawer"));
    const auto requests = service->requests(fake::Host::Auth, "/auth/logout");
    ASSERT_EQ(requests.size(), 1);
    // Without a refresh token the field is left out of the body altogether, and without an access
    // token there is no Authorization header; the request is sent all the same.
    EXPECT_EQ(requests.first().json().toObject(), QJsonObject({ { "logout_all", false } }));
    EXPECT_FALSE(requests.first().hasHeader("Authorization"));
    EXPECT_FALSE(prefs().contains("user_data"));
    // It names the next log upload, so it outlives the sign-out.
    EXPECT_EQ(secure->value(SecureKeys::kUserId), "u1");
    EXPECT_TRUE(logFile().contains("[SIGNOUT] reason=user_manual_drawer logoutAll=false"));
}

TEST_F(SessionTest, SignOutEmptiesEverythingThatBelongsToTheAccount)
{
    // A signed-in account with data in every local store.
    storeTokens("acc-1", "ref-1");
    secure->set(SecureKeys::kUserId, "u1");
    prefs().setString("user_data", kStoredUser);
    prefs().setString("lastLeaderId", "L1");
    prefs().setString("theme_mode", "dark");
    serveSession(sessionWith({ "L1" }));
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    service->route(fake::Host::Api, "GET", "/user/profile", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "id", "u1" }, { "email", "secret-person@example.com" } });
    });
    await(auth().initialize());
    ASSERT_TRUE(auth().user().has_value());
    // Set by hand so that the sign-out has a change to announce. The spy further down is created
    // after this, so the one signal it counts belongs to the sign-out.
    AuthState::instance().setAuthenticated(true);
    // Makes a fetch function that returns a fixed text. The text goes to the inner coroutine as a
    // parameter, because parameters are copied into the coroutine's frame, whereas captures live
    // in the lambda object and would dangle once that is gone.
    const auto cacheValue = [](const char *v) -> DataCache::Fetch {
        return
            [v]() -> QCoro::Task<QJsonValue> { return [](QString s) -> QCoro::Task<QJsonValue> { co_return s; }(v); };
    };
    for (const char *key : { "profile", "team_members_raw", "contacts_public", "team_tasks_L1" })
        await(DataCache::getOrFetch(key, cacheValue("private"), 300));
    // The entries have to be on disk before they are counted: four keys give four files. Without
    // this the later check for an empty folder could pass with nothing ever written.
    ReplyStore::instance().flush();
    ASSERT_EQ(QDir(ReplyStore::instance().folder()).entryList(QDir::Files).size(), 4);
    // Fills the session cache, so that the request count taken next is a baseline: if the cache
    // outlived the sign-out, the next account would be given this session without a new request.
    ASSERT_TRUE(await(SessionContextCache::getSessionContext(&auth())).has_value());
    const int meBefore = meCalls();
    int widgetBoxesCleared = 0;
    // Stands for a feature that keeps account data of its own and registers a clearer; the
    // sign-out has to run it exactly once.
    AccountDataClearers::add("widget_cache", [&widgetBoxesCleared]() -> QCoro::Task<void> {
        ++widgetBoxesCleared;
        return SessionTest::noWait();
    });
    qDebug() << "console line of the signed-in account";
    QSignalSpy authChanged(&AuthState::instance(), &AuthState::changed);
    service->route(
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        fake::Host::Auth, "POST", "/auth/logout", [](const fake::Request &) { return fake::Response::json({}); });

    await(auth().signOut("user_initiated_rail_menu"));

    const fake::Request logout = service->requests(fake::Host::Auth, "/auth/logout").first();
    EXPECT_EQ(logout.header("Authorization"), "Bearer acc-1");
    // The refresh token and the bearer header both appear in this request, so the tokens are read
    // before they are deleted.
    EXPECT_EQ(logout.json().toObject(), QJsonObject({ { "refresh_token", "ref-1" }, { "logout_all", false } }));
    EXPECT_FALSE(auth().user().has_value());
    EXPECT_FALSE(auth().sessionContext().has_value());
    EXPECT_FALSE(AuthState::instance().isAuthenticated());
    EXPECT_EQ(authChanged.count(), 1);
    for (const char *key : { SecureKeys::kAccessToken, SecureKeys::kRefreshToken, SecureKeys::kTokenExpiresAt })
        EXPECT_FALSE(secure->contains(key)) << key;
    // Goes over the keys that are left rather than a list of those to remove. A new preference
    // that is neither cleared at sign-out nor named here fails the test, so whoever adds one has
    // to decide which it is.
    for (const QString &key : prefs().keys())
        EXPECT_TRUE(key == "theme_mode" || key == AuthService::kWipeFlagKey) << "left behind: " << key.toStdString();
    EXPECT_EQ(prefs().getString("theme_mode"), "dark");
    EXPECT_TRUE(ReplyStore::instance().keys().isEmpty());
    EXPECT_TRUE(QDir(ReplyStore::instance().folder()).isEmpty());
    EXPECT_EQ(widgetBoxesCleared, 1);
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs())
        EXPECT_FALSE(entry.message.contains("signed-in account")) << entry.message.toStdString();
    EXPECT_FALSE(logFile().contains("secret-person"));

    // The next account starts from nothing.
    storeTokens("acc-2", "ref-2");
    await(SessionContextCache::getSessionContext(&auth()));
    // One more call than before shows that the second account's session was fetched and not taken
    // from the cache.
    EXPECT_EQ(meCalls(), meBefore + 1);
}

TEST_F(SessionTest, SignOutClearsLocallyWhenTheServiceIsUnreachable)
{
    storeTokens();
    prefs().setString("user_data", kStoredUser);
    AccountDataClearers::add("failing", []() -> QCoro::Task<void> {
        // The co_return after the throw makes the lambda a coroutine, so the exception is kept in
        // the task and comes out when it is awaited, as it would from a real clearer.
        return []() -> QCoro::Task<void> {
            throw std::runtime_error("box locked");
            co_return;
        }();
    });
    int after = 0;
    // Registered after the failing clearer to show that one failure does not keep the others from
    // running.
    AccountDataClearers::add("after", [&after]() -> QCoro::Task<void> {
        ++after;
        return SessionTest::noWait();
    });
    // With the service down the logout request fails too, so this sign-out meets two errors; the
    // tokens and the user must still go, and nothing may be thrown.
    service->stop();
    EXPECT_NO_THROW(await(auth().signOut("account_deletion")));
    EXPECT_FALSE(secure->contains(SecureKeys::kAccessToken));
    EXPECT_FALSE(prefs().contains("user_data"));
    EXPECT_EQ(after, 1);
}

TEST_F(SessionTest, SharedClientSessionExpiryRunsThisSignOut)
{
    // The shared client reaches the sign-out through the installed seam.
    storeTokens();
    prefs().setString("user_data", kStoredUser);
    serveSession(sessionWith({}));
    await(auth().initialize());
    ASSERT_TRUE(auth().user().has_value());
    ASSERT_EQ(AuthSession::current(), &auth());
    // The chain is a profile call refused with 401, a refresh refused as well, and then a sign-out
    // started by the client, not by the test.
    service->fault(fake::Host::Api, "GET", "/user/profile",
        fake::Fault { .status = 401, .body = R"({"message":"Token expired"})", .times = -1 });
    service->fault(fake::Host::Auth, "POST", "/auth/refresh", fake::Fault { .status = 401, .times = -1 });

    EXPECT_ANY_THROW(await(auth().fetchUserProfile()));
    // The profile call can fail before the sign-out has finished, so the test waits for the
    // refresh token to disappear before looking at the rest.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !secure->contains(SecureKeys::kRefreshToken); }));
    EXPECT_FALSE(auth().user().has_value());
    EXPECT_FALSE(prefs().contains("user_data"));
    EXPECT_TRUE(logFile().contains("[SIGNOUT] reason=dio_"));
    // Two refusals lead to a single sign-out, and that to a single logout request.
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/logout"), 1);
}

TEST_F(SessionTest, AnInstalledServiceIsTheSessionUntilItGoes)
{
    AuthService &shared = AuthService::instance();
    {
        // The inner scope ends the service while it is installed; its destruction alone has to put
        // the shared one back.
        AuthService own(DioClient::instance());
        AuthService::install(&own);
        EXPECT_EQ(&AuthService::instance(), &own);
        EXPECT_EQ(AuthSession::current(), &own) << "the client's sign-outs and refreshes go to the installed one";
    }
    EXPECT_EQ(&AuthService::instance(), &shared) << "a service that went leaves no dangling one";
    EXPECT_EQ(AuthSession::current(), &shared);
    AuthService replaced(DioClient::instance());
    AuthService::install(&replaced);
    // Installing null also goes back to the shared service, here while the replaced one is still
    // alive.
    AuthService::install(nullptr);
    EXPECT_EQ(&AuthService::instance(), &shared);
    EXPECT_EQ(AuthSession::current(), &shared);
}

TEST_F(SessionTest, ABackgroundSessionRefreshEndsWithItsService)
{
    storeTokens();
    serveSession(QJsonObject { { "userId", "u1" }, { "hasOwnWorkspace", true } });
    // The reply is held back, so the service can be destroyed while its request is under way.
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { .hold = true });
    {
        AuthService own(DioClient::instance());
        AuthService::install(&own);
        own.refreshSessionContextInBackground();
        // The scope must not end before the request has reached the server; otherwise there would
        // be no reply outstanding when the service goes.
        ASSERT_TRUE(testsupport::waitUntil([this] { return service->heldReplies() == 1; }));
    }
    // The session arrives after the service that asked for it went.
    EXPECT_EQ(service->releaseHeld(), 1);
    // The console line marks the point where the fetch noticed that its service was gone and
    // stopped. Waiting for it makes sure the late reply was handled before the shared service is
    // checked.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return consoleHas(QStringLiteral("[AuthService] Session context fetch ended with its service")); }));
    EXPECT_FALSE(auth().sessionContext().has_value()) << "the shared service took nothing of it";
}
