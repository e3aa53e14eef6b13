#include "services/dashboard/action_queue_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

QCoro::Task<void> ActionQueueApi::approve(QString pendingActionId)
{
    if (!ConversationService::isUsableId(pendingActionId))
        throw std::invalid_argument("unusable pending action id");
    const QString url = DioClient::url(QStringLiteral("/pending-actions/")
        + ConversationService::segment(pendingActionId) + QStringLiteral("/approve"));
    const RequestBody none = RequestBody().sentOnce();
    co_await DioClient::instance().post(url, none);
}

QCoro::Task<QJsonValue> ActionQueueApi::bulkApprove(QStringList pendingActionIds)
{
    QJsonArray ids;
    for (const QString &id : pendingActionIds)
        ids.append(id);
    const RequestBody body = RequestBody::json(QJsonObject { { QStringLiteral("pendingActionIds"), ids } }).sentOnce();
    const HttpResponse response
        = co_await DioClient::instance().post(DioClient::url(QStringLiteral("/pending-actions/bulk-approve")), body);
    co_return response.json();
}
