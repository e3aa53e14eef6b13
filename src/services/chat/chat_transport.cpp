#include "services/chat/chat_transport.h"

#include "config/env_config.h"
#include "services/auth/auth_session.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/network_exchange.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <coroutine>

namespace {

void log(const QString &line)
{
    qDebug().noquote() << line;
}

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
    void await_resume() const { }
};

} // namespace

ChatTransport::ChatTransport(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
{
    m_nam->setAutoDeleteReplies(false);
}

ChatTransport::~ChatTransport()
{
    cancelAll();
}

QUrl ChatTransport::aiUrl(const QString &path)
{
    return QUrl(EnvConfig::aiBaseUrl() + path);
}

QCoro::Task<ChatHeaders> ChatTransport::requestHeaders()
{
    co_await DioClient::instance().ensureValidToken();
    const std::optional<QString> token
        = co_await SecureStore::instance().read(QString::fromLatin1(SecureKeys::kAccessToken));
    ChatHeaders headers;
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

QCoro::Task<ChatTransport::PlainReply> ChatTransport::request(
    QByteArray method, QUrl url, QByteArray body, int timeoutMs)
{
    QPointer<ChatTransport> self(this);
    PlainReply reply;
    ChatHeaders headers;
    try {
        headers = co_await requestHeaders();
    } catch (const std::exception &error) {
        reply.error = QString::fromUtf8(error.what());
        co_return reply;
    }
    if (!self)
        co_return reply;
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!body.isNull())
        request.setRawHeader("Content-Type", "application/json");
    auto cancel = std::make_shared<CancelToken>();
    m_inFlight.removeIf([](const std::weak_ptr<CancelToken> &weak) { return weak.expired(); });
    m_inFlight.append(cancel);
    const std::chrono::milliseconds limit(timeoutMs);
    RequestBody requestBody = body.isNull() ? RequestBody() : RequestBody::raw(body, "application/json");
    const ExchangeResult result
        = co_await runExchange(m_nam, request, method, requestBody, PhaseTimeouts { limit, limit, limit }, cancel, {});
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

QCoro::Task<std::optional<bool>> ChatTransport::fetchRunStatus(QString conversationId, int timeoutMs)
{
    const PlainReply reply = co_await request("GET",
        aiUrl(QStringLiteral("/conversation/") + ConversationService::segment(conversationId)
            + QStringLiteral("/run-status")),
        QByteArray(), timeoutMs);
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

QCoro::Task<void> ChatTransport::postStop(QString conversationId, int timeoutMs)
{
    const QJsonObject body { { QStringLiteral("conversationId"), conversationId } };
    const PlainReply reply = co_await request("POST", aiUrl(QStringLiteral("/conversation/stop")),
        QJsonDocument(body).toJson(QJsonDocument::Compact), timeoutMs);
    if (!reply.error.isEmpty())
        log(QStringLiteral("[ChatService] /conversation/stop failed (non-fatal — the server run may keep going until "
                           "it completes on its own): ")
            + reply.error);
    else if (reply.status != 200)
        log(QStringLiteral("[ChatService] /conversation/stop returned %1: %2")
                .arg(reply.status)
                .arg(QString::fromUtf8(reply.body)));
}

QCoro::Task<ChatTransport::StreamOpening> ChatTransport::openStream(
    QByteArray body, std::optional<QString> conversationId, QString refusal, int inactivityMs)
{
    QPointer<ChatTransport> self(this);
    StreamOpening opening;
    ChatHeaders headers;
    try {
        headers = co_await requestHeaders();
    } catch (const std::exception &error) {
        // A locked keyring or a failed refresh ends the attempt like a refused request.
        opening.failure = QString::fromUtf8(error.what());
        co_return opening;
    }
    if (!self)
        co_return opening;
    QNetworkRequest request(aiUrl(QStringLiteral("/conversation/respond")));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "text/event-stream");
    if (conversationId)
        request.setRawHeader("x-conversation-id", conversationId->toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    cancelStream();
    QNetworkReply *reply = m_nam->post(request, body);
    m_reply = reply;
    m_reader.reset();
    m_inactivityMs = inactivityMs;

    co_await ReplyAwaiter { reply, false };
    if (!self || m_reply != reply)
        co_return opening;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (status == 0) {
        opening.failure = reply->errorString();
        cancelStream();
        co_return opening;
    }
    if (status != 200) {
        co_await ReplyAwaiter { reply, true };
        if (!self || m_reply != reply)
            co_return opening;
        opening.failure
            = refusal + QString::number(status) + QStringLiteral(", body: ") + QString::fromUtf8(reply->readAll());
        cancelStream();
        co_return opening;
    }
    opening.opened = true;
    co_return opening;
}

void ChatTransport::startReading()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    if (!m_inactivity) {
        m_inactivity = new QTimer(this);
        m_inactivity->setSingleShot(true);
        connect(m_inactivity, &QTimer::timeout, this, [this] {
            if (!m_reply)
                return;
            cancelStream();
            emit streamEnded(QStringLiteral("no data for %1 s").arg(m_inactivityMs / 1000.0));
        });
    }
    m_inactivity->start(m_inactivityMs);
    connect(reply, &QNetworkReply::readyRead, this, &ChatTransport::onData);
    connect(reply, &QNetworkReply::finished, this, &ChatTransport::onFinished);
    // Data (or the whole reply) may already be waiting.
    if (reply->bytesAvailable() > 0)
        onData();
    if (m_reply == reply && reply->isFinished())
        onFinished();
}

void ChatTransport::onData()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    if (m_inactivity)
        m_inactivity->start(m_inactivityMs);
    feed(reply->readAll());
}

void ChatTransport::feed(const QByteArray &bytes)
{
    const SseLineReader::Batch batch = m_reader.feed(bytes);
    if (m_reader.hasDecodingError()) {
        cancelStream();
        emit streamEnded(QStringLiteral("malformed UTF-8 in the stream"));
        return;
    }
    emit eventsArrived(batch);
}

void ChatTransport::onFinished()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    if (reply->bytesAvailable() > 0)
        feed(reply->readAll());
    if (m_reply != reply)
        return;
    const QString error = reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
    cancelStream();
    emit streamEnded(error);
}

void ChatTransport::cancelStream()
{
    if (m_inactivity)
        m_inactivity->stop();
    QNetworkReply *reply = m_reply.data();
    m_reply = nullptr;
    m_reader.reset();
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

void ChatTransport::cancelAll()
{
    cancelStream();
    const QList<std::weak_ptr<CancelToken>> inFlight = m_inFlight;
    m_inFlight.clear();
    for (const std::weak_ptr<CancelToken> &weak : inFlight)
        if (auto token = weak.lock())
            token->cancel();
}
