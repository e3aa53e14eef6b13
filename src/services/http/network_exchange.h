#pragma once

#include "services/http/http_types.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <chrono>

class QNetworkAccessManager;

// One request/reply over QNetworkAccessManager with separate connect, send
// and receive timers. Qt reports every abort as OperationCanceledError, so the
// exchange records why it aborted: a time-out of a given phase, or a cancel.
struct PhaseTimeouts
{
    std::chrono::milliseconds connect { 120000 };
    std::chrono::milliseconds send { 120000 }; // body upload, restarted by progress
    std::chrono::milliseconds receive { 120000 }; // between reply data, restarted by progress
};

struct ExchangeResult
{
    // TooLarge: the reply said or sent more than the cap; the body is dropped.
    enum class Abort { None, ConnectTimeout, SendTimeout, ReceiveTimeout, Cancel, TooLarge };

    int status = 0; // 0: no HTTP status arrived
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    Abort abort = Abort::None;
};

QCoro::Task<ExchangeResult> runExchange(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray method,
    RequestBody body, PhaseTimeouts timeouts, std::shared_ptr<CancelToken> cancel,
    std::function<void(qint64, qint64)> onSendProgress, qint64 maxReplyBytes = kDefaultMaxReplyBytes);
