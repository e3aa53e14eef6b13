#pragma once

#include "models/message.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

class ChatService;

// One transcript row, whatever the conversation behind it.
struct ConversationMessage
{
    QDateTime createdAt;
    QString text;
    QVariantMap metadata;
    std::optional<Message> message; // the chat message the row was made from
};

// An approval card interleaved with the rows by time.
struct HitlInterruptCell
{
    QString id;
    QDateTime createdAt;
    QVariantMap data;
};

enum class HitlAction { approve, reject };

// What a transcript view shows and asks of a conversation; emits changed()
// whenever any of it may differ.
class ConversationDataSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<ConversationMessage> messages() const = 0;
    virtual QList<HitlInterruptCell> hitlCells() const = 0;
    virtual bool isLoading() const = 0;
    virtual std::optional<QString> errorMessage() const = 0;
    virtual QCoro::Task<void> initialLoad() = 0;
    virtual QCoro::Task<void> refresh() = 0;
    virtual QCoro::Task<void> handleHitlAction(QString id, HitlAction action) = 0;
    virtual void dispose() = 0;

signals:
    void changed();
};

// A chat with the assistant: rows are the chat's messages; its interrupts are
// drawn inside them, so there are no approval cells. The host opens and
// reloads the conversation through the service, which it owns.
class ChatServiceConversationDataSource final : public ConversationDataSource
{
    Q_OBJECT

public:
    explicit ChatServiceConversationDataSource(ChatService *service, QObject *parent = nullptr);

    ChatService *service() const { return m_service; }

    QList<ConversationMessage> messages() const override;
    QList<HitlInterruptCell> hitlCells() const override { return {}; }
    bool isLoading() const override;
    std::optional<QString> errorMessage() const override;
    QCoro::Task<void> initialLoad() override { co_return; }
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> handleHitlAction(QString, HitlAction) override { co_return; }
    void dispose() override;

private:
    QPointer<ChatService> m_service;
};
