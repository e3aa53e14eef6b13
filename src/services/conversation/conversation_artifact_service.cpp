#include "services/conversation/conversation_artifact_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"

#include <QDebug>
#include <QJsonArray>
#include <stdexcept>

namespace {
// The list sits at "artifacts", or at "data" "artifacts" when enveloped.
QJsonArray artifactsOf(const QJsonObject &body)
{
    const QJsonValue direct = body.value(QStringLiteral("artifacts"));
    if (direct.isArray())
        return direct.toArray();
    const QJsonValue nested = body.value(QStringLiteral("data")).toObject().value(QStringLiteral("artifacts"));
    return nested.isArray() ? nested.toArray() : QJsonArray();
}

QCoro::Task<QList<BoundArtifact>> listOn(DioClient *client, QString conversationId)
{
    const QString prefix = QStringLiteral("[ConversationArtifactService] list(") + conversationId + QLatin1Char(')');
    QList<BoundArtifact> artifacts;
    try {
        if (!ConversationService::isUsableId(conversationId))
            throw std::invalid_argument("unusable conversation id");
        const QString url = DioClient::url(QStringLiteral("/conversations/")
            + ConversationService::segment(conversationId) + QStringLiteral("/artifacts"));
        const HttpResponse response = co_await client->get(url);
        for (const QJsonValue &item : artifactsOf(response.jsonObject())) {
            if (!item.isObject())
                continue;
            // One record of the wrong shape must not hide the others.
            try {
                artifacts.append(BoundArtifact::fromJson(item.toObject()));
            } catch (const std::exception &error) {
                qDebug().noquote() << prefix + QStringLiteral(" skipped an item: ") + QString::fromUtf8(error.what());
            }
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << prefix + QStringLiteral(" failed: ") + QString::fromUtf8(error.what());
        co_return {};
    }
    co_return artifacts;
}
} // namespace

ConversationArtifactService::ConversationArtifactService(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<QList<BoundArtifact>> ConversationArtifactService::list(QString conversationId) const
{
    return listOn(m_client, std::move(conversationId));
}
