#include "services/memory_review_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

namespace {

QString memoryReviewUrl(const QString &pendingActionId, const QString &operation)
{
    if (!ConversationService::isUsableId(pendingActionId))
        throw std::invalid_argument("unusable pending action id");
    return DioClient::url(QStringLiteral("/pending-actions/") + ConversationService::segment(pendingActionId)
        + QLatin1Char('/') + operation);
}

} // namespace

QCoro::Task<void> MemoryReviewApi::approve(QString pendingActionId, std::optional<QString> editedText)
{
    const QString url = memoryReviewUrl(pendingActionId, QStringLiteral("approve"));
    QJsonObject body;
    if (editedText && !editedText->trimmed().isEmpty()) {
        const QJsonObject capture { { QStringLiteral("content"), editedText->trimmed() } };
        body.insert(
            QStringLiteral("editedPayload"), QJsonObject { { QStringLiteral("captures"), QJsonArray { capture } } });
    }
    // A decision: a dropped connection must not approve it twice.
    const RequestBody request = RequestBody::json(body).sentOnce();
    co_await DioClient::instance().post(url, request);
}

QCoro::Task<void> MemoryReviewApi::reject(QString pendingActionId)
{
    const QString url = memoryReviewUrl(pendingActionId, QStringLiteral("reject"));
    const RequestBody none = RequestBody().sentOnce();
    co_await DioClient::instance().post(url, none);
}
