#pragma once

#include "services/http/http_types.h"

#include <QCoroTask>
#include <QDebug>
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

} // namespace loggedrequest
