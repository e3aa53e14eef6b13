// The chat's requests and the voice socket carry the user's credentials to
// the service only: a redirect to another origin (a second loopback server
// on its own port) is not followed, so that server never sees the bearer,
// the delegation pair or the token; a redirect on the same origin still is.
#include "chat_fixture.h"
#include "message_capture.h"
#include "platform/core/audio/recording_playback_sink.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_keys.h"
#include "services/voice/speech_service.h"
#include "voice/voice_test_support.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
const QString kSecret = QStringLiteral("tok-secret-7f3a");

fake::Response redirectTo(int status, const QString &location)
{
    fake::Response response = fake::Response::empty(status);
    response.headers.append({ "Location", location.toUtf8() });
    return response;
}

fake::Response runStatus(bool active)
{
    return fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", active } } } });
}

class ChatRedirect : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        ASSERT_TRUE(elsewhere.startEphemeral());
        ASSERT_TRUE(temp.isValid());
        for (const char *method : { "GET", "POST" })
            elsewhere.route(fake::Host::Api, method, "/*", [](const fake::Request &) {
                return fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"from elsewhere\"}\n" } });
            });
        landing = elsewhere.baseUrl(fake::Host::Api) + QStringLiteral("/landing");
        store->set(SecureKeys::kAccessToken, kSecret);
        // Acting for a leader: the delegation pair is on every request too.
        PreferenceStore::instance().setString(QString::fromLatin1(PreferenceKeys::kLastLeaderId), "leader-2");
    }

    void TearDown() override
    {
        speech.reset();
        ChatTest::TearDown();
    }

    void serveRunStatus(bool active)
    {
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            [active](const fake::Request &) { return runStatus(active); });
    }

    void openConversation(const QJsonArray &messages)
    {
        serveConversation(conversationJson("c-1", messages));
        serveRunStatus(false);
        await(chat->initializeConversation("c-1"));
    }

    void openConversationWithPendingCard()
    {
        QJsonObject card
            = messageJson("m1", "INBOUND", "Approve?", { { "type", "interrupt" }, { "interruptId", "i-1" } });
        card.insert("interruptId", "i-1");
        card.insert("type", "interrupt");
        openConversation(QJsonArray { card });
    }

    // The voice conversation with the signed-in token read as the app reads i
    SpeechService &makeSpeech()
    {
        SpeechTiming timing;
        timing.connectTimeout = std::chrono::milliseconds(3000);
        speech = std::make_unique<SpeechService>(SpeechService::Dependencies {
            std::make_shared<voicetest::ScriptedCapture>(), std::make_shared<RecordingPlaybackSink>(), {}, timing,
            [] { return qint64(1'000'000'000); }, temp.path() });
        return *speech;
    }

    fake::FakeService elsewhere;
    QString landing;
    QTemporaryDir temp;
    std::unique_ptr<SpeechService> speech;
};

struct RedirectCase
{
    const char *name;
    fake::Host host; // where the request goes
    QByteArray method;
    QString pattern; // the route that answers with the redirect
    QString path; // the path the service records
    int status; // the redirect's status
    // Before the redirect is served; may serve the first answers itself.
    std::function<void()> arrange;
    // Sends the request; done once the client has settled on an answer.
    std::function<void()> act;
    bool bearerInQuery = false; // the WebSocket handshake carries the token as "token"
};

} // namespace

TEST_F(ChatRedirect, CredentialsNeverFollowARedirectToAnotherOrigin)
{
    const RedirectCase cases[] = {
        { "turn", fake::Host::Ai, "POST", "/conversation/respond", "/conversation/respond", 307, [] {},
            [this] { EXPECT_FALSE(send("hello")); } },
        { "resume", fake::Host::Ai, "POST", "/conversation/respond", "/conversation/respond", 307,
            [this] { openConversationWithPendingCard(); },
            [this] { EXPECT_FALSE(await(chat->sendInterruptResponse("i-1", "APPROVE"))); } },
        { "stop", fake::Host::Ai, "POST", "/conversation/stop", "/conversation/stop", 307,
            [this] { streamPartialReply(); },
            [this] {
                MessageCapture log;
                await(chat->stopGeneration());
                EXPECT_TRUE(waitUntil([&] {
                    return log.anyStartsWith("[ChatService] /conversation/stop returned")
                        || log.anyStartsWith("[ChatService] /conversation/stop failed")
                        || !elsewhere.requests().isEmpty();
                })) << log.lines().join('\n').toStdString();
            } },
        { "run-status", fake::Host::Ai, "GET", "/conversation/:id/run-status", "/conversation/c-1/run-status", 302,
            [this] { serveConversation(conversationJson("c-1", {})); },
            [this] {
                await(chat->initializeConversation("c-1"));
                EXPECT_FALSE(chat->isStreaming());
            } },
        { "poll", fake::Host::Api, "GET", "/conversations/:id", "/conversations/c-1", 302,
            [this] {
                // The first load shows a broadcast still in progress, which
                // starts the result poll; its fetches are redirected.
                const QJsonObject progress = messageJson("p-1", "INBOUND", "Sending to 3 contacts",
                    { { "broadcastProgress", true } }, "2026-01-01T10:00:00Z");
                const QJsonObject conversation = conversationJson("c-1", QJsonArray { progress });
                auto served = std::make_shared<int>(0);
                const QString to = landing;
                service->route(
                    fake::Host::Api, "GET", "/conversations/:id", [served, conversation, to](const fake::Request &) {
                        return (*served)++ == 0 ? fake::Response::json(conversation) : redirectTo(302, to);
                    });
                serveRunStatus(false);
            },
            [this] {
                await(chat->initializeConversation("c-1"));
                EXPECT_TRUE(waitUntil([&] {
                    return service->count(fake::Host::Api, "/conversations/c-1") >= 4
                        || !elsewhere.requests().isEmpty();
                }));
            } },
        { "voice", fake::Host::Ai, "GET", "/velmorin/ws/:session", "", 302, [] {},
            [this] { EXPECT_FALSE(await(makeSpeech().startConversation())); }, true },
    };
    for (const RedirectCase &c : cases) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>(DioClient::instance());
        ChatService::Timing timing;
        timing.nowMs = [this] { return clock; };
        timing.runStatusPollMs = 20;
        timing.resultPollIntervalMs = 20;
        timing.streamInactivityMs = 2000;
        chat->setTimingForTesting(timing);
        service->clearRoutes();
        service->clearRequests();
        elsewhere.clearRequests();
        c.arrange();
        if (c.pattern != "/conversations/:id") {
            const QString to = landing;
            const int status = c.status;
            service->route(
                c.host, c.method, c.pattern, [to, status](const fake::Request &) { return redirectTo(status, to); });
        }

        c.act();

        // The service itself was asked, with the credentials and the client headers.
        QList<fake::Request> asked;
        for (const fake::Request &r : service->requests())
            if (r.host == c.host && r.method == c.method
                && (c.path.isEmpty() ? r.path.startsWith("/velmorin/ws/") : r.path == c.path))
                asked.append(r);
        ASSERT_FALSE(asked.isEmpty());
        const fake::Request &first = asked.last();
        if (c.bearerInQuery) {
            EXPECT_EQ(first.query.queryItemValue("token", QUrl::FullyDecoded), kSecret);
        } else {
            EXPECT_EQ(first.header("Authorization"), "Bearer " + kSecret.toUtf8());
            EXPECT_EQ(first.header("X-Velmorin-Effected-Id"), "leader-2");
            EXPECT_EQ(first.header("x-client-type"), "MOBILE");
            EXPECT_EQ(first.header("X-Brand"), "velmorin");
        }

        // Nothing of it reached the other origin: the redirect was not followed.
        for (const fake::Request &r : elsewhere.requests()) {
            EXPECT_FALSE(r.hasHeader("authorization"))
                << "the bearer followed the redirect to " << r.path.toStdString();
            EXPECT_FALSE(r.hasHeader("x-velmorin-effected-id"));
            EXPECT_FALSE(r.query.toString(QUrl::FullyDecoded).contains(kSecret));
        }
        EXPECT_TRUE(elsewhere.requests().isEmpty());
        waitIdle();
        chat.reset();
        speech.reset();
    }
}

// The refused redirect of a turn or of an answer to a card reaches the user
// as a sentence, not as the bare status; the log keeps the status.
TEST_F(ChatRedirect, ARefusedRedirectOfATurnSaysSoPlainly)
{
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        std::function<bool()> act;
        const char *logged;
    } cases[] = {
        { "turn", [] {}, [this] { return send("hello"); },
            "[ChatService] Error sending streamed message: Failed to stream response: 307, body: " },
        { "resume", [this] { openConversationWithPendingCard(); },
            [this] { return await(chat->sendInterruptResponse("i-1", "APPROVE")); },
            "[ChatService] Error sending interrupt response: Failed to stream interrupt response: 307, body: " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>(DioClient::instance());
        service->clearRoutes();
        c.arrange();
        const QString to = landing;
        service->route(fake::Host::Ai, "POST", "/conversation/respond",
            [to](const fake::Request &) { return redirectTo(307, to); });
        MessageCapture log;
        EXPECT_FALSE(c.act());
        EXPECT_EQ(chat->error(),
            "The service sent this request on to another address, which the app does not follow. Please try "
            "again later.");
        EXPECT_TRUE(log.lines().contains(QString::fromLatin1(c.logged))) << log.lines().join('\n').toStdString();
        waitIdle();
        chat.reset();
    }
}

// A redirect on the service's own origin is followed with the credentials:
// the turn streams from the new path and the run-status check reads there.
TEST_F(ChatRedirect, ARedirectOnTheSameOriginIsFollowed)
{
    const QString ai = service->baseUrl(fake::Host::Ai);
    service->route(fake::Host::Ai, "POST", "/conversation/respond",
        [ai](const fake::Request &) { return redirectTo(307, ai + "/conversation/respond-here"); });
    service->route(fake::Host::Ai, "POST", "/conversation/respond-here", [](const fake::Request &) {
        return fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n"
                                       "data: {\"type\":\"x\",\"text\":\"moved but fine\"}\n" } });
    });
    ASSERT_TRUE(send("hello"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(chat->messages().last().content, "moved but fine");
    const QList<fake::Request> moved = service->requests(fake::Host::Ai, "/conversation/respond-here");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].header("Authorization"), "Bearer " + kSecret.toUtf8());
    EXPECT_EQ(moved[0].json().toObject().value("command").toString(), "hello");

    chat = std::make_unique<ChatService>(DioClient::instance());
    ChatService::Timing timing;
    timing.nowMs = [this] { return clock; };
    timing.runStatusPollMs = 20;
    chat->setTimingForTesting(timing);
    serveConversation(conversationJson("c-1", {}));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [ai](const fake::Request &) { return redirectTo(302, ai + "/status-moved"); });
    auto active = std::make_shared<bool>(true);
    service->route(
        fake::Host::Ai, "GET", "/status-moved", [active](const fake::Request &) { return runStatus(*active); });
    await(chat->initializeConversation("c-1"));
    // Only the followed answer can say the run is still going.
    EXPECT_TRUE(chat->isStreaming());
    const QList<fake::Request> status = service->requests(fake::Host::Ai, "/status-moved");
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status[0].header("Authorization"), "Bearer " + kSecret.toUtf8());
    *active = false;
    EXPECT_TRUE(waitIdle());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}
