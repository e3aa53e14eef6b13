/*
 * Keeps the access token, refresh token and expiry time in secure storage current.
 * attemptTokenRefresh() lets one refreshOnce() run at a time and hands its answer to those who ask
 * meanwhile. Reads go through the decorator, so an unreadable keyring looks like a missing value,
 * while writes go straight to SecureStore. A failed refresh comes back as false, and ending the
 * session is left to the caller.
 */
#include "services/http/token_refresher.h"

#include "config/brand_config.h"
#include "config/env_config.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "services/http/log_masking.h"
#include "services/http/request_decorator.h"
#include "services/logging/file_logger.h"
#include "services/storage/secure_store.h"
#include "utils/json_reader.h"

#include <QDateTime>
#include <QDebug>
#include <coroutine>
#include <vector>

namespace {
constexpr qint64 kRefreshMarginMs = 10000;
// 24 hours, used when the reply has no expires_in.
constexpr qint64 kDefaultLifetimeSeconds = 86400;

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
    return QJsonObject { { QStringLiteral("refresh_token"), refreshToken } };
}

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

} // namespace

// The one running refresh; every caller that asks during it waits for it.
struct TokenRefresher::Flight
{
    // Unset while the refresh runs. It has to be set before a waiter is resumed, since
    // await_resume() reads it unchecked.
    std::optional<bool> result;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {
// A template because Flight is private to TokenRefresher and cannot be named here; the member
// function supplies it. The shared pointer keeps the result alive even if reset() drops m_flight
// while callers wait.
template<typename Flight> struct FlightAwaiter
{
    std::shared_ptr<Flight> flight;
    bool await_ready() const noexcept { return flight->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { flight->waiters.push_back(handle); }
    bool await_resume() const { return *flight->result; }
};
} // namespace

TokenRefresher::TokenRefresher(DioClient &client, RequestDecorator &decorator)
    : m_client(client)
    , m_decorator(decorator)
{ }

TokenRefresher::~TokenRefresher() = default;

qint64 TokenRefresher::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// Doubt counts as expired, so a missing or non-numeric value leads to a refresh. With a stored
// expiry of 1000000 the limit is 990000: at 990000 the token still passes, at 990001 it is
// expired.
QCoro::Task<bool> TokenRefresher::isAccessTokenExpired()
{
    const std::optional<QString> stored = co_await m_decorator.readStored(expiresKey());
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

// The first caller runs the refresh and later ones suspend on its flight. No co_await stands
// between the test of m_flight and its assignment, so two callers cannot both become the first.
QCoro::Task<bool> TokenRefresher::attemptTokenRefresh()
{
    if (m_flight) {
        // A named awaiter: GCC 12 destroys a temporary one in a co_await
        // twice, which frees the flight under the waiters (the sanitizer
        // build of the HTTP tests shows it).
        FlightAwaiter<Flight> awaiter { m_flight };
        const bool shared = co_await awaiter;
        co_return shared;
    }
    auto mine = std::make_shared<Flight>();
    m_flight = mine;
    bool ok = false;
    try {
        ok = co_await refreshOnce();
    } catch (...) {
        // Turned into false so that the waiters below are still resumed; an escaping exception
        // would leave them suspended.
        ok = false;
    }
    // After a reset() a newer flight may stand here, and it must stay. Clearing comes before the
    // waiters run, so one that asks again starts a new refresh instead of getting the old answer.
    if (m_flight == mine)
        m_flight.reset();
    mine->result = ok;
    const std::vector<std::coroutine_handle<>> waiters = std::move(mine->waiters);
    // resume() runs a waiter's code right here, up to its next suspension, so the loop works on a
    // list of its own.
    for (std::coroutine_handle<> waiter : waiters)
        waiter.resume();
    co_return ok;
}

// Gives true only once the new tokens are stored. The old expiry is read just for the log lines.
QCoro::Task<bool> TokenRefresher::refreshOnce()
{
    const std::optional<QString> refreshToken = co_await m_decorator.readStored(refreshKey());
    const bool present = refreshToken && !refreshToken->isEmpty();
    FileLogger::log(present ? QStringLiteral("[TOKEN_REFRESH] refresh_token read: present=true")
                            : QStringLiteral("[TOKEN_REFRESH] refresh_token read: present=false"));
    if (!present) {
        debugLine(QStringLiteral("[DioClient] Token refresh: no refresh_token in storage"));
        FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ABORT: no refresh_token in storage"));
        co_return false;
    }
    const std::optional<QString> expiry = co_await m_decorator.readStored(expiresKey());
    const QString storedExpiry = expiry.value_or(QStringLiteral("null"));
    debugLine(
        QStringLiteral("[DioClient] Refreshing token... (stored_expires_at=%1, now=%2)").arg(storedExpiry).arg(now()));
    FileLogger::log(QStringLiteral("[TOKEN_REFRESH] Attempting refresh (stored_expires_at=%1)").arg(storedExpiry));

    RequestOptions options;
    // Keeps this call out of the pipeline's expiry check and 401 step, where it would wait for the
    // very flight it belongs to.
    options.skipAuthInterceptor = true;
    options.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    options.headers.append(qMakePair(QByteArray("X-Brand"), BrandConfig::brand().toUtf8()));
    HttpResponse response;
    std::optional<HttpError> failure;
    try {
        response = co_await m_client.post(refreshUrl(), RequestBody::json(refreshBody(*refreshToken)), options);
    } catch (const HttpError &error) {
        // Kept for later because C++ does not allow co_await in a catch block, and clearing the
        // tokens needs one.
        failure = error;
    }
    if (failure) {
        debugLine(QStringLiteral("[DioClient] Token refresh failed: %1 %2")
                      .arg(logmask::statusText(*failure), logmask::replyBodyText(failure->body())));
        FileLogger::log(QStringLiteral("[TOKEN_REFRESH] FAILED: status=%1 type=%2")
                            .arg(logmask::statusText(*failure), HttpError::kindName(failure->kind())));
        // A 401 means the refresh itself was refused, so the tokens go. After a timeout or a 500
        // they stay for another try.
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
        // Tested before the writes, so a reply without an access token leaves the stored values as
        // they were.
        if (access.isEmpty()) {
            debugLine(QStringLiteral("[DioClient] Token refresh failed: 200 without access_token"));
            co_return false;
        }
        // Seconds become milliseconds: at 1000000 with expires_in 3600 this gives 4600000, which
        // isAccessTokenExpired() treats as expired from 4590001 on.
        const QString expiresAt = QString::number(now() + expiresIn * 1000);
        // A reply without a new refresh token keeps the old one. If a write throws, the ones after
        // it are skipped and the result is false.
        if (!refresh.isEmpty())
            co_await SecureStore::instance().write(refreshKey(), refresh);
        co_await SecureStore::instance().write(accessKey(), access);
        co_await SecureStore::instance().write(expiresKey(), expiresAt);
        debugLine(QStringLiteral("[DioClient] Token refreshed (expires_in: %1s)").arg(expiresIn));
        FileLogger::log(QStringLiteral("[TOKEN_REFRESH] SUCCESS (expires_in: %1s)").arg(expiresIn));
        if (AuthSession *session = AuthSession::current()) {
            try {
                // The tokens are stored by now, so an exception here must not turn the result into
                // a failure.
                session->refreshSessionContextInBackground();
            } catch (...) { }
        }
        co_return true;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[DioClient] Token refresh error: %1").arg(QString::fromUtf8(error.what())));
        FileLogger::log(QStringLiteral("[TOKEN_REFRESH] ERROR: %1").arg(QString::fromUtf8(error.what())));
        co_return false;
    }
}

// The key is taken by value so that it lives in the coroutine through the wait.
QCoro::Task<void> TokenRefresher::removeQuietly(QString key)
{
    try {
        co_await SecureStore::instance().remove(key);
    } catch (...) { }
}

QCoro::Task<void> TokenRefresher::clearAllTokens()
{
    // Started together, awaited together.
    auto access = removeQuietly(accessKey());
    auto refresh = removeQuietly(refreshKey());
    auto expiry = removeQuietly(expiresKey());
    co_await access;
    co_await refresh;
    co_await expiry;
}

// A refresh under way holds its own pointer to the flight, so it can still finish and resume its
// waiters, while the next caller starts a new one.
void TokenRefresher::reset()
{
    m_flight.reset();
    m_clock = nullptr;
}
