#include "services/chat/chat_service.h"

#include "config/env_config.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "services/auth/auth_session.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/network_exchange.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "utils/iso8601.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QDebug>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <coroutine>
#include <nlohmann/json.hpp>

namespace {

void log(const QString &line)
{
    qDebug().noquote() << line;
}

constexpr int kPageSize = 50;

// Resumes the awaiting coroutine once the reply has its status line or has
// finished (a refused connection never gets a status).
// Plain members only: GCC 12 mishandles the destructor of a co_await
// temporary, so the awaiter must be trivially destructible.
struct ReplyAwaiter
{
    QNetworkReply *reply = nullptr;
    bool untilFinished = false;

    bool ready() const
    {
        if (!reply || reply->isFinished())
            return true;
        return !untilFinished && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }
    bool await_ready() const { return ready(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto fired = std::make_shared<bool>(false);
        auto resume = [handle, fired] {
            if (*fired)
                return;
            *fired = true;
            handle.resume();
        };
        QNetworkReply *target = reply;
        if (!untilFinished)
            QObject::connect(target, &QNetworkReply::metaDataChanged, target, resume);
        QObject::connect(target, &QNetworkReply::finished, target, resume);
        QObject::connect(target, &QObject::destroyed, resume);
    }
    void await_resume() const {}
};

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

void NewConversationNotifier::setValue(const QString &id)
{
    if (m_value == id)
        return;
    m_value = id;
    emit changed(id);
}

ChatService::ChatService(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setAutoDeleteReplies(false);
}

ChatService::~ChatService()
{
    dispose();
}

NewConversationNotifier &ChatService::newConversationNotifier()
{
    static NewConversationNotifier notifier;
    return notifier;
}

void ChatService::setTimingForTesting(Timing timing)
{
    m_timing = std::move(timing);
}

qint64 ChatService::now() const
{
    return m_timing.nowMs ? m_timing.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

QDateTime ChatService::nowTime() const
{
    return QDateTime::fromMSecsSinceEpoch(now());
}

QString ChatService::tempId(const char *prefix) const
{
    return QString::fromLatin1(prefix) + QString::number(now());
}

void ChatService::notify()
{
    if (!m_disposed)
        emit changed();
}

void ChatService::setLoading(bool value) { m_isLoading = value; notify(); }
void ChatService::setSending(bool value) { m_isSending = value; notify(); }
void ChatService::setStreaming(bool value) { m_isStreaming = value; notify(); }
void ChatService::setError(const QString &text) { m_error = text; notify(); }
void ChatService::clearError() { m_error.reset(); notify(); }
void ChatService::setWorkflowStatus(const std::optional<QString> &text)
{
    m_workflowStatus = (text && !text->isEmpty()) ? text : std::nullopt;
    notify();
}

void ChatService::setNormalizedMessages(const QList<Message> &list)
{
    m_messages = applyBroadcastOrdering(processInterrupts(list));
}

int ChatService::indexOfMessage(const QString &id) const
{
    for (int i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].id == id)
            return i;
    }
    return -1;
}

Message ChatService::buildPlaceholder(const QString &prefix) const
{
    Message message;
    message.id = tempId(prefix.toLatin1().constData());
    message.conversationId = m_conversationId.value_or(QString());
    message.direction = MessageDirection::INBOUND;
    message.status = Status::PENDING;
    message.metadata = QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}};
    message.createdAt = nowTime();
    message.updatedAt = message.createdAt;
    return message;
}

// ---- opening and paging ----

QCoro::Task<void> ChatService::initializeConversation(QString conversationId)
{
    QPointer<ChatService> self(this);
    m_conversationId = conversationId;
    m_lastFailedSend.reset();
    m_localInterruptResolutions.clear();
    m_thinkingSegmentsCache.clear();
    cancelReasoningNotifyThrottle();
    if (stopRunStatusPoll()) {
        m_isStreaming = false;
        m_workflowStatus.reset();
        removeEmptyPendingAiPlaceholders();
    }
    co_await loadMessages(true, false);
    if (!self || m_disposed)
        co_return;
    co_await checkRunStatusAndRehydrate();
}

void ChatService::initializeNewChat()
{
    if (stopRunStatusPoll()) {
        m_isStreaming = false;
        m_workflowStatus.reset();
    }
    m_conversationId.reset();
    m_messages.clear();
    m_thinkingSegmentsCache.clear();
    cancelReasoningNotifyThrottle();
    m_screenSnapshot.reset();
    m_setupSessionContext.reset();
    m_openArtifacts.clear();
    m_lastFailedSend.reset();
    m_localInterruptResolutions.clear();
    clearError();
}

void ChatService::seedScreenSnapshot(ScreenSnapshot snapshot)
{
    m_screenSnapshot = std::move(snapshot);
    notify();
}

QCoro::Task<void> ChatService::loadMessages(bool includeArtifacts, bool skipIfStreaming)
{
    if (!m_conversationId)
        co_return;
    QPointer<ChatService> self(this);
    const QString id = *m_conversationId;
    const bool raisedLoading = m_messages.isEmpty();
    if (raisedLoading)
        setLoading(true);
    clearError();
    try {
        const std::optional<Conversation> conversation =
            co_await ConversationService::getConversationById(id, 1, kPageSize, includeArtifacts, true);
        if (!self || m_disposed)
            co_return;
        if (skipIfStreaming && m_isStreaming) {
            // The stream owns the transcript until it ends.
        } else if (!conversation || !conversation->messages) {
            setError(QStringLiteral("Conversation not found"));
        } else {
            m_conversationTitle = conversation->title;
            m_totalMessages = conversation->totalMessages.value_or(conversation->messages->size());
            m_currentPage = 1;
            m_hasMoreMessages = conversation->messages->size() < m_totalMessages;
            m_screenSnapshot = conversation->screenSnapshot();
            m_setupSessionContext = conversation->setupSessionContext();
            if (includeArtifacts)
                m_openArtifacts = conversation->openArtifacts;
            setNormalizedMessages(*conversation->messages);
            notify();
            resumeBroadcastPollingIfNeeded(m_messages);
        }
    } catch (const ConversationNotFoundException &error) {
        if (!self || m_disposed)
            co_return;
        setError(QStringLiteral("session_not_found"));
        log(QStringLiteral("[ChatService] Conversation not found (stale ID): ") + error.toString());
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return;
        setError(QStringLiteral("Failed to load messages"));
        log(QStringLiteral("[ChatService] Error loading messages: ") + QString::fromUtf8(error.what()));
    }
    if (raisedLoading)
        setLoading(false);
}

QCoro::Task<bool> ChatService::loadOlderMessages()
{
    if (!m_conversationId || !m_hasMoreMessages || m_isLoadingOlder)
        co_return false;
    QPointer<ChatService> self(this);
    m_isLoadingOlder = true;
    notify();
    try {
        const std::optional<Conversation> conversation =
            co_await ConversationService::getConversationById(*m_conversationId, m_currentPage + 1, kPageSize);
        if (!self || m_disposed)
            co_return false;
        if (conversation && conversation->messages && !conversation->messages->isEmpty()) {
            ++m_currentPage;
            setNormalizedMessages(*conversation->messages + m_messages);
            m_hasMoreMessages = qint64(m_currentPage) * kPageSize < m_totalMessages;
            notify();
            m_isLoadingOlder = false;
            notify();
            co_return true;
        }
        m_hasMoreMessages = false;
        notify();
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return false;
        log(QStringLiteral("[ChatService] Error loading older messages: ") + QString::fromUtf8(error.what()));
    }
    m_isLoadingOlder = false;
    notify();
    co_return false;
}

// ---- requests ----

QUrl ChatService::aiUrl(const QString &path) const
{
    return QUrl(EnvConfig::aiBaseUrl() + path);
}

QCoro::Task<QList<QPair<QByteArray, QByteArray>>> ChatService::authHeaders()
{
    co_await DioClient::instance().ensureValidToken();
    const std::optional<QString> token = co_await SecureStore::instance().read(QString::fromLatin1(SecureKeys::kAccessToken));
    QList<QPair<QByteArray, QByteArray>> headers;
    // Without a stored token no bearer is sent at all; the server refuses the
    // request rather than reading "Bearer null".
    if (token && !token->isEmpty())
        headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer ") + token->toUtf8()));
    try {
        AuthSession *session = AuthSession::current();
        const std::optional<QString> userId = session ? session->sessionUserId() : std::nullopt;
        const std::optional<QString> leader = PreferenceStore::instance().getString(QStringLiteral("lastLeaderId"));
        if (userId && leader && !leader->isEmpty() && *leader != *userId) {
            headers.append(qMakePair(QByteArray("X-Velmorin-Effected-Id"), leader->toUtf8()));
            headers.append(qMakePair(QByteArray("X-Velmorin-Effector-Id"), userId->toUtf8()));
        }
    } catch (const std::exception &error) {
        log(QStringLiteral("[ChatService] ⚠️ Failed to add delegation headers: ") + QString::fromUtf8(error.what()));
    }
    co_return headers;
}

QCoro::Task<ChatService::PlainReply> ChatService::plainPost(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                                            QByteArray body, int timeoutMs, QByteArray method)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    auto cancel = std::make_shared<CancelToken>();
    m_inFlight.removeIf([](const std::weak_ptr<CancelToken> &weak) { return weak.expired(); });
    m_inFlight.append(cancel);
    const std::chrono::milliseconds limit(timeoutMs);
    RequestBody requestBody = body.isNull() ? RequestBody() : RequestBody::raw(body, "application/json");
    const ExchangeResult result =
        co_await runExchange(m_nam, request, method, requestBody, PhaseTimeouts{limit, limit, limit}, cancel, {});
    PlainReply reply;
    reply.status = result.status;
    reply.body = result.body;
    if (result.abort == ExchangeResult::Abort::Cancel)
        reply.error = QStringLiteral("cancelled");
    else if (result.abort != ExchangeResult::Abort::None)
        reply.error = QStringLiteral("timed out after %1 ms").arg(timeoutMs);
    else if (result.status == 0)
        reply.error = result.errorString.isEmpty() ? QStringLiteral("no reply") : result.errorString;
    co_return reply;
}

QCoro::Task<std::optional<bool>> ChatService::fetchRunStatus(QString id)
{
    QPointer<ChatService> self(this);
    const QList<QPair<QByteArray, QByteArray>> headers = co_await authHeaders();
    if (!self || m_disposed)
        co_return std::nullopt;
    const PlainReply reply =
        co_await plainPost(aiUrl(QStringLiteral("/conversation/") + ConversationService::segment(id) + QStringLiteral("/run-status")),
                           headers, QByteArray(), m_timing.runStatusTimeoutMs, "GET");
    if (!self || m_disposed)
        co_return std::nullopt;
    if (!reply.error.isEmpty()) {
        log(QStringLiteral("[ChatService] run-status check failed: ") + reply.error);
        co_return std::nullopt;
    }
    if (reply.status != 200) {
        log(QStringLiteral("[ChatService] run-status returned ") + QString::number(reply.status));
        co_return std::nullopt;
    }
    const QJsonValue data = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data"));
    const QJsonValue active = data.toObject().value(QStringLiteral("active"));
    if (!data.isObject() || !active.isBool())
        co_return std::nullopt;
    co_return active.toBool();
}

QCoro::Task<void> ChatService::checkRunStatusAndRehydrate()
{
    if (!m_conversationId || m_disposed || m_isStreaming)
        co_return;
    QPointer<ChatService> self(this);
    const QString id = *m_conversationId;
    const std::optional<bool> active = co_await fetchRunStatus(id);
    if (!self || m_disposed || active != true || m_conversationId != id)
        co_return;
    setStreaming(true);
    setWorkflowStatus(QStringLiteral("Thinking..."));
    m_messages.append(buildPlaceholder(QStringLiteral("temp-rehydrate-")));
    notify();
    startRunStatusPoll(id);
}

void ChatService::startRunStatusPoll(const QString &id)
{
    stopRunStatusPoll();
    m_runStatusTimer = new QTimer(this);
    m_runStatusTimer->setInterval(m_timing.runStatusPollMs);
    connect(m_runStatusTimer, &QTimer::timeout, this, [this, id] { runStatusTick(id); });
    m_runStatusTimer->start();
}

bool ChatService::stopRunStatusPoll()
{
    if (!m_runStatusTimer)
        return false;
    m_runStatusTimer->stop();
    m_runStatusTimer->deleteLater();
    m_runStatusTimer = nullptr;
    return true;
}

QCoro::Task<void> ChatService::runStatusTick(QString id)
{
    // One check at a time: a reply slower than the interval must not pile up
    // requests.
    if (m_disposed || m_runStatusInFlight)
        co_return;
    QPointer<ChatService> self(this);
    QTimer *timer = m_runStatusTimer;
    m_runStatusInFlight = true;
    const std::optional<bool> active = co_await fetchRunStatus(id);
    if (!self)
        co_return;
    m_runStatusInFlight = false;
    if (m_disposed || timer != m_runStatusTimer || !m_runStatusTimer) {
        co_return;
    }
    if (m_conversationId != id) {
        stopRunStatusPoll();
        co_return;
    }
    if (active == false) {
        stopRunStatusPoll();
        removeEmptyPendingAiPlaceholders();
        clearWorkflowStatus();
        setStreaming(false);
        co_await loadMessages();
    }
}

// ---- turns ----

QCoro::Task<bool> ChatService::sendMessage(QString text, SendOptions options)
{
    co_return co_await sendMessageStreamed(std::move(text), std::move(options));
}

namespace {
QString uploadStatusName(UploadStatus status)
{
    switch (status) {
    case UploadStatus::pending: return QStringLiteral("pending");
    case UploadStatus::uploading: return QStringLiteral("uploading");
    case UploadStatus::success: return QStringLiteral("success");
    case UploadStatus::error: return QStringLiteral("error");
    }
    return {};
}

bool isUploaded(const Attachment &attachment)
{
    return attachment.uploadStatus == UploadStatus::success && attachment.url.has_value();
}
} // namespace

void ChatService::resetTurnState()
{
    m_announcedArtifactIds.clear();
    m_preOpenedFileNames.clear();
    m_stepSinceLastReasoningChunk.clear();
    m_roundIndexByMessage.clear();
    m_thinkingSegmentsCache.clear();
    cancelReasoningNotifyThrottle();
}

QCoro::Task<bool> ChatService::sendMessageStreamed(QString text, SendOptions options)
{
    const QString trimmed = text.trimmed();
    QList<Attachment> uploaded;
    for (const Attachment &attachment : options.attachments.value_or(QList<Attachment>()))
        if (isUploaded(attachment))
            uploaded.append(attachment);
    if ((trimmed.isEmpty() && uploaded.isEmpty()) || m_isSending || m_isStreaming)
        co_return false;
    QPointer<ChatService> self(this);

    stopPolling();
    setSending(true);
    setStreaming(true);
    clearError();
    m_stopRequested = false;
    setWorkflowStatus(QStringLiteral("Thinking..."));
    resetTurnState();

    // A new turn supersedes the cards still waiting for an answer; cards
    // already answered keep their outcome.
    const QString resolvedAt = formatIso8601Local(nowTime());
    for (int i = 0; i < m_messages.size(); ++i) {
        const Message &message = m_messages[i];
        if (message.messageType != QStringLiteral("interrupt") || !message.isPendingInterrupt())
            continue;
        QJsonObject metadata = message.metadata.value_or(QJsonObject());
        metadata.insert(QStringLiteral("interruptStatus"), QStringLiteral("EXPIRED"));
        metadata.insert(QStringLiteral("resolution"), QStringLiteral("superseded_by_new_message"));
        metadata.insert(QStringLiteral("resolvedAt"), resolvedAt);
        m_messages[i] = message.copyWith({.metadata = metadata});
    }

    Message user;
    user.id = tempId("temp-user-");
    user.conversationId = m_conversationId.value_or(QString());
    user.content = trimmed;
    user.direction = MessageDirection::OUTBOUND;
    user.status = Status::PENDING;
    user.metadata = QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}};
    user.createdAt = nowTime();
    user.updatedAt = user.createdAt;
    user.attachments = options.attachments;
    const Message placeholder = buildPlaceholder(QStringLiteral("temp-ai-"));

    OrderedJson history = OrderedJson::array();
    for (const Message &message : m_messages)
        history.push_back(OrderedJson{{"role", message.role().toStdString()}, {"content", message.content.toStdString()}});
    history.push_back(OrderedJson{{"role", "user"}, {"content", trimmed.toStdString()}});

    m_messages.append(user);
    notify();

    OrderedJson body = OrderedJson::object();
    body["history"] = history;
    body["command"] = ordered_json::text(trimmed);
    body["conversationId"] = m_conversationId ? ordered_json::text(*m_conversationId) : OrderedJson(nullptr);
    if (!m_conversationId && options.screenSnapshot) {
        body["screenSnapshot"] = ordered_json::fromQt(options.screenSnapshot->toJson());
        log(QStringLiteral("[SnapshotDebug] ChatService: First-turn screenSnapshot attached (source: %1, modules: %2)")
                .arg(options.screenSnapshot->source)
                .arg(options.screenSnapshot->modules.size()));
    } else if (!options.screenSnapshot) {
        log(QStringLiteral("[SnapshotDebug] ChatService: sendMessage called with screenSnapshot=NULL (conversationId=")
            + m_conversationId.value_or(QStringLiteral("null")) + QLatin1Char(')'));
    } else {
        log(QStringLiteral("[SnapshotDebug] ChatService: Dropping screenSnapshot — conversation already has id ")
            + *m_conversationId + QStringLiteral(" (locked-snapshot contract)"));
    }
    if (options.attachments) {
        log(QStringLiteral("[ChatService] Received %1 attachment(s):").arg(options.attachments->size()));
        for (const Attachment &attachment : *options.attachments)
            log(QStringLiteral("[ChatService]   \"%1\" status=%2, url=%3, isUploaded=%4")
                    .arg(attachment.fileName, uploadStatusName(attachment.uploadStatus),
                         attachment.url.value_or(QStringLiteral("null")),
                         isUploaded(attachment) ? QStringLiteral("true") : QStringLiteral("false")));
    }
    log(QStringLiteral("[ChatService] %1 uploaded attachment(s) will be sent").arg(uploaded.size()));
    if (!uploaded.isEmpty()) {
        OrderedJson list = OrderedJson::array();
        for (const Attachment &attachment : uploaded)
            list.push_back(ordered_json::fromQt(attachment.toJson()));
        body["attachments"] = list;
    }
    if (options.activeArtifactId) {
        body["activeArtifactId"] = ordered_json::text(*options.activeArtifactId);
        if (options.activeArtifactFingerprint)
            body["fingerprint"] = ordered_json::text(*options.activeArtifactFingerprint);
    }
    const QByteArray bytes = ordered_json::writeOrderedJson(body);
    // The body holds the chat history and signed attachment links: the
    // console ring keeps only its size.
    log(QStringLiteral("[ChatService] Sending request to %1 with body: <%2 bytes, %3 history entries>")
            .arg(aiUrl(QStringLiteral("/conversation/respond")).toString())
            .arg(bytes.size())
            .arg(history.size()));

    bool opened = false;
    QString failure;
    m_streamPlaceholderId = placeholder.id;
    m_pendingPlaceholder = placeholder;
    co_await openStream(bytes, placeholder.id, StreamKind::Turn, &opened, &failure);
    if (!self || m_disposed)
        co_return false;
    if (!opened) {
        const int userIndex = indexOfMessage(user.id);
        if (userIndex >= 0)
            m_messages.removeAt(userIndex);
        const int placeholderIndex = indexOfMessage(placeholder.id);
        if (placeholderIndex >= 0)
            m_messages.removeAt(placeholderIndex);
        m_lastFailedSend = FailedSend{text, options};
        setError(QStringLiteral("Failed to send message: ") + failure);
        log(QStringLiteral("[ChatService] Error sending streamed message: ") + failure);
        finishStreaming();
        setSending(false);
        co_return false;
    }
    setSending(false);
    co_return true;
}

QCoro::Task<void> ChatService::openStream(QByteArray body, QString placeholderId, StreamKind kind, bool *opened,
                                          QString *failure)
{
    QPointer<ChatService> self(this);
    const QList<QPair<QByteArray, QByteArray>> auth = co_await authHeaders();
    if (!self || m_disposed)
        co_return;
    QNetworkRequest request(aiUrl(QStringLiteral("/conversation/respond")));
    for (const auto &[name, value] : auth)
        request.setRawHeader(name, value);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "text/event-stream");
    if (m_conversationId)
        request.setRawHeader("x-conversation-id", m_conversationId->toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    cancelStream();
    QNetworkReply *reply = m_nam->post(request, body);
    m_streamReply = reply;
    m_streamKind = kind;
    m_streamPlaceholderId = placeholderId;
    m_reader.reset();

    co_await ReplyAwaiter{reply, false};
    if (!self || m_disposed || m_streamReply != reply)
        co_return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const char *refusal = kind == StreamKind::Turn ? "Failed to stream response: " : "Failed to stream interrupt response: ";
    if (status == 0) {
        *failure = reply->errorString();
        cancelStream();
        co_return;
    }
    if (status != 200) {
        co_await ReplyAwaiter{reply, true};
        if (!self || m_disposed || m_streamReply != reply)
            co_return;
        *failure = QString::fromLatin1(refusal) + QString::number(status) + QStringLiteral(", body: ")
            + QString::fromUtf8(reply->readAll());
        cancelStream();
        co_return;
    }
    *opened = true;
    if (m_pendingResolution) {
        const std::function<void()> resolve = std::move(m_pendingResolution);
        m_pendingResolution = nullptr;
        resolve();
    }
    if (kind == StreamKind::Turn) {
        m_messages.append(m_pendingPlaceholder);
        notify();
    }
    if (!m_inactivityTimer) {
        m_inactivityTimer = new QTimer(this);
        m_inactivityTimer->setSingleShot(true);
        connect(m_inactivityTimer, &QTimer::timeout, this, [this] {
            if (m_streamReply)
                onStreamError(QStringLiteral("no data for %1 s").arg(m_timing.streamInactivityMs / 1000.0));
        });
    }
    m_inactivityTimer->start(m_timing.streamInactivityMs);
    connect(reply, &QNetworkReply::readyRead, this, &ChatService::onStreamData);
    connect(reply, &QNetworkReply::finished, this, &ChatService::onStreamFinished);
    // Data (or the whole reply) may already be waiting.
    if (reply->bytesAvailable() > 0)
        onStreamData();
    if (m_streamReply == reply && reply->isFinished())
        onStreamFinished();
}

void ChatService::onStreamData()
{
    QNetworkReply *reply = m_streamReply.data();
    if (!reply || (sender() != nullptr && sender() != reply))
        return;
    if (m_inactivityTimer)
        m_inactivityTimer->start(m_timing.streamInactivityMs);
    processStreamChunk(reply->readAll());
}

void ChatService::processStreamChunk(const QByteArray &bytes)
{
    const SseLineReader::Batch batch = m_reader.feed(bytes);
    if (m_reader.hasDecodingError()) {
        onStreamError(QStringLiteral("malformed UTF-8 in the stream"));
        return;
    }
    for (const QString &line : batch.badLines)
        log(QStringLiteral("[ChatService] Error parsing JSON: not a JSON object, line: ") + line);
    const QString placeholderId = m_streamPlaceholderId;
    QNetworkReply *reply = m_streamReply.data();
    for (const QJsonObject &event : batch.events) {
        // Once an event has ended the turn, the rest of the chunk may still
        // announce documents but no longer writes into the settled reply.
        if (m_streamReply.data() != reply || !reply) {
            const QJsonObject metadata = event.value(QStringLiteral("metadata")).toObject();
            if (metadata.value(QStringLiteral("type")).toString() != QStringLiteral("artifacts"))
                continue;
        }
        try {
            processEvent(event, placeholderId);
        } catch (const std::exception &error) {
            log(QStringLiteral("[ChatService] Error parsing JSON: ") + QString::fromUtf8(error.what())
                + QStringLiteral(", line: ") + jsonText(event));
        }
        if (m_disposed)
            return;
    }
    if (batch.done)
        finishStreaming();
}

void ChatService::onStreamFinished()
{
    QNetworkReply *reply = m_streamReply.data();
    if (!reply)
        return;
    if (reply->bytesAvailable() > 0)
        processStreamChunk(reply->readAll());
    if (m_streamReply != reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        onStreamError(reply->errorString());
        return;
    }
    finishStreaming();
}

void ChatService::onStreamError(const QString &error)
{
    cancelStream();
    if (m_stopRequested) {
        m_stopRequested = false;
        return;
    }
    if (m_streamKind == StreamKind::Turn) {
        log(QStringLiteral("[ChatService] Stream error: ") + error);
        setError(QStringLiteral("Error receiving response: ") + error);
    } else {
        log(QStringLiteral("[ChatService] Interrupt response stream error: ") + error);
        setError(QStringLiteral("Error receiving interrupt response: ") + error);
    }
    finishStreaming();
}

void ChatService::cancelStream()
{
    if (m_inactivityTimer)
        m_inactivityTimer->stop();
    QNetworkReply *reply = m_streamReply.data();
    m_streamReply = nullptr;
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

void ChatService::finishStreaming()
{
    cancelStream();
    m_isStreaming = false;
    notify();
    m_isSending = false;
    notify();
    m_reader.reset();
    clearWorkflowStatus();
    m_thinkingSegmentsCache.clear();
    cancelReasoningNotifyThrottle();
    removeEmptyPendingAiPlaceholders();
    for (int i = 0; i < m_messages.size(); ++i) {
        const Message &message = m_messages[i];
        if (message.status != Status::PENDING)
            continue;
        if (message.direction == MessageDirection::INBOUND && message.content.isEmpty()
            && !message.reasoning.value_or(QString()).isEmpty())
            log(QStringLiteral("[ChatService] ⚠️ AI message has reasoning but no content after streaming. id: %1, reasoning.length: %2")
                    .arg(message.id)
                    .arg(message.reasoning->size()));
        m_messages[i] = message.copyWith({.status = Status::ACTIVE});
    }
    setNormalizedMessages(m_messages);
    notify();
}

void ChatService::removeEmptyPendingAiPlaceholders()
{
    m_messages.removeIf([](const Message &message) {
        return message.status == Status::PENDING && message.content.isEmpty()
            && message.reasoning.value_or(QString()).isEmpty()
            && message.metadata.value_or(QJsonObject()).value(QStringLiteral("type")).toString() != QStringLiteral("interrupt");
    });
}

// ---- interrupt answers ----

QCoro::Task<bool> ChatService::sendInterruptResponse(QString interruptId, QString action,
                                                     std::shared_ptr<const ChatResumeEvent> resumeEvent)
{
    if (m_isSending || m_isStreaming)
        co_return false;
    stopPolling();
    log(QStringLiteral("[ChatService] Sending interrupt response: ") + action + QStringLiteral(" for ") + interruptId);
    QString command = action;
    if (action == QStringLiteral("APPROVE"))
        command = QStringLiteral("HITL_ACTION::APPROVE");
    else if (action == QStringLiteral("REJECT"))
        command = QStringLiteral("HITL_ACTION::REJECT");
    notify();
    co_return co_await sendInterruptResponseToApi(command, interruptId, action, resumeEvent);
}

QCoro::Task<bool> ChatService::sendQuestionResponse(QString interruptId, QStringList selectedValues,
                                                    std::optional<QString> freeText, std::optional<bool> confirmed)
{
    if (m_isSending || m_isStreaming)
        co_return false;
    stopPolling();
    log(QStringLiteral("[ChatService] Sending question-card response for ") + interruptId);
    notify();
    auto event = std::make_shared<AnswerQuestionEventV1>(interruptId, selectedValues, freeText, confirmed);
    co_return co_await sendInterruptResponseToApi(QStringLiteral("HITL_ACTION::APPROVE"), interruptId,
                                                  QStringLiteral("APPROVE"), event);
}

QCoro::Task<bool> ChatService::refineStrategyDraft(QString interruptId, QString instructions)
{
    if (m_isSending || m_isStreaming)
        co_return false;
    stopPolling();
    log(QStringLiteral("[ChatService] Refining strategy draft for ") + interruptId);
    auto event = std::make_shared<RefineProposalEventV1>(interruptId, instructions);
    co_return co_await sendInterruptResponseToApi(QStringLiteral("HITL_ACTION::REJECT"), interruptId,
                                                  QStringLiteral("REJECT"), event);
}

QCoro::Task<bool> ChatService::finalizeStrategyDraft(QString interruptId, std::optional<QString> name,
                                                     std::optional<QString> narrative)
{
    if (m_isSending || m_isStreaming)
        co_return false;
    if (!m_conversationId) {
        setError(QStringLiteral("No active conversation — cannot finalize strategy."));
        co_return false;
    }
    QPointer<ChatService> self(this);
    stopPolling();
    log(QStringLiteral("[ChatService] Finalizing strategy draft for ") + interruptId);
    const QString conversationId = *m_conversationId;
    const auto event = std::make_shared<ConfirmProposalEventV1>(interruptId);
    // A commit already accepted is not repeated when only the resume failed:
    // committing is not idempotent on the server.
    if (!m_committedStrategyDrafts.contains(interruptId)) {
        // Busy before the commit goes out, so a second click cannot commit twice.
        setSending(true);
        QList<QPair<QByteArray, QByteArray>> headers = co_await authHeaders();
        if (!self || m_disposed)
            co_return false;
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        QJsonObject body;
        if (const QString n = name.value_or(QString()).trimmed(); !n.isEmpty())
            body.insert(QStringLiteral("name"), n);
        if (const QString n = narrative.value_or(QString()).trimmed(); !n.isEmpty())
            body.insert(QStringLiteral("narrative"), n);
        const PlainReply reply = co_await plainPost(
            QUrl(EnvConfig::apiBaseUrl() + QStringLiteral("/setup/sessions/") + ConversationService::segment(conversationId)
                 + QStringLiteral("/commit")),
            headers, QJsonDocument(body).toJson(QJsonDocument::Compact), 30000);
        if (!self || m_disposed)
            co_return false;
        setSending(false);
        if (!reply.error.isEmpty()) {
            setError(QStringLiteral("Failed to commit strategy: ") + reply.error);
            log(QStringLiteral("[ChatService] commit error: ") + reply.error);
            co_return false;
        }
        if (reply.status != 200) {
            const QString detail = QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body);
            setError(QStringLiteral("Failed to commit strategy: ") + detail);
            log(QStringLiteral("[ChatService] commit failed: ") + detail);
            co_return false;
        }
        m_committedStrategyDrafts.insert(interruptId);
    }
    co_return co_await sendInterruptResponseToApi(QStringLiteral("HITL_ACTION::APPROVE"), interruptId,
                                                  QStringLiteral("APPROVE"), event);
}

QCoro::Task<bool> ChatService::sendInterruptResponseToApi(QString command, QString interruptId, QString action,
                                                          std::shared_ptr<const ChatResumeEvent> resumeEvent)
{
    QPointer<ChatService> self(this);
    setSending(true);
    setStreaming(true);
    clearError();
    m_stopRequested = false;
    setWorkflowStatus(QStringLiteral("Processing..."));
    resetTurnState();
    const Message placeholder = buildPlaceholder(QStringLiteral("temp-ai-"));
    m_messages.append(placeholder);
    notify();

    OrderedJson body = OrderedJson::object();
    body["history"] = OrderedJson::array();
    body["command"] = ordered_json::text(command);
    body["conversationId"] = m_conversationId ? ordered_json::text(*m_conversationId) : OrderedJson(nullptr);
    body["isInterruptResponse"] = true;
    body["interruptId"] = ordered_json::text(interruptId);
    if (resumeEvent)
        body["resumeEvent"] = resumeEvent->toJson();
    log(QStringLiteral("[ChatService] Sending interrupt response to ") + aiUrl(QStringLiteral("/conversation/respond")).toString()
        + QStringLiteral(" with empty history"));

    bool opened = false;
    QString failure;
    m_pendingResolution = [this, interruptId, action, resumeEvent] {
        // Recorded only once the server has accepted the answer.
        QJsonObject resolution{{QStringLiteral("type"), QStringLiteral("interrupt")},
                               {QStringLiteral("interruptStatus"), QStringLiteral("RESOLVED")},
                               {QStringLiteral("resolution"),
                                action == QStringLiteral("APPROVE") ? QStringLiteral("approved") : QStringLiteral("rejected")},
                               {QStringLiteral("resolvedAt"), formatIso8601Local(nowTime())}};
        int index = -1;
        for (int i = 0; i < m_messages.size(); ++i)
            if (m_messages[i].interruptId == interruptId) {
                index = i;
                break;
            }
        if (index >= 0) {
            const Message &message = m_messages[index];
            QJsonObject metadata = message.metadata.value_or(QJsonObject());
            const ChatResumeAction resumeAction =
                action == QStringLiteral("APPROVE") ? ChatResumeAction::approve : ChatResumeAction::reject;
            const ChatInterruptResolution derived = resolutionAtOnce(
                resumeAction, resumeEvent.get(),
                chatPayloadKindFromWire(metadata.value(QStringLiteral("payloadKind")).isString()
                                            ? std::optional<QString>(metadata.value(QStringLiteral("payloadKind")).toString())
                                            : std::nullopt));
            resolution.insert(QStringLiteral("resolutionKind"), toWire(derived.kind));
            if (derived.payload)
                resolution.insert(QStringLiteral("resolutionPayload"), *derived.payload);
            for (auto it = resolution.begin(); it != resolution.end(); ++it)
                metadata.insert(it.key(), it.value());
            m_messages[index] = message.copyWith({.metadata = metadata});
        }
        m_localInterruptResolutions.insert(interruptId, resolution);
        notify();
    };
    co_await openStream(ordered_json::writeOrderedJson(body), placeholder.id, StreamKind::Resume, &opened, &failure);
    if (!self || m_disposed)
        co_return false;
    m_pendingResolution = nullptr;
    if (!opened) {
        const int index = indexOfMessage(placeholder.id);
        if (index >= 0)
            m_messages.removeAt(index);
        setError(QStringLiteral("Failed to send interrupt response: ") + failure);
        log(QStringLiteral("[ChatService] Error sending interrupt response: ") + failure);
        finishStreaming();
        setSending(false);
        co_return false;
    }
    setSending(false);
    co_return true;
}

// ---- stop, retry, edit ----

QCoro::Task<void> ChatService::stopGeneration()
{
    if (!m_isStreaming)
        co_return;
    m_stopRequested = true;
    if (m_conversationId) {
        postStopRun(*m_conversationId);
        stopRunStatusPoll();
    }
    cancelStream();
    for (int i = m_messages.size() - 1; i >= 0; --i) {
        const Message &message = m_messages[i];
        if (message.direction != MessageDirection::INBOUND || message.status != Status::PENDING)
            continue;
        if (message.content.isEmpty()) {
            m_messages.removeAt(i);
        } else {
            QJsonObject metadata = message.metadata.value_or(QJsonObject());
            metadata.insert(QStringLiteral("stoppedByUser"), true);
            m_messages[i] = message.copyWith({.metadata = metadata, .status = Status::ACTIVE});
        }
        break;
    }
    clearWorkflowStatus();
    finishStreaming();
    co_return;
}

QCoro::Task<void> ChatService::postStopRun(QString conversationId)
{
    QPointer<ChatService> self(this);
    QList<QPair<QByteArray, QByteArray>> headers = co_await authHeaders();
    if (!self || m_disposed)
        co_return;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    const QJsonObject body{{QStringLiteral("conversationId"), conversationId}};
    const PlainReply reply = co_await plainPost(aiUrl(QStringLiteral("/conversation/stop")), headers,
                                                QJsonDocument(body).toJson(QJsonDocument::Compact), m_timing.stopTimeoutMs);
    if (!self || m_disposed)
        co_return;
    if (!reply.error.isEmpty())
        log(QStringLiteral("[ChatService] /conversation/stop failed (non-fatal — the server run may keep going until it completes on its own): ")
            + reply.error);
    else if (reply.status != 200)
        log(QStringLiteral("[ChatService] /conversation/stop returned %1: %2").arg(reply.status).arg(QString::fromUtf8(reply.body)));
}

QCoro::Task<void> ChatService::retry()
{
    if (m_lastFailedSend) {
        const FailedSend failed = *m_lastFailedSend;
        m_lastFailedSend.reset();
        co_await sendMessageStreamed(failed.text, failed.options);
    } else if (m_conversationId) {
        co_await loadMessages();
    }
}

QCoro::Task<bool> ChatService::editAndResume(QString messageId, QString newText)
{
    const QString text = newText.trimmed();
    if (text.isEmpty() || m_isSending || m_isStreaming || !m_conversationId)
        co_return false;
    // A message not yet confirmed by the server has no server id to cut at.
    if (messageId.startsWith(QStringLiteral("temp-")))
        co_return false;
    QPointer<ChatService> self(this);
    clearError();
    setSending(true);
    try {
        const TruncateResult result = co_await ConversationService::truncateMessages(*m_conversationId, messageId);
        if (!self || m_disposed)
            co_return false;
        const int index = indexOfMessage(messageId);
        if (index >= 0)
            m_messages.erase(m_messages.begin() + index, m_messages.end());
        else
            m_messages.removeIf([&](const Message &message) { return message.createdAt >= result.boundaryCreatedAt; });
        notify();
    } catch (const TruncateFailedException &error) {
        if (!self || m_disposed)
            co_return false;
        setSending(false);
        setError(error.message());
        co_return false;
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return false;
        setSending(false);
        setError(QStringLiteral("Failed to edit this message. Please try again."));
        log(QStringLiteral("[ChatService] editAndResume truncate failed: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    setSending(false);
    co_return co_await sendMessageStreamed(text);
}

// ---- dispose ----

void ChatService::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    cancelStream();
    stopPolling();
    stopRunStatusPoll();
    cancelReasoningNotifyThrottle();
    m_thinkingSegmentsCache.clear();
    // Requests still out resume now, find the service disposed and return.
    const QList<std::weak_ptr<CancelToken>> inFlight = m_inFlight;
    m_inFlight.clear();
    for (const std::weak_ptr<CancelToken> &weak : inFlight)
        if (auto token = weak.lock())
            token->cancel();
}
