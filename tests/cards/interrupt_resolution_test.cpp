#include "cards_fixture.h"
#include "services/http/dio_client.h"

#include <QJsonArray>
#include <gtest/gtest.h>

// How an answered interrupt reads before the server's record arrives: a
// multi-item card answers with its decisions, which is neither an approval
// nor a rejection, and an interrupt without an id of its own is answered
// (and resolved) under its message id.
TEST_F(CardsTest, LocalResolutionSaysOnlyWhatTheAnswerWas)
{
    struct Case
    {
        const char *name;
        std::optional<QString> interruptId;
        QString answerId;
        QString action;
        const char *resolution; // nullptr: none recorded
        const char *kind;
    };
    const Case cases[] = {
        { "multi-item decisions", QStringLiteral("i-1"), "i-1", R"({"decisions":[{"index":0,"approve":true}]})",
            nullptr, nullptr },
        { "approve", QStringLiteral("i-1"), "i-1", "APPROVE", "approved", "approved" },
        { "reject", QStringLiteral("i-1"), "i-1", "REJECT", "rejected", "declined" },
        { "no interrupt id", std::nullopt, "m-1", "APPROVE", "approved", "approved" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>(DioClient::instance());
        openConversation(QJsonArray { interruptJson("m-1", c.interruptId, "goal-proposal-v1", QJsonObject {}) });
        serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
        EXPECT_TRUE(testsupport::await(chat->sendInterruptResponse(c.answerId, c.action)));
        ASSERT_TRUE(waitIdle());
        const QJsonObject meta = held("m-1").metadata.value_or(QJsonObject());
        EXPECT_EQ(meta["interruptStatus"].toString(), "RESOLVED");
        EXPECT_FALSE(held("m-1").isPendingInterrupt());
        if (c.resolution) {
            EXPECT_EQ(meta["resolution"].toString(), c.resolution);
            EXPECT_EQ(meta["resolutionKind"].toString(), c.kind);
        } else {
            EXPECT_FALSE(meta.contains("resolution"));
            EXPECT_FALSE(meta.contains("resolutionKind"));
        }
    }
}
