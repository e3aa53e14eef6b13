#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The dashboard action queue's own calls on pending actions. The shared
// client's error toasts stay on; failures are the shared client's HttpError.
// Each decision is sent once: a dropped connection fails instead of
// approving twice.
class ActionQueueApi
{
public:
    // POST "/pending-actions/<id>/approve" with no body.
    static QCoro::Task<void> approve(QString pendingActionId);
    // POST "/pending-actions/bulk-approve" {"pendingActionIds": ids}; the
    // reply body as sent.
    static QCoro::Task<QJsonValue> bulkApprove(QStringList pendingActionIds);
};
