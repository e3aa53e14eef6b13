// The chat screen against the stand-in's faults: whatever happens to a turn,
// the user's text is either in the transcript or back in the composer's
// draft, never in both and never lost.
#include "chat/chat_fixture.h"
#include "pages/conversation/chat_widget.h"
#include "platform/ui/app_lifecycle.h"
#include "services/http/dio_client.h"
#include "state/floating_composer_session.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ConversationReliabilityTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        serveStored();
    }

    // The conversation as the server keeps it: what earlier turns stored.
    void serveStored()
    {
        service->route(fake::Host::Api, "GET", "/conversations/:id", [this](const fake::Request &) {
            return fake::Response::json(conversationJson(QStringLiteral("c-1"), stored));
        });
    }

    std::unique_ptr<ChatWidget> open()
    {
        ChatWidget::Params params;
        params.conversationId = QStringLiteral("c-1");
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.makeChatService = [](QObject *parent) {
            auto *chat = new ChatService(DioClient::instance(), parent);
            ChatService::Timing timing;
            timing.runStatusPollMs = 20;
            timing.runStatusTimeoutMs = 200;
            timing.streamInactivityMs = 300;
            chat->setTimingForTesting(timing);
            return chat;
        };
        auto widget = std::make_unique<ChatWidget>(params, deps);
        widget->resize(700, 600);
        widget->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
        const qsizetype expected = stored.size();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return !widget->chatService()->isLoading() && widget->chatService()->messages().size() >= expected;
        }));
        return widget;
    }

    static int count(ChatService *chat, const QString &content)
    {
        int n = 0;
        for (const Message &m : chat->messages())
            n += m.content == content ? 1 : 0;
        return n;
    }

    FloatingComposerSession composer;
    QJsonArray stored { messageJson(QStringLiteral("m-1"), QStringLiteral("USER"), QStringLiteral("earlier")) };
};

TEST_F(ConversationReliabilityTest, NoTurnIsLostOrDoubledWhateverTheStreamDoes)
{
    const QByteArray reply = fixture(QStringLiteral("plain_reply.sse"));
    const QString text = QStringLiteral("Book the hall");
    // What the server keeps of a turn it received.
    const auto keep = [this](const fake::Request &request) {
        stored.append(messageJson(QStringLiteral("u-%1").arg(stored.size()), QStringLiteral("USER"),
            request.json().toObject().value("command").toString()));
    };
    // A service that keeps the turn and starts its answer; `shape` decides
    // how the answer goes on.
    const auto keeps = [reply, keep](std::function<void(fake::Response &)> shape) {
        return [reply, keep, shape](fake::FakeService &s) {
            s.route(fake::Host::Ai, "POST", "/conversation/respond", [reply, keep, shape](const fake::Request &r) {
                keep(r);
                fake::Response response = fake::Response::sseSplitAt(reply, { 60 });
                shape(response);
                return response;
            });
        };
    };
    struct Case
    {
        const char *name;
        std::function<void(fake::FakeService &)> arrange;
        bool inTranscript; // else back in the draft
        bool closeMidStream = false; // the window goes while the reply streams, then opens again
        bool closeWhileSending = false; // it goes before the service has answered the turn
        bool dropOnceOpen = false; // the connection drops once the stream is open and its chunks are out
    };
    const Case cases[] = {
        { "500 before the stream",
            [](fake::FakeService &s) {
                s.route(fake::Host::Ai, "POST", "/conversation/respond",
                    [](const fake::Request &) { return fake::Response::empty(500); });
            },
            false },
        { "drop mid-stream", keeps([](fake::Response &response) {
             response.chunks = response.chunks.mid(0, 1);
             response.neverEnd = true;
         }),
            true, false, false, true },
        { "stalled stream", keeps([](fake::Response &response) {
             response.chunks = response.chunks.mid(0, 1);
             response.neverEnd = true;
         }),
            true },
        { "window closed mid-stream and opened again", keeps([](fake::Response &response) {
             response.chunks = response.chunks.mid(0, 1);
             response.neverEnd = true;
         }),
            true, true },
        { "window closed while the turn is sent, the service has it",
            // It has the turn; its answer is slow to start.
            keeps([](fake::Response &response) { response.delayMs = 1500; }), true, false, true },
        { "window closed while the turn is sent, the service never got it",
            [](fake::FakeService &s) {
                s.route(fake::Host::Ai, "POST", "/conversation/respond",
                    [](const fake::Request &) { return fake::Response::empty(200); });
                fake::Fault slow;
                slow.status = 503;
                slow.delayMs = 1500;
                s.fault(fake::Host::Ai, "POST", "/conversation/respond", slow);
            },
            false, false, true },
        { "network down on send",
            [](fake::FakeService &s) {
                s.route(fake::Host::Ai, "POST", "/conversation/respond",
                    [](const fake::Request &) { return fake::Response::empty(200); });
                fake::Fault down;
                down.dropConnection = true;
                down.times = -1;
                s.fault(fake::Host::Ai, "POST", "/conversation/respond", down);
            },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stored = QJsonArray { messageJson(QStringLiteral("m-1"), QStringLiteral("USER"), QStringLiteral("earlier")) };
        c.arrange(*service);
        auto widget = open();
        ChatService *chat = widget->chatService();
        composer.setDraft(QString()); // the composer clears as it sends
        service->clearRequests();
        detachTask(chat->sendMessage(text), chat, "send");
        if (c.closeWhileSending) {
            // The request is out; the service has not answered it yet.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                return !service->requests(fake::Host::Ai, QStringLiteral("/conversation/respond")).isEmpty()
                    && chat->isSending();
            }));
            widget.reset();
            EXPECT_EQ(composer.draft(), text) << "the text is back while nobody knows where it went";
            widget = open();
            chat = widget->chatService();
            // Once the conversation has loaded, the page knows where it went.
            EXPECT_TRUE(testsupport::waitUntil([&] { return !composer.unconfirmedTurn(QStringLiteral("c-1")); }));
        } else if (c.closeMidStream) {
            // Mid-stream: the reply has begun (sending ends once the stream
            // is open); before that the server may not have the turn yet.
            ASSERT_TRUE(testsupport::waitUntil([&] { return chat->isStreaming() && !chat->isSending(); }));
            widget.reset();
            widget = open();
            chat = widget->chatService();
        } else {
            if (c.dropOnceOpen) {
                ASSERT_TRUE(testsupport::waitUntil([&] {
                    return chat->isStreaming() && !chat->isSending()
                        && service->repliesSent(fake::Host::Ai, QStringLiteral("/conversation/respond")) == 1;
                }));
                EXPECT_EQ(service->cutHeldStreams(), 1);
            }
            ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isSending() && !chat->isStreaming(); }));
            EXPECT_TRUE(chat->error().has_value());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(count(chat, text), c.inTranscript ? 1 : 0);
        EXPECT_EQ(composer.draft() == text, !c.inTranscript);
        widget.reset();
        EXPECT_EQ(composer.draft() == text, !c.inTranscript) << "leaving keeps the text";

        // The user sends again what came back: once the service answers,
        // the turn is there exactly once.
        service->clearRoutes();
        serveStored();
        service->route(fake::Host::Ai, "POST", "/conversation/respond", [reply, keep](const fake::Request &r) {
            keep(r);
            return fake::Response::sseSplitAt(reply, {});
        });
        widget = open();
        chat = widget->chatService();
        if (!c.inTranscript) {
            const QString again = composer.draft();
            composer.setDraft(QString());
            EXPECT_TRUE(testsupport::await(chat->sendMessage(again)));
            ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isSending() && !chat->isStreaming(); }));
        }
        EXPECT_EQ(count(chat, text), 1) << "no turn lost, none doubled";
        testsupport::await(chat->loadMessages());
        EXPECT_EQ(count(chat, text), 1) << "and the server has it once";
        widget.reset();
        composer.setDraft(QString());
    }
}

} // namespace
