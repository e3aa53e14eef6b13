/*
 * Unwraps the "data" envelope of replies for the typed parsers in the header and builds record
 * addresses from ids. Unexpected shapes mostly come out as empty results, while an unusable id
 * throws.
 */
#include "services/work/work_replies.h"

#include "services/conversation_service.h"
#include "utils/json_reader.h"

#include <stdexcept>

QList<QJsonObject> work_replies::listItems(const HttpResponse &response)
{
    QList<QJsonObject> items;
    const QJsonValue body = response.json();
    if (!body.isObject())
        return items;
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    // Stays empty when "data" is missing, null or a plain value, so the loop below then adds
    // nothing.
    QJsonArray array;
    if (data.isArray())
        array = data.toArray();
    else if (data.isObject())
        array = json::optArray(data.toObject(), QStringLiteral("items")).value_or(QJsonArray());
    for (const QJsonValue &item : std::as_const(array)) {
        if (item.isObject())
            items.append(item.toObject());
    }
    return items;
}

std::optional<QJsonObject> work_replies::singleData(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

QString work_replies::recordUrl(const QString &collection, const QString &id, const QString &tail, const char *refusal)
{
    // Tested before encoding, and the caller's own wording goes into the exception, so the log
    // line tells which kind of record was asked for.
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument(refusal);
    return DioClient::url(collection + ConversationService::segment(id) + tail);
}
