/*
 * Approves pending actions, either one named in the path or several listed in a JSON body. The
 * public methods pass the client pointer and the ids to free coroutines, which own their arguments
 * by value and catch nothing, so a failure surfaces where the task is awaited.
 */
#include "services/dashboard/action_queue_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

namespace {

QCoro::Task<void> approveOn(DioClient *client, QString pendingActionId)
{
    if (!ConversationService::isUsableId(pendingActionId))
        throw std::invalid_argument("unusable pending action id");
    const QString url = DioClient::url(QStringLiteral("/pending-actions/")
        + ConversationService::segment(pendingActionId) + QStringLiteral("/approve"));
    // The empty body is built only to carry the sent-once mark.
    const RequestBody none = RequestBody().sentOnce();
    co_await client->post(url, none);
}

QCoro::Task<QJsonValue> bulkApproveOn(DioClient *client, QStringList pendingActionIds)
{
    QJsonArray ids;
    // The ids travel as JSON text rather than in a path, so they are not tested with isUsableId,
    // and an empty list is still sent as [].
    for (const QString &id : pendingActionIds)
        ids.append(id);
    const RequestBody body = RequestBody::json(QJsonObject { { QStringLiteral("pendingActionIds"), ids } }).sentOnce();
    const QString url = DioClient::url(QStringLiteral("/pending-actions/bulk-approve"));
    const HttpResponse response = co_await client->post(url, body);
    co_return response.json();
}

} // namespace

ActionQueueApi::ActionQueueApi(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<void> ActionQueueApi::approve(QString pendingActionId) const
{
    return approveOn(m_client, std::move(pendingActionId));
}

QCoro::Task<QJsonValue> ActionQueueApi::bulkApprove(QStringList pendingActionIds) const
{
    return bulkApproveOn(m_client, std::move(pendingActionIds));
}
