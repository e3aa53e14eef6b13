#pragma once

#include "services/http/http_types.h"
#include "services/http/request_decorator.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

class HttpNotices;
class QNetworkAccessManager;
class TokenRefresher;

// One request as the handlers see it; a repeat after a refresh is a copy
// with the mark set.
struct PreparedRequest
{
    QByteArray method;
    QUrl url;
    RequestBody body;
    RequestOptions options;
    bool isRepeat = false;
    quint64 epoch = 0; // session epoch when the caller issued it
    quint64 generation = 0; // the client's state it was issued in; a reset starts the next
    QString sentToken; // the access token it carried
};

// The shared client's handlers around one exchange: the request handler
// (log line, proactive refresh, decoration), the response log line, and the
// error handler (log, notices, the 401 step with one refresh and one repeat,
// the session-expiry sign-out).
class RequestPipeline
{
public:
    RequestPipeline(RequestDecorator &decorator, TokenRefresher &refresher, HttpNotices &notices);

    // A 2xx reply, or throws HttpError.
    QCoro::Task<HttpResponse> run(QNetworkAccessManager *nam, PreparedRequest p);

    // Requests issued before an epoch change cannot end the session after it.
    quint64 epoch() const { return m_epoch; }
    void markSessionEnded() { ++m_epoch; }
    // A request issued before the last reset shows no notice after it: it
    // was asked by someone who is gone.
    quint64 generation() const { return m_generation; }
    void reset();

private:
    QCoro::Task<RequestDecorator::Decorated> requestHandler(PreparedRequest p);
    bool enters401Step(const PreparedRequest &p) const;
    QCoro::Task<HttpResponse> errorHandler(QNetworkAccessManager *nam, PreparedRequest p, HttpError error);
    QCoro::Task<std::optional<HttpResponse>> handle401(QNetworkAccessManager *nam, PreparedRequest p, HttpError error);
    QCoro::Task<void> handleTokenExpiration(QString reason, QString path, quint64 requestEpoch);

    RequestDecorator &m_decorator;
    TokenRefresher &m_refresher;
    HttpNotices &m_notices;
    bool m_isHandlingExpiration = false;
    quint64 m_epoch = 0;
    quint64 m_generation = 0;
};
