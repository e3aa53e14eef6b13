// The conversation list and delete calls of ConversationService over
// loopback: reply shapes, query encoding and ids that must stay one path
// segment.
#include "chat_fixture.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_services.h"
#include "services/messaging/pending_actions_for_thread_service.h"

#include <gtest/gtest.h>

using fake::Host;
using fake::Request;
using fake::Response;

namespace {

// Both timestamp and shape are fixed, so rows made here differ just in id and title, and a test
// can name the expected result by id alone.
QJsonObject row(const QString &id, const QString &title)
{
    return QJsonObject { { "id", id }, { "title", title }, { "updatedAt", "2026-01-02T03:04:05.000Z" } };
}

// Wraps the items the way the list reply nests them, under data. Only an Undefined pagination
// leaves the key out: a default QJsonValue() is Null in Qt, so it goes out as "pagination": null,
// while QJsonObject {} goes out as an empty block.
QJsonObject envelope(const QJsonArray &items, const QJsonValue &pagination)
{
    QJsonObject data { { "items", items } };
    if (!pagination.isUndefined())
        data.insert("pagination", pagination);
    return QJsonObject { { "status", "success" }, { "data", data } };
}

// Reduces a page to its ids in order, so one comparison covers which rows survived, how many there
// are and their order.
QStringList ids(const QList<Conversation> &items)
{
    QStringList out;
    for (const Conversation &c : items)
        out.append(c.id);
    return out;
}

} // namespace

class ConversationListTest : public ChatTest
{
protected:
    // The body is captured by value, so the handler outlives the caller's copy. Tests call this
    // once per case and count on the latest registration being the one that answers.
    void serveBody(const QByteArray &body)
    {
        service->route(Host::Api, "GET", "/conversations",
            [body](const Request &) { return Response::text(body, 200, "application/json"); });
    }
    // Anything that is not an array goes through toObject(), which turns a scalar into {}. That is
    // why the "body not a map" case passes raw bytes instead of calling this.
    static QByteArray json(const QJsonValue &value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
};

// Separates replies that mean "nothing here" from broken ones. Data that is missing or null gives
// an empty page, while data that is present but the wrong shape, such as "x" or an object without
// items, must throw.
TEST_F(ConversationListTest, ReplyShapesGiveAPageOrAFailure)
{
    const QJsonArray two { row("a", "A"), row("b", "B") };
    // Nothing to list: no items, the request's page and limit, no pages.
    const PaginationMeta emptyPage { 2, 25, 0, 0, false, false };
    struct Case
    {
        const char *name;
        QByteArray body;
        // When true the loop expects an exception and checks nothing else, so the remaining fields
        // of such a case are placeholders.
        bool fails;
        QStringList ids;
        // hasMore is preferred over hasNext: the first case sends hasMore true with hasNext false
        // and expects true. With neither given, paging stops.
        bool hasNext;
        // Taken from the pagination block when there is one, otherwise counted from the rows. Two
        // bare rows give 2, but the malformed-row case sends a block without a total and so
        // expects 0 although two rows arrive.
        qint64 total;
        // Set just for the empty-page cases, where the whole block must match, including page 2
        // and limit 25 taken over from the request.
        std::optional<PaginationMeta> meta = std::nullopt;
    } cases[] = {
        { "hasMore wins",
            json(envelope(
                two, QJsonObject { { "page", 1 }, { "total", 40 }, { "hasMore", true }, { "hasNext", false } })),
            false, { "a", "b" }, true, 40 },
        { "hasNext alone", json(envelope(two, QJsonObject { { "page", 1 }, { "total", 40 }, { "hasNext", true } })),
            false, { "a", "b" }, true, 40 },
        { "no pagination block stops paging", json(envelope(two, QJsonValue())), false, { "a", "b" }, false, 2 },
        { "bare list is one page", json(two), false, { "a", "b" }, false, 2 },
        { "a malformed row is skipped",
            json(envelope(QJsonArray { row("a", "A"), "oops",
                              QJsonObject { { "id", "c" }, { "messages", "not a list" } }, row("b", "B") },
                QJsonObject { { "hasMore", false } })),
            false, { "a", "b" }, false, 0 },
        { "object without data", json(QJsonObject { { "status", "success" } }), false, {}, false, 0, emptyPage },
        { "error envelope without data", json(QJsonObject { { "status", "error" }, { "message", "down" } }), false, {},
            false, 0, emptyPage },
        { "data null", json(QJsonObject { { "status", "success" }, { "data", QJsonValue::Null } }), false, {}, false, 0,
            emptyPage },
        { "body not a map", QByteArray("\"nope\""), false, {}, false, 0, emptyPage },
        { "data not a map", json(QJsonObject { { "status", "success" }, { "data", "x" } }), true, {}, false, 0 },
        { "data without items", json(QJsonObject { { "status", "success" }, { "data", QJsonObject {} } }), true, {},
            false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serveBody(c.body);
        if (c.fails) {
            // The exception comes out of await, so the call has to sit inside the macro. Its type
            // is left open.
            EXPECT_ANY_THROW(
                testsupport::await(ConversationService(DioClient::instance()).getConversations({ 2, 25 })));
            continue;
        }
        const PaginatedResponse<Conversation> page
            = testsupport::await(ConversationService(DioClient::instance()).getConversations({ 2, 25 }));
        EXPECT_EQ(ids(page.items), c.ids);
        EXPECT_EQ(page.pagination.hasNext, c.hasNext);
        EXPECT_EQ(page.pagination.total, c.total);
        if (c.meta) {
            EXPECT_EQ(page.pagination, *c.meta);
        }
    }
}

// Checks the query text itself, because parameter order and escaping are lost once it is decoded.
TEST_F(ConversationListTest, QueryKeepsSourceOrderAndEncodesSearch)
{
    // A valid empty page lets each call finish without throwing, so only the request it sent
    // matters here.
    serveBody(json(envelope({}, QJsonObject {})));
    struct Case
    {
        std::optional<QString> source;
        std::optional<QString> search;
        QString expectedQuery; // as it reached the server, still encoded
    } cases[] = {
        { std::nullopt, std::nullopt, "page=2&limit=25" },
        { "NEW_TWEET,USER_INITIATED", std::nullopt, "page=2&limit=25&source=NEW_TWEET%2CUSER_INITIATED" },
        { std::nullopt, "  c++ & co  ", "page=2&limit=25&search=c%2B%2B%20%26%20co" },
        { std::nullopt, "   ", "page=2&limit=25" },
        { std::nullopt, "a#b=c", "page=2&limit=25&search=a%23b%3Dc" },
    };
    for (const Case &c : cases) {
        // Requests pile up in the log across cases; without clearing it, the size check below
        // would fail from the second case on.
        service->clearRequests();
        testsupport::await(ConversationService(DioClient::instance()).getConversations({ 2, 25 }, c.source, c.search));
        const QList<Request> seen = service->requests(Host::Api, "/conversations");
        ASSERT_EQ(seen.size(), 1);
        // The search is trimmed, then escaped: "  c++ & co  " becomes c%2B%2B%20%26%20co. A raw &
        // would start a new parameter and a raw # would end the query. Blank text sends no search
        // parameter.
        EXPECT_EQ(seen.first().query.toString(QUrl::FullyEncoded), c.expectedQuery);
        if (c.search && !c.search->trimmed().isEmpty()) {
            // Decoding must give the trimmed text back, which would catch double escaping.
            EXPECT_EQ(seen.first().query.queryItemValue("search", QUrl::FullyDecoded), c.search->trimmed());
        }
    }
}

// Ids come from the server: each must reach the route as exactly one
// segment and read back unchanged, whatever it holds.
TEST_F(ConversationListTest, IdsTravelAsOneEncodedSegment)
{
    // The handlers append to these lists by reference, so the lists must stay alive while the
    // routes can still be called.
    QStringList deleted;
    service->route(Host::Api, "DELETE", "/conversations/:id", [&](const Request &r) {
        deleted.append(r.params.value("id"));
        return Response::json(QJsonObject {});
    });
    QStringList approved;
    service->route(Host::Api, "POST", "/pending-actions/:id/approve", [&](const Request &r) {
        approved.append(r.params.value("id"));
        return Response::json(QJsonObject { { "status", "success" } });
    });
    QStringList threads;
    service->route(Host::Api, "GET", "/whatsapp/messaging/conversations/:id/messages", [&](const Request &r) {
        threads.append(r.params.value("id"));
        return Response::json(QJsonObject { { "data", QJsonArray {} } });
    });
    service->route(Host::Api, "GET", "/pending-actions", [](const Request &) {
        return Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", QJsonArray {} } } } });
    });

    // Each id breaks a different naive join: a slash adds a segment, ? and # end the path, and
    // "../x" climbs out of it. "%2F" already looks escaped, so its percent sign must be escaped
    // too, or it would read back as "/".
    const QStringList hostile = { "a/b", "x?y", "50%", "../x", "a b+c", "%2F", "#frag", "ü/ä" };
    for (const QString &id : hostile) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(testsupport::await(ConversationService(DioClient::instance()).deleteConversation(id)));
        testsupport::await(WhatsAppMessagingService(DioClient::instance()).getMessages(id));
    }
    // Equal lists mean one request per id, in loop order, with each id decoded to exactly what was
    // passed in.
    EXPECT_EQ(deleted, hostile);
    EXPECT_EQ(threads, hostile);
    // On the wire: still one segment.
    for (const Request &r : service->requests()) {
        if (r.method != "DELETE")
            continue;
        // The leading slash yields an empty part, which is skipped. "/conversations/a%2Fb" splits
        // into two parts, whereas an unescaped "a/b" would give three.
        const QStringList raw = r.path.split('/', Qt::SkipEmptyParts);
        ASSERT_EQ(raw.size(), 2) << r.path.toStdString();
        // A segment that is exactly "." or ".." can be resolved away as a path step, even though
        // the part count looks right.
        EXPECT_NE(raw[1], ".");
        EXPECT_NE(raw[1], "..");
    }

    // A draft with such an id goes out the same way.
    const QJsonArray oddDrafts { QJsonObject { { "id", "../x" }, { "status", "PENDING" } } };
    // Takes the place of the empty list served above, so the refresh below loads a draft whose id
    // is "../x".
    service->route(Host::Api, "GET", "/pending-actions", [oddDrafts](const Request &) {
        return Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", oddDrafts } } } });
    });
    PendingActionsForThreadService drafts(DioClient::instance(), "WHATSAPP", "t1");
    testsupport::await(drafts.refresh());
    testsupport::await(drafts.approve("../x"));
    EXPECT_EQ(approved, QStringList { "../x" });
}

// Of the statuses tried, only 200 counts as deleted; even 204 gives false. Ids that cannot form a
// segment of their own give false without any request.
TEST_F(ConversationListTest, DeleteAnswersAndEmptyId)
{
    struct Case
    {
        QString id;
        // Every case sets a status, which the unchecked dereference in the loop relies on.
        std::optional<int> status;
        bool expected;
        int requests;
    } cases[] = {
        { "c1", 200, true, 1 },
        { "c1", 404, false, 1 },
        { "c1", 500, false, 1 },
        { "c1", 204, false, 1 },
        { "", 200, false, 0 }, // would be DELETE "/conversations/"
        { "..", 200, false, 0 }, // resolved as a step up the path
        { ".", 200, false, 0 },
    };
    for (const Case &c : cases) {
        service->clearRequests();
        const int status = *c.status;
        service->route(Host::Api, "DELETE", "/conversations/:id",
            [status](const Request &) { return Response::text("{}", status, "application/json"); });
        // An empty or "." id could collapse onto the collection path. Answering there with the
        // same 200 means such a call could look like a success and fail the expected false.
        service->route(Host::Api, "DELETE", "/conversations",
            [status](const Request &) { return Response::text("{}", status, "application/json"); });
        EXPECT_EQ(testsupport::await(ConversationService(DioClient::instance()).deleteConversation(c.id)), c.expected)
            << c.id.toStdString() << status;
        int seen = 0;
        // Counts DELETE requests on every path, not just the expected one, so a request that went
        // astray is counted as well.
        for (const Request &r : service->requests())
            seen += r.method == "DELETE" ? 1 : 0;
        EXPECT_EQ(seen, c.requests);
    }
}
