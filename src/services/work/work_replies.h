#pragma once

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/http/logged_request.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The request and reply rules the projects, routines and sequences services
// share. The reply's "status" word is never looked at.
namespace work_replies {

// The items of a list reply: "data" when it is an array, else the "items" of
// an object "data" (an "items" of another kind throws JsonShapeError), else
// none. Elements that are not objects are skipped.
QList<QJsonObject> listItems(const HttpResponse &response);

// "data" when the body and it are objects; else none.
std::optional<QJsonObject> singleData(const HttpResponse &response);

template<typename T> QList<T> parseList(const HttpResponse &response)
{
    QList<T> records;
    for (const QJsonObject &item : listItems(response))
        records.append(T::fromJson(item));
    return records;
}

template<typename T> std::optional<T> parseOne(const HttpResponse &response)
{
    const std::optional<QJsonObject> data = singleData(response);
    if (!data)
        return std::nullopt;
    return T::fromJson(*data);
}

// "<collection><id><tail>" on the api host, the id one encoded path segment so
// that "a/b" or ".." can never reach another route; an id that cannot be one
// is refused with std::invalid_argument(`refusal`).
QString recordUrl(const QString &collection, const QString &id, const QString &tail, const char *refusal);

// PATCHes {"status": word} to the record at `url()` and reads the updated
// record. `url` runs as the call is sent, so a refused id fails it like any
// other failure: the service's line is written and the error thrown on.
template<typename T, typename Url>
QCoro::Task<std::optional<T>> patchStatus(
    DioClient &client, const char *log, const QString &what, const Url &url, const QString &word)
{
    const auto send = [&] {
        const QJsonObject body { { QStringLiteral("status"), word } };
        return client.patch(url(), RequestBody::json(body));
    };
    return loggedrequest::sendLogged(log, what, send, &parseOne<T>);
}

} // namespace work_replies
