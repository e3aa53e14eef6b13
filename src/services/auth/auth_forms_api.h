#pragma once

#include "models/session_context.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

// What the sign-in forms that run before anyone is signed in ask of the
// authentication service: the password reset, the e-mail verification of a
// provider sign-in and the session fetch that follows it. A seam so the forms
// can be built against a stand-in.
class AuthFormsApi
{
public:
    virtual ~AuthFormsApi() = default;

    virtual QCoro::Task<bool> requestPasswordReset(QString email) = 0;
    virtual QCoro::Task<bool> resetPassword(QString email, QString newPassword, QString code) = 0;
    virtual QCoro::Task<std::optional<QJsonObject>> initiateEmailVerification(QString email, QString stateKey) = 0;
    virtual QCoro::Task<bool> verifyOTPAndCreateAccount(QString code, QString stateKey, QString verificationKey) = 0;
    virtual QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(int maxRetries) = 0;
};
