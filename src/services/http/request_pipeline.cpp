/*
 * Carries a request from preparation to a 2xx reply or a thrown HttpError. run() has
 * requestHandler() refresh and decorate, gives the result to runExchange(), and passes a failure
 * to errorHandler(), which for a 401 asks handle401() whether a second run() can still answer the
 * caller. Other requests go on while one is suspended, so two counters tell what changed
 * meanwhile: m_epoch whether the request's session is still the current one, m_generation whether
 * the client was reset. Whoever issues a request has to stamp both into PreparedRequest, as the
 * later checks compare against those copies.
 */
#include "services/http/request_pipeline.h"

#include "services/auth/auth_session.h"
#include "services/http/http_error_rules.h"
#include "services/http/http_notices.h"
#include "services/http/log_masking.h"
#include "services/http/network_exchange.h"
#include "services/http/request_decorator.h"
#include "services/http/token_refresher.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "services/storage/secure_store.h"

#include <QDebug>
#include <QPointer>

namespace {
QString accessKey()
{
    return QString::fromLatin1(SecureKeys::kAccessToken);
}
QString expiresKey()
{
    return QString::fromLatin1(SecureKeys::kTokenExpiresAt);
}

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

// The order decides: an abort first, then an HTTP status outside 200 to 299, the network error
// last. So a 404 becomes BadResponse although Qt reports a reply error for it too, while a refused
// connection, with status 0, becomes ConnectionError.
HttpError toError(const ExchangeResult &result, const PreparedRequest &p)
{
    const QString method = QString::fromLatin1(p.method);
    const QString uri = logmask::maskUrl(p.url);
    using Kind = HttpError::Kind;
    switch (result.abort) {
    case ExchangeResult::Abort::ConnectTimeout:
        return HttpError(
            Kind::ConnectionTimeout, QStringLiteral("Connection timed out"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::SendTimeout:
        return HttpError(Kind::SendTimeout, QStringLiteral("Send timed out"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::ReceiveTimeout:
        return HttpError(Kind::ReceiveTimeout, QStringLiteral("Receive timed out"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::Cancel:
        return HttpError(Kind::Cancel, QStringLiteral("Request cancelled"), std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::TooLarge:
        // Not the reply's own status: a 200 cut short is no success.
        return HttpError(Kind::Unknown, QStringLiteral("Reply larger than %1 bytes").arg(p.options.maxReplyBytes),
            std::nullopt, {}, method, uri);
    case ExchangeResult::Abort::None:
        break;
    }
    if (result.status > 0 && (result.status < 200 || result.status >= 300))
        return HttpError(
            Kind::BadResponse, QStringLiteral("HTTP %1").arg(result.status), result.status, result.body, method, uri);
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
    // A connection lost after a 200 header ends here with that status kept, so judge such an error
    // by its kind, not by its status.
    return HttpError(kind, result.errorString, result.status > 0 ? std::optional<int>(result.status) : std::nullopt,
        result.body, method, uri);
}
} // namespace

RequestPipeline::RequestPipeline(RequestDecorator &decorator, TokenRefresher &refresher, HttpNotices &notices)
    : m_decorator(decorator)
    , m_refresher(refresher)
    , m_notices(notices)
{ }

// Raising both counters cuts off requests still under way: the epoch keeps their late 401s from
// ending the next session, the generation keeps them from a proactive refresh and from the notices
// in errorHandler(). The requests are not cancelled here.
void RequestPipeline::reset()
{
    m_isHandlingExpiration = false;
    ++m_epoch;
    ++m_generation;
}

// Ends the session once for a burst of failures. If two requests of epoch 4 fail, the first raises
// m_epoch to 5 before its first co_await, and the second finds 4 != 5 and returns. The flag covers
// requests issued during the sign-out, which already carry epoch 5.
QCoro::Task<void> RequestPipeline::handleTokenExpiration(QString reason, QString path, quint64 requestEpoch)
{
    // A request issued before the last sign-out says nothing about the
    // session that followed it.
    if (m_isHandlingExpiration || requestEpoch != m_epoch)
        co_return;
    m_isHandlingExpiration = true;
    ++m_epoch;
    debugLine(QStringLiteral("[DioClient] SESSION EXPIRED — reason=%1 path=%2").arg(reason, path));
    FileLogger::log(QStringLiteral("[LOGOUT] reason=%1 path=%2").arg(reason, path));
    bool signedOut = false;
    if (AuthSession *session = AuthSession::current()) {
        try {
            const QString signOutReason = QStringLiteral("dio_") + reason;
            co_await session->signOut(signOutReason);
            signedOut = true;
        } catch (...) { }
    }
    // With no current session, or when its sign-out throws, the access token is deleted here
    // instead.
    if (!signedOut)
        co_await TokenRefresher::removeQuietly(accessKey());
    m_isHandlingExpiration = false;
    if (Navigator *navigator = Navigator::current()) {
        try {
            navigator->go(QStringLiteral("/login"));
        } catch (...) { }
    }
    m_notices.showToast(HttpNotices::toast(ToastVariant::Warning, QStringLiteral("Session expired"),
        QStringLiteral("Please log in again."), std::chrono::milliseconds(3000)));
}

// Order matters: caller headers first, then the refresh, then decorate(), which reads the stored
// token and so picks up one the refresh has just written.
QCoro::Task<RequestDecorator::Decorated> RequestPipeline::requestHandler(PreparedRequest p)
{
    const QString path = p.url.path();
    FileLogger::log(QStringLiteral("[REQUEST] ") + QString::fromLatin1(p.method) + QLatin1Char(' ')
        + logmask::maskUrl(p.url) + logmask::requestSuffix(p.body));
    QNetworkRequest request(p.url);
    for (const auto &[name, value] : p.options.headers)
        request.setRawHeader(name, value);

    // An address outside the service gets neither the stored token nor a refresh, even if the
    // caller did not opt out. enters401Step() makes the same test, so the two have to change
    // together.
    const bool withAuth = !p.options.skipAuthInterceptor && RequestDecorator::isServiceOrigin(p.url);
    if (withAuth) {
        const bool expired = co_await m_refresher.isAccessTokenExpired();
        // A request issued before the last reset refreshes nothing after
        // it: the tokens it would replace, and the session refresh that
        // follows, belong to whoever came after.
        if (expired && p.generation == m_generation) {
            const std::optional<QString> expiry = co_await m_decorator.readStored(expiresKey());
            const QString stored = expiry.value_or(QStringLiteral("null"));
            // The path is filled in last, since a percent sequence in it could pass for a place
            // marker in a later arg().
            debugLine(QStringLiteral("[DioClient] Token expired (expires_at=%1, now=%2) — refreshing before %3")
                          .arg(stored)
                          .arg(m_refresher.now())
                          .arg(path));
            // A failed refresh does not stop the request: it goes out with whatever token is
            // stored, and a 401 from the service then leads to handle401().
            const bool refreshed = co_await m_refresher.attemptTokenRefresh();
            if (!refreshed)
                debugLine(
                    QStringLiteral("[DioClient] Proactive refresh FAILED — continuing with stale token for ") + path);
        }
    }
    RequestDecorator::Options decoration;
    decoration.withAuth = withAuth;
    decoration.token = p.options.bearerToken;
    RequestDecorator::Decorated decorated = co_await m_decorator.decorate(request, decoration);
    if (withAuth)
        FileLogger::log(QStringLiteral("[DIO_REQ] path=%1 token_present=%2")
                            .arg(path, decorated.token.isEmpty() ? "false" : "true"));
    co_return decorated;
}

QCoro::Task<HttpResponse> RequestPipeline::run(QNetworkAccessManager *nam, PreparedRequest p)
{
    // Taken before the first co_await, because a raw pointer cannot tell afterwards that the
    // manager was deleted.
    const QPointer<QNetworkAccessManager> manager(nam);
    RequestDecorator::Decorated out = co_await requestHandler(p);
    if (!manager) {
        // The client was reset while the request waited for its token (a
        // slow keyring): the manager it was given is gone, so it ends
        // cancelled instead of sending through a dead one.
        ExchangeResult gone;
        gone.abort = ExchangeResult::Abort::Cancel;
        throw toError(gone, p);
    }
    // Kept for handle401(), which compares it with the stored token to see whether another request
    // has refreshed meanwhile.
    p.sentToken = out.token;

    PhaseTimeouts timeouts;
    if (p.options.connectTimeout)
        timeouts.connect = *p.options.connectTimeout;
    if (p.options.sendTimeout)
        timeouts.send = *p.options.sendTimeout;
    if (p.options.receiveTimeout)
        timeouts.receive = *p.options.receiveTimeout;
    const ExchangeResult result = co_await runExchange(nam, out.request, p.method, p.body, timeouts,
        p.options.cancelToken, p.options.onSendProgress, p.options.maxReplyBytes);

    // A 2xx status alone is not enough: a reply that was aborted or broke off can carry 200 as
    // well.
    if (result.abort == ExchangeResult::Abort::None && result.error == QNetworkReply::NoError && result.status >= 200
        && result.status < 300) {
        // One pass: an address holds "%2B" and the like, which a second
        // arg() would take for its own place marker.
        FileLogger::log(
            QStringLiteral("[RESPONSE] %1 %2 - %3")
                .arg(QString::fromLatin1(p.method), logmask::maskUrl(p.url), QString::number(result.status)));
        co_return HttpResponse { result.status, result.body, result.headers };
    }
    HttpError error = toError(result, p);
    co_return co_await errorHandler(nam, std::move(p), std::move(error));
}

// Asked twice about the same failure: errorHandler() uses the answer to hold back a toast,
// handle401() to act. isRepeat limits a request to one repeat, and the epoch test drops a 401 that
// comes in after its session ended, such as epoch 4 against a current 5.
bool RequestPipeline::enters401Step(const PreparedRequest &p) const
{
    // A request that went without the bearer (a signed storage link, the
    // refresh itself) says nothing about the session: its 401 is its own.
    const bool carriedAuth = !p.options.skipAuthInterceptor && RequestDecorator::isServiceOrigin(p.url);
    return carriedAuth && !httprules::skips401Step(p.url.path()) && !m_isHandlingExpiration && !p.isRepeat
        && p.epoch == m_epoch;
}

QCoro::Task<HttpResponse> RequestPipeline::errorHandler(QNetworkAccessManager *nam, PreparedRequest p, HttpError error)
{
    const QString method = QString::fromLatin1(p.method);
    const QString path = p.url.path();
    const QString status = logmask::statusText(error);
    const QString body = logmask::replyBodyText(error.body());
    debugLine(QStringLiteral("[DioClient] ERROR %1 %2 %3: %4").arg(status, method, path, body));
    FileLogger::log(QStringLiteral("[ERROR] %1 %2: %3 %4").arg(method, logmask::maskUrl(p.url), status, body));

    // A failure that comes in after a reset belongs to no one still there.
    const bool noticed = p.generation == m_generation;
    bool reconnectShown = false;
    // A notice that throws must not replace the HttpError the caller is waiting for.
    try {
        reconnectShown = noticed && m_notices.showReconnectIfExpired(error);
    } catch (...) { }
    // The reconnect notice takes the place of the network toast, so one failure does not show
    // both. suppressErrorToast holds back the network toast, not the reconnect or brand notices.
    const bool mayToast = noticed && !reconnectShown && !p.options.suppressErrorToast;

    const bool is401 = error.statusCode() == 401;
    // A 401 that a refresh and repeat may still answer gets its network
    // toast only once the caller is known to receive the error.
    bool mayBeRepeated = false;
    if (is401 && enters401Step(p)) {
        const std::optional<QString> code = httprules::errorCode(error.body());
        // These codes have branches in handle401() that end without a repeat. A code added there
        // belongs here too, or its toast is held back until the sign-out is over.
        const bool sessionEnding = code == QLatin1String("token_brand_mismatch")
            || code == QLatin1String("invalid_token_type") || code == QLatin1String("invalid_refresh_token");
        mayBeRepeated = !sessionEnding && httprules::shouldLogoutOn401(error).sessionProblem;
    }
    if (mayToast && !mayBeRepeated)
        m_notices.showNetworkToast(error, path);

    if (is401) {
        std::optional<HttpResponse> repeated = co_await handle401(nam, p, error);
        if (repeated)
            co_return *repeated;
        if (mayToast && mayBeRepeated)
            m_notices.showNetworkToast(error, path);
    }
    if (noticed && error.statusCode() == 403) {
        if (const std::optional<BrandMismatchNotice> mismatch = httprules::brandMismatch(error.body()))
            m_notices.showBrandMismatch(*mismatch);
    }
    // This is the first failure, even when a repeat failed differently: a 401 whose repeat met a
    // 500 reaches the caller as the 401.
    throw error;
}

// Returns the repeat's reply, or nullopt when the caller is to get the original error. The
// explicit codes come first because they end the session without trying a refresh. Next the rules
// sort out plain permission failures, and what is left tries a newer token before the session is
// given up.
QCoro::Task<std::optional<HttpResponse>> RequestPipeline::handle401(
    QNetworkAccessManager *nam, PreparedRequest p, HttpError error)
{
    const QString path = p.url.path();
    // A repeat's own 401 ends here, so its failure is reported as the
    // failed retry below instead of starting another refresh.
    if (!enters401Step(p))
        co_return std::nullopt;

    const std::optional<QString> code = httprules::errorCode(error.body());
    if (code == QLatin1String("token_brand_mismatch")) {
        debugLine(QStringLiteral("[DioClient] 401 → brand mismatch on ") + path);
        m_notices.showToast(HttpNotices::toast(ToastVariant::Warning, QStringLiteral("Wrong app session"),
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
        // Deleted ahead of the expiry step, which returns at once if the epoch has moved on during
        // this wait.
        co_await m_refresher.clearAllTokens();
        const QString reason = QStringLiteral("invalid_refresh_token");
        co_await handleTokenExpiration(reason, path, p.epoch);
        co_return std::nullopt;
    }

    const httprules::LogoutDecision decision = httprules::shouldLogoutOn401(error);
    debugLine(decision.debugLine);
    if (!decision.sessionProblem) {
        m_notices.showToast(HttpNotices::toast(ToastVariant::Error, httprules::permissionText(error.body())));
        co_return std::nullopt;
    }

    // A request sent before another one's refresh finished meets the
    // same 401: the new token is already there, repeat with it.
    const std::optional<QString> stored = co_await m_decorator.readStored(accessKey());
    const QString current = stored.value_or(QString());
    // Example: requests A and B leave with token T1, and A's refresh stores T2. B's 401 then finds
    // T2 != T1 and repeats without a second refresh. An empty or unreadable store, or T1 still in
    // place, leads to attemptTokenRefresh().
    bool refreshed = !current.isEmpty() && current != p.sentToken;
    if (!refreshed)
        refreshed = co_await m_refresher.attemptTokenRefresh();
    if (refreshed) {
        // The copy keeps its epoch and generation, so a sign-out or reset during the wait still
        // counts against it. run() replaces sentToken, and isRepeat stops a second 401 from
        // looping.
        PreparedRequest again = p;
        again.isRepeat = true;
        try {
            co_return co_await run(nam, std::move(again));
        } catch (const HttpError &retryError) {
            // A newer token was in place for the repeat, so its failure does not sign the user
            // out.
            debugLine(QStringLiteral("[DioClient] Retry after refresh FAILED (session still valid): ")
                + retryError.message());
            co_return std::nullopt;
        }
    }
    debugLine(QStringLiteral("[DioClient] 401 LOGOUT: path=%1 body=%2 errorCode=%3")
                  .arg(path, logmask::replyBodyText(error.body()), code.value_or(QStringLiteral("null"))));
    const QString reason = QStringLiteral("refresh_failed_after_401");
    co_await handleTokenExpiration(reason, path, p.epoch);
    co_return std::nullopt;
}
