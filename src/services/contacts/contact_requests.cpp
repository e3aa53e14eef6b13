/*
 * Builds the paths, queries and bodies of contact requests and sorts replies into a JSON object,
 * an empty result or an exception, keeping no state between calls.
 */
#include "services/contacts/contact_requests.h"

#include "utils/json_reader.h"
#include "utils/path_segment.h"

#include <QJsonDocument>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace contactrequests {

// what names the ID in the error, as in "Contact ID is not a valid identifier".
QString segment(const QString &id, const QString &what)
{
    const std::optional<QString> encoded = pathsegment::encode(id);
    if (!encoded)
        throw std::invalid_argument(QStringLiteral("%1 is not a valid identifier").arg(what).toStdString());
    return *encoded;
}

QUrlQuery pageQuery(const PaginationParams &params, const std::optional<QString> &search)
{
    QUrlQuery query = params.toQueryParams();
    // Text of blanks alone still counts as a search here; trimming is up to the caller.
    if (search && !search->isEmpty())
        query.addQueryItem(QStringLiteral("search"), *search);
    return query;
}

QStringList trimmedNonEmpty(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

std::optional<QString> trimmedSearch(const std::optional<QString> &search)
{
    if (!search)
        return std::nullopt;
    return search->trimmed();
}

std::optional<QJsonObject> objectBody(const HttpResponse &response)
{
    if (response.body.trimmed().isEmpty())
        return std::nullopt;
    const QJsonValue body = response.json();
    // A literal null counts as no body; without this check it would throw below as a non-object.
    if (body.isNull())
        return std::nullopt;
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the reply is not a JSON object"));
    return body.toObject();
}

bool isSuccess(const QJsonObject &body)
{
    // A missing "status" reads as undefined and so is no success.
    return body.value(QStringLiteral("status")) == QStringLiteral("success");
}

RequestBody orderedBody(const OrderedJson &body)
{
    return RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json");
}

} // namespace contactrequests
