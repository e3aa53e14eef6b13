/*
 * Sends the chat's HTTP requests in two ways. Short calls run through request(), which decorates
 * them, hands them to runExchange with a cancel token and returns one PlainReply. A turn goes
 * through openStream(), which posts it and waits for the status line; startReading() then hooks up
 * the reply, and onData(), feed() and onFinished() turn its bytes into signals. The stream
 * functions share m_reply, which names the current stream: code that resumes after a wait or a
 * signal compares its own reply with m_reply and backs out when they differ.
 */
#include "services/chat/chat_transport.h"

#include "config/env_config.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/network_exchange.h"
#include "services/http/request_decorator.h"
#include "utils/path_segment.h"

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

// Whether the reply has settled: finished, or (unless waiting for the end)
// holding a final status line. The status of a redirect that is being
// followed is not final; one that is refused ends the reply.
bool chatReplySettled(QNetworkReply *reply, bool untilFinished)
{
    if (!reply || reply->isFinished())
        return true;
    if (untilFinished)
        return false;
    // With redirects being followed, a 307 leaves the wait in place and the 200 after it ends it;
    // a 404 ends it at once.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && (status.toInt() < 300 || status.toInt() >= 400);
}

// Resumes the awaiting coroutine once the reply has settled (a refused
// connection never gets a status).
// Plain members only: GCC 12 mishandles the destructor of a co_await
// temporary, so the awaiter must be trivially destructible.
struct ReplyAwaiter
{
    QNetworkReply *reply = nullptr;
    bool untilFinished = false;

    bool await_ready() const { return chatReplySettled(reply, untilFinished); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Several signals can report the same end, but a coroutine handle may be resumed only once
        // per suspension. The flag is shared by the connected lambdas and set before resuming,
        // because the resumed code may abort the reply and raise finished again.
        auto fired = std::make_shared<bool>(false);
        QNetworkReply *target = reply;
        const bool toEnd = untilFinished;
        auto resume = [handle, fired] {
            if (*fired)
                return;
            *fired = true;
            handle.resume();
        };
        auto onHeaders = [resume, target, toEnd] {
            if (chatReplySettled(target, toEnd))
                resume();
        };
        // metaDataChanged also fires for the headers of a redirect, so onHeaders checks the status
        // again instead of resuming blindly.
        if (!untilFinished)
            QObject::connect(target, &QNetworkReply::metaDataChanged, target, onHeaders);
        QObject::connect(target, &QNetworkReply::finished, target, resume);
        // A reply deleted before it finishes still wakes the coroutine, which would otherwise stay
        // suspended. The code after the wait must therefore not touch the reply until it has
        // compared it with m_reply.
        QObject::connect(target, &QObject::destroyed, resume);
    }
    void await_resume() const { }
};

// A plain request whose cancel is no longer held has finished.
bool finishedCancel(const std::weak_ptr<CancelToken> &weak)
{
    return weak.expired();
}

} // namespace

ChatTransport::ChatTransport(DioClient &http, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_nam(new QNetworkAccessManager(this))
{
    // Replies must outlive their finished signal, since openStream and onFinished still read the
    // status, body and error from them. cancelStream is what releases a stream's reply.
    m_nam->setAutoDeleteReplies(false);
}

ChatTransport::~ChatTransport()
{
    // Runs while m_nam still exists: as a child object it is deleted later, by the QObject base
    // destructor.
    cancelAll();
}

QUrl ChatTransport::aiUrl(const QString &path)
{
    return QUrl(EnvConfig::aiBaseUrl() + path);
}

QCoro::Task<QNetworkRequest> ChatTransport::decorated(QNetworkRequest request) const
{
    // The client outlives the transport: held here, it is read after the
    // refresh without the transport.
    DioClient &http = m_http;
    // A failed refresh still sends the request: the stale token draws the
    // server's answer, as on the shared client.
    co_await http.ensureValidToken();
    QCoro::Task<RequestDecorator::Decorated> decorating
        = http.decorator().decorate(request, RequestDecorator::Options {});
    RequestDecorator::Decorated out = co_await decorating;
    co_return out.request;
}

// The arguments are taken by value so that they live in the coroutine frame across the waits. An
// HTTP error such as 500 leaves error empty, so callers have to check both error and status.
QCoro::Task<ChatTransport::PlainReply> ChatTransport::request(
    QByteArray method, QUrl url, QByteArray body, int timeoutMs)
{
    QPointer<ChatTransport> self(this);
    PlainReply reply;
    QNetworkRequest plain(url);
    // A null body means no body at all, while an empty but non-null one is still sent as JSON with
    // its header.
    if (!body.isNull())
        plain.setRawHeader("Content-Type", "application/json");
    QNetworkRequest request;
    try {
        request = co_await decorated(plain);
    } catch (const std::exception &error) {
        reply.error = QString::fromUtf8(error.what());
        co_return reply;
    }
    if (!self)
        co_return reply;
    auto cancel = std::make_shared<CancelToken>();
    // Nothing removes an entry when its request ends, so expired ones are swept out here before
    // the new one is added.
    m_inFlight.removeIf(finishedCancel);
    // The list keeps only a weak pointer. The token is owned by this coroutine, and its expiry is
    // what marks the request as finished. From the wait below onwards no member is used, so no
    // second check of self is needed.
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
    // The id becomes part of the URL path, so an unusable one is turned away before any request is
    // made.
    if (!pathsegment::usable(conversationId)) {
        log(QStringLiteral("[ChatService] run-status check skipped: not a usable conversation id"));
        co_return std::nullopt;
    }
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
    // Broken JSON needs no check of its own: it yields an empty object and so an undefined data
    // value. {"data":{"active":false}} gives false, while {"data":{"active":"no"}} gives nullopt,
    // so "not running" is never confused with "unknown".
    const QJsonValue data = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data"));
    const QJsonValue active = data.toObject().value(QStringLiteral("active"));
    if (!data.isObject() || !active.isBool())
        co_return std::nullopt;
    co_return active.toBool();
}

QCoro::Task<void> ChatTransport::postStop(QString conversationId, int timeoutMs)
{
    // Here the id travels inside the JSON body, where it is escaped, so the path check of
    // fetchRunStatus is not needed.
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

// Three outcomes are possible: opened, a failure text, or neither. The last means the stream was
// cancelled or replaced, or the transport destroyed, while this call waited, so there is nothing
// to report.
QCoro::Task<ChatTransport::StreamOpening> ChatTransport::openStream(
    QByteArray body, std::optional<QString> conversationId, QString refusal, int inactivityMs)
{
    QPointer<ChatTransport> self(this);
    StreamOpening opening;
    QNetworkRequest turn(aiUrl(QStringLiteral("/conversation/respond")));
    turn.setRawHeader("Content-Type", "application/json");
    turn.setRawHeader("Accept", "text/event-stream");
    if (conversationId)
        turn.setRawHeader("x-conversation-id", conversationId->toUtf8());
    turn.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkRequest request;
    try {
        request = co_await decorated(turn);
    } catch (const std::exception &error) {
        // A failed refresh ends the attempt like a refused request.
        opening.failure = QString::fromUtf8(error.what());
        co_return opening;
    }
    if (!self)
        co_return opening;
    // The previous stream is dropped only once the new request is ready, so a failed token refresh
    // leaves it running. It ends without a streamEnded signal.
    cancelStream();
    QNetworkReply *reply = m_nam->post(request, body);
    m_reply = reply;
    m_reader.reset();
    // Only stored here; the timer first starts in startReading.
    m_inactivityMs = inactivityMs;

    co_await ReplyAwaiter { reply, false };
    // Only the pointer value is compared, which is valid even if the reply has been deleted. A
    // cancel sets m_reply to null and a newer openStream sets it to another reply.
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
        // The status line arrives before the body, so this waits for the end to get the whole
        // error text. With the refusal "Failed: ", status 503 and body "busy", the failure reads
        // "Failed: 503, body: busy".
        co_await ReplyAwaiter { reply, true };
        if (!self || m_reply != reply)
            co_return opening;
        opening.failure
            = refusal + QString::number(status) + QStringLiteral(", body: ") + QString::fromUtf8(reply->readAll());
        // Only redirects within the service's own origin are followed (the
        // token must not travel elsewhere); any other one ends here.
        opening.redirected = status >= 300 && status < 400;
        cancelStream();
        co_return opening;
    }
    // The reply stays in m_reply with no reader connected, and its bytes are buffered until
    // startReading is called.
    opening.opened = true;
    co_return opening;
}

// Call once per opened stream: a second call would connect the slots again and run them twice per
// signal.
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
            // Cancelling before emitting lets a slot open a new stream straight away without this
            // code then cancelling it. A limit of 1500 ms is reported as "1.5 s".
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
    // onData may have ended or replaced the stream, so the reply is compared again before its end
    // is handled.
    if (m_reply == reply && reply->isFinished())
        onFinished();
}

void ChatTransport::onData()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    // Each arrival restarts the countdown, so the limit applies to the silence between arrivals,
    // not to the length of the stream.
    if (m_inactivity)
        m_inactivity->start(m_inactivityMs);
    feed(reply->readAll());
}

void ChatTransport::feed(const QByteArray &bytes)
{
    const SseLineReader::Batch batch = m_reader.feed(bytes);
    // One decoding error ends the stream, and the batch from the same bytes is dropped with it.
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
    // feed may have cancelled the stream over bad UTF-8 and already emitted streamEnded, or a slot
    // may have replaced the stream. Returning here avoids a second end signal.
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
    // Cleared before the abort below, because abort raises finished at once and can resume a
    // waiting openStream, which must see that its reply is no longer current.
    m_reply = nullptr;
    m_reader.reset();
    if (!reply)
        return;
    // Cuts the link to onData and onFinished so that the abort is not reported as an end of
    // stream. The connections made by ReplyAwaiter do not have this object as receiver and stay in
    // place, so a waiting coroutine still wakes.
    disconnect(reply, nullptr, this, nullptr);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

void ChatTransport::cancelAll()
{
    cancelStream();
    // The loop works on a copy, so it stays valid even if a cancel leads to code that changes
    // m_inFlight.
    const QList<std::weak_ptr<CancelToken>> inFlight = m_inFlight;
    m_inFlight.clear();
    for (const std::weak_ptr<CancelToken> &weak : inFlight)
        if (auto token = weak.lock())
            token->cancel();
}
