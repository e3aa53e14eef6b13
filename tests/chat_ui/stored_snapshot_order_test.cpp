// The snapshot a conversation was stored with, read back from the service's
// bytes as the accordion lists it.
#include "chat/chat_fixture.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "widgets/chat/screen_snapshot_accordion.h"

#include <gtest/gtest.h>

namespace {
class StoredSnapshotTest : public ChatTest
{
};
} // namespace

// A reopened conversation's snapshot lists each envelope's scalar entries in
// the order the service sent them (the first alone, then "key: value"), not
// in the sorted order of the Qt form of the reply.
TEST_F(StoredSnapshotTest, AStoredSnapshotKeepsItsEnvelopesInReplyOrder)
{
    const QByteArray snapshot = R"({"source":"goals.list","capturedAt":"",
        "modules":[7,{"moduleId":"goals.list","title":"Goals","itemCount":2,
            "envelope":{"status":"open","id":"g-1","count":12,"owner":"Ada","tags":["a"]}},
        {"moduleId":"notes.list","title":"Notes","itemCount":0}]})";
    const QByteArray conversation
        = R"({"id":"c-1","title":"T","messages":[],"metadata":{"screenSnapshot":)" + snapshot + "}}";
    struct Case
    {
        const char *shape;
        QByteArray body;
    };
    const Case cases[] = {
        { "direct", conversation },
        { "wrapped", R"({"status":"success","data":)" + conversation + "}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        service->route(fake::Host::Api, "GET", "/conversations/:id",
            [body = c.body](const fake::Request &) { return fake::Response::text(body, 200, "application/json"); });
        const std::optional<Conversation> got
            = testsupport::await(ConversationService(DioClient::instance()).getConversationById(QStringLiteral("c-1")));
        ASSERT_TRUE(got.has_value());
        const std::optional<ScreenSnapshot> read = got->screenSnapshot();
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->modules.size(), 2) << "the number in the list is no module";
        EXPECT_EQ(
            snapshot_view::moduleLines(read->modules.at(0)).shown, (QStringList { "open", "count: 12", "owner: Ada" }));
        EXPECT_TRUE(read->modules.at(1).envelopeOrder.isEmpty());
    }

    // An envelope built here has no reply order: its keys go sorted, as sent.
    ScreenSnapshotModule local;
    local.envelope = QJsonObject { { "status", "open" }, { "count", 12 } };
    EXPECT_EQ(snapshot_view::moduleLines(local).shown, (QStringList { "12", "status: open" }));
}
