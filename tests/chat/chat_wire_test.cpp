// What the chat puts on the wire, read from the stand-in's request log.
#include "chat_fixture.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "services/http/dio_client.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class ChatWire : public ChatTest
{
protected:
    void openConversation(const QJsonArray &messages)
    {
        serveConversation(conversationJson("c-1", messages));
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            [](const fake::Request &) { return fake::Response::empty(500); });
        testsupport::await(chat->initializeConversation("c-1"));
    }
};

struct ResumeCase
{
    const char *name;
    std::function<QCoro::Task<bool>(ChatService &)> answer;
    const char *command;
    const char *resumeKind; // "" when no resume event is sent
};

} // namespace

// Every interrupt answer is a resume turn: the command word of its action,
// the flag that marks it as an answer and the id of the card it answers.
TEST_F(ChatWire, ResumeBodiesNameTheCardAndTheAction)
{
    QJsonObject card = messageJson("m1", "INBOUND", "Approve?", { { "type", "interrupt" }, { "interruptId", "i-1" } });
    card.insert("interruptId", "i-1");
    card.insert("type", "interrupt");
    const ResumeCase cases[] = {
        { "approve", [](ChatService &c) { return c.sendInterruptResponse("i-1", "APPROVE"); }, "HITL_ACTION::APPROVE",
            "" },
        { "reject", [](ChatService &c) { return c.sendInterruptResponse("i-1", "REJECT"); }, "HITL_ACTION::REJECT",
            "" },
        { "other word", [](ChatService &c) { return c.sendInterruptResponse("i-1", "EDIT"); }, "EDIT", "" },
        { "question", [](ChatService &c) { return c.sendQuestionResponse("i-1", { "a" }, std::nullopt, true); },
            "HITL_ACTION::APPROVE", "answer-question-v1" },
        { "refine", [](ChatService &c) { return c.refineStrategyDraft("i-1", "shorter"); }, "HITL_ACTION::REJECT",
            "refine-proposal-v1" },
    };
    for (const ResumeCase &c : cases) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>(DioClient::instance());
        openConversation(QJsonArray { card });
        serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
        service->clearRequests();
        EXPECT_TRUE(testsupport::await(c.answer(*chat)));
        ASSERT_TRUE(waitIdle());
        const QList<fake::Request> requests = service->requests(fake::Host::Ai, "/conversation/respond");
        ASSERT_EQ(requests.size(), 1);
        const QJsonObject body = requests.first().json().toObject();
        EXPECT_EQ(body["command"].toString(), c.command);
        EXPECT_EQ(body["isInterruptResponse"], QJsonValue(true));
        EXPECT_EQ(body["interruptId"], QJsonValue("i-1"));
        EXPECT_EQ(body["conversationId"], QJsonValue("c-1"));
        EXPECT_EQ(body["history"], QJsonValue(QJsonArray()));
        EXPECT_EQ(body["resumeEvent"].toObject()["kind"].toString(), c.resumeKind);
        EXPECT_EQ(requests.first().header("x-conversation-id"), "c-1");
    }
}

// A conversation keeps the snapshot it started with: only a turn without a
// conversation id carries one.
TEST_F(ChatWire, SnapshotGoesOnlyWithTheFirstTurn)
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("goals");
    struct Case
    {
        const char *name;
        bool existing;
        bool sent;
    };
    for (const Case c : { Case { "new chat", false, true }, Case { "existing conversation", true, false } }) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>(DioClient::instance());
        if (c.existing)
            openConversation({});
        serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
        service->clearRequests();
        EXPECT_TRUE(send("hi", { .screenSnapshot = snapshot }));
        ASSERT_TRUE(waitIdle());
        const QJsonObject body = lastRequestBody("/conversation/respond");
        EXPECT_EQ(body.contains("screenSnapshot"), c.sent);
        if (c.sent) {
            EXPECT_EQ(body["screenSnapshot"].toObject()["source"].toString(), "goals");
        }
    }
}

// A message edited from a page no longer held is cut on the server; the
// client drops every message from the boundary time on, the boundary
// itself included, so the next history ends before it.
TEST_F(ChatWire, EditOfAMessageNotHeldCutsAtTheBoundaryTime)
{
    QJsonArray messages;
    for (int i = 0; i < 4; ++i)
        messages.append(messageJson(QStringLiteral("m%1").arg(i), i % 2 ? "INBOUND" : "OUTBOUND",
            QStringLiteral("t%1").arg(i), {}, QStringLiteral("2026-01-01T10:0%1:00Z").arg(i)));
    openConversation(messages);
    service->route(fake::Host::Api, "POST", "/conversations/:id/messages/:mid/truncate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject {
            { "data", QJsonObject { { "truncatedCount", 3 }, { "boundaryCreatedAt", "2026-01-01T10:02:00Z" } } } });
    });
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    EXPECT_TRUE(testsupport::await(chat->editAndResume("older-page-id", "new")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(service->requests(fake::Host::Api, "/conversations/c-1/messages/older-page-id/truncate").size(), 1);
    QStringList contents;
    for (const QJsonValue &entry : lastRequestBody("/conversation/respond")["history"].toArray())
        contents << entry.toObject()["content"].toString();
    EXPECT_EQ(contents.join(','), "t0,t1,new");
}
