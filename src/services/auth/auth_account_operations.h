#pragma once

#include "models/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

class AuthService;
class AuthTokenStore;

// The authentication host's account operations: sign-in by e-mail or through
// a provider's web page, the sign-up of a temporary provider account,
// password reset and change, and account deletion. A sign-in stores the
// token pair and hands the user to the AuthService that owns it.
class AuthAccountOperations
{
public:
    AuthAccountOperations(AuthService &auth, AuthTokenStore &tokens)
        : m_auth(auth)
        , m_tokens(tokens)
    { }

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

private:
    AuthService &m_auth;
    AuthTokenStore &m_tokens;
};
