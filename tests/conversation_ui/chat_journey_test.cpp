// A user's path through the chat screen against the stand-in over loopback:
// a streamed reply painted as it comes, its card answered from the
// transcript, a reply stopped by either side, an earlier message edited and
// resumed, and a screen left mid-stream and opened again.
#include "chat/chat_fixture.h"
#include "pages/conversation/chat_widget.h"
#include "platform/ui/app_lifecycle.h"
#include "routes/chat_routes.h"
#include "services/http/dio_client.h"
#include "state/floating_composer_session.h"
#include "utils/detached_task.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ChatJourneyTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        fake::installChatRoutes(*service);
    }

    std::unique_ptr<ChatWidget> open(ChatWidget::Params params)
    {
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.makeChatService = [](QObject *parent) {
            auto *chat = new ChatService(DioClient::instance(), parent);
            ChatService::Timing timing;
            timing.runStatusPollMs = 20;
            timing.streamInactivityMs = 3000;
            chat->setTimingForTesting(timing);
            return chat;
        };
        auto widget = std::make_unique<ChatWidget>(std::move(params), std::move(deps));
        widget->resize(900, 700);
        widget->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
        return widget;
    }

    std::unique_ptr<ChatWidget> openNew(const QString &query)
    {
        ChatWidget::Params params;
        params.query = query;
        return open(params);
    }

    static bool idle(ChatService *chat) { return !chat->isSending() && !chat->isStreaming() && !chat->isLoading(); }

    static int count(ChatService *chat, const QString &content)
    {
        int n = 0;
        for (const Message &m : chat->messages())
            n += m.content == content ? 1 : 0;
        return n;
    }

    static bool hasTemporaryRows(ChatService *chat)
    {
        for (const Message &m : chat->messages())
            if (m.id.startsWith(QLatin1String("temp-")))
                return true;
        return false;
    }

    // A row the next reload would show a second time: the user's turn
    // without the server's id, or a row still waiting to settle.
    static bool hasUnsettledRows(ChatService *chat)
    {
        for (const Message &m : chat->messages())
            if (m.id.startsWith(QLatin1String("temp-user-")) || m.status == Status::PENDING)
                return true;
        return false;
    }

    FloatingComposerSession composer;
    // What a scripted server keeps of a conversation, and whether its run goes on.
    QJsonArray stored;
    bool running = true;
};

TEST_F(ChatJourneyTest, AStreamedReplyPaintsAsItComesAndItsCardIsAnsweredFromTheTranscript)
{
    auto widget = openNew(QStringLiteral("Plan the spring launch"));
    ChatService *chat = widget->chatService();
    TranscriptListView *list = widget->conversationView()->listView();

    // While the reply streams, its row is on screen and grows. The user's
    // own row comes first, before the stream opens: wait for the reply's.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return chat->isStreaming() && !chat->messages().isEmpty()
            && chat->messages().last().role() == QLatin1String("assistant")
            && !chat->messages().last().content.isEmpty();
    }));
    list->layoutNow();
    // The last row that draws something is the reply, built and in view.
    QWidget *reply = nullptr;
    int replyRow = list->model()->rowCount() - 1;
    for (; replyRow >= 0 && !reply; --replyRow)
        if (list->rowHeight(replyRow) > 0)
            reply = list->rowWidget(replyRow);
    ASSERT_NE(reply, nullptr) << "the streaming row is realised";
    EXPECT_TRUE(reply->isVisible());
    EXPECT_LT(list->rowViewportY(replyRow + 1), list->viewportHeight()) << "and on screen";

    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat); }));
    ASSERT_FALSE(chat->messages().isEmpty());
    ASSERT_TRUE(chat->messages().last().isPendingInterrupt()) << "the reply ends on a proposal card";
    EXPECT_EQ(chat->conversationId(), QStringLiteral("conv-demo-1"));
    EXPECT_EQ(count(chat, QStringLiteral("Plan the spring launch")), 1);

    // The user approves from the card in the transcript.
    QWidget *approve = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        list->layoutNow();
        approve = widget->findChild<QWidget *>(QStringLiteral("hitlApprove"));
        return approve && approve->isVisible();
    }));
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return service->requests(fake::Host::Ai, "/conversation/respond").size() == 2; }));
    const QJsonObject answer = lastRequestBody(QStringLiteral("/conversation/respond"));
    EXPECT_TRUE(answer.value("isInterruptResponse").toBool());
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat); }));
    for (const Message &m : chat->messages())
        EXPECT_FALSE(m.isPendingInterrupt()) << "the answered card is no longer pending: " << m.id.toStdString();
    // One click, one answer: a second post of the click would have gone out
    // before the answer's stream ended, so once every stream is over the
    // count is final.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return service->repliesSent(fake::Host::Ai, "/conversation/respond")
            == service->count(fake::Host::Ai, "/conversation/respond");
    }));
    EXPECT_EQ(service->requests(fake::Host::Ai, "/conversation/respond").size(), 2);
}

TEST_F(ChatJourneyTest, AReplyStoppedByEitherSideKeepsWhatArrivedAndEndsTheStream)
{
    // The server's own stop: a few tokens, then the run reports it stopped.
    const auto token = [](const char *text) {
        return QByteArray(R"(data: {"type":"progress","text":")") + text
            + R"(","metadata":{"type":"llm_token","isSynthesis":true}})" + "\n\n";
    };
    struct Case
    {
        const char *name;
        bool clientStops;
        int stopPosts;
    };
    const Case cases[] = { { "client stops", true, 1 }, { "server stops", false, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.clientStops)
            service->route(fake::Host::Ai, "POST", "/conversation/respond", [token](const fake::Request &) {
                QList<fake::Chunk> chunks {
                    { R"(data: {"type":"meta","conversationId":"conv-demo-1","userMessageId":"u-1"})"
                      "\n\n" },
                    { token("Here "), 40 },
                    { token("is "), 40 },
                    { R"(data: {"type":"stopped"})"
                      "\n\n",
                        60 },
                };
                return fake::Response::sse(chunks);
            });
        const qsizetype stopsBefore = service->requests(fake::Host::Ai, "/conversation/stop").size();
        auto widget = openNew(QStringLiteral("Write the launch post"));
        ChatService *chat = widget->chatService();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return chat->isStreaming() && !chat->messages().isEmpty()
                && chat->messages().last().content.startsWith(QLatin1String("Here"));
        }));
        if (c.clientStops)
            detachTask(chat->stopGeneration(), chat, "stop");
        ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat); }));
        EXPECT_TRUE(chat->messages().last().content.startsWith(QLatin1String("Here")))
            << "the partial reply stays: " << chat->messages().last().content.toStdString();
        EXPECT_EQ(count(chat, QStringLiteral("Write the launch post")), 1);
        // The stopped reply stays as it arrived (it keeps its local id; no
        // reload follows a stop), settled and marked as stopped.
        EXPECT_FALSE(hasUnsettledRows(chat));
        EXPECT_TRUE(chat->messages().last().metadata.value_or(QJsonObject()).value("stoppedByUser").toBool());
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return service->requests(fake::Host::Ai, "/conversation/stop").size() - stopsBefore == c.stopPosts;
        }));
        EXPECT_EQ(service->requests(fake::Host::Ai, "/conversation/stop").size() - stopsBefore, c.stopPosts);
        // Nothing keeps streaming into the stopped row: once the service has
        // ended the stream (or seen the client hang up) nothing more can come.
        const QString kept = chat->messages().last().content;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return service->repliesSent(fake::Host::Ai, "/conversation/respond")
                == service->count(fake::Host::Ai, "/conversation/respond");
        }));
        EXPECT_EQ(chat->messages().last().content, kept);
        fake::installChatRoutes(*service);
    }
}

TEST_F(ChatJourneyTest, AnEarlierMessageEditedCutsWhatFollowedAndResumesFromTheNewText)
{
    auto widget = openNew(QStringLiteral("Plan the spring launch"));
    ChatService *chat = widget->chatService();
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat) && chat->conversationId().has_value(); }));
    ASSERT_TRUE(testsupport::await(chat->sendMessage(QStringLiteral("And the budget?"))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat); }));
    // The stored transcript, with the server's ids.
    testsupport::await(chat->loadMessages());
    QString firstUserId;
    for (const Message &m : chat->messages())
        if (m.content == QLatin1String("Plan the spring launch"))
            firstUserId = m.id;
    ASSERT_FALSE(firstUserId.isEmpty());

    ASSERT_TRUE(testsupport::await(chat->editAndResume(firstUserId, QStringLiteral("Plan the summer launch"))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat); }));
    const QList<fake::Request> cuts = service->requests(
        fake::Host::Api, QStringLiteral("/conversations/conv-demo-1/messages/%1/truncate").arg(firstUserId));
    EXPECT_EQ(cuts.size(), 1);
    EXPECT_EQ(lastRequestBody(QStringLiteral("/conversation/respond")).value("command").toString(),
        QStringLiteral("Plan the summer launch"));
    EXPECT_EQ(count(chat, QStringLiteral("Plan the spring launch")), 0);
    EXPECT_EQ(count(chat, QStringLiteral("And the budget?")), 0) << "what followed the edited message is gone";
    EXPECT_EQ(count(chat, QStringLiteral("Plan the summer launch")), 1);
    testsupport::await(chat->loadMessages());
    EXPECT_EQ(count(chat, QStringLiteral("Plan the summer launch")), 1) << "and the server agrees";
    EXPECT_EQ(count(chat, QStringLiteral("And the budget?")), 0);
}

TEST_F(ChatJourneyTest, AScreenLeftMidStreamShowsTheRunStillGoingWhenOpenedAgainThenItsReply)
{
    // The run goes on on the server after the window lets go of its stream;
    // the stored turn and the run's status say so.
    service->route(fake::Host::Ai, "POST", "/conversation/respond", [this](const fake::Request &request) {
        stored = QJsonArray { messageJson(
            QStringLiteral("u-1"), QStringLiteral("OUTBOUND"), request.json().toObject().value("command").toString()) };
        QList<fake::Chunk> chunks { { R"(data: {"type":"meta","conversationId":"c-run","userMessageId":"u-1"})"
                                      "\n\n" } };
        for (int i = 0; i < 40; ++i)
            chunks.append(
                { R"(data: {"type":"progress","text":"word ","metadata":{"type":"llm_token","isSynthesis":true}})"
                  "\n\n",
                    100 });
        return fake::Response::sse(chunks);
    });
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status", [this](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", running } } } });
    });
    service->route(fake::Host::Api, "GET", "/conversations/:id", [this](const fake::Request &) {
        return fake::Response::json(conversationJson(QStringLiteral("c-run"), stored));
    });

    auto widget = openNew(QStringLiteral("Draft the newsletter"));
    ChatService *chat = widget->chatService();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return chat->isStreaming() && !chat->messages().isEmpty()
            && chat->messages().last().content.startsWith(QLatin1String("word"));
    }));
    widget.reset(); // the screen goes mid-stream
    EXPECT_EQ(service->requests(fake::Host::Ai, "/conversation/stop").size(), 0) << "leaving is not a stop";

    ChatWidget::Params params;
    params.conversationId = QStringLiteral("c-run");
    widget = open(params);
    chat = widget->chatService();
    // The stored turn, and one pending reply row while the run goes on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return hasTemporaryRows(chat); }));
    EXPECT_TRUE(chat->isStreaming());
    EXPECT_EQ(chat->workflowStatus(), QStringLiteral("Thinking..."));
    EXPECT_EQ(count(chat, QStringLiteral("Draft the newsletter")), 1);
    int pending = 0;
    for (const Message &m : chat->messages())
        pending += m.id.startsWith(QLatin1String("temp-rehydrate-")) ? 1 : 0;
    EXPECT_EQ(pending, 1);

    // The run ends on the server: the stored reply replaces the pending row.
    stored.append(messageJson(QStringLiteral("a-1"), QStringLiteral("AI"), QStringLiteral("The newsletter draft.")));
    running = false;
    // The stored turn is read again once the run ends, without a loading
    // state: the reply arrives a moment after the pending row goes.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !hasTemporaryRows(chat) && idle(chat) && count(chat, QStringLiteral("The newsletter draft.")); }));
    EXPECT_EQ(count(chat, QStringLiteral("The newsletter draft.")), 1);
    EXPECT_EQ(count(chat, QStringLiteral("Draft the newsletter")), 1);
}

} // namespace
