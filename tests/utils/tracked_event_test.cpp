/*
 * Checks how an event is read from JSON, written back and shown as text. The tests start from the
 * smallest object that fromJson accepts and change a key or two through a helper, so a failure
 * points at the changed key. The first test covers the type and status words alone, which the
 * event's JSON then uses.
 */
#include "models/tracked_event.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject minimalEvent()
{
    return QJsonObject {
        { "id", "e1" },
        { "userId", "u1" },
        { "title", "Budget review" },
        { "date", "2026-03-05T14:00:00Z" },
        { "createdAt", "2026-03-01T09:00:00.250Z" },
        { "updatedAt", "2026-03-02T09:00:00Z" },
    };
}

// Takes the object by value, so the caller's event stays unchanged and calls can be nested.
// Undefined removes the key, while Null keeps the key with a null value; the tests need both, as a
// missing key and a null one are separate inputs.
QJsonObject with(QJsonObject json, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        json.remove(key);
    else
        json.insert(key, value);
    return json;
}

TEST(EventType, WireWordsAreMatchedAfterUpperCasingAndUnknownWordsAreSpecial)
{
    struct Case
    {
        const char *word;
        EventType expected;
    };
    // Upper-casing is the only leniency: content_post is found as CONTENT_POST, but CONTENTPOST
    // lacks the underscore and falls to Special like any unknown word.
    const Case cases[] = {
        { "content_post", EventType::ContentPost },
        { "TASK_DUE", EventType::TaskDue },
        { "Meeting", EventType::Meeting },
        { "PATRIOTIC", EventType::Patriotic },
        { "CONTENTPOST", EventType::Special },
        { "holiday", EventType::Special },
        { "", EventType::Special },
    };
    for (const auto &c : cases)
        EXPECT_EQ(event_type::fromWire(QString::fromUtf8(c.word)), c.expected) << c.word;

    EXPECT_EQ(event_type::toWire(EventType::ContentPost), "CONTENT_POST");
    EXPECT_EQ(event_type::toWire(EventType::TaskDue), "TASK_DUE");
    EXPECT_EQ(event_type::toWire(EventType::Religious), "RELIGIOUS");
    EXPECT_EQ(event_type::debugName(EventType::Special), "EventType.special");
    EXPECT_EQ(event_status::toWire(EventStatus::Active), "ACTIVE");
    EXPECT_EQ(event_status::toWire(EventStatus::InProgress), "IN_PROGRESS");
}

TEST(TrackedEvent, MissingOptionalKeysTakeTheirDefaults)
{
    const TrackedEvent event = TrackedEvent::fromJson(minimalEvent());
    EXPECT_EQ(event.type, EventType::Special);
    EXPECT_EQ(event.source, "MANUAL");
    EXPECT_EQ(event.status, "ACTIVE");
    EXPECT_TRUE(event.assets.isEmpty());
    EXPECT_FALSE(event.description.has_value());
    EXPECT_EQ(event.date, QDateTime(QDate(2026, 3, 5), QTime(14, 0), Qt::UTC));

    // A null in an optional key must read like a missing key, so status becomes ACTIVE again and
    // assets an empty list.
    const TrackedEvent nulls
        = TrackedEvent::fromJson(with(with(minimalEvent(), "status", QJsonValue::Null), "assets", QJsonValue::Null));
    EXPECT_EQ(nulls.status, "ACTIVE");
    EXPECT_TRUE(nulls.assets.isEmpty());
}

TEST(TrackedEvent, RejectsMissingRequiredKeysWrongTypesAndUnreadableDates)
{
    struct Case
    {
        const char *name;
        QJsonObject json;
    };
    // Null is refused here for id, which is required, though it is accepted for status and assets.
    // An optional key still has to hold the right type when it is present, and one bad element
    // rejects the whole assets list.
    const Case cases[] = {
        { "no createdAt", with(minimalEvent(), "createdAt", QJsonValue::Undefined) },
        { "null id", with(minimalEvent(), "id", QJsonValue::Null) },
        { "numeric title", with(minimalEvent(), "title", 3) },
        { "date is a word", with(minimalEvent(), "date", "tomorrow") },
        { "asset is a number", with(minimalEvent(), "assets", QJsonArray { "a.png", 4 }) },
        { "type is a number", with(minimalEvent(), "type", 2) },
        { "description is a list", with(minimalEvent(), "description", QJsonArray {}) },
    };
    for (const auto &c : cases)
        EXPECT_THROW(TrackedEvent::fromJson(c.json), JsonShapeError) << c.name;
}

TEST(TrackedEvent, WritesAllThirteenKeysInOrderAndReadsBackEqual)
{
    QJsonObject json = minimalEvent();
    json.insert("type", "task_due");
    json.insert("assets", QJsonArray { "brief.pdf" });
    json.insert("notes", "bring slides");
    const TrackedEvent event = TrackedEvent::fromJson(json);

    // The comparison is on exact text, so key order counts. The word task_due comes out in
    // capitals, unset optional values are written as null instead of being left out, and 14:00:00Z
    // gains its milliseconds as 14:00:00.000Z.
    EXPECT_EQ(event.toJsonText(),
        R"({"id":"e1","userId":"u1","title":"Budget review","description":null,)"
        R"("date":"2026-03-05T14:00:00.000Z","type":"TASK_DUE","source":"MANUAL","notes":"bring slides",)"
        R"("assets":["brief.pdf"],"addedBy":null,"status":"ACTIVE","createdAt":"2026-03-01T09:00:00.250Z",)"
        R"("updatedAt":"2026-03-02T09:00:00.000Z"})");
    EXPECT_EQ(TrackedEvent::fromJson(event.toJson()), event);
}

TEST(TrackedEvent, FormattedDateAndTextForm)
{
    struct Case
    {
        QDate day;
        const char *expected;
    };
    const Case cases[] = { { { 2026, 12, 1 }, "01 Dec" }, { { 2026, 1, 31 }, "31 Jan" }, { { 2026, 3, 5 }, "05 Mar" } };
    for (const auto &c : cases) {
        TrackedEvent event = TrackedEvent::fromJson(minimalEvent());
        // This time is local, unlike the UTC date that minimalEvent gives. The rows pin a
        // two-digit day and an English month: 5 March is 05 Mar.
        event.date = QDateTime(c.day, QTime(12, 0));
        EXPECT_EQ(event.formattedDate(), c.expected);
    }

    const TrackedEvent event = TrackedEvent::fromJson(with(minimalEvent(), "type", "meeting"));
    // Only the two ends are compared, which leaves the form of the date between them open.
    EXPECT_TRUE(event.toString().startsWith("TrackedEvent(id: e1, title: Budget review, date: "));
    EXPECT_TRUE(event.toString().endsWith("type: EventType.meeting, status: ACTIVE)"));
}

} // namespace
