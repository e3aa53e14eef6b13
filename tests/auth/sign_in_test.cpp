// Sign-in end to end over loopback against the stand-in's demo accounts:
// e-mail and password, provider sign-in through a scripted web window, the
// temporary account finished by e-mailed code, and the account operations.
#include "config/brand_config.h"
#include "models/auth_exceptions.h"
#include "platform/core/web_auth_flow.h"
#include "routes/auth_routes.h"
#include "scripted_sign_in_window.h"
#include "session_fixture.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
// Answers the sign-in window with a callback built from the page it was
// asked to open (so a test can echo or alter the state word it carried).
class ScriptedWebAuthFlow : public ScriptedSignInWindow
{
public:
    // Echoes the request's state unless the query already names one.
    void callback(const QString &query)
    {
        // The query is held by value because the window calls this later, once the page address
        // and its state are known. For "isTemporary=true" and a page with state=abc, the callback
        // carries isTemporary=true&state=abc.
        answer = [query](const QUrl &request) {
            QUrlQuery q(query);
            // A state given by the test, such as "forged", is left as it is. The word "nostate"
            // suppresses the echo, which is how a callback without any state is made.
            if (!q.hasQueryItem("state") && !query.contains("nostate"))
                q.addQueryItem("state", QUrlQuery(request).queryItemValue("state"));
            // The marker is an instruction to this script alone and must not reach the app as a
            // query item.
            q.removeQueryItem("nostate");
            WebAuthResult result;
            result.outcome = WebAuthResult::Outcome::Callback;
            QUrl back = callbackUrl();
            back.setQuery(q);
            result.callbackUrl = back;
            return result;
        };
    }
};

struct SignInTest : SessionTest
{
    void SetUp() override
    {
        SessionTest::SetUp();
        // Needs the service that the base SetUp provides. A case can still replace a single route
        // afterwards with service->route.
        fake::installAuthRoutes(*service);
    }

    // Checks the three token entries in secure storage, the saved user in preferences and the user
    // held in memory. A leftover token is also reported by key, so the test fails with the name of
    // the entry even though the caller sees just false.
    bool nothingStored()
    {
        // "user_id" is not among them: it outlives sign-out for the log upload.
        for (const char *key : { SecureKeys::kAccessToken, SecureKeys::kRefreshToken, SecureKeys::kTokenExpiresAt }) {
            if (await(SecureStore::instance().read(key)).has_value()) {
                ADD_FAILURE() << "still stored: " << key;
                return false;
            }
        }
        return !prefs().contains("user_data") && !auth().user().has_value();
    }

    ScriptedWebAuthFlow flow;
};
} // namespace

TEST_F(SignInTest, EmailSignInStoresTheAccountAndSignOutClearsIt)
{
    // Planted as a leftover of an earlier account. Signing in has to drop it, or the new user
    // would start out acting for someone else's leader.
    prefs().setString("lastLeaderId", "L1");
    const User user = await(auth().signInWithEmail("member@example.com", "demo-password"));
    EXPECT_EQ(user.id, "user-member");
    EXPECT_EQ(auth().user()->email, "member@example.com");
    EXPECT_EQ(await(auth().getAccessToken()), QString("demo-access-member"));
    EXPECT_EQ(await(auth().getRefreshToken()), QString("demo-refresh-member"));
    EXPECT_TRUE(prefs().contains("user_data"));
    EXPECT_FALSE(prefs().contains("lastLeaderId"));
    const fake::Request login = service->requests(fake::Host::Auth, "/auth/login").first();
    EXPECT_EQ(login.json().toObject().value("origin"), "mobile");
    EXPECT_EQ(login.header("X-Brand"), BrandConfig::brand().toUtf8());

    // The session of a member acting for a leader follows.
    const auto session = await(auth().fetchSessionContextWithRetry());
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->teamMemberships->first().leaderId, "leader-1");

    await(auth().signOut("user"));
    EXPECT_TRUE(nothingStored());
    // The user id is the one secure entry expected to remain after sign-out.
    EXPECT_EQ(await(SecureStore::instance().read(SecureKeys::kUserId)), QString("user-member"));
    EXPECT_FALSE(auth().sessionContext().has_value());
    // Neither the password nor the tokens reached the log file.
    const QByteArray log = logFile();
    EXPECT_FALSE(log.contains("demo-password"));
    EXPECT_FALSE(log.contains("demo-access-member"));
    EXPECT_FALSE(log.contains("demo-refresh-member"));
}

// The sign-in carries no session: nothing stored before it is refreshed for
// it or sent with it, whether nothing is stored (a first sign-in) or an
// earlier session's expired pair is.
TEST_F(SignInTest, EmailSignInNeitherRefreshesNorSendsAStoredToken)
{
    struct Case
    {
        const char *name;
        bool earlierPair;
    };
    // The order matters: the first row relies on the empty store of a new case, and the sign-out
    // at the end of the row removes the member's tokens before the second row stores its own pair.
    for (const Case c : { Case { "nothing stored", false }, Case { "an earlier expired pair", true } }) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        // The checks below are for messages that must be absent, so each row starts with an empty
        // log.
        ConsoleLogService::instance().clear();
        if (c.earlierPair)
            storeTokens("demo-access-owner", "demo-refresh-owner", -60);
        const User user = await(auth().signInWithEmail("member@example.com", "demo-password"));
        EXPECT_EQ(user.id, "user-member");
        EXPECT_FALSE(consoleHas("Proactive refresh FAILED"));
        EXPECT_FALSE(consoleHas("refreshing before /auth/login"));
        EXPECT_EQ(service->count(fake::Host::Auth, "/auth/refresh"), 0);
        const fake::Request login = service->requests(fake::Host::Auth, "/auth/login").first();
        EXPECT_TRUE(login.header("Authorization").isEmpty());
        EXPECT_EQ(login.header("X-Brand"), BrandConfig::brand().toUtf8());
        // The member's token has taken the place of the earlier owner's.
        EXPECT_EQ(await(auth().getAccessToken()), QString("demo-access-member"));
        await(auth().signOut("user"));
    }
}

// The other signed-out forms act without a session as well: with an earlier
// session's expired pair stored, none of them refreshes it or sends it.
TEST_F(SignInTest, SignedOutFormsNeitherRefreshNorSendAStoredToken)
{
    struct Case
    {
        const char *path;
        // Sends one form and discards its result. The case is about the request that goes out, so
        // it does not matter whether the service accepts the made-up values.
        std::function<void()> send;
    };
    const Case cases[] = {
        { "/oauth/verify-email", [] { (void)await(auth().initiateEmailVerification("x@example.com", "state")); } },
        { "/oauth/verify-otp", [] { (void)await(auth().verifyOTPAndCreateAccount("000000", "state", "key")); } },
        { "/auth/reset-password/request", [] { (void)await(auth().requestPasswordReset("x@example.com")); } },
        { "/auth/reset-password/verify",
            [] { (void)await(auth().resetPassword("x@example.com", "new-password", "123456")); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        service->clearRequests();
        // Stored anew for every row, so that no form depends on what the one before it left in the
        // store.
        storeTokens("demo-access-owner", "demo-refresh-owner", -60);
        c.send();
        EXPECT_EQ(service->count(fake::Host::Auth, "/auth/refresh"), 0);
        const QList<fake::Request> sent = service->requests(fake::Host::Auth, c.path);
        // Must hold before first() is used below, which needs a list that is not empty. It also
        // shows that the form was sent once and not repeated.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent.first().header("Authorization").isEmpty());
        EXPECT_EQ(sent.first().header("X-Brand"), BrandConfig::brand().toUtf8());
    }
}

TEST_F(SignInTest, EmailSignInFailuresLeaveNothingHalfDone)
{
    struct Case
    {
        const char *name;
        fake::Response reply;
    };
    // A well-formed user, so that the rows using it can fail only for their tokens or expiry.
    const QJsonObject user { { "id", "u9" }, { "email", "x@example.com" } };
    // The first two rows carry a good user and both tokens; the expiry alone spoils them. 1.5 is a
    // JSON number but not a whole one, and is refused like the word "soon".
    const Case cases[] = {
        { "expires_in not an integer",
            fake::Response::json(QJsonObject {
                { "user", user }, { "access_token", "a" }, { "refresh_token", "r" }, { "expires_in", "soon" } }) },
        { "fractional expires_in",
            fake::Response::json(QJsonObject {
                { "user", user }, { "access_token", "a" }, { "refresh_token", "r" }, { "expires_in", 1.5 } }) },
        { "no access token", fake::Response::json(QJsonObject { { "user", user }, { "refresh_token", "r" } }) },
        { "no user", fake::Response::json(QJsonObject { { "access_token", "a" }, { "refresh_token", "r" } }) },
        { "user of the wrong shape",
            fake::Response::json(QJsonObject { { "user", QJsonObject { { "id", 5 } } }, { "access_token", "a" } }) },
    };
    for (const Case &c : cases) {
        const fake::Response reply = c.reply;
        service->route(
            fake::Host::Auth, "POST", "/auth/login", [reply](const fake::Request &) { return fake::Response(reply); });
        EXPECT_ANY_THROW(await(auth().signInWithEmail("x@example.com", "pw"))) << c.name;
        // Even a reply with usable tokens must leave no trace when another of its fields is
        // refused: no token, no saved user and no user in memory.
        EXPECT_TRUE(nothingStored()) << c.name;
    }
    EXPECT_TRUE(consoleHas("Email sign in error: "));
}

TEST_F(SignInTest, EmailSignInRefusals)
{
    // A wrong password: the server's own words reach the caller, and the
    // client does not treat the 401 as an expired session.
    try {
        await(auth().signInWithEmail("owner@example.com", "wrong"));
        FAIL() << "a wrong password signed in";
    } catch (const HttpError &error) {
        // The caller gets the HTTP error itself, with status and body, so the server's message can
        // be shown as it came.
        EXPECT_EQ(error.statusCode(), 401);
        EXPECT_EQ(error.jsonBody().toObject().value("message"), "Invalid email or password");
    }
    // A 401 elsewhere can mean an outdated token, but here it answers the password. A refresh
    // would be pointless and could hide the real reason.
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/refresh"), 0);
    EXPECT_TRUE(nothingStored());

    // An account of the other edition: the wrong-app notice.
    EXPECT_ANY_THROW(await(auth().signInWithEmail("other-edition@example.com", "demo-password")));
    // Checked fatally, because the next line reads the first recorded notice.
    ASSERT_EQ(notices.brandMismatches.size(), 1);
    EXPECT_EQ(notices.brandMismatches.first().registrationBrand, "dunmir");
    EXPECT_TRUE(nothingStored());
}

TEST_F(SignInTest, ProviderSignInAddressAndStateWord)
{
    // An error code without a meaning of its own: the sign-in ends with false and no exception,
    // which leaves the opened address free to be examined.
    flow.callback("error=nothing");
    EXPECT_FALSE(await(auth().signInWithProvider("twitter")));
    // The second run is there to compare state words; each sign-in has to make a new one.
    EXPECT_FALSE(await(auth().signInWithProvider("twitter")));
    ASSERT_EQ(flow.opened.size(), 2);
    const QString scheme = BrandConfig::callbackUrlScheme();
    // The return address is a bare scheme with "://", encoded as a query value: for a scheme "app"
    // it becomes app%3A%2F%2F.
    const QByteArray back = QUrl::toPercentEncoding(scheme + "://");
    // Anchored at both ends, so the order of the parameters is fixed and an additional one would
    // fail the match. The single capture group is the state word, 32 letters or digits.
    const QRegularExpression shape("^" + QRegularExpression::escape(service->baseUrl(fake::Host::Auth))
        + "/oauth/twitter\\?origin=mobile&state=([A-Za-z0-9]{32})&brand=" + BrandConfig::brand()
        + "&successPath=" + QRegularExpression::escape(back) + "&failPath=" + QRegularExpression::escape(back) + "$");
    // Compares the encoded form of the address, because the percent signs are part of what is
    // being checked.
    const auto first = shape.match(QString::fromUtf8(flow.opened[0].toEncoded()));
    const auto second = shape.match(QString::fromUtf8(flow.opened[1].toEncoded()));
    ASSERT_TRUE(first.hasMatch()) << flow.opened[0].toEncoded().constData();
    ASSERT_TRUE(second.hasMatch());
    EXPECT_NE(first.captured(1), second.captured(1));
    EXPECT_TRUE(back.contains("%3A%2F%2F"));
    EXPECT_EQ(flow.schemes.first(), scheme);
    EXPECT_EQ(flow.timeouts.first(), std::chrono::seconds(300));

    // Only the two sign-in providers open a window at all.
    EXPECT_FALSE(await(auth().signInWithProvider("../admin")));
    // Still two: an unknown provider name is turned away before a window opens, so it never
    // becomes part of an address.
    EXPECT_EQ(flow.opened.size(), 2);
}

TEST_F(SignInTest, ProviderCallbacks)
{
    struct Case
    {
        const char *name;
        const char *provider;
        QString query;
        // What signInWithProvider returns. It is listed apart from `signedIn` because a temporary
        // account can return true with no user signed in.
        bool result;
        bool signedIn;
    };
    // A callback counts only if its state matches the one sent out: valid tokens with a forged or
    // missing state sign nobody in. A refresh token is optional, as the second row shows.
    const Case cases[] = {
        { "tokens", "twitter", "access_token=demo-access-owner&refresh_token=demo-refresh-owner", true, true },
        { "access token alone", "microsoft-signin", "access_token=demo-access-owner", true, true },
        { "tokens, another state", "twitter", "access_token=demo-access-owner&refresh_token=r&state=forged", false,
            false },
        { "tokens, no state", "twitter", "access_token=demo-access-owner&refresh_token=r&nostate", false, false },
        { "temporary, no state", "twitter", "isTemporary=true&nostate", false, false },
        { "no token", "twitter", "", false, false },
        { "declined on the Microsoft page", "microsoft-signin", "error=access_denied", false, false },
    };
    for (const Case &c : cases) {
        // Earlier rows sign in successfully. Without this their user and tokens would still be
        // there when a refused row checks that nothing is stored.
        await(auth().signOut("test"));
        flow.callback(c.query);
        EXPECT_EQ(await(auth().signInWithProvider(c.provider)), c.result) << c.name;
        EXPECT_EQ(auth().user().has_value(), c.signedIn) << c.name;
        if (!c.signedIn) {
            EXPECT_TRUE(nothingStored()) << c.name;
        }
        // Covers the temporary callback without a state as well: it must not open a sign-up that
        // could be continued.
        EXPECT_FALSE(auth().signUpState().has_value()) << c.name;
    }
    // The callback carries tokens: it never reaches the log file.
    EXPECT_FALSE(logFile().contains("demo-access-owner"));
}

TEST_F(SignInTest, ProviderErrorsAndWindowOutcomes)
{
    // This error is acted on even without a state word, in contrast to callbacks that carry
    // tokens. With no description in the query, the exception keeps its default text.
    flow.callback("error=account_not_found&nostate");
    try {
        await(auth().signInWithProvider("twitter"));
        FAIL();
    } catch (const AccountNotProvisionedException &error) {
        EXPECT_EQ(error.errorDescription(), AccountNotProvisionedException().errorDescription());
    }
    // The description arrives percent-encoded and must reach the caller decoded, as "Ask your
    // admin".
    flow.callback("error=account_not_found&error_description=Ask%20your%20admin");
    try {
        await(auth().signInWithProvider("microsoft-signin"));
        FAIL();
    } catch (const AccountNotProvisionedException &error) {
        EXPECT_EQ(error.errorDescription(), "Ask your admin");
    }
    flow.callback("error=access_denied");
    // For this provider a declined page is thrown as a cancellation; the same error from
    // microsoft-signin returns false in the callback cases.
    EXPECT_THROW(await(auth().signInWithProvider("twitter")), UserCanceledSignInException);
    // A forged error callback is refused before it is believed.
    flow.callback("error=access_denied&state=forged");
    EXPECT_FALSE(await(auth().signInWithProvider("twitter")));

    for (auto outcome :
        { WebAuthResult::Outcome::ClosedByUser, WebAuthResult::Outcome::TimedOut, WebAuthResult::Outcome::Failed }) {
        // Replaces the whole answer, since these outcomes bring no callback address. All three end
        // as a plain false, so a caller needs no exception handling for a closed or timed-out
        // window.
        flow.answer = [outcome](const QUrl &) {
            WebAuthResult result;
            result.outcome = outcome;
            result.error = "page failed";
            return result;
        };
        EXPECT_FALSE(await(auth().signInWithProvider("twitter")));
    }
    EXPECT_TRUE(consoleHas("[AuthService] twitter sign in error: "));
    EXPECT_TRUE(nothingStored());
}

TEST_F(SignInTest, TemporaryProviderAccountFinishedByEmailedCode)
{
    flow.callback("isTemporary=true");
    // True here means that the sign-up can continue, not that someone is signed in: the state word
    // is kept and nothing is stored yet.
    ASSERT_TRUE(await(auth().signInWithProvider("twitter")));
    ASSERT_TRUE(auth().signUpState().has_value());
    // Copied out because a successful verification clears the stored state, while the checks on
    // the sent request still need it.
    const QString state = *auth().signUpState();
    // The state kept for the sign-up is the one sent in the page address, which ties the e-mailed
    // code to this browser visit.
    EXPECT_EQ(state, QUrlQuery(flow.opened.last()).queryItemValue("state"));
    EXPECT_TRUE(nothingStored());

    const auto verification = await(auth().initiateEmailVerification("new@example.com", state));
    ASSERT_TRUE(verification.has_value());
    EXPECT_EQ(verification->value("success"), true);
    EXPECT_EQ(verification->value("verificationKey"), "verify-demo");

    // A wrong code: false, and the sign-up can go on.
    EXPECT_FALSE(await(auth().verifyOTPAndCreateAccount("000000", state, "verify-demo")));
    EXPECT_TRUE(auth().signUpState().has_value());

    ASSERT_TRUE(await(auth().verifyOTPAndCreateAccount("123456", state, "verify-demo")));
    // Finishing the account ends the sign-up, so the same state cannot be picked up for another
    // one.
    EXPECT_FALSE(auth().signUpState().has_value());
    EXPECT_EQ(auth().user()->id, "user-newcomer");
    EXPECT_EQ(await(auth().getAccessToken()), QString("demo-access-newcomer"));
    const QJsonObject sent = service->requests(fake::Host::Auth, "/oauth/verify-otp").last().json().toObject();
    // The state travels as "stateKey" in the body of the verification request.
    EXPECT_EQ(sent.value("stateKey"), state);
    EXPECT_EQ(sent.value("origin"), "mobile");

    // The not-yet-onboarded session follows.
    const auto session = await(auth().fetchSessionContextWithRetry());
    ASSERT_TRUE(session.has_value());
    EXPECT_FALSE(session->ownWorkspace->onboardingComplete);

    const QByteArray log = logFile();
    EXPECT_FALSE(log.contains("123456"));
    EXPECT_FALSE(log.contains("demo-access-newcomer"));
}

TEST_F(SignInTest, PasswordAndAccountOperations)
{
    EXPECT_TRUE(await(auth().requestPasswordReset("owner@example.com")));
    // From here on the service answers 201. The reset request does not take that for success
    // although it is a 2xx status.
    service->route(fake::Host::Auth, "POST", "/auth/reset-password/request",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 201); });
    EXPECT_FALSE(await(auth().requestPasswordReset("owner@example.com")));
    EXPECT_TRUE(await(auth().resetPassword("owner@example.com", "new-pass", "123456")));
    EXPECT_FALSE(await(auth().resetPassword("owner@example.com", "new-pass", "999999")));
    // first() picks the accepted attempt with 123456, not the refused one after it. Whole objects
    // are compared, so an extra field in the body would fail too.
    EXPECT_EQ(service->requests(fake::Host::Auth, "/auth/reset-password/verify").first().json().toObject(),
        (QJsonObject { { "email", "owner@example.com" }, { "token", "123456" }, { "newPassword", "new-pass" } }));

    // Nobody is signed in yet, and the change is refused. The same call succeeds after the sign-in
    // below and carries that account's token.
    EXPECT_FALSE(await(auth().changePassword("old", "new")));
    await(auth().signInWithEmail("owner@example.com", "demo-password"));
    EXPECT_TRUE(await(auth().changePassword("old", "new")));
    EXPECT_EQ(service->requests(fake::Host::Auth, "/auth/update-password").last().header("Authorization"),
        "Bearer demo-access-owner");

    await(auth().requestAccountDeletion());
    // A wrong deletion code throws, where a wrong reset code just gives false. The correct code is
    // still accepted afterwards.
    EXPECT_ANY_THROW(await(auth().confirmAccountDeletion("000000")));
    await(auth().revokeAppleToken());
    await(auth().confirmAccountDeletion("123456"));
    service->route(fake::Host::Auth, "POST", "/oauth/apple/revoke",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 500); });
    // A failed revocation is logged and swallowed, so it cannot stop an account deletion that it
    // is part of.
    EXPECT_NO_THROW(await(auth().revokeAppleToken()));
    EXPECT_TRUE(consoleHas("[AuthService] Apple token revocation (non-fatal): "));

    // Read last, so that the search covers every operation above, including the refused ones.
    const QByteArray log = logFile();
    for (const char *secret : { "new-pass", "123456", "demo-password" })
        EXPECT_FALSE(log.contains(secret)) << secret;
}
