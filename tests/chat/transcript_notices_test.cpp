#include "chat_fixture.h"
#include "services/chat/conversation_data_source.h"

#include <gtest/gtest.h>

namespace {

// The chat fixture's notice window for streamed text (its reasoningThrottleMs).
constexpr std::chrono::milliseconds kNoticeWindow { 80 };

// What a list view is told, one line per notice; revised rows by row index.
class Notices
{
public:
    explicit Notices(ConversationDataSource &source)
    {
        QObject::connect(&source, &ConversationDataSource::rowsInserted, &source,
            [this](int first, int count) { lines << QStringLiteral("insert %1+%2").arg(first).arg(count); });
        QObject::connect(&source, &ConversationDataSource::rowsRemoved, &source,
            [this](int first, int count) { lines << QStringLiteral("remove %1+%2").arg(first).arg(count); });
        QObject::connect(&source, &ConversationDataSource::rowRevised, &source,
            [this](int row) { lines << QStringLiteral("revise %1").arg(row); });
        QObject::connect(
            &source, &ConversationDataSource::rowsReset, &source, [this] { lines << QStringLiteral("reset"); });
    }
    // Repeated revisions of one row collapse: how many arrive depends on timing.
    QString take()
    {
        QStringList collapsed;
        for (const QString &line : std::exchange(lines, {}))
            if (collapsed.isEmpty() || collapsed.last() != line)
                collapsed << line;
        return collapsed.join(", ");
    }

    QStringList lines;
};

} // namespace

// A streamed turn inserts its two rows and then only revises them, keeping
// their keys; an edit removes the rows it cuts; another conversation resets.
TEST_F(ChatTest, TranscriptSaysWhatChanged)
{
    ChatServiceConversationDataSource source(chat.get());
    Notices notices(source);
    serveTurn(
        fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\",\"userMessageId\":\"u-1\"}\n" },
            { "data: {\"type\":\"x\",\"text\":\"Hel\"}\n", 30 }, { "data: {\"type\":\"x\",\"text\":\"lo\"}\n", 30 } }));
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !notices.lines.isEmpty() && notices.lines.last().startsWith("revise"); }));
    testsupport::passDeadline(kNoticeWindow); // a throttled revision left would have come by now
    const QString turn = notices.take();
    EXPECT_TRUE(turn.startsWith("insert 0+1, insert 1+1, revise ")) << turn.toStdString();
    EXPECT_FALSE(turn.contains("reset")) << turn.toStdString();
    EXPECT_FALSE(turn.contains("remove")) << turn.toStdString();
    const Transcript::Key replyKey = chat->transcript().keyAt(1);
    EXPECT_EQ(transcript(), "u-1|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|Hello");

    // Rows read through the source carry the message's metadata.
    EXPECT_EQ(source.messages()[1].metadata.value("role").toString(), "assistant");

    QJsonArray five;
    for (int i = 0; i < 5; ++i)
        five.append(
            messageJson(QStringLiteral("m%1").arg(i), i % 2 ? "INBOUND" : "OUTBOUND", QStringLiteral("t%1").arg(i)));
    serveConversation(conversationJson("c-1", five));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    EXPECT_EQ(notices.take(), "reset");
    EXPECT_EQ(chat->transcript().rowOf(replyKey), -1);

    service->route(fake::Host::Api, "POST", "/conversations/:id/messages/:mid/truncate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject {
            { "data", QJsonObject { { "truncatedCount", 4 }, { "boundaryCreatedAt", "2026-01-01T00:00:00Z" } } } });
    });
    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n" } });
    open.neverEnd = true;
    serveTurn(open);
    clock += 1000;
    const Transcript::Key firstKey = chat->transcript().keyAt(0);
    EXPECT_TRUE(testsupport::await(chat->editAndResume("m1", "new")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().last().content == "ok"; }));
    EXPECT_TRUE(notices.take().startsWith("remove 1+4, insert 1+1, insert 2+1"));
    EXPECT_EQ(chat->transcript().keyAt(0), firstKey);
    testsupport::await(chat->stopGeneration());
    notices.take();

    // Another conversation replaces every row; the stopped turn's last
    // revisions may still arrive before it, never after.
    serveConversation(conversationJson("c-2", QJsonArray { messageJson("n0", "OUTBOUND", "other") }));
    testsupport::await(chat->initializeConversation("c-2"));
    testsupport::passDeadline(kNoticeWindow);
    EXPECT_TRUE(notices.take().endsWith("reset"));
    chat->initializeNewChat();
    EXPECT_EQ(notices.take(), "reset");
}
