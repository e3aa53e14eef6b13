/*
 * Lists the routines, changes their status, runs them now and removes them, with requests going
 * through the shared logged sender. Pausing and resuming are one status patch with different
 * words. The run and remove calls judge the reply by small predicates instead of parsing a record,
 * and remove accepts more replies than trigger does. Paths are built inside the sender, so an
 * unusable id is logged and thrown, not answered with false.
 */
#include "services/work/routines_service.h"

#include "services/http/dio_client.h"
#include "services/http/logged_request.h"
#include "services/work/work_replies.h"

#include <QJsonObject>

namespace {
// Throws std::invalid_argument for an unusable id. "r1" with the tail "/trigger" gives
// "/routines/r1/trigger".
QString routinePath(const QString &id, const QString &tail = {})
{
    return work_replies::recordUrl(QStringLiteral("/routines/"), id, tail, "no usable routine id");
}

constexpr const char *kRoutinesLog = "RoutinesService";

bool routineStatusCodeOk(int status)
{
    return status >= 200 && status <= 299;
}

// The body is not read, so a 2xx reply that carries an error text still counts as a run.
bool routineRan(const HttpResponse &response)
{
    return routineStatusCodeOk(response.statusCode);
}

bool routineRemoved(const HttpResponse &response)
{
    if (routineStatusCodeOk(response.statusCode))
        return true;
    // Reached for a status outside 200 to 299, where the body can still report the removal as
    // done. The comparison is strict about type: {"success": true} passes, while {"success":
    // "true"} and {"success": 1} do not.
    const QJsonObject body = response.jsonObject();
    return body.value(QStringLiteral("status")) == QLatin1String("success")
        || body.value(QStringLiteral("success")) == QJsonValue(true);
}
} // namespace

RoutinesService::RoutinesService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Routine>> RoutinesService::listRoutines()
{
    const QString what = QStringLiteral("listRoutines");
    const auto send = [this] { return m_client.get(DioClient::url(QStringLiteral("/routines"))); };
    QList<Routine> routines
        = co_await loggedrequest::sendLogged(kRoutinesLog, what, send, &work_replies::parseList<Routine>);
    co_return routines;
}

QCoro::Task<std::optional<Routine>> RoutinesService::patchStatus(QString id, RoutineStatus status)
{
    const QString what = QStringLiteral("patchStatus(%1)").arg(id);
    // Evaluated by work_replies::patchStatus as the request is sent; id stays alive in this
    // coroutine's frame until then.
    const auto url = [&] { return routinePath(id); };
    std::optional<Routine> updated = co_await work_replies::patchStatus<Routine>(
        m_client, kRoutinesLog, what, url, RoutineStatusX::toWire(status));
    co_return updated;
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
    const QString what = QStringLiteral("trigger(%1)").arg(id);
    // A run must not happen twice because a connection dropped.
    const auto send
        = [&] { return m_client.post(routinePath(id, QStringLiteral("/trigger")), RequestBody().sentOnce()); };
    const bool triggered = co_await loggedrequest::sendLogged(kRoutinesLog, what, send, &routineRan);
    co_return triggered;
}

QCoro::Task<bool> RoutinesService::remove(QString id)
{
    const QString what = QStringLiteral("remove(%1)").arg(id);
    const auto send = [&] { return m_client.del(routinePath(id)); };
    const bool done = co_await loggedrequest::sendLogged(kRoutinesLog, what, send, &routineRemoved);
    co_return done;
}
