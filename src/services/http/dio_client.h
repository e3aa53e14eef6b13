#pragma once

#include "config/env_config.h"
#include "services/http/http_types.h"
#include "services/http/request_decorator.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// The one shared HTTP client. Every request to the four service hosts goes
// through it, but the chat's own requests and the voice sockets, which take
// their headers or token from its decorator: the request handler logs (masked), refreshes the token ahead of
// expiry, adds the bearer and delegation headers (to the service's own hosts
// only) and the client headers; the error handler maps failures to notices,
// refreshes once after a session-type 401 and repeats the request.
// A non-2xx reply, a time-out, a cancel or a transport failure throws HttpError.
class DioClient : public QObject
{
    Q_OBJECT

public:
    static DioClient &instance();

    QCoro::Task<void> init();
    bool isInitialized() const;

    static QString url(const QString &path, MicroserviceHost host = MicroserviceHost::Api);
    static QString baseUrlFor(MicroserviceHost host);

    QCoro::Task<HttpResponse> get(QString url, QUrlQuery query = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> post(QString url, RequestBody body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> put(QString url, RequestBody body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> patch(QString url, RequestBody body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> del(QString url, RequestBody body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> request(
        QByteArray method, QString url, RequestBody body = {}, RequestOptions options = {}, QUrlQuery query = {});

    // Refreshes first when the access token expires within 10 s; false when
    // that refresh failed. The chat's requests and the voice socket, which
    // do not go through this client, call it before they open.
    QCoro::Task<bool> ensureValidToken();

    QNetworkAccessManager *networkAccessManager() const;

    // The headers and redirect policy every request to the service gets;
    // clients with their own network manager (the chat) decorate through it.
    RequestDecorator &decorator();

    // The "Reconnect" action of the connector-expired toast: connects the
    // provider again and answers whether that succeeded. The connection
    // service installs it; without one the toast still shows, its action
    // does nothing.
    using ReconnectHandler = std::function<QCoro::Task<bool>(QString provider)>;
    void setReconnectHandler(ReconnectHandler handler);

    // A sign-out that did not start here (the user's own) calls this, so 401s
    // of requests issued before it cannot sign the next session out.
    void markSessionEnded();

    // Tests start each case from a fresh client state.
    void resetForTesting();
    // Epoch milliseconds used for token expiry; tests fix the time.
    void setClockForTesting(std::function<qint64()> nowMs);

private:
    DioClient();
    ~DioClient() override;

    class Private;
    std::unique_ptr<Private> d;
};
