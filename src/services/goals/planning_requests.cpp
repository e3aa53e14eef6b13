/*
 * Builds item addresses and unwraps reply bodies for the planning services. The readers build on
 * objectBody and differ in strictness: some give none for a wrong shape, others throw once the
 * reply has claimed success or named a list.
 */
#include "services/goals/planning_requests.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonArray>
#include <stdexcept>

QString planning_requests::itemUrl(const QString &collection, const QString &id, const QString &tail)
{
    // Percent-encoding leaves "." and ".." as they are, and resolving such a path would point at
    // the collection or above it, so these ids are stopped first. The tail is appended unencoded.
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("no usable id for one path segment");
    return DioClient::url(collection + QLatin1Char('/') + ConversationService::segment(id) + tail);
}

void planning_requests::debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

QString planning_requests::failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

bool planning_requests::isSuccessStatus(int statusCode)
{
    return statusCode >= 200 && statusCode <= 299;
}

std::optional<QJsonObject> planning_requests::objectBody(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    return body.isObject() ? std::optional<QJsonObject>(body.toObject()) : std::nullopt;
}

bool planning_requests::saysSuccess(const HttpResponse &response)
{
    // The comparison is by JSON type too: "success": 1 or "success": "true" does not count, and a
    // missing key equals neither value.
    const std::optional<QJsonObject> body = objectBody(response);
    return body
        && (body->value(QStringLiteral("status")) == QLatin1String("success")
            || body->value(QStringLiteral("success")) == QJsonValue(true));
}

std::optional<QJsonObject> planning_requests::objectData(const HttpResponse &response)
{
    const std::optional<QJsonObject> body = objectBody(response);
    if (!body)
        return std::nullopt;
    const QJsonValue data = body->value(QStringLiteral("data"));
    return data.isObject() ? std::optional<QJsonObject>(data.toObject()) : std::nullopt;
}

std::optional<QJsonObject> planning_requests::successData(const HttpResponse &response)
{
    const std::optional<QJsonObject> body = objectBody(response);
    // Status comes before "data", so a refusal without data gives none, and only a claimed success
    // with malformed data throws.
    if (!body || body->value(QStringLiteral("status")) != QLatin1String("success"))
        return std::nullopt;
    const QJsonValue data = body->value(QStringLiteral("data"));
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
    return data.toObject();
}

std::optional<QList<QJsonObject>> planning_requests::listItems(const HttpResponse &response, const QString &collection)
{
    const std::optional<QJsonObject> body = objectBody(response);
    if (!body)
        return std::nullopt;
    const QJsonValue data = body->value(QStringLiteral("data"));
    QJsonArray array;
    if (data.isArray()) {
        array = data.toArray();
    } else if (data.isObject()) {
        const QJsonObject inner = data.toObject();
        // With {"items": null, "goals": [...]} and the collection "goals", the goals are read. An
        // "items" of a wrong type is still chosen, so it throws and does not fall back to the
        // collection key.
        const QString key = json::isAbsent(inner, QStringLiteral("items")) ? collection : QStringLiteral("items");
        array = json::optArray(inner, key).value_or(QJsonArray());
    } else {
        return std::nullopt;
    }
    QList<QJsonObject> items;
    for (const QJsonValue &item : std::as_const(array)) {
        if (item.isObject())
            items.append(item.toObject());
    }
    return items;
}
