#include "services/http/network_exchange.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {
enum class Phase { Connecting, Sending, Receiving };

struct Watch
{
    Phase phase = Phase::Connecting;
    ExchangeResult::Abort abort = ExchangeResult::Abort::None;
    bool bodySent = false;
};

// A body Qt can read only once. Qt re-sends a request whose connection
// dropped by rewinding its body; this one cannot rewind, so the request
// fails with ContentReSendError instead of going out twice.
class SentOnceDevice : public QIODevice
{
public:
    explicit SentOnceDevice(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_pos);
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(count));
        m_pos += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};
} // namespace

namespace {

QNetworkReply *sendRequest(
    QNetworkAccessManager *nam, QNetworkRequest request, const QByteArray &method, const RequestBody &body)
{
    if (body.isMultipart()) {
        QHttpMultiPart *multipart = body.createMultipart();
        QNetworkReply *reply = nam->sendCustomRequest(request, method, multipart);
        multipart->setParent(reply);
        return reply;
    }
    // A request without a body is re-sent as readily as one with a body, so
    // one that must go once still gets the device that cannot rewind.
    if (body.isEmpty() && !body.isSentOnce())
        return nam->sendCustomRequest(request, method);
    if (!request.header(QNetworkRequest::ContentTypeHeader).isValid() && !body.contentType().isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, body.contentType());
    if (!body.isSentOnce())
        return nam->sendCustomRequest(request, method, body.bytes());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.bytes().size());
    auto *device = new SentOnceDevice(body.bytes());
    QNetworkReply *reply = nam->sendCustomRequest(request, method, device);
    device->setParent(reply);
    return reply;
}

// Arms the phase timer as the exchange moves on, and the cancel; kept out of
// the coroutine, whose frame the lambdas must not refer to.
QTimer *watchPhases(QNetworkReply *reply, const std::shared_ptr<Watch> &watch, PhaseTimeouts timeouts, bool hasBody,
    std::function<void(qint64, qint64)> onSendProgress, const std::shared_ptr<CancelToken> &cancel,
    qint64 maxReplyBytes)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    const auto arm = [watch, timer, timeouts](Phase phase) {
        watch->phase = phase;
        const auto limit = phase == Phase::Connecting ? timeouts.connect
            : phase == Phase::Sending                 ? timeouts.send
                                                      : timeouts.receive;
        timer->start(limit);
    };
    QObject::connect(timer, &QTimer::timeout, reply, [watch, reply] {
        switch (watch->phase) {
        case Phase::Connecting:
            watch->abort = ExchangeResult::Abort::ConnectTimeout;
            break;
        case Phase::Sending:
            watch->abort = ExchangeResult::Abort::SendTimeout;
            break;
        case Phase::Receiving:
            watch->abort = ExchangeResult::Abort::ReceiveTimeout;
            break;
        }
        reply->abort();
    });
    // Bytes of the body leaving mean the connection stands; progress keeps
    // the send timer alive, a complete body hands over to the receive timer.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
        [watch, arm, onSendProgress = std::move(onSendProgress), hasBody](qint64 sent, qint64 total) {
            if (onSendProgress)
                onSendProgress(sent, total);
            if (!hasBody || watch->phase == Phase::Receiving || sent <= 0)
                return;
            watch->bodySent = total > 0 && sent >= total;
            arm(watch->bodySent ? Phase::Receiving : Phase::Sending);
        });
    // Without a body the request is out once its headers are; with one, only
    // when the whole body has gone (the upload progress says so).
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch, arm, hasBody] {
        if (watch->phase != Phase::Receiving && (!hasBody || watch->bodySent))
            arm(Phase::Receiving);
    });
    const auto dataArrived = [watch, arm] { arm(Phase::Receiving); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, dataArrived);
    // A reply past the cap, by its announced length or by what has come, is
    // aborted at once rather than read to its end.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [watch, arm, reply, maxReplyBytes](qint64 received, qint64 total) {
            if (received > maxReplyBytes || total > maxReplyBytes) {
                if (watch->abort == ExchangeResult::Abort::None) {
                    watch->abort = ExchangeResult::Abort::TooLarge;
                    reply->abort();
                }
                return;
            }
            arm(Phase::Receiving);
        });
    arm(Phase::Connecting);

    if (cancel) {
        QPointer<QNetworkReply> guard(reply);
        cancel->onCancel([watch, guard] {
            if (!guard || guard->isFinished())
                return;
            watch->abort = ExchangeResult::Abort::Cancel;
            guard->abort();
        });
    }
    return timer;
}

} // namespace

QCoro::Task<ExchangeResult> runExchange(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray method,
    RequestBody body, PhaseTimeouts timeouts, std::shared_ptr<CancelToken> cancel,
    std::function<void(qint64, qint64)> onSendProgress, qint64 maxReplyBytes)
{
    ExchangeResult result;
    if (cancel && cancel->isCancelled()) {
        result.abort = ExchangeResult::Abort::Cancel;
        result.error = QNetworkReply::OperationCanceledError;
        result.errorString = QStringLiteral("Request cancelled");
        co_return result;
    }

    QNetworkReply *reply = sendRequest(nam, request, method, body);
    auto watch = std::make_shared<Watch>();
    QTimer *timer
        = watchPhases(reply, watch, timeouts, !body.isEmpty(), std::move(onSendProgress), cancel, maxReplyBytes);

    co_await reply;
    timer->stop();
    if (cancel)
        cancel->onCancel({});

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // What the reply holds is read whole once it is known to fit: a read of
    // the cap itself would make room for the whole cap on every request.
    if (reply->isOpen() && watch->abort != ExchangeResult::Abort::TooLarge) {
        if (reply->bytesAvailable() > maxReplyBytes)
            watch->abort = ExchangeResult::Abort::TooLarge;
        else
            result.body = reply->readAll();
    }
    if (result.body.size() > maxReplyBytes) {
        watch->abort = ExchangeResult::Abort::TooLarge;
        result.body.clear();
    }
    result.headers = reply->rawHeaderPairs();
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.abort = watch->abort;
    reply->deleteLater();
    co_return result;
}
