// The calendar event repository over loopback HTTP to the stand-in service.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "repositories/calendar_event_repository.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using testsupport::await;

// Builds one complete event. With withCreatedAt false, createdAt is the one field left out, so a
// case using it fails for that reason alone.
QJsonObject eventJson(const char *id, bool withCreatedAt = true)
{
    QJsonObject event { { "id", id }, { "userId", "me" }, { "title", "Supplier call" },
        { "date", "2026-03-05T10:00:00Z" }, { "type", "meeting" }, { "updatedAt", "2026-03-01T00:00:00Z" } };
    if (withCreatedAt)
        event.insert("createdAt", "2026-03-01T00:00:00Z");
    return event;
}

using CalendarRepositoryTest = ConversationServicesTest;

TEST_F(CalendarRepositoryTest, AsksForAllActiveEventsAndReadsThePageAsSent)
{
    serve("GET", "/events", success(QJsonObject { { "items", QJsonArray { eventJson("e1"), eventJson("e2") } } }));
    CalendarEventRepository repository(DioClient::instance());
    const PaginatedResponse<TrackedEvent> page = await(repository.getEvents());
    // An assertion, not an expectation, because the next lines index into the list.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[1].id, "e2");
    EXPECT_EQ(page.items[0].type, EventType::Meeting);
    const fake::Request sent = only("/events");
    EXPECT_EQ(sent.query.queryItemValue("limit"), "all");
    EXPECT_EQ(sent.query.queryItemValue("status"), "ACTIVE");
}

TEST_F(CalendarRepositoryTest, ANonSuccessReplyIsAnEmptyPageAndBadShapesFail)
{
    // A reply whose own status is not "success" gives page 1 with limit 0 and no next page, and
    // nothing is thrown.
    serve("GET", "/events", QJsonObject { { "status", "error" } });
    CalendarEventRepository repository(DioClient::instance());
    const PaginatedResponse<TrackedEvent> empty = await(repository.getEvents());
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_EQ(empty.pagination.page, 1);
    EXPECT_EQ(empty.pagination.limit, 0);
    EXPECT_FALSE(empty.pagination.hasNext);

    // The bodies, in order: a bare array where { items } belongs, a success without data, one
    // event of two without createdAt, a string as an event, and an envelope wrapped in an array.
    // The third shows that one bad event fails the whole page and is not skipped.
    const QJsonValue failing[] = {
        success(QJsonArray { eventJson("e1") }),
        QJsonObject { { "status", "success" } },
        success(QJsonObject { { "items", QJsonArray { eventJson("e1"), eventJson("e2", false) } } }),
        success(QJsonObject { { "items", QJsonArray { "e1" } } }),
        QJsonArray { QJsonObject { { "status", "success" } } },
    };
    for (const QJsonValue &body : failing) {
        // Serving the same path again replaces the earlier answer, so each round reads its own
        // body.
        serve("GET", "/events", body);
        EXPECT_ANY_THROW((void)await(repository.getEvents()))
            << QJsonDocument::fromVariant(body.toVariant()).toJson().toStdString();
    }
    // An HTTP failure throws, unlike the "error" status above, which reads as an empty page.
    serve("GET", "/events", QJsonObject {}, 500);
    EXPECT_ANY_THROW((void)await(repository.getEvents()));
}

} // namespace
