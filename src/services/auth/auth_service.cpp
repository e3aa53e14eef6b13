/*
 * Restores, holds and ends the signed-in identity. Start-up rebuilds the user from the preference
 * store, renews an expired token and then fetches the session context; with no stored user it
 * tries the profile endpoint with whatever access token is still kept. The coroutines work on the
 * same in-memory user and context, and other code can run at every co_await, so a session fetch
 * checks a guarded pointer and an epoch counter before it stores a late reply. Sign-out works from
 * the inside out: memory, preferences and tokens first, then the remote logout, then the caches. A
 * file-level pointer selects the service that instance() answers with, and install() keeps the
 * shared AuthSession in step with it.
 */
#include "services/auth/auth_service.h"

#include "config/env_config.h"
#include "services/auth/account_data_clearers.h"
#include "services/auth/session_context_cache.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/logging/file_logger.h"
#include "services/storage/preference_keys.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "state/auth_state.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/format_utils.h"
#include "utils/json_reader.h"
#include "utils/process_wide.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace {
constexpr auto kUserData = "user_data";
constexpr auto kLastLeaderId = PreferenceKeys::kLastLeaderId;
// Multiplied by the number of the attempt that just failed, so the pause grows linearly: 300 ms
// after the first, 600 ms after the second.
constexpr auto kRetryStep = std::chrono::milliseconds(300);
constexpr auto kLogoutTimeout = std::chrono::seconds(10);

QString pref(const char *key)
{
    return QString::fromLatin1(key);
}

void console(const QString &line)
{
    qDebug().noquote() << line;
}

bool isTransportFailure(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::ConnectionError:
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::SendTimeout:
    case HttpError::Kind::ReceiveTimeout:
        return true;
    default:
        return false;
    }
}

// The service refused the token itself, as opposed to being unreachable or
// failing in some other way: only then is the stored pair worthless.
bool refusesToken(const HttpError &error)
{
    // A request that never got an answer, or was cancelled, says nothing about the token, so it
    // must not cost the user the stored pair.
    if (isTransportFailure(error.kind()) || error.kind() == HttpError::Kind::Cancel)
        return false;
    if (error.statusCode() == 401)
        return true;
    // A body that is not a JSON object becomes an empty one here, both lookups then give empty
    // text, and the answer is false.
    const QJsonObject body = error.jsonBody().toObject();
    for (const char *key : { "error", "code" }) {
        const QString value = body.value(QLatin1String(key)).toString().toLower();
        // Both words are needed, since "invalid_refresh_token" does not contain "invalid_token".
        // The match ignores case and surrounding text, so "ERR_INVALID_TOKEN" counts too.
        if (value.contains(QLatin1String("invalid_token")) || value.contains(QLatin1String("invalid_refresh_token")))
            return true;
    }
    return false;
}

QCoro::Task<void> sleepWait(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}
} // namespace

namespace {

// Goes null by itself when the service is destroyed, but only in the QObject base destructor, so
// ~AuthService can still compare it with this.
QPointer<AuthService> g_installed;
const ProcessWide::Registrar kInstalledReset("AuthService.installed", [] { g_installed = nullptr; });

} // namespace

// Builds the shared service on first use and keeps it for the rest of the process. It is the
// answer only while no other service is installed.
AuthService &AuthService::instance()
{
    static AuthService *service = [] {
        auto *created = new AuthService(DioClient::instance());
        // A service installed earlier keeps its place as the AuthSession; building the shared one
        // must not displace it.
        if (!g_installed)
            AuthSession::install(created);
        return created;
    }();
    static const ProcessWide::Registrar reset("AuthService", [] { service->resetForTesting(); });
    return g_installed ? *g_installed : *service;
}

void AuthService::install(AuthService *service)
{
    // Set before instance() is called below, because that call reads it: a real pointer gives that
    // service back, nullptr gives the shared one, and the AuthSession follows either way.
    g_installed = service;
    AuthSession::install(&instance());
}

AuthService::AuthService(DioClient &http)
    : m_http(http)
    , m_wait(sleepWait)
{ }

AuthService::~AuthService()
{
    // AuthSession keeps a plain pointer that would dangle after this object is gone. An installed
    // service hands over to the shared one; one that is merely the current session clears the
    // pointer.
    if (g_installed == this)
        install(nullptr);
    else if (AuthSession::current() == this)
        AuthSession::install(nullptr);
}

std::optional<QString> AuthService::sessionUserId() const
{
    // Comes from the fetched session context, so it can be empty while signedInUserId(), which
    // reads the user record, already has a value.
    if (!m_sessionContext)
        return std::nullopt;
    return m_sessionContext->userId;
}

std::optional<QString> AuthService::signedInUserId() const
{
    if (!m_user)
        return std::nullopt;
    return m_user->id;
}

// ---- Start-up -------------------------------------------------------------

bool AuthService::hasStoredUser()
{
    return PreferenceStore::instance().getString(pref(kUserData)).has_value();
}

QCoro::Task<void> AuthService::initialize()
{
    if (m_initialized)
        co_return;
    console(QStringLiteral("[AuthService] Initializing..."));
    FileLogger::log(QStringLiteral("[AUTH_INIT] Starting initialization"));

    // Both steps come before the first token read below, so tokens due for deletion cannot sign
    // anyone in through tryAutoLogin().
    co_await m_tokens.wipeSecureStorageOnce();
    co_await m_tokens.finishPendingPurge();

    PreferenceStore &prefs = PreferenceStore::instance();
    const std::optional<QString> stored = prefs.getString(pref(kUserData));
    if (!stored) {
        FileLogger::log(QStringLiteral("[AUTH_INIT] No stored user data, trying auto-login"));
        co_await tryAutoLogin();
    } else {
        FileLogger::log(QStringLiteral("[AUTH_INIT] Found stored user data"));
        try {
            // The stored text itself never reaches a log line.
            const std::optional<QJsonObject> object = json::parseObject(stored->toUtf8());
            // Thrown only to reach the catch below, which treats a malformed record like any other
            // restore failure and removes it.
            if (!object)
                throw JsonShapeError(QStringLiteral("stored user data is not a JSON object"));
            m_user = User::fromJson(*object);
            co_await SecureStore::instance().write(QString::fromLatin1(SecureKeys::kUserId), m_user->id);

            const bool expired = co_await isAccessTokenExpired();
            if (expired) {
                console(QStringLiteral("[AuthService] Token expired on startup, refreshing..."));
                FileLogger::log(QStringLiteral("[AUTH_INIT] Token expired on startup, attempting refresh"));
                // A failed refresh is logged and does not stop the restore; the session fetch
                // below still runs.
                const bool refreshed = co_await refreshTokens();
                if (refreshed) {
                    FileLogger::log(QStringLiteral("[AUTH_INIT] Token refresh succeeded on startup"));
                } else {
                    console(QStringLiteral("[AuthService] Token refresh failed on startup"));
                    FileLogger::log(QStringLiteral("[AUTH_INIT] Token refresh FAILED on startup"));
                }
            } else {
                FileLogger::log(QStringLiteral("[AUTH_INIT] Token not expired, skipping refresh"));
            }

            // Makes up to three attempts. When all of them fail for lack of a connection, m_user
            // stays set, so an offline start still counts as signed in.
            const std::optional<SessionContext> context = co_await fetchSessionContextWithRetry(3);
            if (!context) {
                const bool tokenValid = co_await m_tokens.hasValidToken();
                if (tokenValid)
                    FileLogger::log(QStringLiteral(
                        "[AUTH_INIT] Session context fetch failed but token valid — network error on startup"));
            } else {
                // Runs only with a freshly fetched context. Without one no membership could match,
                // and a valid leader id would be removed as stale.
                validateOrClearDelegationContext();
            }
        } catch (...) {
            const QString error = exceptionText(std::current_exception());
            console(QStringLiteral("[AuthService] Init error: ") + error);
            FileLogger::log(QStringLiteral("[AUTH_INIT] Init error: ") + error + QStringLiteral(" — clearing storage"));
            clearStorage();
        }
    }

    // Set on the failure paths as well: it means the restore has finished, not that somebody is
    // signed in.
    m_initialized = true;
    const QString authenticated = trueOrFalse(m_user.has_value());
    console(QStringLiteral("[AuthService] Initialized - authenticated: ") + authenticated);
    FileLogger::log(QStringLiteral("[AUTH_INIT] Complete — authenticated=") + authenticated);
}

void AuthService::validateOrClearDelegationContext()
{
    PreferenceStore &prefs = PreferenceStore::instance();
    try {
        // A missing preference and an empty one are treated alike: there is nothing to check. With
        // "L7" stored, memberships of L1 and L7 keep it, while L1 and L2 alone remove it.
        const QString leaderId = prefs.getString(pref(kLastLeaderId)).value_or(QString());
        if (leaderId.isEmpty())
            return;
        if (m_sessionContext && m_sessionContext->teamMemberships) {
            for (const SessionTeamMembership &membership : *m_sessionContext->teamMemberships) {
                if (membership.leaderId == leaderId)
                    return;
            }
        }
        prefs.remove(pref(kLastLeaderId));
        console(QStringLiteral("[AuthService] Cleared stale delegation leader at boot: ") + leaderId);
    } catch (...) {
        // One more attempt at the removal, with its own failure swallowed, so this check never
        // throws into the start-up.
        try {
            prefs.remove(pref(kLastLeaderId));
        } catch (...) { }
    }
}

// ---- Token pair -------------------------------------------------------------

QCoro::Task<bool> AuthService::refreshTokens()
{
    // Only called for an expired token, where the shared client's check runs
    // its single-flight refresh.
    const bool refreshed = co_await m_http.ensureValidToken();
    co_return refreshed;
}

// ---- Stored user ------------------------------------------------------------

QCoro::Task<void> AuthService::saveToStorage(User user)
{
    PreferenceStore::instance().setString(pref(kUserData), QString::fromUtf8(user.toJsonText()));
    co_await SecureStore::instance().write(QString::fromLatin1(SecureKeys::kUserId), user.id);
}

// Touches the preference store only. Tokens and the in-memory identity are separate steps, which
// signOut() carries out itself.
void AuthService::clearStorage()
{
    PreferenceStore &prefs = PreferenceStore::instance();
    prefs.remove(pref(kUserData));
    prefs.remove(pref(kLastLeaderId));
}

// Separates no profile from a bad one: a status other than 200 or an empty body gives nullopt,
// while a malformed body throws. An HttpError from the request passes through to the caller, and
// tryAutoLogin() relies on that to recognise a refused token.
QCoro::Task<std::optional<User>> AuthService::fetchUserProfile()
{
    const HttpResponse response = co_await m_http.get(EnvConfig::apiBaseUrl() + QStringLiteral("/user/profile"));
    if (response.statusCode != 200 || response.body.isEmpty())
        co_return std::nullopt;
    const std::optional<QJsonObject> body = json::parseObject(response.body);
    if (!body)
        throw JsonShapeError(QStringLiteral("the profile reply is not a JSON object"));
    const QJsonValue nested = body->value(QStringLiteral("user"));
    // Two reply shapes are accepted: the user wrapped as {"user": {...}}, or the fields at the top
    // level when "user" is absent or null.
    if (nested.isUndefined() || nested.isNull())
        co_return User::fromJson(*body);
    if (!nested.isObject())
        throw JsonShapeError(QStringLiteral("\"user\" is not an object"));
    co_return User::fromJson(nested.toObject());
}

QCoro::Task<bool> AuthService::tryAutoLogin()
{
    const std::optional<QString> token = co_await getAccessToken();
    if (!token || token->isEmpty())
        co_return false;
    // Carries the verdict out of the handler, because C++ does not allow co_await inside a catch
    // block and clearing the tokens has to be awaited.
    bool tokenRefused = false;
    try {
        const std::optional<User> profile = co_await fetchUserProfile();
        if (!profile)
            co_return false;
        m_user = profile;
        co_await saveToStorage(*profile);
        // The sign-in starts without a delegation leader, so one left from earlier use cannot
        // carry over to this user.
        PreferenceStore::instance().remove(pref(kLastLeaderId));
        co_return true;
    } catch (const HttpError &error) {
        console(QStringLiteral("[AuthService] Auto-login failed: ") + error.message());
        tokenRefused = refusesToken(error);
    } catch (...) {
        // Failures that are not HTTP errors, such as a malformed profile, leave tokenRefused false
        // and so keep the tokens.
        console(QStringLiteral("[AuthService] Auto-login failed: ") + exceptionText(std::current_exception()));
    }
    // An offline start keeps a session that is still good; only the
    // service's refusal of the token ends it.
    if (tokenRefused)
        co_await clearTokens();
    co_return false;
}

// ---- Session context --------------------------------------------------------

QCoro::Task<std::optional<SessionContext>> AuthService::fetchSessionContextWithRetry(int maxRetries)
{
    // A fetch nobody awaits (the background refresh) can outlive the service
    // that started it: it ends at the first step after the service went.
    const QPointer<AuthService> self(this);
    // Reads only the local QPointer, which lives in the coroutine frame, so it can be called after
    // the service is destroyed. It has to be asked after each co_await, before any member is
    // touched.
    const auto gone = [&self] {
        if (self)
            return false;
        console(QStringLiteral("[AuthService] Session context fetch ended with its service"));
        return true;
    };
    // Read as the request's bearer is: a keyring failure is no token.
    QCoro::Task<QString> reading = m_http.decorator().accessToken();
    const QString token = co_await std::move(reading);
    if (gone() || token.isEmpty())
        co_return std::nullopt;

    // Compared again before the result is stored. If the fetch starts at epoch 4 and a sign-out
    // raises it to 5, the reply is dropped although it arrived intact.
    const quint64 epoch = m_sessionEpoch;
    // maxRetries is the total number of requests, not the extra ones: 3 sends at most three, 1
    // sends one without waiting, and 0 sends none and gives nullopt.
    for (int attempt = 0; attempt < maxRetries; ++attempt) {
        try {
            RequestOptions options;
            options.sendTimeout = m_sessionFetchTimeout;
            options.receiveTimeout = m_sessionFetchTimeout;
            const HttpResponse response
                = co_await m_http.get(EnvConfig::apiBaseUrl() + QStringLiteral("/auth/me"), {}, options);
            if (gone())
                co_return std::nullopt;
            // Another status or an unparsable body leaves this empty, which ends in the
            // "unexpected reply" line below and uses up one attempt.
            const std::optional<QJsonObject> body
                = response.statusCode == 200 ? json::parseObject(response.body) : std::nullopt;
            const QJsonValue data = body ? body->value(QStringLiteral("data")) : QJsonValue();
            if (body && body->value(QStringLiteral("status")) == QLatin1String("success") && !data.isUndefined()
                && !data.isNull()) {
                // The throw is caught by the catch (...) of this same attempt, so a wrongly shaped
                // "data" is retried rather than passed to the caller.
                if (!data.isObject())
                    throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
                SessionContext context = SessionContext::fromJson(data.toObject());
                if (epoch != m_sessionEpoch) {
                    console(QStringLiteral("[AuthService] Session context arrived after sign-out; dropped"));
                    co_return std::nullopt;
                }
                // The only place a fetch writes the context; a failed fetch leaves the previous
                // one as it was.
                m_sessionContext = context;
                co_return context;
            }
            console(QStringLiteral("[AuthService] Session context attempt %1 failed: unexpected reply (status %2)")
                        .arg(attempt + 1)
                        .arg(response.statusCode));
        } catch (const HttpError &error) {
            if (gone())
                co_return std::nullopt;
            const std::optional<int> status = error.statusCode();
            // A refusal is final: repeating the request is pointless, so the loop ends here,
            // whereas other errors go on to the next attempt.
            if (!isTransportFailure(error.kind()) && status && (*status == 401 || *status == 403)) {
                console(QStringLiteral("[AuthService] Session context refused (%1): forgetting the stored user")
                            .arg(*status));
                clearStorage();
                co_return std::nullopt;
            }
            console(
                QStringLiteral("[AuthService] Session context attempt %1 failed: ").arg(attempt + 1) + error.message());
        } catch (...) {
            if (gone())
                co_return std::nullopt;
            console(QStringLiteral("[AuthService] Session context attempt %1 failed: ").arg(attempt + 1)
                + exceptionText(std::current_exception()));
        }
        // No pause after the last attempt, since nothing follows it.
        if (attempt + 1 < maxRetries) {
            co_await m_wait(kRetryStep * (attempt + 1));
            if (gone())
                co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SessionContext>> AuthService::fetchSessionContext()
{
    return fetchSessionContextWithRetry(1);
}

void AuthService::clearSessionContext()
{
    // Leaves the epoch alone, unlike signOut(), so a fetch already under way can still fill the
    // context again.
    m_sessionContext.reset();
}

// Passing this as the timer's context means the call is dropped if the service is destroyed before
// the event loop gets to it.
void AuthService::refreshSessionContextInBackground()
{
    // Started from the event loop rather than inside the caller, which is
    // the shared client in the middle of its own refresh; not awaited on
    // purpose, and the fetch catches its own failures.
    QTimer::singleShot(0, this, [this] { detachTask(fetchSessionContext(), this, "background session refresh"); });
}

// ---- Sign-out ---------------------------------------------------------------

QCoro::Task<void> AuthService::signOut(QString reason)
{
    console(QStringLiteral("[AuthService] Signing out..."));
    FileLogger::log(QStringLiteral("[SIGNOUT] reason=") + reason + QStringLiteral(" logoutAll=false"));

    // Read for the service's logout call, which goes out last.
    const std::optional<QString> refreshToken = co_await getRefreshToken();
    // Both tokens must be in hand before purgeTokens() runs; the user stays signed in while they
    // are being read.
    const std::optional<QString> accessToken = co_await getAccessToken();

    // From here to markSessionEnded() there is no co_await, so no other coroutine on this thread
    // can see the user gone while the context or the old epoch remains.
    m_user.reset();
    m_sessionContext.reset();
    ++m_sessionEpoch;
    // A 401 of a request sent before this point must not sign out whoever
    // signs in next.
    m_http.markSessionEnded();

    // The local sign-in goes first, so nothing the service does or fails to
    // do can leave this machine signed in.
    try {
        clearStorage();
    } catch (...) { }
    // The result is only reported. Sign-out carries on after a failed deletion, so the page state
    // still changes and the service is still told.
    const bool purged = co_await m_tokens.purgeTokens();
    try {
        AuthState::instance().setAuthenticated(false);
    } catch (...) { }
    if (!purged)
        console(QStringLiteral("[AuthService] Sign-out incomplete: stored tokens could not be deleted"));

    try {
        QJsonObject body { { QStringLiteral("logout_all"), false } };
        // Without a stored refresh token the field is left out and the logout is sent all the
        // same.
        if (refreshToken)
            body.insert(QStringLiteral("refresh_token"), *refreshToken);
        RequestOptions options;
        // The session is already marked as ended and its tokens purged, so the request bypasses
        // the usual token handling and carries the access token read at the top.
        options.skipAuthInterceptor = true;
        options.sendTimeout = kLogoutTimeout;
        options.receiveTimeout = kLogoutTimeout;
        options.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        options.bearerToken = accessToken;
        co_await m_http.post(
            EnvConfig::authBaseUrl() + QStringLiteral("/auth/logout"), RequestBody::json(body), options);
    } catch (...) {
        // The service is told when it can be reached; the local state is gone regardless.
    }

    // Placed after the catch so that it runs whether or not the logout call succeeded.
    co_await emptyAccountData();
}

QCoro::Task<void> AuthService::emptyAccountData()
{
    // Each step on its own: one that fails must not leave the rest behind.
    try {
        // Guarded so that an exception here cannot keep the session cache, the registered clearers
        // and the console log from being emptied.
        DataCache::clearAll();
    } catch (...) { }
    SessionContextCache::clear();
    co_await AccountDataClearers::runAll();
    // Last, so the ring shown on the sign-in page keeps nothing of the
    // account, the lines written while clearing included.
    ConsoleLogService::instance().clear();
}

// ---- Tests ------------------------------------------------------------------

void AuthService::setRetryWaitForTesting(Wait wait)
{
    // An empty function selects the real sleep again; calling an empty std::function would throw
    // in the middle of a retry.
    m_wait = wait ? std::move(wait) : Wait(sleepWait);
}

void AuthService::setSessionFetchTimeoutForTesting(std::chrono::milliseconds timeout)
{
    m_sessionFetchTimeout = timeout;
}

void AuthService::resetForTesting()
{
    m_user.reset();
    m_sessionContext.reset();
    m_signUpState.reset();
    m_initialized = false;
    // Raised rather than set back to zero, so a fetch still running from before the reset cannot
    // match the epoch and store its result.
    ++m_sessionEpoch;
    m_wait = sleepWait;
    // Repeats the member's initial value in the header; the two have to change together.
    m_sessionFetchTimeout = std::chrono::milliseconds(10000);
    // The AuthSession pointer is cleared by a reset of its own, so the service has to register
    // itself again here.
    AuthSession::install(this);
}
