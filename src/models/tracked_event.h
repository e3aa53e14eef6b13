#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The kind of a calendar event. The order is the one the service lists them in.
enum class EventType {
    Event,
    Deadline,
    Milestone,
    Reminder,
    ContentPost,
    Meeting,
    TaskDue,
    Automation,
    Political,
    Social,
    Content,
    Special,
    Religious,
    Patriotic,
};

namespace event_type {
// Upper-cases the word and matches it exactly; any other word is Special.
EventType fromWire(const QString &text);
// "CONTENT_POST", "TASK_DUE", otherwise the member name in capitals.
QString toWire(EventType type);
// "EventType.contentPost": the form used in debug output.
QString debugName(EventType type);
// "contentPost": the member's own name, as the calendar tells the assistant.
QString valueName(EventType type);
} // namespace event_type

// The states of an event on the events route. The client only ever asks for
// active events.
enum class EventStatus { Active, InProgress };

namespace event_status {
QString toWire(EventStatus status);
} // namespace event_status

// One dated event of the user's calendar.
struct TrackedEvent
{
    QString id;
    QString userId;
    QString title;
    std::optional<QString> description;
    QDateTime date;
    EventType type = EventType::Special;
    QString source = QStringLiteral("MANUAL");
    std::optional<QString> notes;
    QStringList assets;
    std::optional<QString> addedBy;
    QString status = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;

    // Throws JsonShapeError when a required key is missing or null, a key has
    // the wrong JSON type, or a date does not parse. Unknown type, status and
    // source words are kept or mapped, never refused.
    static TrackedEvent fromJson(const QJsonObject &json);

    // All 13 keys, optional texts as null.
    QJsonObject toJson() const;
    // The same object as compact JSON text with the keys in the service's order.
    QByteArray toJsonText() const;

    // "05 Mar": two-digit day and the English short month name.
    QString formattedDate() const;
    QString toString() const;

    bool operator==(const TrackedEvent &) const = default;
};
