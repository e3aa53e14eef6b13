// The multi-item approval: one decision per item key, nothing counts as
// decided before the user (or a real default) decided it, and the decisions
// go out as one JSON command.
#include "chat/chat_fixture.h"
#include "theme/ui/button.h"
#include "utils/detached_task.h"
#include "widgets/proposals/multi_item_hitl_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>

namespace {
QJsonObject item(const QJsonValue &id, const QJsonValue &defaultAction = QJsonValue())
{
    QJsonObject out { { "summary", "Post to LinkedIn" } };
    if (!id.isUndefined())
        out.insert("id", id);
    if (!defaultAction.isNull())
        out.insert("defaultAction", defaultAction);
    return out;
}
} // namespace

TEST(MultiItemDecisions, KeysAndDefaults)
{
    struct Case
    {
        const char *name;
        QList<QJsonObject> items;
        QStringList keys;
        bool decided;
    };
    const QList<Case> cases {
        { "numeric ids keep a key each", { item(7, "approve"), item(8, "approve") }, { "7", "8" }, true },
        { "text and number of one id", { item("7", "approve"), item(7, "reject") }, { "7" }, true },
        { "missing ids share one key", { item(QJsonValue::Undefined, "approve"), item(QJsonValue::Undefined) }, { "" },
            true },
        { "blank default is undecided", { item("a", "  "), item("b", "approve") }, { "a", "b" }, false },
        { "empty default is undecided", { item("a", ""), item("b", "approve") }, { "a", "b" }, false },
        { "non-text default is undecided", { item("a", 1) }, { "a" }, false },
        { "unknown word passes through", { item("a", "snooze") }, { "a" }, true },
        { "huge numeric id", { item(1e300, "approve"), item(2e300, "approve") }, { "1e+300", "2e+300" }, true },
    };
    for (const Case &c : cases) {
        const MultiItemDecisions decisions(c.items);
        EXPECT_EQ(decisions.keys(), c.keys) << c.name;
        EXPECT_EQ(decisions.allDecided(), c.decided) << c.name;
    }
}

TEST(MultiItemHitlCard, SubmitsOnlyWhenDecidedAndSendsTrimmedNotes)
{
    QList<QString> sent;
    MultiItemHitlCard card("i-1", { item("a"), item("b", " "), item(7, "approve") }, "  ", QJsonObject { { "x", 1 } },
        [&sent](const QString &, const QString &json) { sent << json; });
    EXPECT_TRUE(card.hasBlanketPills());
    EXPECT_FALSE(card.showsRuleLine());
    EXPECT_FALSE(card.showsHeaderMarkdown());
    EXPECT_TRUE(card.submitButton()->isInert());
    card.submitButton()->press();
    EXPECT_TRUE(sent.isEmpty());

    card.setBlanket("approve");
    EXPECT_FALSE(card.submitButton()->isInert());
    card.setDecision("a", "rework");
    card.feedbackField("a")->setText("  shorter please ");
    card.setDecision("b", "rework");
    card.feedbackField("b")->setText("   ");
    card.setDecision("7", "rework");
    card.feedbackField("7")->setText("not sent");
    card.setDecision("7", "approve");
    card.submitButton()->press();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(),
        R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"rework","feedback":"shorter please"},)"
        R"("b":{"decision":"rework"},"7":{"decision":"approve"}}})");

    MultiItemHitlCard one("i-2", { item("a", "approve") }, "**Check** these", QJsonObject { { "name", "Weekly" } }, {});
    EXPECT_EQ(MultiItemHitlCard::headerLine(1), "APPROVAL NEEDED  ·  1 ITEM");
    EXPECT_EQ(MultiItemHitlCard::headerLine(2), "APPROVAL NEEDED  ·  2 ITEMS");
    EXPECT_FALSE(one.hasBlanketPills());
    EXPECT_TRUE(one.showsRuleLine());
    EXPECT_TRUE(one.showsHeaderMarkdown());
}

class MultiItemSubmitTest : public ChatTest
{
};

TEST_F(MultiItemSubmitTest, ADoubleSubmitSendsTheDecisionsOnce)
{
    QJsonObject meta { { "type", "interrupt" }, { "interruptId", "i-1" },
        { "items", QJsonArray { item("a", "approve") } } };
    QJsonObject message = messageJson("m1", "INBOUND", "Decide", meta);
    message.insert("interruptId", "i-1");
    message.insert("type", "interrupt");
    serveConversation(conversationJson("c-1", QJsonArray { message }));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", 200 } }));

    ChatService *service_ = chat.get();
    MultiItemHitlCard card(
        "i-1", { item("a", "approve") }, "Decide", std::nullopt, [service_](const QString &id, const QString &json) {
            detachTask(service_->sendInterruptResponse(id, json), service_, "submit decisions");
        });
    card.submitButton()->press();
    card.submitButton()->press();
    ASSERT_TRUE(waitIdle());
    const QList<fake::Request> requests = service->requests(fake::Host::Ai, "/conversation/respond");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().json().toObject()["command"].toString(),
        R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"}}})");
}
