#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "services/http/http_types.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <optional>
#include <stdexcept>

// What the contact, list and supporter services share: path segments built
// from ids, the paged-reply reading and ordered JSON bodies.
namespace contactrequests {

inline void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

// An id as one encoded path segment; "." and ".." would move the request to
// another resource, so they are refused before any request.
QString segment(const QString &id, const QString &what);

// "page" and "limit", then "search" when it is non-empty.
QUrlQuery pageQuery(const PaginationParams &params, const std::optional<QString> &search);

// Each text trimmed, the blank ones left out.
QStringList trimmedNonEmpty(const QStringList &texts);

// Trimmed; a null search stays null.
std::optional<QString> trimmedSearch(const std::optional<QString> &search);

// The body as JSON: nothing for an empty body; a body that is not a JSON
// object throws.
std::optional<QJsonObject> objectBody(const HttpResponse &response);

bool isSuccess(const QJsonObject &body);

// A JSON body in its keys' order.
RequestBody orderedBody(const OrderedJson &body);

// A paged listing: a success is unwrapped and every item parsed; an empty
// body or any other status gives the asked page with nothing in it.
template<typename T, typename Parser>
PaginatedResponse<T> pagedReply(const HttpResponse &response, const PaginationParams &params, Parser &&parse)
{
    const std::optional<QJsonObject> body = objectBody(response);
    if (!body || !isSuccess(*body))
        return PaginatedResponse<T>::emptyFor(params);
    return PaginatedResponse<T>::fromJson(PaginatedResponse<T>::extractData(*body), parse);
}

// The same for records with a reader of bytes: the page is read straight
// from the reply's bytes when they are a plain page, else as pagedReply
// reads it with T::fromJson.
template<typename T> PaginatedResponse<T> recordPage(const HttpResponse &response, const PaginationParams &params)
{
    std::optional<pagination::BytePage> located;
    std::optional<PaginatedResponse<T>> page = PaginatedResponse<T>::fromBytes(QByteArrayView(response.body), &located);
    if (located && !located->succeeded())
        return PaginatedResponse<T>::emptyFor(params);
    if (page)
        return *std::move(page);
    return pagedReply<T>(response, params, &T::fromJson);
}

} // namespace contactrequests
