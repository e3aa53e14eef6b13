#pragma once

#include "models/pagination/paginated_response.h"
#include "services/http/http_types.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

// What the goal, strategy, decision, subject and input stream services share.
namespace planning_requests {

// The api address of `collection` + "/" + the id as one encoded segment,
// then `tail`. An id that cannot be one segment ("", "." or "..") throws
// before anything is sent.
QString itemUrl(const QString &collection, const QString &id, const QString &tail = {});

// One "[Class] ..." debug line.
void debugLine(const QString &line);
// The failure's text for a debug line.
QString failureText(const std::exception &error);

bool isSuccessStatus(int statusCode);
// The body as an object, when it is one.
std::optional<QJsonObject> objectBody(const HttpResponse &response);
// The body says success: "status" is "success" or "success" is true.
bool saysSuccess(const HttpResponse &response);
// "data" when the body and it are objects.
std::optional<QJsonObject> objectData(const HttpResponse &response);
// That "data" read as a T.
template<typename T> std::optional<T> recordData(const HttpResponse &response)
{
    const std::optional<QJsonObject> data = objectData(response);
    return data ? std::optional<T>(T::fromJson(*data)) : std::nullopt;
}
// "data" when the body is an object whose "status" is exactly "success" and
// "data" is an object (the decision routes' envelope); a "data" of another
// type under success throws JsonShapeError.
std::optional<QJsonObject> successData(const HttpResponse &response);

// The list of a reply: "data" when it is an array; else, when "data" is an
// object, its "items" or (missing or null) its `collection` key, whose value
// must then be an array (another type throws JsonShapeError); anything else
// gives none. Elements that are not objects are skipped.
std::optional<QList<QJsonObject>> listItems(const HttpResponse &response, const QString &collection);
// Those items read as Ts; none gives an empty list.
template<typename T> QList<T> recordList(const HttpResponse &response, const QString &collection)
{
    QList<T> records;
    for (const QJsonObject &item : listItems(response, collection).value_or(QList<QJsonObject>()))
        records.append(T::fromJson(item));
    return records;
}

// A page of Ts from the reply's "data".
template<typename T> PaginatedResponse<T> recordPage(const HttpResponse &response)
{
    return PaginatedResponse<T>::fromJson(PaginatedResponse<T>::extractData(response.json()), &T::fromJson);
}

} // namespace planning_requests
