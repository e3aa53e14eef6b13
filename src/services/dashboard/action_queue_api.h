#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class DioClient;

// The dashboard action queue's own calls on pending actions. The shared
// client's error toasts stay on; failures are the shared client's HttpError.
// Each decision is sent once: a dropped connection fails instead of
// approving twice. The calls go over the client the api is made on, which
// each call holds on its own, so the api may go before its calls end.
class ActionQueueApi
{
public:
    explicit ActionQueueApi(DioClient &client);

    // POST "/pending-actions/<id>/approve" with no body.
    QCoro::Task<void> approve(QString pendingActionId) const;
    // POST "/pending-actions/bulk-approve" {"pendingActionIds": ids}; the
    // reply body as sent.
    QCoro::Task<QJsonValue> bulkApprove(QStringList pendingActionIds) const;

private:
    DioClient *m_client;
};
