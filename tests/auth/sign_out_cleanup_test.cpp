// Sign-out on a machine that more than one account uses: a keyring that
// refuses to delete, and everything of the first account gone for the next.
#include "services/cache/widget_cache_service.h"
#include "session_fixture.h"

#include <gtest/gtest.h>

using testsupport::await;

namespace {
constexpr auto kStoredUser = R"({"id":"u1","email":"first@example.com","name":"First Person"})";

void serveLogout(fake::FakeService &service)
{
    service.route(
        fake::Host::Auth, "POST", "/auth/logout", [](const fake::Request &) { return fake::Response::json({}); });
}
} // namespace

TEST_F(SessionTest, KeyringRefusingTheDeleteLeavesNoReadableTokenAndIsRetriedAtNextStart)
{
    storeTokens("acc-1", "ref-1");
    prefs().setString("user_data", kStoredUser);
    AuthState::instance().setAuthenticated(true);
    serveLogout(*service);
    secure->setFailWrites(true);

    await(auth().signOut("user_initiated_rail_menu"));

    EXPECT_FALSE(AuthState::instance().isAuthenticated());
    EXPECT_FALSE(auth().user().has_value());
    EXPECT_FALSE(prefs().contains("user_data"));
    ASSERT_TRUE(secure->contains(SecureKeys::kAccessToken)) << "the keyring refused, as arranged";
    for (const char *key : { SecureKeys::kAccessToken, SecureKeys::kRefreshToken, SecureKeys::kTokenExpiresAt })
        EXPECT_FALSE(await(SecureStore::instance().read(key)).has_value()) << key << " still readable";
    EXPECT_FALSE(await(auth().getAccessToken()).has_value());
    EXPECT_TRUE(await(auth().isAccessTokenExpired()));
    EXPECT_TRUE(auth().tokenPurgePending());
    // The service was still told, with the token read before the clean-up.
    const auto logout = service->requests(fake::Host::Auth, "/auth/logout");
    ASSERT_EQ(logout.size(), 1);
    EXPECT_EQ(logout.first().header("Authorization"), "Bearer acc-1");
    EXPECT_FALSE(logFile().contains("clearTokens: success")) << "a failed delete is never logged as done";
    EXPECT_TRUE(logFile().contains("[SIGNOUT] Token delete FAILED"));

    // The next start of the client, with the keyring refusing again or
    // working again: either way the old tokens sign nobody in.
    struct Restart
    {
        bool keyringWorks;
        bool tokensLeft;
    } restarts[] = { { false, true }, { true, false } };
    for (const Restart &restart : restarts) {
        restartAuth();
        auto store = std::make_unique<MemorySecureStore>();
        MemorySecureStore *next = store.get();
        next->set(SecureKeys::kAccessToken, "acc-1");
        next->set(SecureKeys::kRefreshToken, "ref-1");
        next->setFailWrites(!restart.keyringWorks);
        SecureStore::setInstance(std::move(store));
        const int profileCalls = service->count(fake::Host::Api, "/user/profile");

        await(auth().initialize());

        EXPECT_FALSE(auth().user().has_value()) << restart.keyringWorks;
        EXPECT_EQ(service->count(fake::Host::Api, "/user/profile"), profileCalls) << "no sign-in with the old token";
        EXPECT_EQ(next->contains(SecureKeys::kAccessToken), restart.tokensLeft) << restart.keyringWorks;
        EXPECT_EQ(auth().tokenPurgePending(), restart.tokensLeft) << restart.keyringWorks;
        secure = next;
    }
}

TEST_F(SessionTest, NewTokensEndAPendingPurge)
{
    storeTokens();
    secure->setFailWrites(true);
    serveLogout(*service);
    await(auth().signOut("user_manual_drawer"));
    ASSERT_TRUE(auth().tokenPurgePending());

    secure->setFailWrites(false);
    await(auth().storeTokenPair("acc-2", 3600, "ref-2"));
    EXPECT_FALSE(auth().tokenPurgePending());
    EXPECT_EQ(await(auth().getAccessToken()), QString("acc-2"));
}

TEST_F(SessionTest, NextAccountSeesNothingOfThePreviousOne)
{
    // The first account used the dashboard in an earlier run: its module
    // data and dismissals are on disk, and no dashboard has opened yet in
    // this run. Start-up registers the boxes' clearer.
    {
        WidgetCacheService boxes;
        await(boxes.initialize());
        await(
            boxes.saveModuleData("tasks", QJsonObject { { "owner", "first" } }, QDateTime::currentDateTimeUtc(), "h1"));
        await(boxes.addDismissedWidget("tasks_overdue", QString("h1")));
    }
    AccountDataClearers::resetForTesting();
    registerWidgetCacheSignOutClearer();

    storeTokens("acc-1", "ref-1");
    prefs().setString("user_data", kStoredUser);
    serveSession(QJsonObject { { "userId", "u1" }, { "hasOwnWorkspace", true } });
    await(auth().initialize());
    ASSERT_TRUE(auth().user().has_value());
    await(DataCache::getOrFetch(
        "profile",
        []() -> QCoro::Task<QJsonValue> {
            return []() -> QCoro::Task<QJsonValue> { co_return QJsonValue("first person's profile"); }();
        },
        300));
    ASSERT_TRUE(await(SessionContextCache::getSessionContext(&auth())).has_value());
    qDebug() << "line written while the first account was signed in";
    serveLogout(*service);

    await(auth().signOut("user_initiated_rail_menu"));

    WidgetCacheService boxes;
    await(boxes.initialize());
    EXPECT_TRUE(await(boxes.getAllValidModules()).isEmpty()) << "module data of the first account";
    EXPECT_TRUE(await(boxes.getDismissedWidgetsWithHashes()).isEmpty()) << "dismissals of the first account";
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs())
        EXPECT_FALSE(entry.message.contains("first account")) << entry.message.toStdString();
    for (const QString &key : prefs().keys())
        EXPECT_EQ(key, QString(AuthService::kWipeFlagKey)) << "left behind: " << key.toStdString();

    // The second account's first session read goes to the service, not to
    // the first account's cached context.
    storeTokens("acc-2", "ref-2");
    const int before = meCalls();
    await(SessionContextCache::getSessionContext(&auth()));
    EXPECT_EQ(meCalls(), before + 1);
}
