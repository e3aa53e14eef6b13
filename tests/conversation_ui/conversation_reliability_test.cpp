// The chat screen against the stand-in's faults: whatever happens to a turn,
// the user's text is either in the transcript or back in the composer's
// draft, never in both and never lost.
#include "chat/chat_fixture.h"
#include "pages/conversation/chat_widget.h"
#include "platform/ui/app_lifecycle.h"
#include "state/floating_composer_session.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ConversationReliabilityTest : public ChatTest
{
protected:
    std::unique_ptr<ChatWidget> open()
    {
        service->route(fake::Host::Api, "GET", "/conversations/:id", [](const fake::Request &) {
            return fake::Response::json(conversationJson(QStringLiteral("c-1"),
                QJsonArray { messageJson(QStringLiteral("m-1"), QStringLiteral("USER"), QStringLiteral("earlier")) }));
        });
        ChatWidget::Params params;
        params.conversationId = QStringLiteral("c-1");
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.makeChatService = [](QObject *parent) {
            auto *chat = new ChatService(parent);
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
        EXPECT_TRUE(testsupport::waitUntil([&] { return widget->chatService()->messages().size() == 1; }));
        return widget;
    }

    FloatingComposerSession composer;
};

TEST_F(ConversationReliabilityTest, NoTurnIsLostOrDoubledWhateverTheStreamDoes)
{
    const QByteArray reply = fixture(QStringLiteral("plain_reply.sse"));
    struct Case
    {
        const char *name;
        std::function<void(fake::FakeService &)> arrange;
        bool inTranscript; // else back in the draft
    };
    const Case cases[] = {
        { "500 before the stream",
            [](fake::FakeService &s) {
                s.route(fake::Host::Ai, "POST", "/conversation/respond",
                    [](const fake::Request &) { return fake::Response::empty(500); });
            },
            false },
        { "drop mid-stream",
            [reply](fake::FakeService &s) {
                s.route(fake::Host::Ai, "POST", "/conversation/respond", [reply](const fake::Request &) {
                    fake::Response response = fake::Response::sseSplitAt(reply, { 60 });
                    response.chunks = response.chunks.mid(0, 1);
                    response.dropAfterChunks = true;
                    return response;
                });
            },
            true },
        { "stalled stream",
            [reply](fake::FakeService &s) {
                s.route(fake::Host::Ai, "POST", "/conversation/respond", [reply](const fake::Request &) {
                    fake::Response response = fake::Response::sseSplitAt(reply, { 60 });
                    response.chunks = response.chunks.mid(0, 1);
                    response.neverEnd = true;
                    return response;
                });
            },
            true },
        // Last: the fault stays for every later request.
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
        c.arrange(*service);
        auto widget = open();
        ChatService *chat = widget->chatService();
        composer.setDraft(QString()); // the composer clears as it sends
        detachTask(chat->sendMessage(QStringLiteral("Book the hall")), chat, "send");
        ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isSending() && !chat->isStreaming(); }, 5s));
        QCoreApplication::processEvents();
        int inTranscript = 0;
        for (const Message &m : chat->messages())
            inTranscript += m.content == QLatin1String("Book the hall") ? 1 : 0;
        const bool inDraft = composer.draft() == QLatin1String("Book the hall");
        EXPECT_EQ(inTranscript, c.inTranscript ? 1 : 0);
        EXPECT_EQ(inDraft, !c.inTranscript);
        EXPECT_TRUE(chat->error().has_value());
        widget.reset();
        EXPECT_EQ(composer.draft() == QLatin1String("Book the hall"), !c.inTranscript) << "leaving keeps the text";
        composer.setDraft(QString());
    }
}

} // namespace
