#include "models/pending_action_snapshot.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

namespace {
QString textOf(const QJsonValue &value)
{
    if (value.isString() || value.isDouble() || value.isBool())
        return json::textForm(value);
    return {};
}

std::optional<QString> textIn(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

PendingActionSnapshot PendingActionSnapshot::fromJson(const QJsonObject &json)
{
    PendingActionSnapshot snapshot;
    snapshot.id = textOf(json.value(QStringLiteral("id")));
    // Only a missing status means a fresh draft; an empty one is kept as sent.
    const QJsonValue status = json.value(QStringLiteral("status"));
    if (!status.isUndefined() && !status.isNull())
        snapshot.status = textOf(status);
    const QString created = json.value(QStringLiteral("createdAt")).toString();
    if (!created.isEmpty()) {
        if (const std::optional<QDateTime> parsed = parseIso8601(created))
            snapshot.createdAt = parsed->toLocalTime();
    }
    if (json.value(QStringLiteral("rejectionReason")).isString())
        snapshot.rejectionReason = json.value(QStringLiteral("rejectionReason")).toString();
    if (json.value(QStringLiteral("payload")).isObject())
        snapshot.payload = json.value(QStringLiteral("payload")).toObject();
    return snapshot;
}

QJsonObject PendingActionSnapshot::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id }, { QStringLiteral("status"), status },
        { QStringLiteral("createdAt"), createdAt.toUTC().toString(Qt::ISODateWithMs) },
        { QStringLiteral("payload"), payload } };
    if (rejectionReason)
        json.insert(QStringLiteral("rejectionReason"), *rejectionReason);
    return json;
}

PendingActionSnapshot PendingActionSnapshot::copyWith(const QString &newStatus) const
{
    PendingActionSnapshot copy = *this;
    copy.status = newStatus;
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
    if (const std::optional<QString> platform = textIn(payload, QStringLiteral("platform"));
        platform && !platform->isEmpty())
        return platform->toLower();
    return std::nullopt;
}

QString PendingActionSnapshot::channelDisplay() const
{
    const QString name = channel().value_or(QString());
    if (name == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (name == QLatin1String("instagram"))
        return QStringLiteral("Instagram DM");
    if (name == QLatin1String("facebook") || name == QLatin1String("messenger"))
        return QStringLiteral("Messenger");
    return QStringLiteral("this channel");
}
