// The connector client over loopback: connection lists of every reply shape,
// the connect flow through a scripted sign-in window (the page it opens, the
// callback it believes), pages and the disconnects.
#include "config/brand_config.h"
#include "platform/core/web_auth_flow.h"
#include "routes/connections_routes.h"
#include "scripted_sign_in_window.h"
#include "services/connections/oauth_connection_service.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "session_fixture.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>

using fake::Host;
using fake::Request;
using fake::Response;
using testsupport::await;

namespace {
// Answers the sign-in window with a callback made from the page it opened.
class ScriptedConnectWindow : public ScriptedSignInWindow
{
public:
    // The query is captured by value, so the string passed in may be gone by the time a connect
    // asks for the answer. An empty query leaves the URL exactly as callbackUrl() gives it, which
    // is how a test produces a callback that carries no parameters at all.
    void callback(const QString &query)
    {
        // The page URL handed to the answer is ignored. The reply is fixed in advance, and the
        // tests look at the opened page separately through window.opened.
        answer = [query](const QUrl &) {
            WebAuthResult result;
            result.outcome = WebAuthResult::Outcome::Callback;
            QUrl back = callbackUrl();
            if (!query.isEmpty())
                back.setQuery(query);
            result.callbackUrl = back;
            return result;
        };
    }
    // Ends the window without a callback URL. The error text is filled in for every outcome, so a
    // closed window carries it too and a test has to tell the outcomes apart by the exception that
    // connect throws.
    void outcome(WebAuthResult::Outcome outcome)
    {
        answer = [outcome](const QUrl &) {
            WebAuthResult result;
            result.outcome = outcome;
            result.error = "renderer crashed";
            return result;
        };
    }
};

// Starts each test with stored tokens, a working initiate reply and an empty connection list.
// Because the list is empty, a success callback that echoes no token fails until the test calls
// listConnections with a matching entry.
struct OAuthConnectionTest : SessionTest
{
    void SetUp() override
    {
        SessionTest::SetUp();
        storeTokens();
        // These replies are only defaults. Tests route the same method and path again, and the
        // later route is the one that answers.
        initiate("/oauth/linkedin/authorize?session=abc");
        listConnections(QJsonArray {});
    }

    // The default token is the value that the scripted callbacks echo as connectionToken or state.
    // A test that passes another token here must change its callbacks as well, or connect will
    // refuse them.
    void initiate(const QString &redirect, const QString &token = "ct-secret-1")
    {
        service->route(Host::Auth, "POST", "/oauth/initiate-connection", [redirect, token](const Request &) {
            return Response::json(QJsonObject { { "connectionToken", token }, { "redirectUrl", redirect } });
        });
    }

    // Takes any JSON value, not just an object, because the client also accepts a reply whose body
    // is the list itself.
    void listConnections(const QJsonValue &body)
    {
        service->route(
            Host::Auth, "GET", "/oauth/connections", [body](const Request &) { return Response::json(body); });
    }

    // Returns what has arrived at this path on the auth host since the last clearRequests, so a
    // test that counts requests in a loop has to clear them in each round.
    QList<Request> sent(const QString &path) const { return service->requests(Host::Auth, path); }

    const OAuthConnectionService oauth { DioClient::instance() };

    ScriptedConnectWindow window;
};

using ConnectResult = OAuthConnectionService::ConnectResult;
} // namespace

// A failed read gives the caller an empty list, not an exception. An empty list therefore has two
// meanings, and only the console line separates "nothing connected" from "could not be read".
TEST_F(OAuthConnectionTest, ConnectionListsAreReadFromEveryReplyShape)
{
    const QJsonObject linkedin { { "provider", "linkedin" }, { "connected", true } };
    struct Case
    {
        const char *name;
        QJsonValue body;
        int status;
        QStringList providers;
        // Separates rows that look the same to the caller: "neither key" and "server error" both
        // give no providers, but only the second writes the error line.
        bool logged;
    };
    // Null under "data" counts as absent, so the reader moves on to "connections", while an object
    // under "data" is an error. One bad item drops the whole list: linkedin followed by 7 yields
    // no providers, not linkedin alone.
    const QList<Case> cases {
        { "data list", QJsonObject { { "data", QJsonArray { linkedin, QJsonObject { { "provider", "reddit" } } } } },
            200, { "linkedin", "reddit" }, false },
        { "data null falls back to connections",
            QJsonObject { { "data", QJsonValue::Null }, { "connections", QJsonArray { linkedin } } }, 200,
            { "linkedin" }, false },
        { "bare list", QJsonArray { linkedin }, 200, { "linkedin" }, false },
        { "neither key", QJsonObject { { "status", "success" } }, 200, {}, false },
        { "data not a list", QJsonObject { { "data", QJsonObject { { "provider", "x" } } } }, 200, {}, true },
        { "item not an object", QJsonObject { { "data", QJsonArray { linkedin, 7 } } }, 200, {}, true },
        { "item of the wrong shape", QJsonArray { QJsonObject { { "provider", 3 } } }, 200, {}, true },
        { "server error", QJsonObject { { "message", "down" } }, 500, {}, true },
    };
    for (const Case &c : cases) {
        // The rows that log stand at the end of the table, so without this a line left by "data
        // not a list" would let every later row pass whether it logged or not.
        ConsoleLogService::instance().clear();
        service->route(
            Host::Auth, "GET", "/oauth/connections", [c](const Request &) { return Response::json(c.body, c.status); });
        QStringList providers;
        for (const OAuthConnection &connection : await(oauth.fetchConnections()))
            providers.append(connection.provider);
        EXPECT_EQ(providers, c.providers) << c.name;
        EXPECT_EQ(consoleHas("[OAuthConnectionService] fetchConnections error: "), c.logged) << c.name;
    }

    // Product connections read "data" only.
    service->route(Host::Auth, "GET", "/oauth/product-connections", [](const Request &) {
        // The same shape under "connections" would be accepted by fetchConnections. Here it has to
        // come back as an empty list.
        return Response::json(
            QJsonObject { { "connections", QJsonArray { QJsonObject { { "product", "meta_whatsapp" } } } } });
    });
    EXPECT_TRUE(await(oauth.fetchProductConnections()).isEmpty());
    service->route(Host::Auth, "GET", "/oauth/product-connections", [](const Request &) {
        // A bare list is accepted for products too. The item has no status of its own, so the
        // "connected" expected below has to be derived from its connected flag.
        return Response::json(QJsonArray { QJsonObject { { "product", "meta_whatsapp" }, { "connected", true } } });
    });
    const QList<ProductConnection> products = await(oauth.fetchProductConnections());
    ASSERT_EQ(products.size(), 1);
    // Derived value: the reply held only "connected": true, and the status text was filled in from
    // it.
    EXPECT_EQ(products[0].status, "connected");
}

// While an override client is installed, connection reads must go to it and leave the loopback
// service alone. The test proves both sides: the URL the override saw, and a request count of zero
// on the service.
TEST_F(OAuthConnectionTest, StatusReadsGoThroughAnInstalledSimulatedClient)
{
    // clang-tidy 16 takes the local class's coroutine member for one with a
    // reference parameter; its parameters are all values.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Simulated : OnboardingHttp
    {
        // Answers every request alike and records only the URL, so this test says nothing about
        // the method, query or headers used.
        QCoro::Task<HttpResponse> request(QByteArray, QString url, QUrlQuery, RequestBody, RequestOptions) override
        {
            urls.append(url);
            HttpResponse reply;
            reply.statusCode = 200;
            reply.body = R"({"data":[{"provider":"facebook","connected":true}]})";
            co_return reply;
        }
        QStringList urls;
    };
    auto simulatedTransport = std::make_shared<Simulated>();
    // The local shared pointer keeps the object alive after the override is cleared, so this
    // reference can still be read in the expectations below.
    Simulated &simulated = *simulatedTransport;
    OnboardingClientOverride::set(simulatedTransport);
    const QList<OAuthConnection> connections = await(oauth.fetchConnections());
    // Cleared before the first ASSERT, because a failed ASSERT returns from the test at once and
    // would leave the override installed for the tests that follow.
    OnboardingClientOverride::clear();

    ASSERT_EQ(connections.size(), 1);
    EXPECT_EQ(connections[0].provider, "facebook");
    EXPECT_EQ(simulated.urls, QStringList { DioClient::url("/oauth/connections", MicroserviceHost::Auth) });
    EXPECT_EQ(service->count(Host::Auth, "/oauth/connections"), 0);
}

// The callback reports an error on purpose: an error result needs no confirming read, so the
// rounds exercise only the initiate request and the page that is opened.
TEST_F(OAuthConnectionTest, ConnectSendsTheRequestAndOpensTheServersPageOnTheAuthHost)
{
    struct Case
    {
        const char *redirect;
        std::optional<QString> product;
        const char *body;
        // The part of the page URL after the auth base URL, compared as one string so that the
        // order of the parameters counts.
        const char *pageSuffix;
    };
    // The origin and brand are joined with "&" when the redirect already has a query and with "?"
    // when it has none: "?session=abc" becomes "?session=abc&origin=APP&brand=velmorin". The
    // product goes into the request body only and never into the page URL.
    const QList<Case> cases {
        { "/oauth/linkedin/authorize?session=abc", std::nullopt,
            R"({"provider":"linkedin","origin":"APP","brand":"velmorin","supportsPageSelection":true})",
            "/oauth/linkedin/authorize?session=abc&origin=APP&brand=velmorin" },
        { "/oauth/facebook/start", QString("meta_whatsapp"),
            R"({"provider":"linkedin","origin":"APP","brand":"velmorin","supportsPageSelection":true,"product":"meta_whatsapp"})",
            "/oauth/facebook/start?origin=APP&brand=velmorin" },
    };
    for (const Case &c : cases) {
        // Both records are emptied in each round, since the checks below expect exactly one
        // request and one opened page.
        service->clearRequests();
        window.opened.clear();
        initiate(c.redirect);
        window.callback("status=error&message=Nope");
        const ConnectResult result = await(oauth.connect("linkedin", c.product));
        EXPECT_EQ(result.value("status"), "error");

        const QList<Request> requests = sent("/oauth/initiate-connection");
        ASSERT_EQ(requests.size(), 1);
        // Compared byte for byte, so the key order is part of the expectation. QJsonObject would
        // write its keys sorted, with brand first, so a body built that way fails here even though
        // it means the same.
        EXPECT_EQ(requests[0].body, QByteArray(c.body));
        ASSERT_EQ(window.opened.size(), 1);
        EXPECT_EQ(window.opened[0].toString(), EnvConfig::authBaseUrl() + c.pageSuffix);
        EXPECT_EQ(window.schemes[0], "velmorin-auth");
        EXPECT_EQ(window.timeouts[0], std::chrono::seconds(300));
    }
    // The connection token never reaches the log file.
    EXPECT_FALSE(logFile().contains("ct-secret-1"));
}

// The redirect comes from the server's reply, and signInPage has to keep the result on the host of
// the base URL. It returns no page when the redirect could lead elsewhere, and connect must then
// stop before it opens a window.
TEST_F(OAuthConnectionTest, OnlyAPathOnTheAuthHostIsOpened)
{
    const QString base = "https://auth.example.com";
    struct Case
    {
        const char *redirect;
        const char *page; // nullptr: refused
    };
    // Text that does not start with a slash could change the host when joined to the base:
    // "@evil.example/x" would turn "auth.example.com" into user info, ".evil.example/x" would
    // extend the host name, and ":8443/x" would change the port. Two leading slashes start a new
    // host, and browsers read a backslash as a slash and drop tabs, so those spellings are refused
    // as well. After a single slash, "@" or a full URL in the query is plain text and passes.
    const QList<Case> cases {
        { "/oauth/x/authorize", "https://auth.example.com/oauth/x/authorize?origin=APP&brand=velmorin" },
        { "/a?b=c", "https://auth.example.com/a?b=c&origin=APP&brand=velmorin" },
        { "/go?next=https://elsewhere.example/x",
            "https://auth.example.com/go?next=https://elsewhere.example/x&origin=APP&brand=velmorin" },
        { "/a@evil.example/x", "https://auth.example.com/a@evil.example/x?origin=APP&brand=velmorin" },
        { "//evil.example/x", nullptr },
        { "/\\evil.example/x", nullptr },
        { "\\\\evil.example", nullptr },
        { "/\t/evil.example", nullptr },
        { "/ /evil.example", nullptr },
        { "@evil.example/x", nullptr },
        { ".evil.example/x", nullptr },
        { ":8443/x", nullptr },
        { "https://evil.example/oauth", nullptr },
        { "javascript:alert(1)", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases) {
        // The function is static and takes the base as an argument, so the table can use a fixed
        // host instead of the loopback address.
        const std::optional<QUrl> page = OAuthConnectionService::signInPage(base, c.redirect, "velmorin");
        if (!c.page) {
            // The streamed text is evaluated only when the expectation fails, which means the page
            // has a value, so dereferencing it here is valid.
            EXPECT_FALSE(page.has_value()) << c.redirect << " → " << page->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(page.has_value()) << c.redirect;
        EXPECT_EQ(page->toString(), c.page) << c.redirect;
        // Checks the parsed host as well as the text, since a string can look right and still
        // parse to a different host.
        EXPECT_EQ(page->host(), "auth.example.com") << c.redirect;
    }

    // Over the wire: a redirect to another origin opens no window.
    initiate("//evil.example/phish");
    // The initiate request itself succeeds here. It is the redirect in its reply that makes
    // connect fail.
    EXPECT_ANY_THROW(await(oauth.connect("linkedin")));
    EXPECT_TRUE(window.opened.isEmpty());
}

// Both values must be present as strings at the top level of the reply. Every other shape ends in
// the same message, and no sign-in window appears.
TEST_F(OAuthConnectionTest, RepliesWithoutATokenOrPageFailBeforeAnyWindow)
{
    // The number 12 is not converted to a token, null does not count as a page, and values wrapped
    // in "data" are not unwrapped, although the connection lists do accept that wrapper.
    const QList<QJsonValue> replies {
        QJsonObject { { "redirectUrl", "/oauth/x" } },
        QJsonObject { { "connectionToken", "t" }, { "redirectUrl", QJsonValue::Null } },
        QJsonObject { { "connectionToken", 12 }, { "redirectUrl", "/oauth/x" } },
        QJsonObject { { "data", QJsonObject { { "connectionToken", "t" }, { "redirectUrl", "/oauth/x" } } } },
        QJsonArray {},
    };
    for (const QJsonValue &reply : replies) {
        service->route(Host::Auth, "POST", "/oauth/initiate-connection",
            [reply](const Request &) { return Response::json(reply); });
        try {
            await(oauth.connect("linkedin"));
            // ADD_FAILURE records the failure without throwing, so the catch below cannot swallow
            // it and the loop goes on to the next reply.
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Failed to get connection token");
        }
    }
    // One check after the loop covers all the replies, because nothing clears the list of opened
    // pages in between.
    EXPECT_TRUE(window.opened.isEmpty());

    // Provider and product words outside the known ones send nothing.
    EXPECT_THROW(await(oauth.connect("linkedin/../../auth")), std::invalid_argument);
    EXPECT_THROW(await(oauth.connect("facebook", QString("meta_all"))), std::invalid_argument);
    // Each reply in the loop cost one request. An equal count shows that the two rejected calls
    // added none, so the words are checked before anything is sent.
    EXPECT_EQ(sent("/oauth/initiate-connection").size(), replies.size());
}

// The result starts from the callback's own parameters, and gaps are then filled: status "error",
// message "Unknown result" and the provider that was asked for. Values the callback did send are
// not overwritten.
TEST_F(OAuthConnectionTest, TheCallbackBecomesTheResultWithItsDefaults)
{
    struct Case
    {
        const char *name;
        const char *query;
        ConnectResult expected;
    };
    const QString token = "ct-secret-1";
    // The first row asks for linkedin but keeps the callback's "facebook", and its connectionToken
    // is removed from the result while "state" in the last row stays. A success without a message
    // still gets "Unknown result", so that text alone is no sign of failure. Escapes are decoded:
    // "You%20said%20no" becomes "You said no".
    const QList<Case> cases {
        { "pages to choose", "status=success&pendingSelection=true&provider=facebook&connectionToken=ct-secret-1",
            { { "status", "success" }, { "pendingSelection", "true" }, { "provider", "facebook" },
                { "message", "Unknown result" } } },
        { "no query", "", { { "status", "error" }, { "message", "Unknown result" }, { "provider", "linkedin" } } },
        { "declined", "error=access_denied&message=You%20said%20no",
            { { "error", "access_denied" }, { "message", "You said no" }, { "status", "error" },
                { "provider", "linkedin" } } },
        { "no pages", "status=success&assetOutcome=no_pages&state=ct-secret-1",
            { { "status", "success" }, { "assetOutcome", "no_pages" }, { "state", "ct-secret-1" },
                { "message", "Unknown result" }, { "provider", "linkedin" } } },
    };
    for (const Case &c : cases) {
        window.callback(c.query);
        EXPECT_EQ(await(oauth.connect("linkedin")), c.expected) << c.name;
    }
    // Echoed callbacks need no confirmation from the service.
    EXPECT_EQ(service->count(Host::Auth, "/oauth/connections"), 0);
}

// A success is believed on one of two grounds: the callback echoes this request's token, or the
// service itself lists the connection. An echo that does not match is refused.
TEST_F(OAuthConnectionTest, ACallbackThatDoesNotAnswerThisRequestIsRefused)
{
    // Another request's token.
    window.callback("status=success&provider=linkedin&connectionToken=ct-other");
    EXPECT_ANY_THROW(await(oauth.connect("linkedin")));
    // The state is the right token less its last character, so a comparison that accepted a prefix
    // would wrongly pass.
    window.callback("status=success&provider=linkedin&state=ct-secret-");
    EXPECT_ANY_THROW(await(oauth.connect("linkedin")));

    // No echo: believed only when the service lists the connection.
    window.callback("status=success&provider=linkedin");
    // Fails because the list routed in SetUp is still empty.
    EXPECT_ANY_THROW(await(oauth.connect("linkedin")));
    listConnections(
        QJsonObject { { "data", QJsonArray { QJsonObject { { "provider", "twitter" }, { "connected", true } } } } });
    // A connection for another provider is not enough. The list has to name the one that was asked
    // for.
    EXPECT_ANY_THROW(await(oauth.connect("linkedin")));
    listConnections(
        QJsonObject { { "data", QJsonArray { QJsonObject { { "provider", "linkedin" }, { "connected", true } } } } });
    EXPECT_EQ(await(oauth.connect("linkedin")).value("status"), "success");
    // The confirming read goes over the client after the service that
    // started the connect has gone.
    QCoro::Task<ConnectResult> connecting = [] {
        const OAuthConnectionService gone(DioClient::instance());
        // A QCoro task starts running at once and returns at its first suspension. The local
        // service is destroyed when the lambda returns, with the connect still in progress, so the
        // coroutine must not touch the service object after it resumes.
        return gone.connect("linkedin");
    }();
    // The task can only be moved. Awaiting it here carries the flow through the callback and the
    // confirming read, long after its service was destroyed.
    EXPECT_EQ(await(std::move(connecting)).value("status"), "success");

    // A product connect is confirmed by its product.
    service->route(Host::Auth, "GET", "/oauth/product-connections", [](const Request &) {
        return Response::json(QJsonObject {
            { "data", QJsonArray { QJsonObject { { "product", "meta_whatsapp" }, { "connected", true } } } } });
    });
    // The connection list still names linkedin only, so looking up "facebook" there would fail.
    // The success below can only come from the product list.
    window.callback("status=success&provider=facebook");
    EXPECT_EQ(await(oauth.connect("facebook", QString("meta_whatsapp"))).value("status"), "success");

    // A failure needs no confirmation: nothing is believed connected.
    window.callback("status=error&provider=linkedin");
    // The service still lists linkedin as connected at this point, and the result stays "error"
    // all the same: the list can back up a success but does not turn a failure into one.
    EXPECT_EQ(await(oauth.connect("linkedin")).value("status"), "error");
}

// A window closed by the user gets its own exception type, so callers can tell it from a timeout
// or a failed window.
TEST_F(OAuthConnectionTest, WindowOutcomesOtherThanACallbackFail)
{
    window.outcome(WebAuthResult::Outcome::ClosedByUser);
    try {
        await(oauth.connect("linkedin"));
        ADD_FAILURE() << "no failure";
    } catch (const OAuthConnectCanceled &e) {
        EXPECT_TRUE(QString(e.what()).contains("CANCELED"));
    }
    for (const auto outcome : { WebAuthResult::Outcome::TimedOut, WebAuthResult::Outcome::Failed }) {
        window.outcome(outcome);
        // Clauses are tried in order, so the canceled type is named ahead of the general one.
        // Otherwise a timeout reported as a cancel could slip through as just another exception.
        try {
            await(oauth.connect("linkedin"));
            ADD_FAILURE() << "no failure";
        } catch (const OAuthConnectCanceled &) {
            ADD_FAILURE() << "reported as closed by the user";
        } catch (const std::exception &) { }
    }
}

// Unlike fetchConnections, which turns a failure into an empty list, the page calls let errors
// through to the caller.
TEST_F(OAuthConnectionTest, PagesAreListedAndAttached)
{
    // The ":provider" part matches any provider word, so the word that was really sent is checked
    // from the recorded path further down.
    service->route(Host::Auth, "GET", "/oauth/connections/:provider/available-assets", [](const Request &) {
        // The loose values are deliberate: the numeric id 11 must be read as the text "11", and a
        // name of blanks must be replaced by "Untitled page".
        return Response::json(QJsonObject { { "provider", "linkedin" },
            { "assets",
                QJsonArray { QJsonObject { { "id", 11 }, { "name", "Studio" } },
                    QJsonObject { { "id", "p2" }, { "name", " " }, { "attached", true } } } } });
    });
    service->route(Host::Auth, "POST", "/oauth/connections/:provider/attach-assets", [](const Request &) {
        // The count arrives as 2.0 and must still be read as the integer 2.
        return Response::json(QJsonObject { { "attached", 2.0 }, { "attachedWithoutToken", 1 }, { "total", 3 } });
    });
    const OAuthAvailableAssetsResult assets = await(oauth.fetchAvailableAssets("linkedinCommunity"));
    ASSERT_EQ(assets.assets.size(), 2);
    EXPECT_EQ(assets.assets[0].id, "11");
    EXPECT_EQ(assets.assets[1].name, "Untitled page");
    EXPECT_TRUE(assets.assets[1].attached);

    const OAuthAttachAssetsResult attached = await(oauth.attachAssets("linkedinCommunity", { "p2", "11" }));
    EXPECT_EQ(attached.attached, 2);
    EXPECT_EQ(attached.attachedWithoutToken, 1);
    const QList<Request> posts = sent("/oauth/connections/linkedinCommunity/attach-assets");
    ASSERT_EQ(posts.size(), 1);
    // The ids go out as strings and in the order the caller gave them.
    EXPECT_EQ(posts[0].json().toObject().value("assetIds").toArray(), (QJsonArray { "p2", "11" }));

    // Failures reach the caller.
    service->fault(Host::Auth, "GET", "/oauth/connections/:provider/available-assets", { .status = 404 });
    EXPECT_THROW(await(oauth.fetchAvailableAssets("linkedin")), HttpError);
    EXPECT_ANY_THROW(await(oauth.fetchAvailableAssets("linkedin/../../auth/me")));
}

// Success is judged by the HTTP status alone. A disconnect reports failure as false plus a console
// line and does not throw.
TEST_F(OAuthConnectionTest, DisconnectsAnswerTrueForAnySuccessAndFalseOtherwise)
{
    // The body says "error" under a 200 reply, so reading the body's status would make the
    // expectations below fail.
    service->route(Host::Auth, "POST", "/oauth/*", [](const Request &) {
        return Response::json(QJsonObject { { "status", "error" }, { "message", "ignored" } });
    });
    EXPECT_TRUE(await(oauth.disconnectProvider("reddit")));
    EXPECT_TRUE(await(oauth.disconnectProduct("meta_facebook")));
    EXPECT_TRUE(await(oauth.disconnectConnection("conn-1")));

    // Server words reach the path as one encoded segment.
    EXPECT_TRUE(await(oauth.disconnectConnection("a/b?c")));
    EXPECT_TRUE(await(oauth.disconnectProduct("x/../y")));
    // The recorded paths are compared in encoded form: in "a/b?c" the slash becomes %2F and the
    // question mark %3F. Left raw, the slash would add a segment and the question mark would start
    // a query, so the request would reach another route.
    QStringList paths;
    for (const Request &r : service->requests())
        paths.append(r.path);
    EXPECT_TRUE(paths.contains("/oauth/disconnect-connection/a%2Fb%3Fc")) << paths.join(", ").toStdString();
    EXPECT_TRUE(paths.contains("/oauth/disconnect-product/x%2F..%2Fy")) << paths.join(", ").toStdString();

    // The fault has to outlast the first call, as three disconnects that must all fail follow it.
    service->fault(Host::Auth, "POST", "/oauth/:kind/:word", { .status = 500, .times = -1 });
    EXPECT_FALSE(await(oauth.disconnectProvider("reddit")));
    EXPECT_TRUE(consoleHas("[OAuthConnectionService] disconnectProvider error: "));
    EXPECT_FALSE(await(oauth.disconnectProduct("meta_facebook")));
    EXPECT_TRUE(consoleHas("[OAuthConnectionService] disconnectProduct error: "));
    EXPECT_FALSE(await(oauth.disconnectConnection("conn-1")));
    EXPECT_TRUE(consoleHas("[OAuthConnectionService] disconnectConnection error: "));

    // An unknown provider is turned down before sending, so the count must not move. It answers
    // false, where connect throws std::invalid_argument for a bad word. Product words get no such
    // check, as "x/../y" above was sent.
    const int before = int(service->requests().size());
    EXPECT_FALSE(await(oauth.disconnectProvider("myspace")));
    EXPECT_EQ(service->requests().size(), before);
}

// Matching ignores case, and some names have a key of their own: "YouTube" shares "google", and
// "LinkedIn Community" becomes "linkedinCommunity". Spaces are not trimmed, so " LinkedIn" misses
// its entry and comes back merely in lower case, with the space kept.
TEST(OAuthProviderKey, DisplayNamesMapToProviderKeys)
{
    const QList<QPair<QString, QString>> cases {
        { "Twitter / X", "twitter" },
        { "twitter", "twitter" },
        { "YouTube", "google" },
        { "Google", "google" },
        { "FACEBOOK", "facebook" },
        { "LinkedIn Community", "linkedinCommunity" },
        { "linkedincommunity", "linkedinCommunity" },
        { "WhatsApp", "whatsapp" },
        { "TikTok", "tiktok" },
        { "Snapchat", "snapchat" },
        { "Reddit", "reddit" },
        { "Instagram", "instagram" },
        { " LinkedIn", " linkedin" },
        { "", "" },
    };
    for (const auto &[name, key] : cases)
        EXPECT_EQ(OAuthConnectionService::providerKey(name), key) << name.toStdString();
}

// Follows an expired connection from an ordinary API failure, through the notice, to a finished
// reconnect. The handler has to be installed before the failing request, as the notice's action
// depends on it.
TEST_F(OAuthConnectionTest, TheReconnectNoticeRunsTheConnectFlow)
{
    OAuthConnectionService::installAsReconnectHandler(DioClient::instance());
    service->route(Host::Api, "GET", "/tasks", [](const Request &) {
        // The notice is set off by the code in the body, while the 400 still reaches the caller as
        // an exception.
        return Response::json(QJsonObject { { "code", "OAUTH_EXPIRED" }, { "provider", "linkedin" } }, 400);
    });
    EXPECT_ANY_THROW(await(DioClient::instance().get(DioClient::url("/tasks"))));
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts[0].title, "Linkedin connection expired");
    ASSERT_EQ(notices.toasts[0].actions.size(), 1);

    // The callback echoes the token, because the list from SetUp is empty and could not confirm
    // the connection.
    window.callback("status=success&provider=linkedin&connectionToken=ct-secret-1");
    // Running the action only starts the flow, so the test waits for the closing notice before it
    // counts requests.
    notices.toasts[0].actions[0].run();
    ASSERT_TRUE(testsupport::waitUntil([this] { return notices.titles().contains("Reconnected"); }));
    const QList<Request> requests = sent("/oauth/initiate-connection");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].json().toObject().value("provider").toString(), "linkedin");
}

namespace {
// A browser stand-in for the demo's consent page: loads the page, follows
// its Allow (or Decline) link and hands back where the redirect points.
class ConsentClicker : public WebAuthFlow
{
public:
    // Installs itself as the application's sign-in flow for as long as it lives. The destructor
    // uninstalls whatever is current, so one clicker has to be gone before the next is created.
    explicit ConsentClicker(QString choice)
        : m_choice(std::move(choice))
    {
        WebAuthFlow::install(this);
    }
    ~ConsentClicker() override { WebAuthFlow::install(nullptr); }

    QCoro::Task<WebAuthResult> authenticate(QUrl url, QString, std::chrono::milliseconds) override
    {
        // Declared ahead of the replies so that it is destroyed after them. The manager is the
        // parent of its replies and would otherwise delete them before their unique pointers do.
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> page(nam.get(QNetworkRequest(url)));
        QNetworkReply *loading = page.get();
        co_await loading;
        const QString html = QString::fromUtf8(page->readAll());
        // Finds the first single-quoted link whose path ends in the chosen word and which has a
        // query. With "approve" it matches href='…/approve?…', and group 1 is the whole link.
        const QRegularExpression link("href='([^']*/" + m_choice + "\\?[^']*)'");
        const QRegularExpressionMatch match = link.match(html);
        WebAuthResult result;
        // Without such a link the result goes back with its default outcome and no callback URL.
        if (!match.hasMatch())
            co_return result;
        // The link is HTML text, so "&amp;" must become "&" or every parameter after the first
        // would get a wrong name. Resolving against the page URL lets the link be relative.
        QNetworkRequest follow(url.resolved(QUrl(match.captured(1).replace("&amp;", "&"))));
        // The redirect must not be followed: its Location header is the callback itself and is
        // read from this reply.
        follow.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> click(nam.get(follow));
        QNetworkReply *clicked = click.get();
        co_await clicked;
        result.outcome = WebAuthResult::Outcome::Callback;
        result.callbackUrl = QUrl(QString::fromUtf8(click->rawHeader("Location")));
        co_return result;
    }
    // Nothing to reset, since each authenticate call uses a network manager of its own and keeps
    // no cookies between calls.
    void resetSession() override { }

private:
    QString m_choice;
};

// Uses the demo's connection routes in place of scripted replies. They remember what was
// connected, so the steps of a test build on one another.
struct ConnectorDemoTest : SessionTest
{
    void SetUp() override
    {
        SessionTest::SetUp();
        storeTokens();
        fake::installConnectionsRoutes(*service);
    }

    const OAuthConnectionService oauth { DioClient::instance() };
};
} // namespace

TEST_F(ConnectorDemoTest, TheDemoConnectsPicksPagesAndDisconnects)
{
    {
        // The block ends this clicker's life before the next one is installed. In the other order
        // its destructor would remove the new flow.
        ConsentClicker decline("decline");
        const ConnectResult declined = await(oauth.connect("linkedin"));
        EXPECT_EQ(declined.value("status"), "error");
        EXPECT_EQ(declined.value("error"), "access_denied");
    }
    ConsentClicker allow("approve");
    const ConnectResult result = await(oauth.connect("linkedin"));
    EXPECT_EQ(result.value("status"), "success");
    EXPECT_EQ(result.value("pendingSelection"), "true");
    QList<OAuthConnection> connections = await(oauth.fetchConnections());
    // Exactly one connection also shows that the declined attempt left nothing behind.
    ASSERT_EQ(connections.size(), 1);
    EXPECT_TRUE(connections[0].pendingSelection);

    const OAuthAvailableAssetsResult pages = await(oauth.fetchAvailableAssets("linkedin"));
    ASSERT_EQ(pages.assets.size(), 3);
    // Attaching one page marks that page as attached and also ends the pending state of the
    // connection, as the next two checks show.
    EXPECT_EQ(await(oauth.attachAssets("linkedin", { pages.assets[0].id })).attached, 1);
    EXPECT_TRUE(await(oauth.fetchAvailableAssets("linkedin")).assets[0].attached);
    EXPECT_FALSE(await(oauth.fetchConnections())[0].pendingSelection);

    // A product connect needs no page choice.
    EXPECT_EQ(await(oauth.connect("facebook", QString("meta_whatsapp"))).value("status"), "success");
    EXPECT_TRUE(await(oauth.fetchProductConnections())[0].connected);

    EXPECT_TRUE(await(oauth.disconnectProvider("linkedin")));
    connections = await(oauth.fetchConnections());
    // The earlier product connect also created a facebook connection, so disconnecting linkedin
    // leaves that one and not an empty list.
    ASSERT_EQ(connections.size(), 1);
    EXPECT_EQ(connections[0].provider, "facebook");
}
