#pragma once

#include "models/session_context.h"
#include "models/user.h"
#include "services/auth/auth_session.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// The client's one holder of the signed-in identity: the user and the
// session context in memory, the token pair in secure storage, the user
// record in the preference store. Restores them at start-up and ends them
// at sign-out. Installs itself as the shared client's AuthSession.
class AuthService : public QObject, public AuthSession
{
    Q_OBJECT

public:
    static AuthService &instance();

    // A user is signed in exactly when this is present.
    const std::optional<User> &user() const { return m_user; }
    const std::optional<SessionContext> &sessionContext() const { return m_sessionContext; }
    const std::optional<QString> &signUpState() const { return m_signUpState; }
    bool isInitialized() const { return m_initialized; }

    // Start-up restore; runs once per process.
    QCoro::Task<void> initialize();

    // Writes the three token keys together; the only operation that passes a
    // storage failure on.
    QCoro::Task<void> storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken);
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<void> clearTokens();
    // Expired from 10 s before the stored expiry; missing or unreadable is expired.
    QCoro::Task<bool> isAccessTokenExpired();
    QCoro::Task<bool> refreshTokens();
    // Signs in from a stored access token through the profile endpoint.
    QCoro::Task<bool> tryAutoLogin();
    QCoro::Task<std::optional<User>> fetchUserProfile();

    QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(int maxRetries = 3);
    QCoro::Task<std::optional<SessionContext>> fetchSessionContext();
    void clearSessionContext();

    // Sign-in, sign-up and account operations (auth_account_operations.cpp).
    QCoro::Task<User> signInWithEmail(QString email, QString password);
    // Throws AccountNotProvisionedException or UserCanceledSignInException;
    // every other failure gives false.
    QCoro::Task<bool> signInWithProvider(QString provider);
    QCoro::Task<std::optional<QJsonObject>> initiateEmailVerification(QString email, QString stateKey);
    QCoro::Task<bool> verifyOTPAndCreateAccount(QString code, QString stateKey, QString verificationKey);
    QCoro::Task<bool> requestPasswordReset(QString email);
    QCoro::Task<bool> resetPassword(QString email, QString newPassword, QString code);
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<void> requestAccountDeletion();
    QCoro::Task<void> confirmAccountDeletion(QString code);
    QCoro::Task<void> revokeAppleToken();
    // 32 characters of [a-zA-Z0-9] from the system's secure generator.
    static QString generateStateWord();

    // AuthSession
    std::optional<QString> sessionUserId() const override;
    // Never fails, whatever goes wrong; empties everything of the account.
    QCoro::Task<void> signOut(QString reason) override;
    void refreshSessionContextInBackground() override;

    // The preference that records the one-time secure-storage wipe.
    static constexpr const char *kWipeFlagKey = "secure_storage_wiped_v1";
    // Set while a signed-out account's tokens could not be deleted; the next
    // start deletes them before anything can read them.
    static constexpr const char *kTokenPurgePendingKey = "token_purge_pending";
    // True after a sign-out whose token deletion failed every retry: the
    // tokens are withheld from every reader but still in the keyring.
    bool tokenPurgePending() const;

    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // Tests record the waits between session fetch attempts instead of
    // sleeping, and shorten the per-request time-outs.
    void setRetryWaitForTesting(Wait wait);
    void setSessionFetchTimeoutForTesting(std::chrono::milliseconds timeout);
    void resetForTesting();

private:
    AuthService();

    QCoro::Task<void> saveToStorage(User user);
    void clearStorage();
    QCoro::Task<bool> hasValidToken();
    void validateOrClearDelegationContext();
    QCoro::Task<void> wipeSecureStorageOnce();
    QCoro::Task<std::optional<QString>> readTokenLogged(QString key, QString operation);
    QCoro::Task<void> emptyAccountData();
    // Deletes the three token keys, retrying; false when they could not all
    // be deleted (they are then withheld and the purge stays pending).
    QCoro::Task<bool> purgeTokens();
    QCoro::Task<void> finishPendingPurge();

    std::optional<User> m_user;
    std::optional<SessionContext> m_sessionContext;
    std::optional<QString> m_signUpState;
    bool m_initialized = false;
    // Raised by sign-out: a session fetch begun before it never puts the
    // previous account's context back.
    quint64 m_sessionEpoch = 0;
    Wait m_wait;
    std::chrono::milliseconds m_sessionFetchTimeout{10000};
};
