#pragma once

#include "services/http/http_types.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// The reply rules the projects, routines and sequences services share. The
// reply's "status" word is never looked at.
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

// The line a failed request writes: "[<service>] <what> failed: <error>".
void logFailure(const char *service, const QString &what, const std::exception &error);

// Sends the request `send` starts and reads its reply with `read`. A failure
// of either (a refused id in `send` too) writes the service's line and is
// thrown on. `what` and `send` are the caller's and must outlive the task.
template<typename Send, typename Read>
auto sendLogged(const char *service, const QString &what, const Send &send, Read read)
    -> QCoro::Task<std::invoke_result_t<Read, const HttpResponse &>>
{
    try {
        QCoro::Task<HttpResponse> sending = send();
        const HttpResponse response = co_await std::move(sending);
        co_return read(response);
    } catch (const std::exception &error) {
        logFailure(service, what, error);
        throw;
    }
}

} // namespace work_replies
