/*
 * Converts calendar events between JSON and TrackedEvent, and event types between their enum
 * values and words. One field table drives both directions: fromJson reads through it, and
 * toJsonText writes through it. toJson parses that text again, so both outputs hold the same
 * values. Dates and the type have their own readers and writers in the table, and event types go
 * through kEventTypes.
 */
#include "models/tracked_event.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <array>

namespace {

struct EventTypeName
{
    EventType type;
    const char *wire;
    const char *member;
};

// Rows must stand in the order of the EventType enumerators, because entryFor uses the enum value
// as the index: ContentPost is 4 and must be row 4, counting from 0. A new type needs its row at
// the same position in both.
constexpr std::array<EventTypeName, 14> kEventTypes { {
    { EventType::Event, "EVENT", "event" },
    { EventType::Deadline, "DEADLINE", "deadline" },
    { EventType::Milestone, "MILESTONE", "milestone" },
    { EventType::Reminder, "REMINDER", "reminder" },
    { EventType::ContentPost, "CONTENT_POST", "contentPost" },
    { EventType::Meeting, "MEETING", "meeting" },
    { EventType::TaskDue, "TASK_DUE", "taskDue" },
    { EventType::Automation, "AUTOMATION", "automation" },
    { EventType::Political, "POLITICAL", "political" },
    { EventType::Social, "SOCIAL", "social" },
    { EventType::Content, "CONTENT", "content" },
    { EventType::Special, "SPECIAL", "special" },
    { EventType::Religious, "RELIGIOUS", "religious" },
    { EventType::Patriotic, "PATRIOTIC", "patriotic" },
} };

const EventTypeName &entryFor(EventType type)
{
    return kEventTypes[static_cast<std::size_t>(type)];
}

constexpr std::array kEventStatusWords { WireWord { EventStatus::Active, "ACTIVE" },
    WireWord { EventStatus::InProgress, "IN_PROGRESS" } };

// A missing or null key throws, but an empty string is a value and passes.
QString requiredString(const QJsonObject &json, const QString &key)
{
    auto value = json::optString(json, key);
    if (!value)
        throw JsonShapeError(QStringLiteral("TrackedEvent: \"%1\" is required").arg(key));
    return *value;
}

QDateTime requiredDate(const QJsonObject &json, const QString &key)
{
    auto value = json::optDateTime(json, key);
    if (!value)
        throw JsonShapeError(QStringLiteral("TrackedEvent: \"%1\" is required").arg(key));
    return *value;
}

// UTC instants keep their "Z"; local times are written back without a zone,
// as they were read.
QString writeDate(const QDateTime &time)
{
    // Only local times take the zoneless form; any other time spec goes to the UTC formatter.
    return time.timeSpec() == Qt::LocalTime ? formatIso8601Local(time) : formatIso8601Utc(time);
}

OrderedJson writeEventDate(const QDateTime &time)
{
    return ordered_json::text(writeDate(time));
}

EventType readEventType(const QJsonObject &json, const QString &key)
{
    // A missing type reads as SPECIAL, the same result as an unknown word.
    return event_type::fromWire(json::string(json, key, QStringLiteral("SPECIAL")));
}

OrderedJson writeEventType(EventType type)
{
    return ordered_json::text(event_type::toWire(type));
}

constexpr std::tuple kTrackedEventFields {
    record::field<requiredString>("id", &TrackedEvent::id),
    record::field<requiredString>("userId", &TrackedEvent::userId),
    record::field<requiredString>("title", &TrackedEvent::title),
    record::field<json::optString>("description", &TrackedEvent::description),
    record::field<requiredDate, writeEventDate>("date", &TrackedEvent::date),
    record::field<readEventType, writeEventType>("type", &TrackedEvent::type),
    record::field<json::optString>("source", &TrackedEvent::source),
    record::field<json::optString>("notes", &TrackedEvent::notes),
    record::field<json::optStringList>("assets", &TrackedEvent::assets),
    record::field<json::optString>("addedBy", &TrackedEvent::addedBy),
    record::field<json::optString>("status", &TrackedEvent::status),
    record::field<requiredDate, writeEventDate>("createdAt", &TrackedEvent::createdAt),
    record::field<requiredDate, writeEventDate>("updatedAt", &TrackedEvent::updatedAt),
};

} // namespace

EventType event_type::fromWire(const QString &text)
{
    // So "content_post" also matches CONTENT_POST. An unknown word is not remembered: it is
    // written back as "SPECIAL".
    const QString upper = text.toUpper();
    for (const auto &entry : kEventTypes) {
        if (upper == QLatin1String(entry.wire))
            return entry.type;
    }
    return EventType::Special;
}

QString event_type::toWire(EventType type)
{
    return QString::fromLatin1(entryFor(type).wire);
}

QString event_type::debugName(EventType type)
{
    return QStringLiteral("EventType.") + QString::fromLatin1(entryFor(type).member);
}

QString event_type::valueName(EventType type)
{
    return QString::fromLatin1(entryFor(type).member);
}

QString event_status::toWire(EventStatus status)
{
    return wire::wordOf(kEventStatusWords, status, "ACTIVE");
}

TrackedEvent TrackedEvent::fromJson(const QJsonObject &json)
{
    return record::read<TrackedEvent>(json, kTrackedEventFields);
}

QByteArray TrackedEvent::toJsonText() const
{
    return QByteArray::fromStdString(record::write(*this, kTrackedEventFields).dump());
}

QJsonObject TrackedEvent::toJson() const
{
    // QJsonObject sorts its keys, so the order in the text does not survive here.
    return json::parseObject(toJsonText()).value_or(QJsonObject {});
}

QString TrackedEvent::formattedDate() const
{
    static const std::array<const char *, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
        "Oct", "Nov", "Dec" };
    const QDate day = date.date();
    // An invalid date has month 0, and month - 1 would then index outside kMonths.
    if (!day.isValid())
        return {};
    return QStringLiteral("%1 %2")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[static_cast<std::size_t>(day.month() - 1)]));
}

QString TrackedEvent::toString() const
{
    // All five texts go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a title containing "%3" would have that part replaced by the date.
    return QStringLiteral("TrackedEvent(id: %1, title: %2, date: %3, type: %4, status: %5)")
        .arg(id, title, date.toString(Qt::ISODateWithMs), event_type::debugName(type), status);
}
