#include "services/http/dio_client.h"

#include "config/brand_config.h"
#include "services/auth/auth_session.h"
#include "services/http/http_error_rules.h"
#include "services/http/log_masking.h"
#include "services/http/network_exchange.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "utils/json_reader.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <coroutine>
#include <vector>

namespace {
constexpr qint64 kRefreshMarginMs = 10000;
constexpr qint64 kDefaultLifetimeSeconds = 86400;
constexpr qint64 kMismatchCoalesceMs = 4000;

// GCC 12 cannot keep a literal array alive across a co_await in one
// expression; the keys come from plain functions instead.
QString accessKey()
{
    return QString::fromLatin1(SecureKeys::kAccessToken);
}
QString refreshKey()
{
    return QString::fromLatin1(SecureKeys::kRefreshToken);
}
QString expiresKey()
{
    return QString::fromLatin1(SecureKeys::kTokenExpiresAt);
}
QString refreshUrl()
{
    return EnvConfig::authBaseUrl() + QStringLiteral("/auth/refresh");
}
QJsonObject refreshBody(const QString &refreshToken)
{
    return QJsonObject{{QStringLiteral("refresh_token"), refreshToken}};
}
Toast makeToast(ToastVariant variant, QString title, std::optional<QString> message = std::nullopt,
                std::chrono::milliseconds duration = std::chrono::milliseconds(4000))
{
    Toast toast;
    toast.variant = variant;
    toast.title = std::move(title);
    toast.message = std::move(message);
    toast.duration = duration;
    return toast;
}
QString nullText()
{
    return QStringLiteral("null");
}

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

// One request as the handlers see it; a repeat after a refresh is a copy
// with the mark set.
struct Prepared
{
    QByteArray method;
    QUrl url;
    RequestBody body;
    RequestOptions options;
    bool isRepeat = false;
    quint64 epoch = 0;  // session epoch when the caller issued it
    QString sentToken;  // the access token it carried
};

struct Outgoing
{
    QNetworkRequest request;
    QString token;
};

// The one running refresh; every caller that asks during it waits for it.
struct RefreshFlight
{
    std::optional<bool> result;
    std::vector<std::coroutine_handle<>> waiters;
};

struct FlightAwaiter
{
    std::shared_ptr<RefreshFlight> flight;
    bool await_ready() const noexcept { return flight->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { flight->waiters.push_back(handle); }
    bool await_resume() const { return *flight->result; }
};

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultA = a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    const int defaultB = b.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultA) == b.port(defaultB);
}

// The bearer token and the delegation headers belong to the service alone:
// a full URL handed over by the server (a file, an image) may point anywhere.
bool isServiceOrigin(const QUrl &url)
{
    for (MicroserviceHost host : {MicroserviceHost::Api, MicroserviceHost::Auth, MicroserviceHost::Ai, MicroserviceHost::Sm}) {
        if (sameOrigin(url, QUrl(EnvConfig::baseUrlFor(host))))
            return true;
    }
    return false;
}

bool isAbsolute(const QString &url, bool withSockets)
{
    const QString lower = url.left(8).toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || (withSockets && (lower.startsWith(QLatin1String("ws://")) || lower.startsWith(QLatin1String("wss://"))));
}

// Query values are percent-encoded here: QUrlQuery would leave "+" alone,
// and the server reads it as a space.
QUrl resolveUrl(const QString &url, const QUrlQuery &query)
{
    QString text = url;
    if (!isAbsolute(text, true)) {
        QString base = EnvConfig::apiBaseUrl();
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        text = base + (text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text);
    }
    QUrl resolved(text, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QStringList pairs;
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
        const QString existing = resolved.query(QUrl::FullyEncoded);
        resolved.setQuery(existing.isEmpty() ? pairs.join(QLatin1Char('&')) : existing + QLatin1Char('&') + pairs.join(QLatin1Char('&')),
                          QUrl::StrictMode);
    }
    return resolved;
}

QCoro::Task<std::optional<QString>> readSecure(QString key)
{
    try {
        co_return co_await SecureStore::instance().read(key);
    } catch (const std::exception &error) {
        // An unreadable keyring reads as "not stored": the request goes on.
        debugLine(QStringLiteral("[DioClient] secure storage read failed for %1: %2").arg(key, QString::fromUtf8(error.what())));
        co_return std::nullopt;
    }
}

QString statusText(const HttpError &error)
{
    return error.statusCode() ? QString::number(*error.statusCode()) : QStringLiteral("null");
}

QString bodyText(const QByteArray &body)
{
    return body.isEmpty() ? QStringLiteral("null") : logmask::replyBody(body);
}

HttpError toError(const ExchangeResult &result, const Prepared &p)
{
    const QString method = QString::fromLatin1(p.method);
    const QString uri = logmask::maskUrl(p.url);
    using Kind = HttpError::Kind;
    switch (result.abort) {
    case ExchangeResult::Abort::ConnectTimeout:
        return HttpError(Kind::ConnectionTimeout, QStringLiteral("Connection timed out"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::SendTimeout:
        return HttpError(Kind::SendTimeout, QStringLiteral("Send timed out"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::ReceiveTimeout:
        return HttpError(Kind::ReceiveTimeout, QStringLiteral("Receive timed out"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::Cancel:
        return HttpError(Kind::Cancel, QStringLiteral("Request cancelled"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::None:
        break;
    }
    if (result.status > 0 && (result.status < 200 || result.status >= 300))
        return HttpError(Kind::BadResponse, QStringLiteral("HTTP %1").arg(result.status), result.status, result.body,
                         method, uri);
    Kind kind = Kind::Unknown;
    switch (result.error) {
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        kind = Kind::BadCertificate;
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        kind = Kind::ConnectionError;
        break;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        kind = Kind::ConnectionTimeout;
        break;
    case QNetworkReply::OperationCanceledError:
        kind = Kind::Cancel;
        break;
    default:
        break;
    }
    return HttpError(kind, result.errorString, result.status > 0 ? std::optional<int>(result.status) : std::nullopt,
                     result.body, method, uri);
}
} // namespace

class DioClient::Private
{
public:
    explicit Private(DioClient *owner)
        : q(owner)
        , nam(new QNetworkAccessManager(owner))
    {
        steady.start();
    }

    DioClient *q;
    QNetworkAccessManager *nam;
    bool initialized = false;
    std::shared_ptr<RefreshFlight> flight;
    bool isHandlingExpiration = false;
    quint64 epoch = 0;
    std::function<qint64()> clock;
    ReconnectHandler reconnect;
    QHash<QString, qint64> recentNotices;
    QElapsedTimer steady;

    qint64 now() const { return clock ? clock() : QDateTime::currentMSecsSinceEpoch(); }

    // Identical notices inside one toast's lifetime show once: fifty failing
    // requests must not queue fifty toasts.
    bool firstOfBurst(const QString &key, qint64 windowMs)
    {
        const qint64 at = steady.elapsed();
        if (recentNotices.size() > 64) {
            for (auto it = recentNotices.begin(); it != recentNotices.end();)
                it = at - it.value() > 60000 ? recentNotices.erase(it) : std::next(it);
        }
        const auto it = recentNotices.constFind(key);
        if (it != recentNotices.constEnd() && at - it.value() < windowMs)
            return false;
        recentNotices.insert(key, at);
        return true;
    }

    void showToast(const Toast &toast)
    {
        NoticeSink *sink = NoticeSink::current();
        if (!sink)
            return;
        const QString key = QStringLiteral("%1\x1f%2\x1f%3").arg(int(toast.variant)).arg(toast.title, toast.message.value_or(QString()));
        if (!firstOfBurst(key, toast.duration.count()))
            return;
        try {
            sink->showToast(toast);
        } catch (...) {
            // A notice is best effort; the caller still gets its error.
        }
    }

    void showBrandMismatch(const BrandMismatchNotice &notice)
    {
        NoticeSink *sink = NoticeSink::current();
        if (!sink || !firstOfBurst(QStringLiteral("mismatch\x1f") + notice.registrationBrand + notice.message, kMismatchCoalesceMs))
            return;
        try {
            sink->showBrandMismatchDialog(notice);
        } catch (...) {
        }
    }

    void showNetworkToast(const HttpError &error, const QString &path)
    {
        if (std::optional<Toast> toast = httprules::networkToast(error, path))
            showToast(*toast);
    }

    bool checkAndShowOAuthReconnect(const HttpError &error)
    {
        if (!NoticeSink::current())
            return false;
        const std::optional<QString> provider = httprules::reconnectProvider(error.body());
        if (!provider)
            return false;
        const QString name = provider->left(1).toUpper() + provider->mid(1);
        Toast toast;
        toast.variant = ToastVariant::Warning;
        toast.title = name + QStringLiteral(" connection expired");
        toast.message = QStringLiteral("Reconnect to continue.");
        toast.duration = std::chrono::milliseconds(6000);
        const QString key = *provider;
        toast.actions.append({QStringLiteral("Reconnect"), [this, key] { startReconnect(key); }});
        showToast(toast);
        return true;
    }

    void startReconnect(QString provider)
    {
        if (!NoticeSink::current() || !reconnect)
            return;
        QCoro::connect(runReconnect(reconnect, std::move(provider)), q, [](bool) {});
    }

    QCoro::Task<bool> runReconnect(ReconnectHandler handler, QString provider)
    {
        try {
            const bool ok = co_await handler(provider);
            if (ok && NoticeSink::current())
                {
                Toast toast;
                toast.title = QStringLiteral("Reconnected");
                toast.variant = ToastVariant::Success;
                showToast(toast);
            }
            co_return ok;
        } catch (...) {
            co_return false;
        }
    }

    void addDelegationHeaders(QNetworkRequest &request, const QUrl &url)
    {
        try {
            AuthSession *session = AuthSession::current();
            if (!session)
                return;
            const std::optional<QString> userId = session->sessionUserId();
            if (!userId)
                return;
            const QString full = url.toString();
            if (full.contains(QLatin1String("/auth/")) || full.contains(QLatin1String("/oauth/")))
                return;
            const std::optional<QString> leader = PreferenceStore::instance().getString(QStringLiteral("lastLeaderId"));
            if (!leader || leader->isEmpty() || *leader == *userId)
                return;
            request.setRawHeader("X-Velmorin-Effected-Id", leader->toUtf8());
            request.setRawHeader("X-Velmorin-Effector-Id", userId->toUtf8());
        } catch (...) {
            // The request goes on without delegation.
        }
    }

    QCoro::Task<bool> isAccessTokenExpired()
    {
        const std::optional<QString> stored = co_await readSecure(expiresKey());
        if (!stored) {
            FileLogger::log(QStringLiteral("[TOKEN_REFRESH] _isAccessTokenExpired: expiresAtStr=NULL, assuming expired"));
            co_return true;
        }
        bool ok = false;
        const qint64 expiresAt = stored->toLongLong(&ok);
        if (!ok)
            co_return true;
        co_return now() > expiresAt - kRefreshMarginMs;
    }

    QCoro::Task<bool> attemptTokenRefresh()
    {
        if (flight) {
            const bool shared = co_await FlightAwaiter{flight};
            co_return shared;
        }
        auto mine = std::make_shared<RefreshFlight>();
        flight = mine;
        bool ok = false;
        try {
            ok = co_await refreshOnce();
        } catch (...) {
            ok = false;
        }
        if (flight == mine)
            flight.reset();
        mine->result = ok;
        const std::vector<std::coroutine_handle<>> waiters = std::move(mine->waiters);
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
        co_return ok;
    }

    QCoro::Task<bool> refreshOnce()
    {
        const std::optional<QString> refreshToken = co_await readSecure(refreshKey());
        const bool present = refreshToken && !refreshToken->isEmpty();
        FileLogger::log(present ? QStringLiteral("[TOKEN_REFRESH] refresh_token read: present=true")
                                : QStringLiteral("[TOKEN_REFRESH] refresh_token read: present=false"));
        if (!present) {
            debugLine(QStringLiteral("[DioClient] Token refresh: no refresh_token in storage"));
            FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ABORT: no refresh_token in storage"));
            co_return false;
        }
        const std::optional<QString> expiry = co_await readSecure(expiresKey());
        const QString storedExpiry = expiry.value_or(nullText());
        debugLine(QStringLiteral("[DioClient] Refreshing token... (stored_expires_at=%1, now=%2)").arg(storedExpiry).arg(now()));
        FileLogger::log(QStringLiteral("[TOKEN_REFRESH] Attempting refresh (stored_expires_at=%1)").arg(storedExpiry));

        RequestOptions options;
        options.skipAuthInterceptor = true;
        options.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        options.headers.append(qMakePair(QByteArray("X-Brand"), BrandConfig::brand().toUtf8()));
        HttpResponse response;
        std::optional<HttpError> failure;
        try {
            response = co_await q->post(refreshUrl(), RequestBody::json(refreshBody(*refreshToken)), options);
        } catch (const HttpError &error) {
            failure = error;
        }
        if (failure) {
            debugLine(QStringLiteral("[DioClient] Token refresh failed: %1 %2").arg(statusText(*failure), bodyText(failure->body())));
            FileLogger::log(QStringLiteral("[TOKEN_REFRESH] FAILED: status=%1 type=%2")
                                .arg(statusText(*failure), HttpError::kindName(failure->kind())));
            if (failure->statusCode() == 401)
                co_await clearAllTokens();
            co_return false;
        }

        try {
            if (response.statusCode != 200 || response.body.isEmpty()) {
                debugLine(QStringLiteral("[DioClient] Token refresh failed: %1").arg(response.statusCode));
                co_return false;
            }
            const std::optional<QJsonObject> reply = json::parseObject(response.body);
            if (!reply)
                throw JsonShapeError(QStringLiteral("refresh reply is not a JSON object"));
            const auto textOf = [&reply](const char *key) {
                const QJsonValue value = reply->value(QLatin1String(key));
                return value.isUndefined() || value.isNull() ? QString() : json::textForm(value);
            };
            const QString access = textOf("access_token");
            const QString refresh = textOf("refresh_token");
            const qint64 expiresIn = json::optInt(*reply, QStringLiteral("expires_in")).value_or(kDefaultLifetimeSeconds);
            if (access.isEmpty()) {
                debugLine(QStringLiteral("[DioClient] Token refresh failed: 200 without access_token"));
                co_return false;
            }
            const QString expiresAt = QString::number(now() + expiresIn * 1000);
            if (!refresh.isEmpty())
                co_await SecureStore::instance().write(refreshKey(), refresh);
            co_await SecureStore::instance().write(accessKey(), access);
            co_await SecureStore::instance().write(expiresKey(), expiresAt);
            debugLine(QStringLiteral("[DioClient] Token refreshed (expires_in: %1s)").arg(expiresIn));
            FileLogger::log(QStringLiteral("[TOKEN_REFRESH] SUCCESS (expires_in: %1s)").arg(expiresIn));
            if (AuthSession *session = AuthSession::current()) {
                try {
                    session->refreshSessionContextInBackground();
                } catch (...) {
                }
            }
            co_return true;
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("[DioClient] Token refresh error: %1").arg(QString::fromUtf8(error.what())));
            FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ERROR: %1").arg(QString::fromUtf8(error.what())));
            co_return false;
        }
    }

    QCoro::Task<void> removeQuietly(QString key)
    {
        try {
            co_await SecureStore::instance().remove(key);
        } catch (...) {
        }
    }

    QCoro::Task<void> clearAllTokens()
    {
        // Started together, awaited together.
        auto access = removeQuietly(accessKey());
        auto refresh = removeQuietly(refreshKey());
        auto expiry = removeQuietly(expiresKey());
        co_await access;
        co_await refresh;
        co_await expiry;
    }

    QCoro::Task<void> handleTokenExpiration(QString reason, QString path, quint64 requestEpoch)
    {
        // A request issued before the last sign-out says nothing about the
        // session that followed it.
        if (isHandlingExpiration || requestEpoch != epoch)
            co_return;
        isHandlingExpiration = true;
        ++epoch;
        debugLine(QStringLiteral("[DioClient] SESSION EXPIRED — reason=%1 path=%2").arg(reason, path));
        FileLogger::log(QStringLiteral("[LOGOUT] reason=%1 path=%2").arg(reason, path));
        bool signedOut = false;
        if (AuthSession *session = AuthSession::current()) {
            try {
                const QString signOutReason = QStringLiteral("dio_") + reason;
                co_await session->signOut(signOutReason);
                signedOut = true;
            } catch (...) {
            }
        }
        if (!signedOut)
            co_await removeQuietly(accessKey());
        isHandlingExpiration = false;
        if (Navigator *navigator = Navigator::current()) {
            try {
                navigator->go(QStringLiteral("/login"));
            } catch (...) {
            }
        }
        showToast(makeToast(ToastVariant::Warning, QStringLiteral("Session expired"), QStringLiteral("Please log in again."),
                            std::chrono::milliseconds(3000)));
    }

    QCoro::Task<Outgoing> requestHandler(Prepared p)
    {
        const QString path = p.url.path();
        FileLogger::log(QStringLiteral("[REQUEST] ") + QString::fromLatin1(p.method) + QLatin1Char(' ') + logmask::maskUrl(p.url)
                        + logmask::requestSuffix(p.body));
        Outgoing out;
        out.request = QNetworkRequest(p.url);
        for (const auto &[name, value] : p.options.headers)
            out.request.setRawHeader(name, value);

        if (!p.options.skipAuthInterceptor && isServiceOrigin(p.url)) {
            const bool expired = co_await isAccessTokenExpired();
            if (expired) {
                const std::optional<QString> expiry = co_await readSecure(expiresKey());
                const QString stored = expiry.value_or(nullText());
                debugLine(QStringLiteral("[DioClient] Token expired (expires_at=%1, now=%2) — refreshing before %3")
                              .arg(stored)
                              .arg(now())
                              .arg(path));
                const bool refreshed = co_await attemptTokenRefresh();
                if (!refreshed)
                    debugLine(QStringLiteral("[DioClient] Proactive refresh FAILED — continuing with stale token for ") + path);
            }
            const std::optional<QString> stored = co_await readSecure(accessKey());
            const QString token = stored.value_or(QString());
            FileLogger::log(QStringLiteral("[DIO_REQ] path=%1 token_present=%2").arg(path, token.isEmpty() ? "false" : "true"));
            if (!token.isEmpty()) {
                out.request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
                out.token = token;
            }
            addDelegationHeaders(out.request, p.url);
            // A redirect must not carry the token to another origin.
            out.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        }
        out.request.setRawHeader("x-client-type", "MOBILE");
        out.request.setRawHeader("X-Brand", BrandConfig::brand().toUtf8());
        co_return out;
    }

    QCoro::Task<HttpResponse> run(Prepared p)
    {
        Outgoing out = co_await requestHandler(p);
        p.sentToken = out.token;

        PhaseTimeouts timeouts;
        if (p.options.connectTimeout)
            timeouts.connect = *p.options.connectTimeout;
        if (p.options.sendTimeout)
            timeouts.send = *p.options.sendTimeout;
        if (p.options.receiveTimeout)
            timeouts.receive = *p.options.receiveTimeout;
        const ExchangeResult result = co_await runExchange(nam, out.request, p.method, p.body, timeouts,
                                                           p.options.cancelToken, p.options.onSendProgress);

        if (result.abort == ExchangeResult::Abort::None && result.error == QNetworkReply::NoError && result.status >= 200
            && result.status < 300) {
            FileLogger::log(QStringLiteral("[RESPONSE] %1 %2 - %3")
                                .arg(QString::fromLatin1(p.method), logmask::maskUrl(p.url))
                                .arg(result.status));
            co_return HttpResponse{result.status, result.body, result.headers};
        }
        HttpError error = toError(result, p);
        co_return co_await errorHandler(std::move(p), std::move(error));
    }

    bool enters401Step(const Prepared &p) const
    {
        return !httprules::skips401Step(p.url.path()) && !isHandlingExpiration && !p.isRepeat && p.epoch == epoch;
    }

    QCoro::Task<HttpResponse> errorHandler(Prepared p, HttpError error)
    {
        const QString method = QString::fromLatin1(p.method);
        const QString path = p.url.path();
        const QString status = statusText(error);
        const QString body = bodyText(error.body());
        debugLine(QStringLiteral("[DioClient] ERROR %1 %2 %3: %4").arg(status, method, path, body));
        FileLogger::log(QStringLiteral("[ERROR] %1 %2: %3 %4").arg(method, logmask::maskUrl(p.url), status, body));

        bool reconnectShown = false;
        try {
            reconnectShown = checkAndShowOAuthReconnect(error);
        } catch (...) {
        }
        const bool mayToast = !reconnectShown && !p.options.suppressErrorToast;

        const bool is401 = error.statusCode() == 401;
        // A 401 that a refresh and repeat may still answer gets its network
        // toast only once the caller is known to receive the error.
        bool mayBeRepeated = false;
        if (is401 && enters401Step(p)) {
            const std::optional<QString> code = httprules::errorCode(error.body());
            const bool sessionEnding = code == QLatin1String("token_brand_mismatch") || code == QLatin1String("invalid_token_type")
                                    || code == QLatin1String("invalid_refresh_token");
            mayBeRepeated = !sessionEnding && httprules::shouldLogoutOn401(error).sessionProblem;
        }
        if (mayToast && !mayBeRepeated)
            showNetworkToast(error, path);

        if (is401) {
            std::optional<HttpResponse> repeated = co_await handle401(p, error);
            if (repeated)
                co_return *repeated;
            if (mayToast && mayBeRepeated)
                showNetworkToast(error, path);
        }
        if (error.statusCode() == 403) {
            if (const std::optional<BrandMismatchNotice> mismatch = httprules::brandMismatch(error.body()))
                showBrandMismatch(*mismatch);
        }
        throw error;
    }

    QCoro::Task<std::optional<HttpResponse>> handle401(Prepared p, HttpError error)
    {
        const QString path = p.url.path();
        // A repeat's own 401 ends here, so its failure is reported as the
        // failed retry below instead of starting another refresh.
        if (!enters401Step(p))
            co_return std::nullopt;

        const std::optional<QString> code = httprules::errorCode(error.body());
        if (code == QLatin1String("token_brand_mismatch")) {
            debugLine(QStringLiteral("[DioClient] 401 → brand mismatch on ") + path);
            showToast(makeToast(ToastVariant::Warning, QStringLiteral("Wrong app session"),
                                QStringLiteral("Your session is for a different app. Please sign in again.")));
            const QString reason = QStringLiteral("token_brand_mismatch");
            co_await handleTokenExpiration(reason, path, p.epoch);
            co_return std::nullopt;
        }
        if (code == QLatin1String("invalid_token_type")) {
            debugLine(QStringLiteral("[DioClient] 401 → invalid_token_type on ") + path);
            const QString reason = QStringLiteral("invalid_token_type");
            co_await handleTokenExpiration(reason, path, p.epoch);
            co_return std::nullopt;
        }
        if (code == QLatin1String("invalid_refresh_token")) {
            debugLine(QStringLiteral("[DioClient] 401 → invalid_refresh_token on ") + path);
            co_await clearAllTokens();
            const QString reason = QStringLiteral("invalid_refresh_token");
            co_await handleTokenExpiration(reason, path, p.epoch);
            co_return std::nullopt;
        }

        const httprules::LogoutDecision decision = httprules::shouldLogoutOn401(error);
        debugLine(decision.debugLine);
        if (!decision.sessionProblem) {
            showToast(makeToast(ToastVariant::Error, httprules::permissionText(error.body())));
            co_return std::nullopt;
        }

        // A request sent before another one's refresh finished meets the
        // same 401: the new token is already there, repeat with it.
        const std::optional<QString> stored = co_await readSecure(accessKey());
        const QString current = stored.value_or(QString());
        bool refreshed = !current.isEmpty() && current != p.sentToken;
        if (!refreshed)
            refreshed = co_await attemptTokenRefresh();
        if (refreshed) {
            Prepared again = p;
            again.isRepeat = true;
            try {
                co_return co_await run(std::move(again));
            } catch (const HttpError &retryError) {
                debugLine(QStringLiteral("[DioClient] Retry after refresh FAILED (session still valid): ") + retryError.message());
                co_return std::nullopt;
            }
        }
        debugLine(QStringLiteral("[DioClient] 401 LOGOUT: path=%1 body=%2 errorCode=%3")
                      .arg(path, bodyText(error.body()), code.value_or(QStringLiteral("null"))));
        const QString reason = QStringLiteral("refresh_failed_after_401");
        co_await handleTokenExpiration(reason, path, p.epoch);
        co_return std::nullopt;
    }
};

DioClient &DioClient::instance()
{
    // Lives for the process; never destroyed after the application object.
    static DioClient *client = new DioClient;
    return *client;
}

DioClient::DioClient()
    : d(std::make_unique<Private>(this))
{
}

DioClient::~DioClient() = default;

QCoro::Task<void> DioClient::init()
{
    // No I/O here: the handlers are in place from the first request, so a
    // start-up failure can never leave the client without them.
    if (!d->initialized) {
        debugLine(QStringLiteral("[DioClient] Initializing interceptors..."));
        d->initialized = true;
    }
    co_return;
}

bool DioClient::isInitialized() const
{
    return d->initialized;
}

QString DioClient::url(const QString &path, MicroserviceHost host)
{
    if (isAbsolute(path, true))
        return path;
    const QString withSlash = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    if (host == MicroserviceHost::Api)
        return withSlash;
    QString base = baseUrlFor(host);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + withSlash;
}

QString DioClient::baseUrlFor(MicroserviceHost host)
{
    return EnvConfig::baseUrlFor(host);
}

QCoro::Task<HttpResponse> DioClient::get(QString url, QUrlQuery query, RequestOptions options)
{
    return request("GET", std::move(url), {}, std::move(options), std::move(query));
}

QCoro::Task<HttpResponse> DioClient::post(QString url, RequestBody body, RequestOptions options)
{
    return request("POST", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::put(QString url, RequestBody body, RequestOptions options)
{
    return request("PUT", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::patch(QString url, RequestBody body, RequestOptions options)
{
    return request("PATCH", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::del(QString url, RequestBody body, RequestOptions options)
{
    return request("DELETE", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::request(QByteArray method, QString url, RequestBody body, RequestOptions options,
                                             QUrlQuery query)
{
    Prepared p;
    p.method = method.toUpper();
    p.url = resolveUrl(url, query);
    p.body = std::move(body);
    p.options = std::move(options);
    p.epoch = d->epoch;
    co_return co_await d->run(std::move(p));
}

QCoro::Task<bool> DioClient::ensureValidToken()
{
    const bool expired = co_await d->isAccessTokenExpired();
    if (!expired)
        co_return true;
    const bool refreshed = co_await d->attemptTokenRefresh();
    co_return refreshed;
}

QNetworkAccessManager *DioClient::networkAccessManager() const
{
    return d->nam;
}

void DioClient::setReconnectHandler(ReconnectHandler handler)
{
    d->reconnect = std::move(handler);
}

void DioClient::markSessionEnded()
{
    ++d->epoch;
}

void DioClient::resetForTesting()
{
    d->nam->deleteLater();
    d->nam = new QNetworkAccessManager(this);
    d->flight.reset();
    d->isHandlingExpiration = false;
    ++d->epoch;
    d->clock = nullptr;
    d->reconnect = nullptr;
    d->recentNotices.clear();
}

void DioClient::setClockForTesting(std::function<qint64()> nowMs)
{
    d->clock = std::move(nowMs);
}
