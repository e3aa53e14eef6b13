/*
 * Sends the user's verdict on a pending action as a POST to that action's approve or reject path.
 * The public methods only forward to free coroutines, which take the client pointer and their
 * arguments by value. A call under way therefore does not need the MemoryReviewApi object, but the
 * client must outlive it.
 */
#include "services/memory_review_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

namespace {

// Throws on an unusable id before a request is made; inside the coroutines that exception reaches
// whoever awaits the task.
QString memoryReviewUrl(const QString &pendingActionId, const QString &operation)
{
    if (!ConversationService::isUsableId(pendingActionId))
        throw std::invalid_argument("unusable pending action id");
    return DioClient::url(QStringLiteral("/pending-actions/") + ConversationService::segment(pendingActionId)
        + QLatin1Char('/') + operation);
}

QCoro::Task<void> approveOn(DioClient *client, QString pendingActionId, std::optional<QString> editedText)
{
    const QString url = memoryReviewUrl(pendingActionId, QStringLiteral("approve"));
    QJsonObject body;
    // Text of spaces alone counts as no edit and sends {}, while "  tea " is sent as "tea".
    if (editedText && !editedText->trimmed().isEmpty()) {
        const QJsonObject capture { { QStringLiteral("content"), editedText->trimmed() } };
        body.insert(
            QStringLiteral("editedPayload"), QJsonObject { { QStringLiteral("captures"), QJsonArray { capture } } });
    }
    // A decision: a dropped connection must not approve it twice.
    const RequestBody request = RequestBody::json(body).sentOnce();
    co_await client->post(url, request);
}

QCoro::Task<void> rejectOn(DioClient *client, QString pendingActionId)
{
    const QString url = memoryReviewUrl(pendingActionId, QStringLiteral("reject"));
    // Sent once for the same reason as an approval.
    const RequestBody none = RequestBody().sentOnce();
    co_await client->post(url, none);
}

} // namespace

MemoryReviewApi::MemoryReviewApi(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<void> MemoryReviewApi::approve(QString pendingActionId, std::optional<QString> editedText) const
{
    return approveOn(m_client, std::move(pendingActionId), std::move(editedText));
}

QCoro::Task<void> MemoryReviewApi::reject(QString pendingActionId) const
{
    return rejectOn(m_client, std::move(pendingActionId));
}
