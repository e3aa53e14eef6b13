/*
 * Two sources give a conversation view the same kind of rows from different origins. The first
 * mirrors a ChatService, forwarding its signals and converting its messages on request. The second
 * holds a messaging thread itself: fetch() loads a page into m_messages, messages() turns that
 * into cached rows, and pending actions are offered separately as cells. In the second, a change
 * to m_messages must reset m_rows and then emit changed(), or views keep showing old rows.
 */
#include "services/chat/conversation_data_source.h"

#include "services/chat/chat_service.h"
#include "services/messaging/direct_message_services.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "utils/detached_task.h"

#include <QDebug>

ChatServiceConversationDataSource::ChatServiceConversationDataSource(ChatService *service, QObject *parent)
    : ConversationDataSource(parent)
    , m_service(service)
{
    // A null service gives an inert source: no signals, no rows, not loading and no error.
    if (!service)
        return;
    connect(service, &ChatService::changed, this, &ConversationDataSource::changed);
    const Transcript *transcript = &service->transcript();
    connect(transcript, &Transcript::rowsInserted, this, &ConversationDataSource::rowsInserted);
    connect(transcript, &Transcript::rowsRemoved, this, &ConversationDataSource::rowsRemoved);
    connect(transcript, &Transcript::reset, this, &ConversationDataSource::rowsReset);
    // The transcript names a revised row by key while views work with positions, so the key is
    // looked up when the signal arrives. A negative result means the key has no row, and the
    // signal is dropped.
    connect(transcript, &Transcript::rowRevised, this, [this, transcript](Transcript::Key key) {
        const int row = transcript->rowOf(key);
        if (row >= 0)
            emit rowRevised(row);
    });
}

ChatService *ChatServiceConversationDataSource::service() const
{
    return m_service.data();
}

const Transcript *ChatServiceConversationDataSource::transcript() const
{
    return m_service ? &m_service->transcript() : nullptr;
}

// The list is rebuilt on each call, with missing metadata read as an empty object. The original
// message travels along as the last field.
QList<ConversationMessage> ChatServiceConversationDataSource::messages() const
{
    QList<ConversationMessage> rows;
    if (!m_service)
        return rows;
    for (const Message &message : m_service->messages())
        rows.append(ConversationMessage { message.createdAt, message.content,
            RowMetadata::fromJson(message.metadata.value_or(QJsonObject())), message });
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
    // Only the signals stop. m_service stays set, so the getters keep answering from it.
    if (m_service) {
        disconnect(m_service, nullptr, this, nullptr);
        disconnect(&m_service->transcript(), nullptr, this, nullptr);
    }
}

MessagingThreadConversationDataSource::MessagingThreadConversationDataSource(DioClient &http, QString conversationId,
    std::optional<QString> igAccountId, QString pageId, PendingActionsForThreadService *pendingActions,
    QString platform, MessagingThreadServices services, QObject *parent)
    : ConversationDataSource(parent)
    , m_conversationId(std::move(conversationId))
    , m_igAccountId(std::move(igAccountId))
    , m_pageId(std::move(pageId))
    , m_pendingActions(pendingActions)
    , m_platform(std::move(platform))
    , m_services(services)
{
    // A service passed in is used but not owned, so the caller must keep it alive while this
    // source may fetch. One that is missing is created here and owned through the m_own pointers.
    if (!m_services.social) {
        m_ownSocial = std::make_unique<SocialMessagingService>(http);
        m_services.social = m_ownSocial.get();
    }
    if (!m_services.whatsApp) {
        m_ownWhatsApp = std::make_unique<WhatsAppMessagingService>(http);
        m_services.whatsApp = m_ownWhatsApp.get();
    }
    if (pendingActions)
        connect(pendingActions, &PendingActionsForThreadService::changed, this, &ConversationDataSource::changed);
}

// Defined here because destroying the owned services needs their complete types.
MessagingThreadConversationDataSource::~MessagingThreadConversationDataSource() = default;

PendingActionsForThreadService *MessagingThreadConversationDataSource::pendingActions() const
{
    return m_pendingActions.data();
}

bool MessagingThreadConversationDataSource::isOutgoing(
    const SocialDMMessage &message, const QString &pageId, const std::optional<QString> &igAccountId)
{
    // Without a known sender a message counts as incoming. Otherwise, with page id "100" and
    // account id "200", senders "100" and "200" are outgoing and "300" is not.
    if (!message.from || message.from->id.isEmpty())
        return false;
    if (message.from->id == pageId)
        return true;
    return igAccountId && message.from->id == *igAccountId;
}

QList<ConversationMessage> MessagingThreadConversationDataSource::messages() const
{
    // Rows are built once and reused until m_rows is reset, so repeated calls between changes are
    // cheap.
    if (m_rows)
        return *m_rows;
    QList<ConversationMessage> rows;
    rows.reserve(m_messages.size());
    for (const SocialDMMessage &message : m_messages) {
        QVariantMap metadata;
        if (message.from && !message.from->id.isEmpty()) {
            metadata.insert(QStringLiteral("fromId"), message.from->id);
            metadata.insert(QStringLiteral("fromName"), message.from->name);
        }
        metadata.insert(QStringLiteral("outgoing"), isOutgoing(message, m_pageId, m_igAccountId));
        if (message.unsupported)
            metadata.insert(QStringLiteral("unsupported"), true);
        QString text;
        // An unsupported message keeps an empty text and is marked by its flag instead, while a
        // supported one without text shows "[Attachment]".
        if (!message.unsupported)
            text = message.message && !message.message->isEmpty() ? *message.message : QStringLiteral("[Attachment]");
        rows.append(ConversationMessage { message.createdAt(), text, metadata, std::nullopt });
    }
    m_rows = rows;
    return rows;
}

QList<HitlInterruptCell> MessagingThreadConversationDataSource::hitlCells() const
{
    QList<HitlInterruptCell> cells;
    if (!m_pendingActions)
        return cells;
    for (const PendingActionSnapshot &draft : m_pendingActions->items()) {
        QVariantMap data { { QStringLiteral("snapshot"), QVariant::fromValue(draft) } };
        // During a takeover only drafts still pending are dimmed; those with another status look
        // the same as before.
        if (m_userTakeover && draft.status == QLatin1String("PENDING"))
            data.insert(QStringLiteral("dimmed"), true);
        cells.append(HitlInterruptCell { draft.id, draft.createdAt, data });
    }
    return cells;
}

std::optional<QString> MessagingThreadConversationDataSource::errorMessage() const
{
    // An error is reported only when there is nothing to show, so a failed refresh leaves the
    // loaded messages on screen without one.
    if (!m_messages.isEmpty())
        return std::nullopt;
    return m_error;
}

QCoro::Task<void> MessagingThreadConversationDataSource::initialLoad()
{
    // Started on each call, even when the messages are already loaded, and not awaited, so the
    // thread does not wait for the pending actions.
    if (m_pendingActions)
        detachTask(m_pendingActions->refresh(), m_pendingActions.data(), "pending actions refresh");
    // m_loaded is set only by a successful fetch, so calling this again after a failure tries once
    // more. refresh() skips this check and always fetches.
    if (m_loaded || m_loading)
        co_return;
    co_await fetch();
}

QCoro::Task<void> MessagingThreadConversationDataSource::refresh()
{
    return fetch();
}

QCoro::Task<void> MessagingThreadConversationDataSource::fetch()
{
    // Numbers each fetch so that the latest one wins. If fetch 1 is still waiting when fetch 2
    // starts, the counter is 2; the answer to fetch 1 then finds 1 != 2 and is dropped, leaving
    // m_loading for fetch 2 to clear.
    const int sequence = ++m_fetchSequence;
    QPointer<MessagingThreadConversationDataSource> self(this);
    m_loading = true;
    m_error.reset();
    emit changed();
    // The outcome is kept in locals until the check below, since this object may be destroyed
    // during the wait and its members must not be touched before then.
    std::optional<SocialMessagesResponse> page;
    QString failure;
    try {
        if (m_platform == QLatin1String("whatsapp")) {
            SocialMessagesResponse reply = co_await m_services.whatsApp->getMessages(m_conversationId);
            page = std::move(reply);
        } else {
            SocialMessagesResponse reply
                = co_await m_services.social->getMessages(m_conversationId, m_igAccountId, m_pageId, m_platform);
            page = std::move(reply);
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Gone, or a later fetch started meanwhile: that one sets the list.
    if (!self || sequence != self->m_fetchSequence)
        co_return;
    if (page) {
        // The page is reversed, so one received as 5, 4, 3 is stored as 3, 4, 5. New messages go
        // at the end, which is where appendOptimisticOutgoing puts them.
        QList<SocialDMMessage> ordered(page->data.crbegin(), page->data.crend());
        // Replaces the whole list, including any "local_" messages. A message just sent stays
        // visible only if the fetched page contains it.
        m_messages = ordered;
        m_rows.reset();
        m_loaded = true;
    } else {
        // The view gets a fixed text and the actual reason goes to the log. m_messages is left as
        // it was.
        m_error = QStringLiteral("Failed to load messages");
        qDebug().noquote() << QStringLiteral("[MessagingThreadConversationDataSource] fetch failed: ") + failure;
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<void> MessagingThreadConversationDataSource::handleHitlAction(QString id, HitlAction action)
{
    if (!m_pendingActions)
        co_return;
    // Any action other than reject counts as approval. Nothing is emitted here; views update when
    // m_pendingActions emits its own changed signal.
    if (action == HitlAction::reject)
        co_await m_pendingActions->decline(id);
    else
        co_await m_pendingActions->approve(id);
}

void MessagingThreadConversationDataSource::setUserTakeover(bool value)
{
    // Setting the same value again emits nothing, which spares views a needless rebuild.
    if (m_userTakeover == value)
        return;
    m_userTakeover = value;
    emit changed();
}

void MessagingThreadConversationDataSource::appendOptimisticOutgoing(const QString &text)
{
    SocialDMMessage message;
    message.id = QStringLiteral("local_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    message.message = text;
    message.createdTime = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    // The page id as sender makes isOutgoing return true, so the row appears on the sending side
    // at once, before any server answer.
    message.from = SocialParticipant { m_pageId, QStringLiteral("You") };
    m_messages.append(message);
    m_rows.reset();
    emit changed();
}

void MessagingThreadConversationDataSource::dispose()
{
    // Stops forwarding changes of the pending actions. The pointer itself is kept, so hitlCells
    // and handleHitlAction still work.
    if (m_pendingActions)
        disconnect(m_pendingActions, nullptr, this, nullptr);
}
