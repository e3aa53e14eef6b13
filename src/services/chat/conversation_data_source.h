#pragma once

#include "models/message.h"
#include "models/pending_action_snapshot.h"
#include "models/social_dm_message.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class ChatService;
class DioClient;
class PendingActionsForThreadService;
class Transcript;
class SocialMessagingService;
class WhatsAppMessagingService;

// A row's metadata as a view reads it. Rows made from chat messages keep the
// message's JSON and convert only the key that is read, so building the rows
// of a long transcript converts nothing.
class RowMetadata
{
public:
    RowMetadata() = default;
    RowMetadata(QVariantMap map)
        : m_map(std::move(map))
    { }
    static RowMetadata fromJson(QJsonObject json)
    {
        RowMetadata metadata;
        metadata.m_json = std::move(json);
        metadata.m_fromJson = true;
        return metadata;
    }

    QVariant value(const QString &key) const { return m_fromJson ? m_json.value(key).toVariant() : m_map.value(key); }
    bool contains(const QString &key) const { return m_fromJson ? m_json.contains(key) : m_map.contains(key); }
    QVariantMap toMap() const { return m_fromJson ? m_json.toVariantMap() : m_map; }

private:
    QVariantMap m_map;
    QJsonObject m_json;
    bool m_fromJson = false;
};

// One transcript row, whatever the conversation behind it.
struct ConversationMessage
{
    QDateTime createdAt;
    QString text;
    RowMetadata metadata;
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
// whenever any of it may differ. A source that knows which rows changed also
// says so (rows inserted or removed by range, a row revised by its row
// index, the whole list reset), so a view need not re-read every row.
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
    // The rows with their keys, when the source keeps them as a transcript;
    // a view then reads rows one at a time instead of copying the list.
    virtual const Transcript *transcript() const { return nullptr; }

signals:
    void changed();
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void rowRevised(int row);
    void rowsReset();
};

// A chat with the assistant: rows are the chat's messages; its interrupts are
// drawn inside them, so there are no approval cells. The host opens and
// reloads the conversation through the service, which it owns.
class ChatServiceConversationDataSource final : public ConversationDataSource
{
    Q_OBJECT

public:
    explicit ChatServiceConversationDataSource(ChatService *service, QObject *parent = nullptr);

    ChatService *service() const;

    QList<ConversationMessage> messages() const override;
    QList<HitlInterruptCell> hitlCells() const override { return {}; }
    bool isLoading() const override;
    std::optional<QString> errorMessage() const override;
    QCoro::Task<void> initialLoad() override { co_return; }
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> handleHitlAction(QString, HitlAction) override { co_return; }
    void dispose() override;
    const Transcript *transcript() const override;

private:
    QPointer<ChatService> m_service;
};

// A direct-message thread (WhatsApp, Instagram, Messenger): rows are the
// thread's messages, oldest first; the assistant's reply drafts are approval
// cells, dimmed while the user writes a reply of their own. The drafts'
// service belongs to the host page.
//
// Fetches are numbered and only the latest one started may set the list:
// a refresh does not cancel a running fetch, and an older, slower reply must
// not overwrite a newer one.
struct MessagingThreadServices
{
    SocialMessagingService *social = nullptr; // the source's own when null
    WhatsAppMessagingService *whatsApp = nullptr; // the source's own when null
};

class MessagingThreadConversationDataSource final : public ConversationDataSource
{
    Q_OBJECT

public:
    // The thread is read and answered over `http` unless `services` names
    // services of their own.
    MessagingThreadConversationDataSource(DioClient &http, QString conversationId, std::optional<QString> igAccountId,
        QString pageId, PendingActionsForThreadService *pendingActions, QString platform,
        MessagingThreadServices services = {}, QObject *parent = nullptr);
    ~MessagingThreadConversationDataSource() override;

    QList<ConversationMessage> messages() const override;
    QList<HitlInterruptCell> hitlCells() const override;
    bool isLoading() const override { return m_loading && !m_loaded; }
    std::optional<QString> errorMessage() const override;
    QCoro::Task<void> initialLoad() override;
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> handleHitlAction(QString id, HitlAction action) override;
    void dispose() override;

    PendingActionsForThreadService *pendingActions() const;
    bool userTakeover() const { return m_userTakeover; }
    void setUserTakeover(bool value);
    // The reply the user just sent, shown until a fetch replaces the list.
    void appendOptimisticOutgoing(const QString &text);

    // Whether a message was written by the business side of the thread.
    static bool isOutgoing(
        const SocialDMMessage &message, const QString &pageId, const std::optional<QString> &igAccountId);

private:
    QCoro::Task<void> fetch();

    QString m_conversationId;
    std::optional<QString> m_igAccountId;
    QString m_pageId;
    QPointer<PendingActionsForThreadService> m_pendingActions;
    QString m_platform;
    // The services built on the source's client, for those not handed in.
    std::unique_ptr<SocialMessagingService> m_ownSocial;
    std::unique_ptr<WhatsAppMessagingService> m_ownWhatsApp;
    MessagingThreadServices m_services;
    bool m_userTakeover = false;
    QList<SocialDMMessage> m_messages;
    // The rows as the view reads them, made once per change of the list:
    // every change and every scroll reads them again.
    mutable std::optional<QList<ConversationMessage>> m_rows;
    bool m_loading = false;
    bool m_loaded = false;
    std::optional<QString> m_error;
    int m_fetchSequence = 0;
};
