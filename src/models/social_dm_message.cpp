#include "models/social_dm_message.h"

#include "utils/iso8601.h"

#include <QJsonArray>

namespace {
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 16);
    return {};
}
} // namespace

SocialParticipant SocialParticipant::fromJson(const QJsonObject &json)
{
    return { textOf(json.value(QStringLiteral("id"))), textOf(json.value(QStringLiteral("name"))) };
}

QJsonObject SocialParticipant::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name } };
}

QDateTime SocialDMMessage::createdAt() const
{
    const std::optional<QDateTime> parsed = parseIso8601(createdTime);
    return parsed ? *parsed : QDateTime::currentDateTime();
}

SocialDMMessage SocialDMMessage::fromJson(const QJsonObject &json)
{
    SocialDMMessage message;
    message.id = textOf(json.value(QStringLiteral("id")));
    if (json.value(QStringLiteral("message")).isString())
        message.message = json.value(QStringLiteral("message")).toString();
    message.createdTime = textOf(json.value(QStringLiteral("created_time")));
    if (json.value(QStringLiteral("from")).isObject())
        message.from = SocialParticipant::fromJson(json.value(QStringLiteral("from")).toObject());
    message.unsupported = json.value(QStringLiteral("unsupported")) == QJsonValue(true);
    return message;
}

QJsonObject SocialDMMessage::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id }, { QStringLiteral("created_time"), createdTime } };
    if (message)
        json.insert(QStringLiteral("message"), *message);
    if (from)
        json.insert(QStringLiteral("from"), from->toJson());
    if (unsupported)
        json.insert(QStringLiteral("unsupported"), true);
    return json;
}

SocialMessagesResponse SocialMessagesResponse::fromJson(const QJsonObject &json)
{
    SocialMessagesResponse page;
    for (const QJsonValue &entry : json.value(QStringLiteral("data")).toArray())
        if (entry.isObject())
            page.data.append(SocialDMMessage::fromJson(entry.toObject()));
    return page;
}
