// What the one request decorator puts on a request, and the redirect rule
// that keeps credentials on their origin.
#include "http_fixture.h"
#include "message_capture.h"
#include "services/http/request_decorator.h"
#include "services/storage/preference_keys.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {
// The tests build a situation from a leader, a target host and a working or failing keyring, pass
// a request through the decorator and read back its headers, token and redirect policy. arrange
// writes the store, the session user and the leader preference that the decorator draws on, so it
// has to run before decorate. The last test sends real requests through the shared client to check
// the same rules on the wire.
enum class Leader { None, Self, Other };
// Elsewhere stands for an origin outside the service's hosts, which must get neither the bearer
// nor the delegation headers.
enum class Target { Api, Auth, Ai, Elsewhere };

// An attribute that was never set reads as ManualRedirectPolicy, so a decorator that forgets to
// set a policy cannot pass the same-origin check.
QNetworkRequest::RedirectPolicy policyOf(const QNetworkRequest &request)
{
    const QVariant value = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    return value.isValid() ? QNetworkRequest::RedirectPolicy(value.toInt()) : QNetworkRequest::ManualRedirectPolicy;
}
} // namespace

// Builds on HttpTest for its store, session and preference file, and adds the decorator under
// test.
class RequestDecoratorTest : public HttpTest
{
protected:
    QUrl urlFor(Target target, const QString &path) const
    {
        switch (target) {
        case Target::Api:
            return QUrl(service->baseUrl(fake::Host::Api) + path);
        case Target::Auth:
            return QUrl(service->baseUrl(fake::Host::Auth) + path);
        case Target::Ai:
            return QUrl(service->baseUrl(fake::Host::Ai) + path);
        case Target::Elsewhere:
            break;
        }
        // Same host name, a port none of the four hosts use.
        return QUrl(QStringLiteral("http://127.0.0.1:9/") + path.mid(1));
    }

    // Sets every input afresh, so cases in a loop do not inherit from each other. With failing
    // reads the tokens are still in the store, so a missing bearer comes from the failure and not
    // from an empty store.
    void arrange(Leader leader, bool keyringFails)
    {
        store->clear();
        storeTokens("tok-1", "ref-1");
        store->setFailReads(keyringFails);
        auth.userId = "user-1";
        const QString key = QString::fromLatin1(PreferenceKeys::kLastLeaderId);
        // None has to remove the key explicitly, because the preference written by an earlier case
        // would otherwise remain. Self stores the signed-in user's own id, which must not count as
        // acting for someone else.
        switch (leader) {
        case Leader::None:
            PreferenceStore::instance().remove(key);
            break;
        case Leader::Self:
            PreferenceStore::instance().setString(key, "user-1");
            break;
        case Leader::Other:
            PreferenceStore::instance().setString(key, "leader-2");
            break;
        }
    }

    RequestDecorator decorator;
};

// The bearer and the delegation headers are decided separately: auth and oauth routes take the
// bearer alone, and a failing keyring drops the bearer but keeps the delegation, whose ids are not
// read from the keyring.
TEST_F(RequestDecoratorTest, HeadersAndRedirectPolicyPerRequest)
{
    struct Case
    {
        const char *name;
        Target target;
        QString path;
        Leader leader;
        bool keyringFails;
        bool withAuth;
        bool expectBearer;
        bool expectDelegation;
    };
    const Case cases[] = {
        { "main host, for oneself", Target::Api, "/tasks", Leader::Self, false, true, true, false },
        { "main host, no leader", Target::Api, "/tasks", Leader::None, false, true, true, false },
        { "main host, for a leader", Target::Api, "/tasks", Leader::Other, false, true, true, true },
        { "ai host, for a leader", Target::Ai, "/conversation/x/stream", Leader::Other, false, true, true, true },
        { "auth route, for a leader", Target::Auth, "/auth/me", Leader::Other, false, true, true, false },
        { "oauth route, for a leader", Target::Api, "/oauth/connections", Leader::Other, false, true, true, false },
        { "another origin, for a leader", Target::Elsewhere, "/files/a.pdf", Leader::Other, false, true, false, false },
        { "keyring failing, for oneself", Target::Api, "/tasks", Leader::Self, true, true, false, false },
        { "keyring failing, for a leader", Target::Api, "/tasks", Leader::Other, true, true, false, true },
        { "without auth, for a leader", Target::Api, "/tasks", Leader::Other, false, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c.leader, c.keyringFails);
        QNetworkRequest request(urlFor(c.target, c.path));
        // Both headers are preset with wrong values to show that the decorator replaces what the
        // caller put there. Header names are matched without regard to case.
        request.setRawHeader("x-client-type", "DESKTOP");
        request.setRawHeader("x-brand", "other");
        RequestDecorator::Options options;
        options.withAuth = c.withAuth;

        RequestDecorator::Decorated decorated;
        // Cases with a failing keyring run through here too: the decorator must give back a
        // request without a bearer, not pass the error on.
        ASSERT_NO_THROW(decorated = await(decorator.decorate(request, options)));
        const QNetworkRequest &out = decorated.request;

        EXPECT_EQ(out.rawHeader("Authorization"), c.expectBearer ? QByteArray("Bearer tok-1") : QByteArray());
        // The token is also returned beside the request and must agree with the header, being
        // empty when no bearer was set.
        EXPECT_EQ(decorated.token, c.expectBearer ? QString("tok-1") : QString());
        EXPECT_EQ(out.rawHeader("X-Velmorin-Effected-Id"), c.expectDelegation ? QByteArray("leader-2") : QByteArray());
        EXPECT_EQ(out.rawHeader("X-Velmorin-Effector-Id"), c.expectDelegation ? QByteArray("user-1") : QByteArray());
        EXPECT_EQ(out.rawHeader("x-client-type"), "MOBILE");
        EXPECT_EQ(out.rawHeader("X-Brand"), "velmorin");
        EXPECT_EQ(policyOf(out), QNetworkRequest::SameOriginRedirectPolicy);
    }
}

// A token passed in the options is sent even with withAuth off. Keyring reads are set to fail
// here, so the bearer can only come from the options.
TEST_F(RequestDecoratorTest, GivenTokenIsSentWithoutReadingTheKeyring)
{
    arrange(Leader::Other, true);
    RequestDecorator::Options options;
    options.withAuth = false;
    options.token = QStringLiteral("tok-old");
    const RequestDecorator::Decorated decorated
        = await(decorator.decorate(QNetworkRequest(urlFor(Target::Auth, "/auth/logout")), options));
    EXPECT_EQ(decorated.request.rawHeader("Authorization"), "Bearer tok-old");
    // Although a leader is set, a request with a given token carries no delegation.
    EXPECT_FALSE(decorated.request.hasRawHeader("X-Velmorin-Effected-Id"));
    EXPECT_EQ(policyOf(decorated.request), QNetworkRequest::SameOriginRedirectPolicy);
}

// Repeated failures write one line, and a successful read ends the stretch, so the next failure is
// logged again: three failures give 1 line, and a success followed by a failure makes it 2.
TEST_F(RequestDecoratorTest, KeyringFailureIsLoggedOncePerStretch)
{
    MessageCapture capture;
    const auto failureLines = [&capture] {
        int n = 0;
        for (const QString &line : capture.lines())
            n += line.startsWith("[RequestDecorator] keyring read failed") ? 1 : 0;
        return n;
    };
    arrange(Leader::None, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(await(decorator.accessToken()), QString());
    EXPECT_EQ(failureLines(), 1);

    // The success in between is what allows a second line. Without it the count would stay at 1.
    store->setFailReads(false);
    EXPECT_EQ(await(decorator.accessToken()), QString("tok-1"));
    store->setFailReads(true);
    EXPECT_EQ(await(decorator.accessToken()), QString());
    EXPECT_EQ(failureLines(), 2);
}

// Over the wire: the shared client neither throws nor sends a bearer when the
// keyring fails, and a redirect to another origin never sees the token.
TEST_F(RequestDecoratorTest, SharedClientKeepsCredentialsOnTheirOrigin)
{
    // A second service on ports of its own. Same host name but another port makes it a different
    // origin, which the redirect rule must refuse.
    fake::FakeService elsewhere;
    ASSERT_TRUE(elsewhere.startEphemeral());
    elsewhere.route(
        fake::Host::Api, "GET", "/*", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    // Built after startEphemeral, since the port is not known before that. The handler below takes
    // its own copy.
    const QString target = elsewhere.baseUrl(fake::Host::Api) + "/landing";
    service->route(fake::Host::Api, "GET", "/moved", [target](const fake::Request &) {
        fake::Response response = fake::Response::empty(302);
        response.headers.append({ "Location", target.toUtf8() });
        return response;
    });
    service->route(
        fake::Host::Api, "GET", "/tasks", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });

    // With a leader set and a working keyring, the request has both a bearer and delegation
    // headers that could leak.
    arrange(Leader::Other, false);
    const Outcome moved = outcomeOf(client().get(api("/moved")));
    // The redirect is not followed, so the caller gets no reply. The empty request list of the
    // other service shows that nothing reached it, with or without credentials.
    EXPECT_FALSE(moved.response);
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    arrange(Leader::None, true);
    service->clearRequests();
    const Outcome plain = outcomeOf(client().get(api("/tasks")));
    // A failing keyring costs the request its bearer but not its reply. It is sent once, without
    // an authorization header.
    ASSERT_TRUE(plain.response);
    const QList<fake::Request> seen = service->requests(fake::Host::Api, "/tasks");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0].hasHeader("authorization"));
}
