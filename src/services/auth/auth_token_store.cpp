/*
 * Keeps the access token, the refresh token and their expiry as separate entries in SecureStore,
 * and two flags in PreferenceStore that outlive a run. storeTokenPair saves the expiry as an
 * absolute time, which isAccessTokenExpired later compares with the clock. The reading and
 * deleting methods turn a storage failure into a log line and a cautious answer, while the two
 * storing methods let it reach the caller. The pending flag links purgeTokens to
 * finishPendingPurge: a failed purge sets it, the next finishPendingPurge acts on it, and a
 * successful purge or a newly stored pair removes it.
 */
#include "services/auth/auth_token_store.h"

#include "services/logging/file_logger.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "utils/exception_text.h"
#include "utils/format_utils.h"

#include <QDateTime>
#include <QDebug>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace {
constexpr qint64 kExpiryMarginMs = 10000;

QString pref(const char *key)
{
    return QString::fromLatin1(key);
}

void console(const QString &line)
{
    qDebug().noquote() << line;
}
} // namespace

// The flag is set on the failure path as well, so a wipe that could not delete everything is not
// repeated at later starts.
QCoro::Task<void> AuthTokenStore::wipeSecureStorageOnce()
{
    PreferenceStore &prefs = PreferenceStore::instance();
    if (prefs.contains(pref(kWipeFlagKey)))
        co_return;
    console(QStringLiteral("[AuthService] One-time keychain migration: clearing secure storage"));
    FileLogger::log(QStringLiteral("[AUTH_INIT] One-time keychain migration: clearing secure storage"));
    try {
        // The keyring cannot list what it holds: delete every key we write.
        // Asked together: the keyring answers its calls in the order they
        // came, and the login is on screen while this runs, so the tokens
        // of a sign-in made meanwhile are written after every deletion
        // rather than between two of them.
        SecureStore &store = SecureStore::instance();
        std::vector<QCoro::Task<void>> deletions;
        // The user id is deleted here too; clearTokens and purgeTokens leave it in place.
        for (const char *key :
            { SecureKeys::kAccessToken, SecureKeys::kRefreshToken, SecureKeys::kTokenExpiresAt, SecureKeys::kUserId })
            deletions.push_back(store.remove(QString::fromLatin1(key)));
        // A task can be moved but not copied, hence the reference and the move. The first deletion
        // that fails throws out of the loop to the handler below.
        for (QCoro::Task<void> &deletion : deletions)
            co_await std::move(deletion);
        prefs.setBool(pref(kWipeFlagKey), true);
        console(QStringLiteral("[AuthService] Keychain migration complete — will require re-login"));
        FileLogger::log(QStringLiteral("[AUTH_INIT] Keychain migration complete"));
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        console(QStringLiteral("[AuthService] Keychain migration failed: ") + error);
        FileLogger::log(QStringLiteral("[AUTH_INIT] Keychain migration FAILED: ") + error);
        prefs.setBool(pref(kWipeFlagKey), true);
    }
}

QCoro::Task<void> AuthTokenStore::storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken)
{
    // The lifetime is in seconds and the stored value in epoch milliseconds: 3600 becomes now +
    // 3,600,000. An absolute time stays meaningful after a restart.
    const qint64 expiresAt = QDateTime::currentMSecsSinceEpoch() + lifetimeSeconds * 1000;
    try {
        SecureStore &store = SecureStore::instance();
        // Started together, awaited together.
        auto access = store.write(QString::fromLatin1(SecureKeys::kAccessToken), accessToken);
        auto refresh = store.write(QString::fromLatin1(SecureKeys::kRefreshToken), refreshToken);
        // Stored as decimal text, the form isAccessTokenExpired parses back.
        auto expiry = store.write(QString::fromLatin1(SecureKeys::kTokenExpiresAt), QString::number(expiresAt));
        // All three writes must succeed before the pending flag is dropped. If one throws, the
        // flag keeps its state, although other writes of the three may already have landed.
        co_await std::move(access);
        co_await std::move(refresh);
        co_await std::move(expiry);
        FileLogger::log(QStringLiteral("[AUTH_DIAG] storeTokenPair: success expiresIn=%1s").arg(lifetimeSeconds));
        // The new pair replaced whatever an earlier sign-out left behind.
        PreferenceStore::instance().remove(pref(kTokenPurgePendingKey));
    } catch (...) {
        FileLogger::log(
            QStringLiteral("[AUTH_DIAG] storeTokenPair KEYCHAIN_ERROR: ") + exceptionText(std::current_exception()));
        // Rethrown after logging, so that a sign-in is not taken as stored when it was not.
        throw;
    }
}

// Both parameters are taken by value because the callers pass temporaries and return the task at
// once; a reference would dangle when the coroutine resumes. A missing token and a failed read
// both give nullopt, and only the log tells them apart.
QCoro::Task<std::optional<QString>> AuthTokenStore::readTokenLogged(QString key, QString operation)
{
    try {
        const std::optional<QString> value = co_await SecureStore::instance().read(key);
        // An empty stored token is logged as not present, yet it is returned as an empty string
        // rather than nullopt, so callers must test for both.
        FileLogger::log(QStringLiteral("[AUTH_DIAG] ") + operation + QStringLiteral(": present=")
            + trueOrFalse(value && !value->isEmpty()));
        co_return value;
    } catch (...) {
        FileLogger::log(QStringLiteral("[AUTH_DIAG] ") + operation + QStringLiteral(" KEYCHAIN_ERROR: ")
            + exceptionText(std::current_exception()));
        co_return std::nullopt;
    }
}

// Leaves the stored refresh token and expiry untouched, so isAccessTokenExpired goes on judging by
// the earlier expiry. An exception from the write reaches the awaiting caller.
QCoro::Task<void> AuthTokenStore::storeAccessToken(QString accessToken)
{
    co_await SecureStore::instance().write(QString::fromLatin1(SecureKeys::kAccessToken), accessToken);
}

QCoro::Task<std::optional<QString>> AuthTokenStore::getAccessToken()
{
    // Not a coroutine itself: it hands on the task of readTokenLogged, and the name passed here
    // only labels the log line.
    return readTokenLogged(QString::fromLatin1(SecureKeys::kAccessToken), QStringLiteral("getAccessToken"));
}

QCoro::Task<std::optional<QString>> AuthTokenStore::getRefreshToken()
{
    return readTokenLogged(QString::fromLatin1(SecureKeys::kRefreshToken), QStringLiteral("getRefreshToken"));
}

// A single attempt whose failure is logged and swallowed, so the caller cannot tell whether tokens
// remain. Unlike purgeTokens it neither retries, withholds the keys nor touches the pending flag.
QCoro::Task<void> AuthTokenStore::clearTokens()
{
    try {
        SecureStore &store = SecureStore::instance();
        auto access = store.remove(QString::fromLatin1(SecureKeys::kAccessToken));
        auto refresh = store.remove(QString::fromLatin1(SecureKeys::kRefreshToken));
        auto expiry = store.remove(QString::fromLatin1(SecureKeys::kTokenExpiresAt));
        co_await std::move(access);
        co_await std::move(refresh);
        co_await std::move(expiry);
        FileLogger::log(QStringLiteral("[AUTH_DIAG] clearTokens: success"));
    } catch (...) {
        FileLogger::log(
            QStringLiteral("[AUTH_DIAG] clearTokens KEYCHAIN_ERROR: ") + exceptionText(std::current_exception()));
    }
}

QCoro::Task<bool> AuthTokenStore::isAccessTokenExpired()
{
    try {
        const std::optional<QString> text
            = co_await SecureStore::instance().read(QString::fromLatin1(SecureKeys::kTokenExpiresAt));
        if (!text) {
            FileLogger::log(QStringLiteral("[AUTH_DIAG] isAccessTokenExpired: expiresAtStr=NULL, assuming expired"));
            co_return true;
        }
        bool ok = false;
        const qint64 expiresAt = text->trimmed().toLongLong(&ok);
        // The throw lands in the handler below, so unparsable text ends as expired, just like a
        // failed read.
        if (!ok)
            throw std::runtime_error("token_expires_at is not a number");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // With expiresAt = 1,000,000 the limit is 990,000: a token tested at 990,000 still counts
        // as good, one at 990,001 as expired. The margin keeps a token from running out while a
        // request that carries it is under way.
        const bool expired = now > expiresAt - kExpiryMarginMs;
        FileLogger::log(QStringLiteral("[AUTH_DIAG] isAccessTokenExpired: %1 (expiresAt=%2, now=%3)")
                            .arg(trueOrFalse(expired))
                            .arg(expiresAt)
                            .arg(now));
        co_return expired;
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        FileLogger::log(QStringLiteral("[AUTH_DIAG] isAccessTokenExpired KEYCHAIN_ERROR: ") + error);
        console(QStringLiteral("[AuthService] Error parsing token expiration: ") + error);
        co_return true;
    }
}

// Tests only that a non-empty access token is stored; its expiry is isAccessTokenExpired's matter.
// A failed read counts as no token.
QCoro::Task<bool> AuthTokenStore::hasValidToken()
{
    try {
        const std::optional<QString> token
            = co_await SecureStore::instance().read(QString::fromLatin1(SecureKeys::kAccessToken));
        const bool valid = token && !token->isEmpty();
        FileLogger::log(QStringLiteral("[AUTH_DIAG] _hasValidToken: ") + trueOrFalse(valid));
        co_return valid;
    } catch (...) {
        FileLogger::log(
            QStringLiteral("[AUTH_DIAG] _hasValidToken KEYCHAIN_ERROR: ") + exceptionText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> AuthTokenStore::purgeTokens()
{
    const QStringList keys { QString::fromLatin1(SecureKeys::kAccessToken),
        QString::fromLatin1(SecureKeys::kRefreshToken), QString::fromLatin1(SecureKeys::kTokenExpiresAt) };
    constexpr int kAttempts = 3;
    QString lastError;
    // Attempts follow one another without a pause, and each starts again from the first key, since
    // a throw leaves open which deletions were done.
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            SecureStore &store = SecureStore::instance();
            for (const QString &key : keys)
                co_await store.remove(key);
            FileLogger::log(QStringLiteral("[AUTH_DIAG] clearTokens: success"));
            // Removed only once all three keys are gone; otherwise finishPendingPurge would have
            // nothing to go by at the next start.
            PreferenceStore::instance().remove(pref(kTokenPurgePendingKey));
            co_return true;
        } catch (...) {
            // Declared outside the loop so that the closing log line can give the error of the
            // last attempt.
            lastError = exceptionText(std::current_exception());
            FileLogger::log(QStringLiteral("[AUTH_DIAG] clearTokens KEYCHAIN_ERROR (attempt %1 of %2): ")
                                .arg(attempt)
                                .arg(kAttempts)
                + lastError);
        }
    }
    // Nothing may read them again, in this run or the next.
    SecureStore::withhold(keys);
    // The keys are already withheld by now, so a flag that cannot be saved costs only the retry at
    // the next start and must not keep the caller from getting its false.
    try {
        PreferenceStore::instance().setBool(pref(kTokenPurgePendingKey), true);
    } catch (...) { }
    FileLogger::log(QStringLiteral("[SIGNOUT] Token delete FAILED, withheld and retried at next start: ") + lastError);
    co_return false;
}

// A flag that was never set reads as false, meaning no purge is owed.
bool AuthTokenStore::tokenPurgePending() const
{
    return PreferenceStore::instance().getBool(pref(kTokenPurgePendingKey)).value_or(false);
}

QCoro::Task<void> AuthTokenStore::finishPendingPurge()
{
    if (!tokenPurgePending())
        co_return;
    FileLogger::log(QStringLiteral("[AUTH_INIT] Deleting tokens left by an earlier sign-out"));
    // purgeTokens looks after the flag itself: gone on success, set again on failure, so the
    // deletion is tried at each start until it works.
    const bool purged = co_await purgeTokens();
    if (purged)
        FileLogger::log(QStringLiteral("[AUTH_INIT] Tokens of the earlier sign-out deleted"));
}
