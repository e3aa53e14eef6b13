#include "services/chat/conversation_data_source.h"

#include "services/chat/chat_service.h"

ChatServiceConversationDataSource::ChatServiceConversationDataSource(ChatService *service, QObject *parent)
    : ConversationDataSource(parent), m_service(service)
{
    if (service)
        connect(service, &ChatService::changed, this, &ConversationDataSource::changed);
}

QList<ConversationMessage> ChatServiceConversationDataSource::messages() const
{
    QList<ConversationMessage> rows;
    if (!m_service)
        return rows;
    for (const Message &message : m_service->messages())
        rows.append(ConversationMessage{message.createdAt, message.content,
                                        message.metadata.value_or(QJsonObject()).toVariantMap(), message});
    return rows;
}

bool ChatServiceConversationDataSource::isLoading() const
{
    return m_service && m_service->isLoading();
}

std::optional<QString> ChatServiceConversationDataSource::errorMessage() const
{
    return m_service ? m_service->error() : std::nullopt;
}

void ChatServiceConversationDataSource::dispose()
{
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
}
