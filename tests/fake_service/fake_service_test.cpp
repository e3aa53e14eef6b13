// The stand-in service itself: the tests of every other area rely on its
// routing, faults, streams and request log behaving exactly as scripted.
#include "async_wait.h"
#include "demo_routes.h"
#include "fake_service_fixture.h"
#include "utils/json_reader.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
struct Reply
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QByteArray> reads;
};

QCoro::Task<Reply> fetch(QNetworkAccessManager *nam, QUrl url, QByteArray method = "GET", QByteArray body = {})
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-Test", "yes");
    QNetworkReply *reply = nam->sendCustomRequest(request, method, body);
    Reply result;
    QObject::connect(
        reply, &QNetworkReply::readyRead, reply, [reply, &result] { result.reads.append(reply->readAll()); });
    co_await reply;
    result.reads.append(reply->readAll());
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    for (const QByteArray &part : std::as_const(result.reads))
        result.body += part;
    reply->deleteLater();
    co_return result;
}
} // namespace

class FakeServiceSelfTest : public FakeServiceTest
{
protected:
    QUrl url(fake::Host host, const QString &path) const { return QUrl(service->baseUrl(host) + path); }
    QNetworkAccessManager nam;
};

TEST_F(FakeServiceSelfTest, RoutesByHostMethodAndPatternAndRecordsRequests)
{
    service->route(fake::Host::Api, "POST", "/teams/:id/members", [](const fake::Request &r) {
        return fake::Response::json(QJsonObject { { "team", r.params.value("id") }, { "echo", r.json() } }, 201);
    });
    const Reply reply = await(fetch(&nam, url(fake::Host::Api, "/teams/t%201/members?x=1"), "POST", R"({"a":1})"));
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(json::parseObject(reply.body).value_or(QJsonObject {}).value("team").toString(), "t 1");

    const QList<fake::Request> seen = service->requests(fake::Host::Api, "/teams/t%201/members");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].header("x-test"), "yes");
    EXPECT_EQ(seen[0].query.queryItemValue("x"), "1");
    EXPECT_EQ(seen[0].body, R"({"a":1})");

    // Same path on another host is not routed there.
    EXPECT_EQ(await(fetch(&nam, url(fake::Host::Auth, "/teams/t1/members"), "POST")).status, 404);
}

TEST_F(FakeServiceSelfTest, FaultsApplyTheGivenNumberOfTimes)
{
    service->route(
        fake::Host::Auth, "GET", "/ping", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    service->fault(fake::Host::Auth, "GET", "/ping", { .status = 503, .body = R"({"message":"down"})", .times = 2 });
    EXPECT_EQ(await(fetch(&nam, url(fake::Host::Auth, "/ping"))).status, 503);
    EXPECT_EQ(await(fetch(&nam, url(fake::Host::Auth, "/ping"))).status, 503);
    EXPECT_EQ(await(fetch(&nam, url(fake::Host::Auth, "/ping"))).status, 200);

    // Qt repeats a request once when a reused connection closes unanswered,
    // so a drop that must reach the client applies to every attempt.
    service->fault(fake::Host::Auth, "GET", "/ping", { .dropConnection = true, .times = -1 });
    const Reply dropped = await(fetch(&nam, url(fake::Host::Auth, "/ping")));
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
}

TEST_F(FakeServiceSelfTest, StreamsArriveInTheScriptedChunks)
{
    const QByteArray stream = "data: {\"a\":1}\n\ndata: [DONE]\n\n";
    service->route(fake::Host::Ai, "POST", "/conversation/respond", [stream](const fake::Request &) {
        return fake::Response::sseSplitAt(stream, { 5, 12 }, 20);
    });
    const Reply reply = await(fetch(&nam, url(fake::Host::Ai, "/conversation/respond"), "POST", "{}"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, stream);
    EXPECT_GE(reply.reads.size(), 3);

    fake::Response dropping = fake::Response::sse({ { "data: {\"a\":1}\n\n", 0 } });
    dropping.dropAfterChunks = true;
    service->route(
        fake::Host::Ai, "POST", "/conversation/respond", [dropping](const fake::Request &) { return dropping; });
    // Qt 6.4 reports a chunked body cut short as an error, but now and then
    // on a loaded machine as complete: about one cut in a hundred to a
    // thousand, whether the close comes at once or long after the client
    // read the chunks. Either way the client gets the chunks sent and not
    // the stream's end.
    const Reply cut = await(fetch(&nam, url(fake::Host::Ai, "/conversation/respond"), "POST", "{}"));
    if (cut.error == QNetworkReply::NoError)
        EXPECT_EQ(cut.body, "data: {\"a\":1}\n\n");
    EXPECT_FALSE(cut.body.contains("[DONE]"));
    EXPECT_GE(service->streamsCut(), 1); // Qt may send the request again after a reset
}

// A held stream is cut when the test says, once and only once, after the
// client has read its chunks: the reply ends with them (and a blank line)
// and without the stream's end, and the client reports the drop.
TEST_F(FakeServiceSelfTest, AHeldStreamIsCutOnceWhenTheTestSays)
{
    fake::Response held = fake::Response::sse({ { "data: {\"a\":1}\n\n", 0 } });
    held.neverEnd = true;
    service->route(fake::Host::Ai, "POST", "/conversation/respond", [held](const fake::Request &) { return held; });
    QNetworkRequest request(url(fake::Host::Ai, "/conversation/respond"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArray("{}")));
    QByteArray body;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] { body += reply->readAll(); });
    ASSERT_TRUE(waitUntil([&] { return body == "data: {\"a\":1}\n\n"; }));
    EXPECT_EQ(service->cutHeldStreams(), 1);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    body += reply->readAll();
    EXPECT_EQ(body, "data: {\"a\":1}\n\n\n") << "only a blank line after the chunks";
    EXPECT_EQ(reply->error(), QNetworkReply::RemoteHostClosedError) << "the client sees the cut as a drop";
    EXPECT_EQ(service->cutHeldStreams(), 0) << "a stream is cut once";
    EXPECT_EQ(service->streamsCut(), 1);
}

TEST_F(FakeServiceSelfTest, WebSocketRoutesEchoAndClose)
{
    service->webSocket(fake::Host::Ai, "/voice/:session", [](QWebSocket *socket, const fake::Request &upgrade) {
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket, upgrade](const QString &text) {
            socket->sendTextMessage(upgrade.params.value("session") + ":" + text);
            socket->close();
        });
    });
    QWebSocket client;
    QStringList received;
    bool closed = false;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString &t) { received.append(t); });
    QObject::connect(&client, &QWebSocket::disconnected, [&] { closed = true; });
    QObject::connect(&client, &QWebSocket::connected, [&] { client.sendTextMessage("hello"); });
    QString wsUrl = service->baseUrl(fake::Host::Ai);
    wsUrl.replace("http://", "ws://");
    client.open(QUrl(wsUrl + "/voice/s1"));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(received, QStringList { "s1:hello" });
}

TEST_F(FakeServiceSelfTest, ARepliesSentCountRisesOnlyOnceTheWholeReplyIsOut)
{
    // Each shape of reply: the count stays at zero while the reply is held
    // back and rises by one when its last byte (or the hang-up) goes out.
    fake::Response delayed = fake::Response::json(QJsonObject {});
    delayed.delayMs = 150;
    fake::Response stream = fake::Response::sse({ { "data: {\"a\":1}\n\n", 0 }, { "data: [DONE]\n\n", 150 } });
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "delayed answer",
            [&] {
                service->route(fake::Host::Api, "GET", "/ping", [delayed](const fake::Request &) { return delayed; });
            } },
        { "stream",
            [&] {
                service->route(fake::Host::Api, "GET", "/ping", [stream](const fake::Request &) { return stream; });
            } },
        { "dropped connection",
            [&] {
                service->fault(
                    fake::Host::Api, "GET", "/ping", { .delayMs = 150, .dropConnection = true, .times = -1 });
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRoutes();
        service->clearRequests();
        c.arrange();
        QNetworkReply *reply = nam.get(QNetworkRequest(url(fake::Host::Api, "/ping")));
        ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, "/ping") >= 1; }));
        EXPECT_EQ(service->repliesSent(fake::Host::Api, "/ping"), 0) << "counted before it went out";
        bool finished = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }));
        EXPECT_GE(service->repliesSent(fake::Host::Api, "/ping"), 1);
        EXPECT_EQ(service->repliesSent(fake::Host::Api, "/other"), 0);
        EXPECT_EQ(service->repliesSent(fake::Host::Api, "/ping"), service->count(fake::Host::Api, "/ping"))
            << "every request the client sent was answered once";
        reply->deleteLater();
    }
}

// The demo serves several pages' input streams from their own stores under
// one PATCH route: each store answers for its own streams and lets the
// others' through, so steering a watched source works beside the
// connections' watch settings.
TEST_F(FakeServiceSelfTest, TheDemoStreamRoutesEachAnswerForTheirOwnStreams)
{
    fake::installDemoRoutes(*service);
    const Reply source
        = await(fetch(&nam, url(fake::Host::Api, "/bios/input-streams/src-ig"), "PATCH", R"({"status":"PAUSED"})"));
    EXPECT_EQ(source.status, 200) << source.body.constData();
    EXPECT_TRUE(source.body.contains("PAUSED")) << source.body.constData();

    const Reply listed = await(fetch(&nam, url(fake::Host::Api, "/bios/input-streams?status=PAUSED")));
    EXPECT_TRUE(listed.body.contains("src-ig")) << listed.body.constData();
}

// Every conversation the demo lists opens: its page reads the question it
// started from and the answer its row shows; one deleted from the list no
// longer opens.
TEST_F(FakeServiceSelfTest, EveryConversationTheDemoListsOpens)
{
    fake::installDemoRoutes(*service);
    const Reply listed = await(fetch(&nam, url(fake::Host::Api, "/conversations?page=1&limit=100")));
    ASSERT_EQ(listed.status, 200);
    const QJsonArray items
        = QJsonDocument::fromJson(listed.body).object().value("data").toObject().value("items").toArray();
    ASSERT_GT(items.size(), 40);
    for (const QJsonValue &item : items) {
        const QJsonObject row = item.toObject();
        const QString id = row.value("id").toString();
        SCOPED_TRACE(id.toStdString());
        const Reply opened = await(fetch(&nam, url(fake::Host::Api, "/conversations/" + id + "?page=1&limit=50")));
        ASSERT_EQ(opened.status, 200) << opened.body.constData();
        const QJsonObject conversation = QJsonDocument::fromJson(opened.body).object();
        EXPECT_EQ(conversation.value("id").toString(), id);
        EXPECT_EQ(conversation.value("title").toString(), row.value("title").toString());
        const QJsonArray shown = row.value("messages").toArray();
        const QJsonArray messages = conversation.value("messages").toArray();
        if (!shown.isEmpty()) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages.last().toObject().value("content"), shown.first().toObject().value("content"));
        }
        for (const QJsonValue &message : messages)
            EXPECT_EQ(message.toObject().value("conversationId").toString(), id);
    }

    const QString gone = items.last().toObject().value("id").toString();
    EXPECT_EQ(await(fetch(&nam, url(fake::Host::Api, "/conversations/" + gone), "DELETE")).status, 200);
    EXPECT_EQ(await(fetch(&nam, url(fake::Host::Api, "/conversations/" + gone))).status, 404);
}
