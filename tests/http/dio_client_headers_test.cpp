// Which headers each request carries, and what it writes to the log file.
#include "http_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {
// Answers any request with success, so that a test is decided by the headers and the log and not
// by the reply.
fake::Response ok(const fake::Request &)
{
    return fake::Response::json(QJsonObject { { "ok", true } });
}
} // namespace

class DioHeadersTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        // A catch-all on all three hosts lets the rows use any path. It covers GET only; a test
        // that posts adds its own route.
        for (fake::Host host : { fake::Host::Api, fake::Host::Auth, fake::Host::Ai })
            service->route(host, "GET", "/*", ok);
    }
};

TEST_F(DioHeadersTest, HeaderRulesPerRequest)
{
    // The upper fields set up the state and the request, the last two say which headers must come
    // of it.
    struct Case
    {
        const char *name;
        bool tokenStored;
        bool skipAuth;
        std::optional<QString> leader; // preference "lastLeaderId"
        bool signedIn;
        fake::Host host;
        QString path;
        bool expectBearer;
        bool expectDelegation;
    };
    // Delegation needs a leader that is neither empty nor the signed-in user, a known user, and a
    // path outside sign-in and oauth. Two rows meet all of it, on the main host and on the AI
    // host. The others each take one condition away.
    const Case cases[] = {
        { "plain request", true, false, std::nullopt, true, fake::Host::Api, "/tasks", true, false },
        { "no token stored", false, false, std::nullopt, true, fake::Host::Api, "/tasks", false, false },
        { "skip flag", true, true, "leader-2", true, fake::Host::Api, "/tasks", false, false },
        { "acting for a leader", true, false, "leader-2", true, fake::Host::Api, "/tasks", true, true },
        { "acting for oneself", true, false, "user-1", true, fake::Host::Api, "/tasks", true, false },
        { "empty leader", true, false, "", true, fake::Host::Api, "/tasks", true, false },
        { "auth route", true, false, "leader-2", true, fake::Host::Auth, "/auth/me", true, false },
        { "oauth route", true, false, "leader-2", true, fake::Host::Api, "/oauth/connections", true, false },
        { "no session context", true, false, "leader-2", false, fake::Host::Api, "/tasks", true, false },
        { "ai host", true, false, "leader-2", true, fake::Host::Ai, "/conversation/x", true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the tokens of the row before, without which "no token stored" would still find
        // one.
        store->clear();
        if (c.tokenStored)
            storeTokens("tok-1", "ref-1");
        if (c.leader)
            PreferenceStore::instance().setString("lastLeaderId", *c.leader);
        else
            PreferenceStore::instance().remove("lastLeaderId");
        auth.userId = c.signedIn ? std::optional<QString>("user-1") : std::nullopt;
        service->clearRequests();

        RequestOptions options;
        options.skipAuthInterceptor = c.skipAuth;
        // A caller's own client headers are replaced.
        options.headers = { { "x-client-type", "DESKTOP" }, { "x-brand", "other" } };
        const Outcome outcome = outcomeOf(client().get(service->baseUrl(c.host) + c.path, {}, options));
        ASSERT_TRUE(outcome.response);

        const QList<fake::Request> seen = service->requests();
        // Exactly one request: nothing else, such as a refresh, went out beside it, and index 0 is
        // valid.
        ASSERT_EQ(seen.size(), 1);
        const fake::Request &r = seen[0];
        // For a header that was not sent the expected value is an empty byte array.
        EXPECT_EQ(r.header("authorization"), c.expectBearer ? QByteArray("Bearer tok-1") : QByteArray());
        // Asks for presence and not for the value, so a header sent with empty text would fail the
        // rows that expect none.
        EXPECT_EQ(r.hasHeader("x-velmorin-effected-id"), c.expectDelegation);
        EXPECT_EQ(r.hasHeader("x-velmorin-effector-id"), c.expectDelegation);
        if (c.expectDelegation) {
            // The effected id is the leader acted for, and the effector id is the user who is
            // signed in.
            EXPECT_EQ(r.header("x-velmorin-effected-id"), "leader-2");
            EXPECT_EQ(r.header("x-velmorin-effector-id"), "user-1");
        }
        EXPECT_EQ(r.header("x-client-type"), "MOBILE");
        EXPECT_EQ(r.header("x-brand"), "velmorin");
    }
}

TEST_F(DioHeadersTest, AnotherHostGetsNeitherTokenNorDelegation)
{
    // A second service with its own base URL, which the client does not count among its hosts.
    fake::FakeService elsewhere;
    ASSERT_TRUE(elsewhere.startEphemeral());
    elsewhere.route(fake::Host::Api, "GET", "/*", ok);
    storeTokens("tok-1", "ref-1");
    // With the token above and the user below, this is the state that brings delegation in the
    // table test. The headers can then be missing only because of the host.
    PreferenceStore::instance().setString("lastLeaderId", "leader-2");
    auth.userId = "user-1";

    ASSERT_TRUE(outcomeOf(client().get(elsewhere.baseUrl(fake::Host::Api) + "/files/report.pdf")).response);
    const QList<fake::Request> seen = elsewhere.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0].hasHeader("authorization"));
    EXPECT_FALSE(seen[0].hasHeader("x-velmorin-effected-id"));
    EXPECT_FALSE(seen[0].hasHeader("x-velmorin-effector-id"));
    // The brand header goes out regardless of the host.
    EXPECT_EQ(seen[0].header("x-brand"), "velmorin");
}

TEST_F(DioHeadersTest, RelativePathsGoToTheMainHostAndQueryValuesKeepTheirPlus)
{
    storeTokens("tok-1", "ref-1");
    QUrlQuery query;
    // An unencoded "&" would cut the value to "a+b c", and a bare "+" is read as a space by many
    // servers. Both have to arrive as typed.
    query.addQueryItem("q", "a+b c&d");
    ASSERT_TRUE(outcomeOf(client().get(DioClient::url("tasks"), query)).response);
    const QList<fake::Request> seen = service->requests(fake::Host::Api, "/tasks");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].query.queryItemValue("q", QUrl::FullyDecoded), "a+b c&d");
}

TEST_F(DioHeadersTest, LogsRequestTokenPresenceAndResponse)
{
    storeTokens("tok-1", "ref-1");
    // The fixture's catch-all answers GET only, so the login needs a route of its own.
    service->route(fake::Host::Auth, "POST", "/auth/login", ok);
    RequestBody body = RequestBody::json(QJsonObject { { "email", "ada@example.com" }, { "password", "hunter2" } });
    ASSERT_TRUE(outcomeOf(client().post(DioClient::url("/auth/login", MicroserviceHost::Auth), body)).response);

    const QString log = logText();
    const QString uri = service->baseUrl(fake::Host::Auth) + "/auth/login";
    // The password is replaced by a marker that tells only that there was one, while the email is
    // logged as it is.
    EXPECT_TRUE(log.contains("] [REQUEST] POST " + uri + " [Data: {email: ada@example.com, password: <present>}]\n"))
        << log.toStdString();
    // Says whether a token is stored without writing it; the last check makes sure its text is
    // nowhere in the log.
    EXPECT_TRUE(log.contains("] [DIO_REQ] path=/auth/login token_present=true\n"));
    EXPECT_TRUE(log.contains("] [RESPONSE] POST " + uri + " - 200\n"));
    EXPECT_FALSE(log.contains("hunter2"));
    EXPECT_FALSE(log.contains("tok-1"));
}
