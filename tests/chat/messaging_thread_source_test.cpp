// The direct-message thread as a transcript source, over loopback: rows,
// drafts as approval cells, loading and error states, and fetches that
// finish out of order.
#include "chat_fixture.h"
#include "services/chat/conversation_data_source.h"
#include "services/http/dio_client.h"
#include "services/messaging/pending_actions_for_thread_service.h"

#include <gtest/gtest.h>

using fake::Host;
using fake::Request;
using fake::Response;
using namespace std::chrono_literals;

namespace {

// Undefined text or sender leaves the key out, but the tests pass QJsonValue(), which is Null, so
// "message" or "from" goes out as null. The default time has an offset without a colon, unlike the
// drafts' "Z" form.
QJsonObject dm(const QString &id, const QJsonValue &text, const QJsonValue &from, bool unsupported = false,
    const QString &created = "2026-01-02T10:00:00+0000")
{
    QJsonObject m { { "id", id }, { "created_time", created } };
    if (!text.isUndefined())
        m.insert("message", text);
    if (!from.isUndefined())
        m.insert("from", from);
    // Written only when true, so ordinary rows have no such key at all.
    if (unsupported)
        m.insert("unsupported", true);
    return m;
}

QJsonObject sender(const QString &id, const QString &name = "Someone")
{
    return QJsonObject { { "id", id }, { "name", name } };
}

// The list sits two levels deep, data inside data. A delay holds the reply back, which lets a test
// look at the source while its fetch is still running.
Response thread(const QJsonArray &messages, int delayMs = 0)
{
    Response r = Response::json(QJsonObject { { "data", QJsonObject { { "data", messages } } } });
    r.delayMs = delayMs;
    return r;
}

// Only id and status vary, so differences between cells in a test come from the status.
QJsonObject draft(const QString &id, const QString &status)
{
    return QJsonObject { { "id", id }, { "status", status }, { "createdAt", "2026-01-02T10:05:00Z" },
        { "payload", QJsonObject { { "draftText", "Sure, see you at 7" } } } };
}

} // namespace

// Every source built here reads thread "t1" and shares the fixture's one drafts service. A test
// can therefore change drafts through that service and see the effect in the source's cells.
class MessagingThreadSourceTest : public ChatTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then an empty drafts reply is put in place, because
        // loading a thread also asks for drafts even in tests that have none.
        ChatTest::SetUp();
        serveDrafts(QJsonArray {});
    }
    void serveDrafts(const QJsonArray &items)
    {
        service->route(Host::Api, "GET", "/pending-actions", [items](const Request &) {
            return Response::json(
                QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", items } } } });
        });
    }
    // One handler answers both services, so the replies look the same whichever is called; the
    // request counts tell them apart.
    void serveThread(fake::Handler handler)
    {
        service->route(Host::Api, "GET", "/social-messaging/conversations/:id/messages", handler);
        service->route(Host::Api, "GET", "/whatsapp/messaging/conversations/:id/messages", handler);
    }
    // The source gets a plain pointer to the fixture's drafts. Tests hold the source in a local
    // variable, so it is destroyed before the member it points to.
    std::unique_ptr<MessagingThreadConversationDataSource> source(
        const QString &platform, const QString &pageId = "page-1", std::optional<QString> ig = QString("ig-1"))
    {
        return std::make_unique<MessagingThreadConversationDataSource>(
            DioClient::instance(), "t1", ig, pageId, &drafts, platform);
    }

    PendingActionsForThreadService drafts { DioClient::instance(), "INSTAGRAM-DM", "t1" };
};

// The reply lists m5 to m1 and the rows must come out as m1 to m5, each keeping its own sender and
// flags.
TEST_F(MessagingThreadSourceTest, RowsAreOldestFirstWithTheirSenderAndDirection)
{
    serveThread([](const Request &) {
        // Newest first, as the services send it.
        return thread(QJsonArray {
            dm("m5", "from the ig account", sender("ig-1")),
            dm("m4", QJsonValue(), sender("cust")), // no text
            dm("m3", "a sticker", sender("cust", "Mira"), true), // unsupported
            dm("m2", "no sender", QJsonValue()),
            dm("m1", "ours", sender("page-1", "Shop")),
        });
    });
    auto src = source("instagram");
    testsupport::await(src->refresh());
    const QList<ConversationMessage> rows = src->messages();
    struct Expected
    {
        // An unsupported message shows no text even though the reply carries "a sticker", while a
        // supported one with null text shows "[Attachment]".
        QString text;
        bool outgoing;
        // Stands for both sender keys: fromId and fromName are either both present or both absent.
        bool hasSender;
        bool unsupported;
    } expected[] = {
        { "ours", true, true, false },
        { "no sender", false, false, false },
        { "", false, true, true },
        { "[Attachment]", false, true, false },
        { "from the ig account", true, true, false },
    };
    // Stops the test here on a wrong count, since the loop below indexes five rows.
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text, expected[i].text);
        // m1 comes from the page id and m5 from the Instagram account id; both count as ours. The
        // row without a sender counts as incoming.
        EXPECT_EQ(rows[i].metadata.value("outgoing").toBool(), expected[i].outgoing);
        EXPECT_EQ(rows[i].metadata.contains("fromId"), expected[i].hasSender);
        EXPECT_EQ(rows[i].metadata.contains("fromName"), expected[i].hasSender);
        EXPECT_EQ(rows[i].metadata.value("unsupported").toBool(), expected[i].unsupported);
        // A missing key also reads as false, so presence is checked separately: ordinary rows must
        // not carry the key.
        EXPECT_EQ(rows[i].metadata.contains("unsupported"), expected[i].unsupported);
        // Direct messages fill only the text and metadata; the optional chat message stays empty.
        EXPECT_FALSE(rows[i].message.has_value());
    }
    EXPECT_EQ(service->requests(Host::Api, "/social-messaging/conversations/t1/messages").first().query.toString(),
        "platform=instagram&pageId=page-1&igAccountId=ig-1&limit=25");
}

// A message is outgoing when its sender id equals the page id or the account id. Empty ids never
// match, so an empty sender with an empty page id is still incoming.
TEST_F(MessagingThreadSourceTest, OutgoingRule)
{
    struct Case
    {
        QString pageId;
        // Without an account id only the page can match: sender "ig" is incoming for page "p"
        // alone, but outgoing once the account "ig" is given.
        std::optional<QString> ig;
        QJsonValue from;
        bool outgoing;
    } cases[] = {
        { "", "ig-1", QJsonValue(), false }, // no sender is incoming even with an empty page id
        { "", std::nullopt, sender(""), false },
        { "p", std::nullopt, sender("p"), true },
        { "p", "ig", sender("ig"), true },
        { "p", std::nullopt, sender("ig"), false },
        { "p", "ig", sender("other"), false },
    };
    for (const Case &c : cases) {
        // Goes through the real parser, so a null sender reaches the rule in the form it has in a
        // fetched thread.
        SocialDMMessage message = SocialDMMessage::fromJson(dm("m", "x", c.from));
        EXPECT_EQ(MessagingThreadConversationDataSource::isOutgoing(message, c.pageId, c.ig), c.outgoing)
            << c.pageId.toStdString() << " " << QJsonDocument(QJsonObject { { "f", c.from } }).toJson().toStdString();
    }
}

TEST_F(MessagingThreadSourceTest, WhatsAppThreadsUseTheirOwnService)
{
    serveThread([](const Request &) { return thread(QJsonArray { dm("w1", "hi", sender("c")) }); });
    auto src = source("whatsapp");
    testsupport::await(src->refresh());
    EXPECT_EQ(src->messages().size(), 1);
    // Both routes would have answered alike, so the row count above does not show which service
    // was used. These two counts do.
    EXPECT_EQ(service->count(Host::Api, "/whatsapp/messaging/conversations/t1/messages"), 1);
    EXPECT_EQ(service->count(Host::Api, "/social-messaging/conversations/t1/messages"), 0);
}

// Drafts of every status become cells, and takeover changes only how the pending one looks.
TEST_F(MessagingThreadSourceTest, DraftsAreCellsDimmedOnlyWhilePendingUnderTakeover)
{
    serveDrafts(QJsonArray { draft("d1", "PENDING"), draft("d2", "APPROVED"), draft("d3", "REJECTED"),
        draft("d4", "EXPIRED"), draft("d5", "SUPERSEDED") });
    // Fills the shared service before the source exists, so this refresh cannot add to the signal
    // count taken below.
    testsupport::await(drafts.refresh());
    auto src = source("instagram");
    QSignalSpy changed(src.get(), &ConversationDataSource::changed);
    // Asks for the cells anew on each call, so the same lambda gives the state before and after
    // takeover.
    auto dimmed = [&] {
        QStringList out;
        for (const HitlInterruptCell &cell : src->hitlCells())
            if (cell.data.value("dimmed").toBool())
                out.append(cell.id);
        return out;
    };
    EXPECT_EQ(src->hitlCells().size(), 5);
    EXPECT_TRUE(dimmed().isEmpty());
    src->setUserTakeover(true);
    // Of the five drafts only d1 is PENDING, so it alone is dimmed; the four settled ones stay as
    // they were.
    EXPECT_EQ(dimmed(), QStringList { "d1" });
    EXPECT_EQ(src->hitlCells().first().data.value("snapshot").value<PendingActionSnapshot>().id, "d1");
    src->setUserTakeover(true);
    // The spy has seen both calls, so a count of 1 means the first one notified and the repeat did
    // not.
    EXPECT_EQ(changed.count(), 1) << "an unchanged takeover notifies nothing";
}

TEST_F(MessagingThreadSourceTest, InitialLoadFetchesOnceButAlwaysRefreshesDrafts)
{
    // The 150 ms delay keeps the first load running long enough for the second call to overlap it.
    serveThread([](const Request &) { return thread(QJsonArray { dm("m1", "hi", sender("c")) }, 150); });
    auto src = source("instagram");
    // The task is kept rather than awaited, so the loading flag can be read while the request is
    // still out.
    auto first = src->initialLoad();
    EXPECT_TRUE(src->isLoading());
    testsupport::await(src->initialLoad()); // while the first runs
    testsupport::await(std::move(first));
    EXPECT_FALSE(src->isLoading());
    testsupport::await(src->initialLoad()); // after it succeeded
    // Polls for at least two draft requests instead of reading the count once, as a refresh may
    // still be on its way when the load returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return service->count(Host::Api, "/pending-actions") >= 2; }));
    // Three calls, one fetch: the second found a load running and the third found the thread
    // already loaded.
    EXPECT_EQ(service->count(Host::Api, "/social-messaging/conversations/t1/messages"), 1);

    // A re-fetch of a loaded thread does not bring the skeleton back.
    auto again = src->refresh();
    EXPECT_FALSE(src->isLoading());
    testsupport::await(std::move(again));
}

TEST_F(MessagingThreadSourceTest, FailuresShowOnlyWhileNothingIsHeld)
{
    // The fault hits one request only, so the first refresh fails and the second reaches the
    // normal handler.
    service->fault(Host::Api, "GET", "/social-messaging/conversations/:id/messages", { .status = 500, .times = 1 });
    serveThread([](const Request &) { return thread(QJsonArray { dm("m1", "hi", sender("c")) }); });
    auto src = source("instagram");
    testsupport::await(src->refresh());
    EXPECT_EQ(src->errorMessage(), QString("Failed to load messages"));
    EXPECT_TRUE(src->messages().isEmpty());

    testsupport::await(src->refresh());
    // A successful fetch also clears the earlier error, not just the empty list.
    EXPECT_EQ(src->errorMessage(), std::nullopt);
    ASSERT_EQ(src->messages().size(), 1);

    // The same failure again, but now a row is held: the row stays and no error is shown.
    service->fault(Host::Api, "GET", "/social-messaging/conversations/:id/messages", { .status = 500, .times = 1 });
    testsupport::await(src->refresh());
    EXPECT_EQ(src->errorMessage(), std::nullopt);
    EXPECT_EQ(src->messages().size(), 1);
}

// A refresh does not cancel a slower fetch already running; that one must
// not overwrite the newer list when it finally answers.
TEST_F(MessagingThreadSourceTest, AnOlderSlowerFetchNeverOverwritesANewerOne)
{
    int calls = 0;
    serveThread([&calls](const Request &) {
        ++calls;
        // Only the first request is slow, so the second is sent later but answered earlier.
        return calls == 1 ? thread(QJsonArray { dm("old", "old", sender("c")) }, 300)
                          : thread(QJsonArray { dm("new", "new", sender("c")) });
    });
    auto src = source("instagram");
    auto slow = src->refresh();
    // Waits until the server has counted the first request. Otherwise the second refresh might
    // arrive first and receive the slow "old" reply, reversing the case.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    testsupport::await(src->refresh());
    // The late reply must be fully handled before the checks, or "new" would still be there simply
    // because nothing had tried to replace it.
    testsupport::await(std::move(slow));
    ASSERT_EQ(src->messages().size(), 1);
    EXPECT_EQ(src->messages().first().text, "new");
    // The stale result is dropped, yet loading must still end.
    EXPECT_FALSE(src->isLoading());
}

TEST_F(MessagingThreadSourceTest, AnswersGoThroughTheDraftsAndFailuresReachTheCaller)
{
    serveDrafts(QJsonArray { draft("d1", "PENDING") });
    testsupport::await(drafts.refresh());
    auto src = source("instagram");
    // The refusal carries a message and an outcome in its body, and both must survive into the
    // exception along with the status.
    service->route(Host::Api, "POST", "/pending-actions/:id/approve", [](const Request &) {
        return Response::json(QJsonObject { { "message", "The thread was closed" }, { "outcome", "closed" } }, 409);
    });
    try {
        testsupport::await(src->handleHitlAction("d1", HitlAction::approve));
        // Reached only if nothing was thrown; without it the test would pass when the failure was
        // swallowed.
        ADD_FAILURE() << "the failure must reach the caller";
    } catch (const PendingActionApiError &error) {
        EXPECT_EQ(error.message(), "The thread was closed");
        EXPECT_EQ(error.outcome(), QString("closed"));
        EXPECT_EQ(error.status(), 409);
    }
    // A refused approval leaves the held draft PENDING, so it can still be answered, as the reject
    // below does.
    EXPECT_EQ(src->hitlCells().first().data.value("snapshot").value<PendingActionSnapshot>().status, "PENDING");

    QJsonObject seenBody;
    service->route(Host::Api, "POST", "/pending-actions/:id/reject", [&](const Request &r) {
        seenBody = r.json().toObject();
        return Response::json(QJsonObject { { "status", "success" } });
    });
    testsupport::await(src->handleHitlAction("d1", HitlAction::reject));
    // This count proves the request arrived. The body check alone could not, because seenBody
    // starts out as an empty object.
    EXPECT_EQ(service->count(Host::Api, "/pending-actions/d1/reject"), 1);
    EXPECT_EQ(seenBody, QJsonObject {});
}

// The appended row is local only: it shows at the end of the list at once, marked as sent by
// "You".
TEST_F(MessagingThreadSourceTest, OptimisticOutgoingUntilTheNextFetch)
{
    serveThread([](const Request &) { return thread(QJsonArray { dm("m1", "hi", sender("c")) }); });
    auto src = source("instagram");
    testsupport::await(src->refresh());
    src->appendOptimisticOutgoing("on my way");
    ASSERT_EQ(src->messages().size(), 2);
    EXPECT_EQ(src->messages().last().text, "on my way");
    EXPECT_TRUE(src->messages().last().metadata.value("outgoing").toBool());
    EXPECT_EQ(src->messages().last().metadata.value("fromName").toString(), "You");
    testsupport::await(src->refresh());
    // The fetch replaces the whole list instead of merging. The server still returns just m1, so
    // two rows go back to one.
    EXPECT_EQ(src->messages().size(), 1);
}
