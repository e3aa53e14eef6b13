/*
 * Turns a drafted action into JSON and back through one table that pairs each key with a field and
 * its reader, so fromJson and toJson agree on the keys. Details of the contact, text and channel
 * stay in the payload and are looked up on each call. The display methods build on those lookups
 * and end in fixed wording when nothing usable is found.
 */
#include "models/pending_action_snapshot.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <tuple>

namespace {
// A scalar in its text form; a list or a map reads as an empty text.
QString snapshotText(const json::Member &member)
{
    // An id sent as the number 42 is kept as "42", and toJson then writes it as text.
    if (member.isString() || member.isDouble() || member.isBool())
        return json::textForm(member.value());
    return {};
}

// Only a missing status means a fresh draft; an empty one is kept as sent.
std::optional<QString> snapshotStatus(const json::Member &member)
{
    // No value here leaves the field at its initial "PENDING". A list or a map is present, so it
    // gives an empty status instead.
    return member.isAbsent() ? std::nullopt : std::optional<QString>(snapshotText(member));
}

// A time that cannot be read leaves the time the snapshot was made.
std::optional<QDateTime> snapshotCreatedAt(const json::Member &member)
{
    if (!member.isString() || member.toString().isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> parsed = parseIso8601(member.toString());
    return parsed ? std::optional<QDateTime>(parsed->toLocalTime()) : std::nullopt;
}

QString snapshotTimeText(const QDateTime &time)
{
    // Written in UTC although the field holds local time: 12:00 sent at +02:00 goes out as
    // 10:00:00.000Z, the same instant in another form.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QString> reasonIfText(const json::Member &member)
{
    // A reason of another type counts as none, and toJson then leaves the key out.
    return member.isString() ? std::optional<QString>(member.toString()) : std::nullopt;
}

// Whether the change is only local (isOptimistic) is no part of the wire form.
constexpr std::tuple kPendingActionFields {
    record::field<snapshotText>("id", &PendingActionSnapshot::id),
    record::field<snapshotStatus>("status", &PendingActionSnapshot::status),
    record::field<snapshotCreatedAt, snapshotTimeText>("createdAt", &PendingActionSnapshot::createdAt),
    record::field<reasonIfText>("rejectionReason", &PendingActionSnapshot::rejectionReason, record::Emit::unlessNull),
    record::field<jsonrules::objectIfObject>("payload", &PendingActionSnapshot::payload),
};

std::optional<QString> textIn(const QJsonObject &object, const QString &key)
{
    // A missing key gives an undefined value, which is no string. Empty text does pass, so callers
    // that need something to show test for it themselves.
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

PendingActionSnapshot PendingActionSnapshot::fromJson(const QJsonObject &json)
{
    return record::read<PendingActionSnapshot>(json, kPendingActionFields);
}

QJsonObject PendingActionSnapshot::toJson() const
{
    return record::writeQt(*this, kPendingActionFields);
}

PendingActionSnapshot PendingActionSnapshot::copyWith(const QString &newStatus) const
{
    PendingActionSnapshot copy = *this;
    copy.status = newStatus;
    // The flag is not written by toJson, so a copy read back from its own JSON is no longer
    // optimistic.
    copy.isOptimistic = true;
    return copy;
}

std::optional<QString> PendingActionSnapshot::draftText() const
{
    return textIn(payload, QStringLiteral("draftText"));
}

std::optional<QString> PendingActionSnapshot::contactDisplay() const
{
    return textIn(payload, QStringLiteral("contactDisplay"));
}

std::optional<QString> PendingActionSnapshot::contactPhone() const
{
    return textIn(payload, QStringLiteral("contactPhone"));
}

QString PendingActionSnapshot::recipientDisplay() const
{
    // Trimming only decides whether the text is blank: a display name of two spaces falls through
    // to the phone.
    if (const std::optional<QString> display = contactDisplay(); display && !display->trimmed().isEmpty())
        return *display;
    if (const std::optional<QString> phone = contactPhone(); phone && !phone->trimmed().isEmpty())
        return *phone;
    return QStringLiteral("this contact");
}

std::optional<QString> PendingActionSnapshot::channel() const
{
    if (std::optional<QString> given = textIn(payload, QStringLiteral("channel")); given && !given->isEmpty())
        return given;
    // Lower-casing lets a platform sent as "WHATSAPP" match the names channelDisplay compares
    // with.
    if (const std::optional<QString> platform = textIn(payload, QStringLiteral("platform"));
        platform && !platform->isEmpty())
        return platform->toLower();
    return std::nullopt;
}

QString PendingActionSnapshot::channelDisplay() const
{
    // No channel becomes an empty name, which matches none of the cases and ends in the general
    // wording, as an unknown name does.
    const QString name = channel().value_or(QString());
    if (name == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (name == QLatin1String("instagram"))
        return QStringLiteral("Instagram DM");
    if (name == QLatin1String("facebook") || name == QLatin1String("messenger"))
        return QStringLiteral("Messenger");
    return QStringLiteral("this channel");
}
