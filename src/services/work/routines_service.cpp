#include "services/work/routines_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/work/work_replies.h"

#include <QDebug>
#include <QJsonObject>
#include <stdexcept>

namespace {
QString routinePath(const QString &id, const QString &tail = {})
{
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("no usable routine id");
    return DioClient::url(QStringLiteral("/routines/") + ConversationService::segment(id) + tail);
}

void logRoutinesFailure(const QString &what, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[RoutinesService] %1 failed: %2").arg(what, QString::fromUtf8(error.what()));
}

bool routineStatusCodeOk(int status)
{
    return status >= 200 && status <= 299;
}
} // namespace

RoutinesService::RoutinesService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Routine>> RoutinesService::listRoutines()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/routines")));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseList<Routine>(response);
    } catch (const std::exception &error) {
        logRoutinesFailure(QStringLiteral("listRoutines"), error);
        throw;
    }
}

QCoro::Task<std::optional<Routine>> RoutinesService::patchStatus(QString id, RoutineStatus status)
{
    try {
        const QJsonObject body { { QStringLiteral("status"), RoutineStatusX::toWire(status) } };
        QCoro::Task<HttpResponse> sending = m_client.patch(routinePath(id), RequestBody::json(body));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<Routine>(response);
    } catch (const std::exception &error) {
        logRoutinesFailure(QStringLiteral("patchStatus(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<Routine>> RoutinesService::pause(QString id)
{
    std::optional<Routine> updated = co_await patchStatus(std::move(id), RoutineStatus::paused);
    co_return updated;
}

QCoro::Task<std::optional<Routine>> RoutinesService::resume(QString id)
{
    std::optional<Routine> updated = co_await patchStatus(std::move(id), RoutineStatus::scheduled);
    co_return updated;
}

QCoro::Task<bool> RoutinesService::trigger(QString id)
{
    try {
        // A run must not happen twice because a connection dropped.
        QCoro::Task<HttpResponse> sending
            = m_client.post(routinePath(id, QStringLiteral("/trigger")), RequestBody().sentOnce());
        const HttpResponse response = co_await std::move(sending);
        co_return routineStatusCodeOk(response.statusCode);
    } catch (const std::exception &error) {
        logRoutinesFailure(QStringLiteral("trigger(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<bool> RoutinesService::remove(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(routinePath(id));
        const HttpResponse response = co_await std::move(sending);
        if (routineStatusCodeOk(response.statusCode))
            co_return true;
        const QJsonObject body = response.jsonObject();
        co_return body.value(QStringLiteral("status")) == QLatin1String("success")
            || body.value(QStringLiteral("success")) == QJsonValue(true);
    } catch (const std::exception &error) {
        logRoutinesFailure(QStringLiteral("remove(%1)").arg(id), error);
        throw;
    }
}
