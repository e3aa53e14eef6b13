#include "services/auth/auth_account_operations.h"

#include "config/brand_config.h"
#include "config/env_config.h"
#include "models/auth_exceptions.h"
#include "platform/core/web_auth_flow.h"
#include "services/auth/auth_service.h"
#include "services/auth/auth_token_store.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_keys.h"
#include "services/storage/preference_store.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"
#include "utils/same_secret.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace {
constexpr qint64 kDefaultLifetime = 86400;
constexpr auto kProviderTimeout = std::chrono::seconds(300);

void console(const QString &line)
{
    qDebug().noquote() << line;
}

QString authUrl(const QString &path)
{
    return DioClient::url(path, MicroserviceHost::Auth);
}

RequestOptions jsonOptions()
{
    RequestOptions options;
    options.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return options;
}

// A request of the signed-out forms (sign-in, sign-up, password reset) asks
// for a session or acts without one: whatever an earlier session left stored
// is neither refreshed for it nor sent with it.
RequestOptions signedOutOptions()
{
    RequestOptions options = jsonOptions();
    options.skipAuthInterceptor = true;
    return options;
}

// Builds the request outside the caller's co_await expression: literals in
// the same full-expression as a co_await trip the compiler.
QCoro::Task<HttpResponse> postAuth(DioClient &http, const QString &path, const std::optional<QJsonObject> &body,
    RequestOptions options = jsonOptions())
{
    return http.post(authUrl(path), body ? RequestBody::json(*body) : RequestBody(), std::move(options));
}

// The token part of a sign-in reply, checked before anything is stored.
struct TokenReply
{
    QString accessToken;
    std::optional<QString> refreshToken;
    qint64 lifetime = kDefaultLifetime;
};

std::optional<QString> nonEmptyText(const QJsonObject &reply, const char *key)
{
    const QJsonValue value = reply.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw JsonShapeError(QStringLiteral("%1 is not text").arg(QLatin1String(key)));
    if (value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

TokenReply readTokens(const QJsonObject &reply)
{
    TokenReply tokens;
    const std::optional<QString> access = nonEmptyText(reply, "access_token");
    if (!access)
        throw JsonShapeError(QStringLiteral("the reply carries no access_token"));
    tokens.accessToken = *access;
    tokens.refreshToken = nonEmptyText(reply, "refresh_token");
    const QJsonValue expires = reply.value(QStringLiteral("expires_in"));
    if (!expires.isUndefined() && !expires.isNull()) {
        const double number = expires.toDouble(-1.5);
        if (!expires.isDouble() || number != double(qint64(number)))
            throw JsonShapeError(QStringLiteral("expires_in is not an integer"));
        tokens.lifetime = qint64(number);
    }
    return tokens;
}

bool isSignInProvider(const QString &provider)
{
    return provider == QStringLiteral("twitter") || provider == QStringLiteral("microsoft-signin");
}
} // namespace

QString AuthAccountOperations::generateStateWord()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString word;
    word.reserve(32);
    // The system generator is seeded from the operating system's entropy.
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        word.append(QLatin1Char(alphabet[random->bounded(62)]));
    return word;
}

QCoro::Task<User> AuthAccountOperations::signInWithEmail(QString email, QString password)
{
    try {
        const QString path = QStringLiteral("/auth/login");
        const QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password },
            { QStringLiteral("origin"), QStringLiteral("mobile") } };
        const HttpResponse response = co_await postAuth(m_auth.m_http, path, body, signedOutOptions());
        const QJsonObject reply = response.jsonObject();
        const QJsonValue userValue = reply.value(QStringLiteral("user"));
        if (!userValue.isObject())
            throw JsonShapeError(QStringLiteral("the reply carries no user"));
        // The whole reply is checked before anything is written, so a bad
        // reply cannot leave a stored user without tokens.
        const User user = User::fromJson(userValue.toObject());
        const TokenReply tokens = readTokens(reply);
        std::exception_ptr failure;
        try {
            if (tokens.refreshToken)
                co_await m_tokens.storeTokenPair(tokens.accessToken, tokens.lifetime, *tokens.refreshToken);
            else
                co_await m_tokens.storeAccessToken(tokens.accessToken);
            co_await m_auth.saveToStorage(user);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Half of the account written is worse than none.
            PreferenceStore::instance().remove(QStringLiteral("user_data"));
            co_await m_tokens.clearTokens();
            std::rethrow_exception(failure);
        }
        m_auth.m_user = user;
        PreferenceStore::instance().remove(QString::fromLatin1(PreferenceKeys::kLastLeaderId));
        co_return user;
    } catch (...) {
        console(QStringLiteral("Email sign in error: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<bool> AuthAccountOperations::signInWithProvider(QString provider)
{
    try {
        if (!isSignInProvider(provider))
            throw std::invalid_argument("not a sign-in provider");
        WebAuthFlow *flow = WebAuthFlow::current();
        if (!flow)
            throw std::runtime_error("no web sign-in facility");

        const QString state = generateStateWord();
        const QString scheme = BrandConfig::callbackUrlScheme();
        const QString back = QString::fromLatin1(QUrl::toPercentEncoding(scheme + QStringLiteral("://")));
        const QString address
            = authUrl(QStringLiteral("/oauth/") + QString::fromLatin1(QUrl::toPercentEncoding(provider)))
            + QStringLiteral("?origin=mobile&state=") + state + QStringLiteral("&brand=")
            + QString::fromLatin1(QUrl::toPercentEncoding(BrandConfig::brand())) + QStringLiteral("&successPath=")
            + back + QStringLiteral("&failPath=") + back;

        const QUrl page = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
        const WebAuthResult result = co_await flow->authenticate(page, scheme, kProviderTimeout);
        switch (result.outcome) {
        case WebAuthResult::Outcome::ClosedByUser:
            throw std::runtime_error("the sign-in window was closed");
        case WebAuthResult::Outcome::TimedOut:
            throw std::runtime_error("the sign-in timed out");
        case WebAuthResult::Outcome::Failed:
            throw std::runtime_error(result.error.toStdString());
        case WebAuthResult::Outcome::Callback:
            break;
        }
        // The callback URL carries the tokens: it is never written anywhere.
        if (!result.callbackUrl.isValid())
            throw std::runtime_error("the callback address does not parse");
        const QUrlQuery query(result.callbackUrl);
        const auto item = [&query](const char *key) -> std::optional<QString> {
            if (!query.hasQueryItem(QLatin1String(key)))
                return std::nullopt;
            return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
        };
        const std::optional<QString> returnedState = item("state");
        if (returnedState && !sameSecret(*returnedState, state)) {
            console(QStringLiteral("[AuthService] ") + provider + QStringLiteral(" sign in refused: state mismatch"));
            co_return false;
        }
        const std::optional<QString> error = item("error");
        if (error == QStringLiteral("account_not_found"))
            throw AccountNotProvisionedException(item("error_description"));
        if (provider == QStringLiteral("twitter") && error == QStringLiteral("access_denied"))
            throw UserCanceledSignInException();
        // Anything that signs in or starts a sign-up must prove it answers
        // this sign-in: a callback without the state word could have been
        // made by anyone who can open a link on this machine.
        if (!returnedState) {
            console(QStringLiteral("[AuthService] ") + provider + QStringLiteral(" sign in refused: no state"));
            co_return false;
        }
        if (item("isTemporary") == QStringLiteral("true")) {
            m_auth.m_signUpState = *returnedState;
            co_return true;
        }
        const std::optional<QString> access = item("access_token");
        if (!access || access->isEmpty())
            co_return false;
        const std::optional<QString> refresh = item("refresh_token");
        if (refresh && !refresh->isEmpty())
            co_await m_tokens.storeTokenPair(*access, kDefaultLifetime, *refresh);
        else
            co_await m_tokens.storeAccessToken(*access);
        co_return co_await m_auth.tryAutoLogin();
    } catch (const AccountNotProvisionedException &) {
        throw;
    } catch (const UserCanceledSignInException &) {
        throw;
    } catch (...) {
        console(QStringLiteral("[AuthService] ") + provider + QStringLiteral(" sign in error: ")
            + exceptionText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<std::optional<QJsonObject>> AuthAccountOperations::initiateEmailVerification(
    QString email, QString stateKey)
{
    try {
        const QString path = QStringLiteral("/oauth/verify-email");
        const QJsonObject body { { QStringLiteral("stateKey"), stateKey }, { QStringLiteral("email"), email },
            { QStringLiteral("origin"), QStringLiteral("mobile") } };
        const HttpResponse response = co_await postAuth(m_auth.m_http, path, body, signedOutOptions());
        if (response.statusCode != 200 || response.body.isEmpty())
            co_return std::nullopt;
        const QJsonObject reply = response.jsonObject();
        co_return QJsonObject { { QStringLiteral("success"), true },
            { QStringLiteral("verificationKey"), reply.value(QStringLiteral("verificationKey")) },
            { QStringLiteral("message"), reply.value(QStringLiteral("message")) } };
    } catch (...) {
        console(QStringLiteral("[AuthService] Email verification error: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<bool> AuthAccountOperations::verifyOTPAndCreateAccount(
    QString code, QString stateKey, QString verificationKey)
{
    try {
        const QString path = QStringLiteral("/oauth/verify-otp");
        const QJsonObject body { { QStringLiteral("otp"), code },
            { QStringLiteral("verificationKey"), verificationKey }, { QStringLiteral("stateKey"), stateKey },
            { QStringLiteral("origin"), QStringLiteral("mobile") } };
        const HttpResponse response = co_await postAuth(m_auth.m_http, path, body, signedOutOptions());
        const QJsonObject reply = response.jsonObject();
        if (response.statusCode != 200 || !reply.contains(QStringLiteral("access_token")))
            co_return false;
        const TokenReply tokens = readTokens(reply);
        m_auth.m_signUpState.reset();
        if (tokens.refreshToken)
            co_await m_tokens.storeTokenPair(tokens.accessToken, tokens.lifetime, *tokens.refreshToken);
        else
            co_await m_tokens.storeAccessToken(tokens.accessToken);
        const QJsonValue userValue = reply.value(QStringLiteral("user"));
        if (userValue.isObject() && userValue.toObject().contains(QStringLiteral("email"))) {
            try {
                const User user = User::fromJson(userValue.toObject());
                m_auth.m_user = user;
                co_await m_auth.saveToStorage(user);
            } catch (...) {
                console(QStringLiteral("[AuthService] minimal user payload; hydrating via session: ")
                    + exceptionText(std::current_exception()));
            }
        }
        co_return true;
    } catch (...) {
        console(QStringLiteral("[AuthService] OTP verification error: ") + exceptionText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> AuthAccountOperations::requestPasswordReset(QString email)
{
    try {
        const QString path = QStringLiteral("/auth/reset-password/request");
        const QJsonObject body { { QStringLiteral("email"), email } };
        const HttpResponse response = co_await postAuth(m_auth.m_http, path, body, signedOutOptions());
        co_return response.statusCode == 200;
    } catch (...) {
        console(QStringLiteral("Password reset request error: ") + exceptionText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> AuthAccountOperations::resetPassword(QString email, QString newPassword, QString code)
{
    try {
        const QString path = QStringLiteral("/auth/reset-password/verify");
        const QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("token"), code },
            { QStringLiteral("newPassword"), newPassword } };
        const HttpResponse response = co_await postAuth(m_auth.m_http, path, body, signedOutOptions());
        co_return response.statusCode == 200;
    } catch (...) {
        console(QStringLiteral("Password reset verification error: ") + exceptionText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> AuthAccountOperations::changePassword(QString currentPassword, QString newPassword)
{
    try {
        // The shared client adds the bearer token like for any request.
        const QString path = QStringLiteral("/auth/update-password");
        const QJsonObject body { { QStringLiteral("currentPassword"), currentPassword },
            { QStringLiteral("newPassword"), newPassword } };
        co_await postAuth(m_auth.m_http, path, body);
        co_return true;
    } catch (...) {
        console(QStringLiteral("[AuthService] Failed to change password: ") + exceptionText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<void> AuthAccountOperations::requestAccountDeletion()
{
    try {
        const QString path = QStringLiteral("/auth/delete-account/request");
        co_await postAuth(m_auth.m_http, path, std::nullopt, RequestOptions());
    } catch (...) {
        console(
            QStringLiteral("[AuthService] Request account deletion error: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<void> AuthAccountOperations::confirmAccountDeletion(QString code)
{
    try {
        const QString path = QStringLiteral("/auth/delete-account/confirm");
        const QJsonObject body { { QStringLiteral("token"), code } };
        co_await postAuth(m_auth.m_http, path, body);
    } catch (...) {
        console(
            QStringLiteral("[AuthService] Confirm account deletion error: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<void> AuthAccountOperations::revokeAppleToken()
{
    try {
        const QString path = QStringLiteral("/oauth/apple/revoke");
        co_await postAuth(m_auth.m_http, path, std::nullopt, RequestOptions());
    } catch (...) {
        console(QStringLiteral("[AuthService] Apple token revocation (non-fatal): ")
            + exceptionText(std::current_exception()));
    }
}
