#include "models/tracked_event.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

struct EventTypeName
{
    EventType type;
    const char *wire;
    const char *member;
};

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
    return time.timeSpec() == Qt::LocalTime ? formatIso8601Local(time) : formatIso8601Utc(time);
}

nlohmann::ordered_json optionalText(const std::optional<QString> &text)
{
    return text ? nlohmann::ordered_json(text->toStdString()) : nlohmann::ordered_json(nullptr);
}

} // namespace

EventType event_type::fromWire(const QString &text)
{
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

QString event_status::toWire(EventStatus status)
{
    return wire::wordOf(kEventStatusWords, status, "ACTIVE");
}

TrackedEvent TrackedEvent::fromJson(const QJsonObject &json)
{
    TrackedEvent event;
    event.id = requiredString(json, QStringLiteral("id"));
    event.userId = requiredString(json, QStringLiteral("userId"));
    event.title = requiredString(json, QStringLiteral("title"));
    event.description = json::optString(json, QStringLiteral("description"));
    event.date = requiredDate(json, QStringLiteral("date"));
    event.type = event_type::fromWire(json::string(json, QStringLiteral("type"), QStringLiteral("SPECIAL")));
    event.source = json::string(json, QStringLiteral("source"), QStringLiteral("MANUAL"));
    event.notes = json::optString(json, QStringLiteral("notes"));
    event.assets = json::optStringList(json, QStringLiteral("assets")).value_or(QStringList {});
    event.addedBy = json::optString(json, QStringLiteral("addedBy"));
    event.status = json::string(json, QStringLiteral("status"), QStringLiteral("ACTIVE"));
    event.createdAt = requiredDate(json, QStringLiteral("createdAt"));
    event.updatedAt = requiredDate(json, QStringLiteral("updatedAt"));
    return event;
}

QByteArray TrackedEvent::toJsonText() const
{
    nlohmann::ordered_json out;
    out["id"] = id.toStdString();
    out["userId"] = userId.toStdString();
    out["title"] = title.toStdString();
    out["description"] = optionalText(description);
    out["date"] = writeDate(date).toStdString();
    out["type"] = event_type::toWire(type).toStdString();
    out["source"] = source.toStdString();
    out["notes"] = optionalText(notes);
    auto list = nlohmann::ordered_json::array();
    for (const auto &asset : assets)
        list.push_back(asset.toStdString());
    out["assets"] = std::move(list);
    out["addedBy"] = optionalText(addedBy);
    out["status"] = status.toStdString();
    out["createdAt"] = writeDate(createdAt).toStdString();
    out["updatedAt"] = writeDate(updatedAt).toStdString();
    return QByteArray::fromStdString(out.dump());
}

QJsonObject TrackedEvent::toJson() const
{
    return json::parseObject(toJsonText()).value_or(QJsonObject {});
}

QString TrackedEvent::formattedDate() const
{
    static const std::array<const char *, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
        "Oct", "Nov", "Dec" };
    const QDate day = date.date();
    if (!day.isValid())
        return {};
    return QStringLiteral("%1 %2")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[static_cast<std::size_t>(day.month() - 1)]));
}

QString TrackedEvent::toString() const
{
    return QStringLiteral("TrackedEvent(id: %1, title: %2, date: %3, type: %4, status: %5)")
        .arg(id, title, date.toString(Qt::ISODateWithMs), event_type::debugName(type), status);
}
