// Copying and editing a message: the keys of the editor, what it sends and
// how the copy mark times out.
#include "chat_ui_fixture.h"
#include "recording_ui_seams.h"
#include "services/clipboard.h"
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/message_buttons.h"
#include "widgets/chat/message_editor.h"
#include "widgets/chat/message_row_state_store.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test starts with one sent message, u1, its reply a1, and an editor already open on u1. The
// draft and the editing and submitting flags live in the store, keyed by message id, so tests can
// check them apart from the widget and build a second editor from them.
class EditorTest : public ChatUiTest
{
protected:
    // The order matters: the base sets up the service and chat first, and startEdit() puts the
    // draft in the store before the editor that shows it is made.
    void SetUp() override
    {
        ChatUiTest::SetUp();
        QJsonObject mine = messageJson("u1", "OUTBOUND", "Plan my week", { { "role", "user" } });
        openConversation({ mine, messageJson("a1", "INBOUND", "Sure") });
        message = messageWithId("u1");
        MessageEditor::startEdit(store, message);
        editor = std::make_unique<MessageEditor>(message, chat.get(), &store);
        editor->show();
    }
    // The editor holds plain pointers to the chat and the store, so it is destroyed before the
    // base takes its own parts down.
    void TearDown() override
    {
        editor.reset();
        ChatUiTest::TearDown();
    }
    MessageRowStateStore store;
    Message message;
    std::unique_ptr<MessageEditor> editor;
};

} // namespace

TEST_F(EditorTest, KeysOfTheEditor)
{
    QPlainTextEdit *field = editor->field();
    field->setFocus();
    // Moves the cursor to the end; otherwise the typed text would go in wherever the cursor
    // happened to stand.
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, "and next");
    EXPECT_EQ(field->toPlainText(), "Plan my week\nand next");
    // The draft is written to the store while typing, without any submit.
    EXPECT_EQ(store.editor("u1").text, "Plan my week\nand next");

    // Escape closes; the next edit starts again from the message's text.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(store.editor("u1").editing);
    // Starting again replaces the two-line draft with the message's own text, so an abandoned edit
    // does not come back.
    MessageEditor::startEdit(store, message);
    EXPECT_EQ(store.editor("u1").text, "Plan my week");

    // A blank text sends nothing and the editor stays open.
    editor = std::make_unique<MessageEditor>(message, chat.get(), &store);
    // The earlier field pointer came from the editor just replaced, so the field is fetched anew.
    // Three spaces trim down to nothing, which submit() turns down.
    editor->field()->setPlainText("   ");
    service->clearRequests();
    EXPECT_FALSE(testsupport::await(editor->submit()));
    EXPECT_TRUE(store.editor("u1").editing);
    EXPECT_TRUE(service->requests(fake::Host::Ai, "/conversation/respond").isEmpty());
}

TEST_F(EditorTest, ReturnSendsTheTrimmedTextOnce)
{
    // Sending an edit takes two requests: the cut at the message, then the new turn. Both need a
    // reply here.
    service->route(fake::Host::Api, "POST", "/conversations/:id/messages/:mid/truncate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject {
            { "data", QJsonObject { { "truncatedCount", 2 }, { "boundaryCreatedAt", "2026-01-01T00:00:00Z" } } } });
    });
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", 100 }, { "data: [DONE]\n" } }));
    editor->field()->setPlainText("  Plan my month  ");
    QTest::keyClick(editor->field(), Qt::Key_Return);
    QTest::keyClick(editor->field(), Qt::Key_Return); // while the first is on its way
    ASSERT_TRUE(testsupport::waitUntil([&] { return !store.editor("u1").submitting; }));
    ASSERT_TRUE(waitIdle());
    const QList<fake::Request> turns = service->requests(fake::Host::Ai, "/conversation/respond");
    ASSERT_EQ(turns.size(), 1);
    // The closing and opening quotes are part of the search, so the text matches only if the
    // spaces on both sides were trimmed.
    const QByteArray body = QJsonDocument(turns.first().json().toObject()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(body.contains("\"Plan my month\"")) << body.toStdString();
    // Sending once also means cutting once; a second cut would show here even if only one turn
    // went out.
    EXPECT_EQ(service->requests(fake::Host::Api, "/conversations/c-1/messages/u1/truncate").size(), 1);
    EXPECT_FALSE(store.editor("u1").editing);
}

// The service refuses the cut: nothing of the rewrite is lost. The editor
// stays open, usable, with the rewritten text, and so is the editor the row
// builds again from the store.
TEST_F(EditorTest, ARefusedEditKeepsTheEditorOpenWithTheRewrittenText)
{
    const QString truncate = "/conversations/c-1/messages/u1/truncate";
    service->route(fake::Host::Api, "POST", "/conversations/:id/messages/:mid/truncate", [](const fake::Request &) {
        // The error text of this 409 reply is what chat->error() must hand on below.
        return fake::Response::json(QJsonObject { { "error", "This message can no longer be edited." } }, 409);
    });
    QPlainTextEdit *field = editor->field();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, " and month");
    QTest::keyClick(field, Qt::Key_Return);
    // The submitting flag alone would not do, as it is also false before the submit begins; the
    // counted request proves that the attempt was made.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->requests(fake::Host::Api, truncate).size() == 1 && !store.editor("u1").submitting; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(store.editor("u1").editing);
    EXPECT_EQ(store.editor("u1").text, "Plan my week and month");
    EXPECT_EQ(field->toPlainText(), "Plan my week and month");
    // A refused submit must give the field back for typing, not just keep its text.
    EXPECT_TRUE(field->isEnabled());
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_EQ(chat->error().value_or(QString()), "This message can no longer be edited.");
    EXPECT_TRUE(service->requests(fake::Host::Ai, "/conversation/respond").isEmpty());
    // No startEdit() comes before this, so the rewritten text can only be the draft kept in the
    // store.
    MessageEditor rebuilt(message, chat.get(), &store);
    EXPECT_EQ(rebuilt.field()->toPlainText(), "Plan my week and month");
}

// The edit cuts the conversation back at its message: one the conversation
// shown no longer holds, or one of another conversation, is never cut.
TEST_F(EditorTest, AnEditOfAMessageTheConversationNoLongerHoldsSendsNothing)
{
    // The second case has a message with the same id, u1, in another conversation: a matching id
    // alone must not be enough to allow the cut.
    const struct
    {
        const char *name;
        QString conversation;
        QJsonArray messages;
    } cases[] = {
        { "gone from the transcript", "c-1", { messageJson("a1", "INBOUND", "Sure") } },
        { "another conversation open", "c-2",
            { messageJson("u1", "OUTBOUND", "Plan my week", { { "role", "user" } }),
                messageJson("a1", "INBOUND", "Sure") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Changes the conversation under the open editor, which still holds its copy of u1 from
        // the first one.
        openConversation(c.messages, c.conversation);
        ASSERT_EQ(chat->conversationId().value_or(QString()), c.conversation);
        service->clearRequests();
        editor->field()->setPlainText("Plan my month");
        EXPECT_FALSE(testsupport::await(editor->submit()));
        // The refusal leaves the edit open and not submitting, so the draft stays within reach.
        EXPECT_TRUE(store.editor("u1").editing);
        EXPECT_FALSE(store.editor("u1").submitting);
        EXPECT_EQ(service->count(fake::Host::Api, "/conversations/" + c.conversation + "/messages/u1/truncate"), 0);
        EXPECT_TRUE(service->requests(fake::Host::Ai, "/conversation/respond").isEmpty());
    }
}

TEST(CopyButton, TheMarkStaysUntilOneAndAHalfSecondsAfterTheLastCopy)
{
    RecordingClipboard clipboard;
    qint64 now = 1'000'000;
    // The clock reads now by reference, so adding to now moves time on without waiting. It
    // outlasts the row, so it is reset at the end, before now goes out of scope.
    message_buttons::setClockForTesting([&] { return now; });
    MessageRowStateStore store;
    Message m;
    m.id = "a1";
    m.content = "Answer";
    m.direction = MessageDirection::INBOUND;
    AssistantBubbleRow row(m, { nullptr, &store }, {}, std::nullopt);
    row.layout(600);
    // A null point stands for "not found yet". The scan goes down at x = 10 until a tooltip
    // answers; a point with that x can never be null, so the loop stops at the first hit.
    QPointF copy;
    for (int y = 0; y < int(row.height()) && copy.isNull(); ++y)
        if (!row.toolTipAt(QPointF(10, y)).isEmpty())
            copy = QPointF(10, y);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(row.toolTipAt(copy), "Copy message");
    row.click(copy);
    now += 1000;
    row.click(copy);
    // Now 2400 ms after the first copy but 1400 ms after the second: the mark still shows, so the
    // second copy restarted its time.
    now += 1400;
    EXPECT_EQ(row.toolTipAt(copy), "Copied");
    // 1600 ms after the second copy, past the 1500 ms limit.
    now += 200;
    EXPECT_EQ(row.toolTipAt(copy), "Copy message");
    // The second click copies again even though the mark was still showing.
    EXPECT_EQ(clipboard.copied, (QStringList { "Answer", "Answer" }));
    message_buttons::setClockForTesting({});
}
