#include "services/http/network_exchange.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

namespace {
enum class Phase { Connecting, Sending, Receiving };

struct Watch
{
    Phase phase = Phase::Connecting;
    ExchangeResult::Abort abort = ExchangeResult::Abort::None;
    bool bodySent = false;
};
} // namespace

QCoro::Task<ExchangeResult> runExchange(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray method,
    RequestBody body, PhaseTimeouts timeouts, std::shared_ptr<CancelToken> cancel,
    std::function<void(qint64, qint64)> onSendProgress)
{
    ExchangeResult result;
    if (cancel && cancel->isCancelled()) {
        result.abort = ExchangeResult::Abort::Cancel;
        result.error = QNetworkReply::OperationCanceledError;
        result.errorString = QStringLiteral("Request cancelled");
        co_return result;
    }

    QNetworkReply *reply = nullptr;
    const bool hasBody = !body.isEmpty();
    if (body.isMultipart()) {
        QHttpMultiPart *multipart = body.createMultipart();
        reply = nam->sendCustomRequest(request, method, multipart);
        multipart->setParent(reply);
    } else if (hasBody) {
        if (!request.header(QNetworkRequest::ContentTypeHeader).isValid() && !body.contentType().isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, body.contentType());
        reply = nam->sendCustomRequest(request, method, body.bytes());
    } else {
        reply = nam->sendCustomRequest(request, method);
    }

    auto watch = std::make_shared<Watch>();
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
    QObject::connect(
        reply, &QNetworkReply::uploadProgress, reply, [watch, arm, onSendProgress, hasBody](qint64 sent, qint64 total) {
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
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, dataArrived);
    arm(Phase::Connecting);

    QPointer<QNetworkReply> guard(reply);
    if (cancel) {
        cancel->onCancel([watch, guard] {
            if (!guard || guard->isFinished())
                return;
            watch->abort = ExchangeResult::Abort::Cancel;
            guard->abort();
        });
    }

    co_await reply;
    timer->stop();
    if (cancel)
        cancel->onCancel({});

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen())
        result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.abort = watch->abort;
    reply->deleteLater();
    co_return result;
}
