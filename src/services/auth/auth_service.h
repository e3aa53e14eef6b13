#pragma once

#include "models/session_context.h"
#include "models/user.h"
#include "services/auth/auth_account_operations.h"
#include "services/auth/auth_forms_api.h"
#include "services/auth/auth_session.h"
#include "services/auth/auth_token_store.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <chrono>

class DioClient;
#include <functional>
#include <optional>

// The client's one holder of the signed-in identity: the user and the
// session context in memory, the user record in the preference store, the
// token pair through AuthTokenStore. Restores them at start-up, fetches the
// session, and ends them at sign-out; the sign-in and account operations
// live in AuthAccountOperations. Installs itself as the shared client's
// AuthSession. The start-up builds the one the client uses and hands it to
// the pages; instance() remains for the services that are not handed one yet,
// and answers with the installed service, a shared one while none is.
class AuthService : public QObject, public AuthSession, public AuthFormsApi
{
    Q_OBJECT

public:
    // The session is fetched, refreshed and ended over `http`.
    explicit AuthService(DioClient &http);
    ~AuthService() override;

    static AuthService &instance();
    // Also the shared client's AuthSession while installed; nullptr, or the
    // installed service going, hands both back to the shared one.
    static void install(AuthService *service);

    // A user is signed in exactly when this is present.
    const std::optional<User> &user() const { return m_user; }
    const std::optional<SessionContext> &sessionContext() const { return m_sessionContext; }
    const std::optional<QString> &signUpState() const { return m_signUpState; }
    bool isInitialized() const { return m_initialized; }

    // Start-up restore; runs once per process.
    QCoro::Task<void> initialize();
    // Whether a signed-in user was kept from an earlier run; without one the
    // restore ends signed out unless the keyring still holds a session.
    static bool hasStoredUser();

    // The token pair (AuthTokenStore).
    QCoro::Task<void> storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken)
    {
        return m_tokens.storeTokenPair(std::move(accessToken), lifetimeSeconds, std::move(refreshToken));
    }
    QCoro::Task<std::optional<QString>> getAccessToken() { return m_tokens.getAccessToken(); }
    QCoro::Task<std::optional<QString>> getRefreshToken() { return m_tokens.getRefreshToken(); }
    QCoro::Task<void> clearTokens() { return m_tokens.clearTokens(); }
    QCoro::Task<bool> isAccessTokenExpired() { return m_tokens.isAccessTokenExpired(); }
    QCoro::Task<bool> refreshTokens();
    // Signs in from a stored access token through the profile endpoint.
    QCoro::Task<bool> tryAutoLogin();
    QCoro::Task<std::optional<User>> fetchUserProfile();

    QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(int maxRetries = 3) override;
    QCoro::Task<std::optional<SessionContext>> fetchSessionContext();
    void clearSessionContext();

    // Sign-in, sign-up and account operations (AuthAccountOperations).
    QCoro::Task<User> signInWithEmail(QString email, QString password)
    {
        return m_operations.signInWithEmail(std::move(email), std::move(password));
    }
    // Throws AccountNotProvisionedException or UserCanceledSignInException;
    // every other failure gives false.
    QCoro::Task<bool> signInWithProvider(QString provider)
    {
        return m_operations.signInWithProvider(std::move(provider));
    }
    QCoro::Task<std::optional<QJsonObject>> initiateEmailVerification(QString email, QString stateKey) override
    {
        return m_operations.initiateEmailVerification(std::move(email), std::move(stateKey));
    }
    QCoro::Task<bool> verifyOTPAndCreateAccount(QString code, QString stateKey, QString verificationKey) override
    {
        return m_operations.verifyOTPAndCreateAccount(std::move(code), std::move(stateKey), std::move(verificationKey));
    }
    QCoro::Task<bool> requestPasswordReset(QString email) override
    {
        return m_operations.requestPasswordReset(std::move(email));
    }
    QCoro::Task<bool> resetPassword(QString email, QString newPassword, QString code) override
    {
        return m_operations.resetPassword(std::move(email), std::move(newPassword), std::move(code));
    }
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword)
    {
        return m_operations.changePassword(std::move(currentPassword), std::move(newPassword));
    }
    QCoro::Task<void> requestAccountDeletion() { return m_operations.requestAccountDeletion(); }
    QCoro::Task<void> confirmAccountDeletion(QString code)
    {
        return m_operations.confirmAccountDeletion(std::move(code));
    }
    QCoro::Task<void> revokeAppleToken() { return m_operations.revokeAppleToken(); }
    // 32 characters of [a-zA-Z0-9] from the system's secure generator.
    static QString generateStateWord() { return AuthAccountOperations::generateStateWord(); }

    // AuthSession
    std::optional<QString> sessionUserId() const override;
    std::optional<QString> signedInUserId() const override;
    // Never fails, whatever goes wrong; empties everything of the account.
    QCoro::Task<void> signOut(QString reason) override;
    void refreshSessionContextInBackground() override;

    // The preference that records the one-time secure-storage wipe.
    static constexpr const char *kWipeFlagKey = AuthTokenStore::kWipeFlagKey;
    // Set while a signed-out account's tokens could not be deleted; the next
    // start deletes them before anything can read them.
    static constexpr const char *kTokenPurgePendingKey = AuthTokenStore::kTokenPurgePendingKey;
    // True after a sign-out whose token deletion failed every retry: the
    // tokens are withheld from every reader but still in the keyring.
    bool tokenPurgePending() const { return m_tokens.tokenPurgePending(); }

    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // Tests record the waits between session fetch attempts instead of
    // sleeping, and shorten the per-request time-outs.
    void setRetryWaitForTesting(Wait wait);
    void setSessionFetchTimeoutForTesting(std::chrono::milliseconds timeout);
    void resetForTesting();

private:
    // The operations sign in: they hand over the user, the sign-up state and
    // the stored user record through the members below.
    friend class AuthAccountOperations;

    QCoro::Task<void> saveToStorage(User user);
    void clearStorage();
    void validateOrClearDelegationContext();
    QCoro::Task<void> emptyAccountData();

    // The client the session is fetched, refreshed and ended over.
    DioClient &m_http;
    AuthTokenStore m_tokens;
    AuthAccountOperations m_operations { *this, m_tokens };
    std::optional<User> m_user;
    std::optional<SessionContext> m_sessionContext;
    std::optional<QString> m_signUpState;
    bool m_initialized = false;
    // Raised by sign-out: a session fetch begun before it never puts the
    // previous account's context back.
    quint64 m_sessionEpoch = 0;
    Wait m_wait;
    std::chrono::milliseconds m_sessionFetchTimeout { 10000 };
};
