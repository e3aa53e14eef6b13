// The error handler: which notices a failure brings, how time-outs and
// cancels are told apart, and that the caller always gets its error.
#include "http_fixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace testsupport;

// Starts each test with a stored token pair. The multipart test depends on it: its first send goes
// out with "tok-1" and is turned down, which sets off the refresh.
class DioErrorsTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok-1", "ref-1");
    }
};

TEST_F(DioErrorsTest, NoticesPerFailure)
{
    // The toasts are expected titles and the brands are expected mismatch notices; an empty list
    // means that no such notice may appear.
    struct Case
    {
        const char *name;
        fake::Host host;
        QString path;
        int status;
        QJsonObject body;
        QStringList toasts;
        QStringList mismatchBrands;
    };
    // Similar rows mark the borders between rules. A 404 is told on "/x" but not on sign-in, and a
    // 429 is silent. Connector codes count only in upper case and with a known provider, otherwise
    // the general message is shown, while the brand mismatch code is accepted in either case.
    const Case cases[] = {
        { "server error", fake::Host::Api, "/x", 503, {}, { "Server error. Please try again later." }, {} },
        { "not found", fake::Host::Api, "/x", 404, {}, { "Resource not found." }, {} },
        { "not found on sign-in", fake::Host::Auth, "/auth/login", 404, {}, {}, {} },
        { "rate limited", fake::Host::Api, "/x", 429, {}, {}, {} },
        { "bad request", fake::Host::Api, "/x", 400, { { "message", "nope" } }, { "Request failed. Please try again." },
            {} },
        { "connector expired", fake::Host::Api, "/x", 400, { { "code", "OAUTH_EXPIRED" }, { "provider", "linkedin" } },
            { "Linkedin connection expired" }, {} },
        { "connector code in lower case", fake::Host::Api, "/x", 400,
            { { "code", "oauth_expired" }, { "provider", "linkedin" } }, { "Request failed. Please try again." }, {} },
        { "connector without provider", fake::Host::Api, "/x", 400, { { "code", "TOKEN_REVOKED" } },
            { "Request failed. Please try again." }, {} },
        { "connector with an empty provider", fake::Host::Api, "/x", 400,
            { { "code", "TOKEN_REVOKED" }, { "provider", "" } }, { "Request failed. Please try again." }, {} },
        { "connector with an unknown provider", fake::Host::Api, "/x", 400,
            { { "code", "OAUTH_NOT_FOUND" }, { "provider", "../disconnect/google" } },
            { "Request failed. Please try again." }, {} },
        { "other edition", fake::Host::Api, "/x", 403,
            { { "error", "BRAND_MISMATCH" }, { "registrationBrand", "dunmir" } }, {}, { "dunmir" } },
        { "other edition, brand unknown", fake::Host::Api, "/x", 403, { { "error", "brand_mismatch" } }, {},
            { "unknown" } },
        { "plain forbidden", fake::Host::Api, "/x", 403, { { "error", "forbidden" } }, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Identical failures are shown only once, and several rows expect the same title. State
        // kept from the row before would swallow the toast of the next.
        client().resetForTesting();
        notices.toasts.clear();
        notices.brandMismatches.clear();
        // The handler keeps its own copy of the row and does not depend on the loop variable.
        const Case copy = c;
        service->route(c.host, "GET", c.path,
            [copy](const fake::Request &) { return fake::Response::json(copy.body, copy.status); });

        // The outcome holds either a response or an error, so a failing request can be checked
        // without a try block.
        const Outcome outcome = outcomeOf(client().get(service->baseUrl(c.host) + c.path));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind(), HttpError::Kind::BadResponse);
        EXPECT_EQ(outcome.error->statusCode(), c.status);
        EXPECT_EQ(notices.titles(), c.toasts);
        // Reduces the notices to their brand names for the comparison. A mismatch reply that names
        // no brand is expected as "unknown".
        QStringList brands;
        for (const BrandMismatchNotice &n : notices.brandMismatches)
            brands.append(n.registrationBrand);
        EXPECT_EQ(brands, c.mismatchBrands);
        // The log line is required for the silent rows too: a 429 shows no toast but still writes
        // its "[ERROR] GET" line with the status.
        EXPECT_TRUE(logText().contains(
            QStringLiteral("[ERROR] GET %1%2: %3 ").arg(service->baseUrl(c.host), c.path).arg(c.status)));
    }
}

TEST_F(DioErrorsTest, TheReconnectActionConnectsTheProviderAgain)
{
    // Records what the handler is asked for. It answers true, which is what leads to the
    // "Reconnected" toast at the end.
    QStringList asked;
    client().setReconnectHandler([&asked](QString provider) -> QCoro::Task<bool> {
        asked.append(provider);
        co_return true;
    });
    // A closure beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    service->route(fake::Host::Api, "GET", "/x", [](const fake::Request &) {
        return fake::Response::json(
            QJsonObject { { "code", "OAUTH_EXPIRED" }, { "provider", "linkedinCommunity" } }, 400);
    });
    outcomeOf(client().get(api("/x")));
    ASSERT_EQ(notices.toasts.size(), 1);
    // A copy, not a reference: running the action adds a second toast to the same list, which may
    // move its elements.
    const Toast toast = notices.toasts[0];
    // Only the first letter is raised for display. The handler further down gets the provider
    // exactly as the reply spelled it.
    EXPECT_EQ(toast.title, "LinkedinCommunity connection expired");
    EXPECT_EQ(toast.message, "Reconnect to continue.");
    EXPECT_EQ(toast.variant, ToastVariant::Warning);
    EXPECT_EQ(toast.duration, std::chrono::milliseconds(6000));
    ASSERT_EQ(toast.actions.size(), 1);
    EXPECT_EQ(toast.actions[0].label, "Reconnect");

    toast.actions[0].run();
    // The action goes through a coroutine, so its toast may come on a later turn of the event
    // loop.
    ASSERT_TRUE(waitUntil([&] { return notices.toasts.size() == 2; }));
    EXPECT_EQ(asked, QStringList { "linkedinCommunity" });
    EXPECT_EQ(notices.toasts[1].title, "Reconnected");
}

TEST_F(DioErrorsTest, IdenticalFailuresShowOneToast)
{
    service->route(
        fake::Host::Api, "GET", "/x", [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 503); });
    // Each request is finished before the next begins, and the client is not reset in between, so
    // the single toast is due to the client holding back repeats.
    for (int i = 0; i < 5; ++i)
        outcomeOf(client().get(api("/x")));
    EXPECT_EQ(notices.titles(), QStringList { "Server error. Please try again later." });
}

TEST_F(DioErrorsTest, TimeOutsAndCancelsAreToldApart)
{
    service->route(
        fake::Host::Api, "GET", "/slow", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    // The delay outlasts both the 100 ms time-out and the cancel after 50 ms, and has to stay in
    // force for all three rows.
    service->fault(fake::Host::Api, "GET", "/slow", delayed(2000, -1));

    struct Case
    {
        const char *name;
        bool suppress;
        bool cancel;
        HttpError::Kind kind;
        QStringList toasts;
    };
    // The quiet row differs from the first only in its flag, so the kind of error must not change
    // with it. The cancelled row leaves the flag off and still shows nothing.
    const Case cases[] = {
        { "receive time-out", false, false, HttpError::Kind::ReceiveTimeout,
            { "Request timed out. Please try again." } },
        { "quiet time-out", true, false, HttpError::Kind::ReceiveTimeout, {} },
        { "cancelled by the client", false, true, HttpError::Kind::Cancel, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client().resetForTesting();
        notices.toasts.clear();
        // All rows write the same log line, so the file is removed to make sure the line found
        // below is from this one.
        QFile::remove(FileLogger::logFilePath());
        RequestOptions options;
        options.suppressErrorToast = c.suppress;
        options.receiveTimeout = std::chrono::milliseconds(100);
        if (c.cancel) {
            // Without a receive time-out in these options, the cancel is what ends the request.
            options.receiveTimeout.reset();
            options.cancelToken = std::make_shared<CancelToken>();
            auto token = options.cancelToken;
            // The timer shares ownership of the token and fires while the request is being
            // awaited.
            QTimer::singleShot(50, [token] { token->cancel(); });
        }
        const Outcome outcome = outcomeOf(client().get(api("/slow"), {}, options));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind(), c.kind);
        // No reply arrived, so there is no status, and the log has "null" in the places of both
        // status and body.
        EXPECT_EQ(outcome.error->statusCode(), std::nullopt);
        EXPECT_EQ(notices.titles(), c.toasts);
        EXPECT_TRUE(logText().contains("[ERROR] GET " + api("/slow") + ": null null"));
    }
}

TEST_F(DioErrorsTest, AReplyPastItsCapFailsInsteadOfSucceedingCutShort)
{
    // 64 * 1024 makes 65536 bytes, the number the caps below are measured against.
    const QByteArray body(64 * 1024, 'x');
    service->route(fake::Host::Api, "GET", "/big",
        [body](const fake::Request &) { return fake::Response::text(body, 200, "application/octet-stream"); });
    struct Case
    {
        const char *name;
        qint64 cap;
        bool fails;
    };
    // The cap is inclusive: 65535 fails and 65536 passes. The last row casts before shifting, as 1
    // << 40 does not fit an int, and shows that a cap is a limit and not a size to reserve.
    const Case cases[] = {
        { "a cap below the body", body.size() - 1, true },
        { "a cap of a tenth of it", body.size() / 10, true },
        { "a cap of exactly the body", body.size(), false },
        { "the default cap", kDefaultMaxReplyBytes, false },
        { "a cap far above what memory holds", qint64(1) << 40, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RequestOptions options;
        options.maxReplyBytes = c.cap;
        options.suppressErrorToast = true;
        const Outcome outcome = outcomeOf(client().get(api("/big"), {}, options));
        if (!c.fails) {
            ASSERT_TRUE(outcome.response);
            EXPECT_EQ(outcome.response->body, body);
            continue;
        }
        EXPECT_FALSE(outcome.response) << "a reply cut short is no success";
        ASSERT_TRUE(outcome.error);
        // The message names the cap and not the size of the reply, as in "Reply larger than 65535
        // bytes".
        EXPECT_EQ(outcome.error->message(), QStringLiteral("Reply larger than %1 bytes").arg(c.cap));
        // The part that had arrived is not passed on, so no caller can take it for the whole.
        EXPECT_TRUE(outcome.error->body().isEmpty());
    }
}

TEST_F(DioErrorsTest, AStalledUploadIsASendTimeOut)
{
    // A peer that accepts the connection and reads next to nothing, so the
    // body cannot leave.
    QTcpServer stalled;
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&stalled, &QTcpServer::newConnection, [&] {
        // One signal may stand for several connections, so the loop takes them until none is left.
        // The server is the parent of these sockets and deletes them.
        while (QTcpSocket *socket = stalled.nextPendingConnection()) {
            // With room for one byte and nobody reading, Qt stops taking data from the system,
            // whose buffers then fill up until the sender is stuck.
            socket->setReadBufferSize(1);
            held.append(socket);
        }
    });
    RequestOptions options;
    options.sendTimeout = std::chrono::milliseconds(300);
    options.suppressErrorToast = true;
    // 16 MiB, meant to be more than the socket buffers of both ends take in. A small body would
    // vanish into them, and the send would count as finished.
    const QByteArray big(16 * 1024 * 1024, 'x');
    const QString url = QStringLiteral("http://127.0.0.1:%1/upload").arg(stalled.serverPort());
    const Outcome outcome = outcomeOf(client().post(url, RequestBody::raw(big, "application/octet-stream"), options));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind(), HttpError::Kind::SendTimeout);
}

TEST_F(DioErrorsTest, ARefusedConnectionIsAConnectionError)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before closing, since a closed server reports port 0. After the close nothing listens
    // on that port and the connection is refused.
    const quint16 port = probe.serverPort();
    probe.close();
    const Outcome outcome = outcomeOf(client().get(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind(), HttpError::Kind::ConnectionError);
    EXPECT_EQ(notices.titles(), QStringList { "Unable to reach the server. Please try again later." });
}

TEST_F(DioErrorsTest, ARepeatedMultipartRequestSendsItsBodyAgain)
{
    service->route(fake::Host::Auth, "POST", "/auth/refresh", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "access_token", "new" }, { "expires_in", 3600 } });
    });
    // Accepts only the refreshed token, so the first send ends in a 401 and the client has to
    // refresh and send again.
    service->route(fake::Host::Api, "POST", "/upload/multiple", [](const fake::Request &r) {
        if (r.header("authorization") != "Bearer new")
            return fake::Response::json(QJsonObject { { "message", "Token expired" } }, 401);
        return fake::Response::json(QJsonObject { { "ok", true } });
    });
    const RequestBody form
        = RequestBody::multipartForm({ FormField::file("files", "notes.txt", "file body bytes", "text/plain"),
            FormField::text("fileType", "document") });
    const Outcome outcome = outcomeOf(client().post(api("/upload/multiple"), form));
    ASSERT_TRUE(outcome.response);
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/upload/multiple");
    // The first send carried "tok-1" and the second "new"; the caller sees just the successful
    // reply.
    ASSERT_EQ(sent.size(), 2);
    // Both sends must have the complete form. A body used up by the first send would leave the
    // second one empty.
    for (const fake::Request &r : sent) {
        EXPECT_TRUE(r.body.contains("file body bytes"));
        EXPECT_TRUE(r.body.contains("filename=\"notes.txt\""));
    }
    // The log names the file in place of its bytes, while a text field is written with its value.
    EXPECT_TRUE(logText().contains("[Data: {files: <file notes.txt>, fileType: document}]"));
}

TEST_F(DioErrorsTest, RepliesThatAreNotJsonStillReachTheCaller)
{
    service->route(fake::Host::Api, "GET", "/html",
        [](const fake::Request &) { return fake::Response::text("<html>gateway</html>", 502, "text/html"); });
    // A 403 is searched for the brand mismatch code, which needs an object. An array must pass
    // through that check without a notice.
    service->route(fake::Host::Api, "GET", "/list", [](const fake::Request &) {
        return fake::Response::json(QJsonArray { 1, 2 }, 403);
    });
    const Outcome html = outcomeOf(client().get(api("/html")));
    ASSERT_TRUE(html.error);
    EXPECT_EQ(html.error->statusCode(), 502);
    // Undefined tells "not JSON" apart from a JSON null.
    EXPECT_TRUE(html.error->jsonBody().isUndefined());
    const Outcome list = outcomeOf(client().get(api("/list")));
    ASSERT_TRUE(list.error);
    EXPECT_TRUE(notices.brandMismatches.isEmpty());
    EXPECT_TRUE(logText().contains("[ERROR] GET " + api("/html") + ": 502 <html>gateway</html>"));
}
