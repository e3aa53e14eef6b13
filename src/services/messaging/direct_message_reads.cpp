#include "services/messaging/direct_message_reads.h"

#include <QJsonObject>

SocialMessagesResponse directmessages::readPage(const QJsonValue &body)
{
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    const QJsonValue page = data.isObject() ? data : body;
    if (!page.isObject())
        return {};
    return SocialMessagesResponse::fromJson(page.toObject());
}
