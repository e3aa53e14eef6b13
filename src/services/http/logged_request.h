#pragma once

#include "services/http/http_types.h"

#include <QCoroTask>
#include <QDebug>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

// The way a service that names its failed calls writes them.
namespace loggedrequest {

// "[<service>] <what> failed: <error>".
inline void logFailure(const char *service, const QString &what, const std::exception &error)
{
    qDebug().noquote()
        << QStringLiteral("[%1] %2 failed: %3").arg(QLatin1String(service), what, QString::fromUtf8(error.what()));
}

// Readers for replies that hold no record: the whole body, or nothing.
inline QJsonValue wholeBody(const HttpResponse &response)
{
    return response.json();
}
inline void ignoreReply(const HttpResponse & /*response*/)
{ }

namespace detail {
template<typename Read>
auto readLogged(QCoro::Task<HttpResponse> sending, const char *service, QString what, Read read)
    -> QCoro::Task<std::invoke_result_t<Read, const HttpResponse &>>
{
    try {
        const HttpResponse response = co_await std::move(sending);
        co_return read(response);
    } catch (const std::exception &error) {
        logFailure(service, what, error);
        throw;
    }
}
} // namespace detail

// Sends the request `send` starts and reads its reply with `read`. A failure
// of either, a refused id in `send` too, writes the service's line and is
// thrown on.
template<typename Send, typename Read>
auto sendLogged(const char *service, const QString &what, const Send &send, Read read)
{
    try {
        return detail::readLogged(send(), service, what, read);
    } catch (const std::exception &error) {
        logFailure(service, what, error);
        throw;
    }
}

namespace detail {
template<typename Read, typename Result = std::invoke_result_t<Read, const HttpResponse &>>
QCoro::Task<Result> readLoggedOr(
    QCoro::Task<HttpResponse> sending, const char *service, QString what, Read read, Result fallback)
{
    try {
        const HttpResponse response = co_await std::move(sending);
        co_return read(response);
    } catch (const std::exception &error) {
        logFailure(service, what, error);
        co_return fallback;
    }
}

template<typename Result> QCoro::Task<Result> answered(Result value)
{
    co_return value;
}
} // namespace detail

// For a call whose failure its caller takes as no answer: a failure of the
// send or the read writes the service's line and gives `fallback` instead.
template<typename Send, typename Read, typename Fallback>
auto sendLoggedOr(const char *service, const QString &what, const Send &send, Read read, const Fallback &fallback)
    -> QCoro::Task<std::invoke_result_t<Read, const HttpResponse &>>
{
    using Result = std::invoke_result_t<Read, const HttpResponse &>;
    try {
        return detail::readLoggedOr<Read, Result>(send(), service, what, read, Result(fallback));
    } catch (const std::exception &error) {
        logFailure(service, what, error);
        return detail::answered<Result>(Result(fallback));
    }
}

} // namespace loggedrequest
