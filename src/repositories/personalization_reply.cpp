/*
 * Holds the shared rules for judging and unwrapping a reply and for building a path segment from
 * an id. readListItems() joins them: it parses the body, tests for success, picks the payload and
 * passes the items on one by one. A fault in the body as a whole throws, while a fault in one item
 * costs only that item.
 */
#include "repositories/personalization_reply.h"

#include "services/http/http_types.h"
#include "utils/json_reader.h"
#include "utils/paged_resource.h"
#include "utils/path_segment.h"

#include <QJsonArray>
#include <QUrl>
#include <stdexcept>

namespace personalization_reply {

bool isSuccess(const QJsonObject &body)
{
    const QJsonValue data = body.value(QStringLiteral("data"));
    // One sign is enough, so an empty list under "data" counts as success without any status word.
    return body.value(QStringLiteral("success")) == QJsonValue(true)
        || body.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("success"))
        || (!data.isUndefined() && !data.isNull());
}

QJsonValue payload(const QJsonObject &body)
{
    const QJsonValue data = body.value(QStringLiteral("data"));
    return data.isUndefined() || data.isNull() ? QJsonValue(body) : data;
}

QJsonObject objectOrEmpty(const HttpResponse &response)
{
    // A body of nothing but whitespace counts as empty as well.
    if (response.body.trimmed().isEmpty())
        return {};
    return object(response);
}

QJsonObject object(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the reply is not a JSON object"));
    return body.toObject();
}

QString segment(const QString &id)
{
    const std::optional<QString> encoded = pathsegment::encode(id);
    if (!encoded)
        throw std::invalid_argument("not a usable path segment");
    return QLatin1Char('/') + *encoded;
}

void readListItems(
    const HttpResponse &response, const QString &owner, const std::function<void(const QJsonObject &)> &read)
{
    const QJsonObject body = objectOrEmpty(response);
    const QJsonValue items = payload(body);
    if (!isSuccess(body) || !items.isArray())
        return;
    const QJsonArray list = items.toArray();
    for (qsizetype index = 0; index < list.size(); ++index) {
        // The logged index is the position in the server's list, counting the items skipped before
        // it.
        if (!list.at(index).isObject()) {
            listreply::logSkipped(owner, index, QStringLiteral("not an object"));
            continue;
        }
        try {
            read(list.at(index).toObject());
        } catch (const JsonShapeError &fault) {
            listreply::logSkipped(owner, index, fault.message());
        }
    }
}

} // namespace personalization_reply
