/*
 * Decides from a failed request's path, status and body what the user is told and whether the
 * session is at fault. Nothing is shown or changed here: each function returns a value for its
 * caller to act on. Most body readers go through objectBody() and presentText(), so a malformed
 * body or a missing field turns into "none". shouldLogoutOn401() parses for itself, because it
 * also searches the text of bodies that are not JSON.
 */
#include "services/http/http_error_rules.h"

#include "services/http/log_masking.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace httprules {

namespace {
// A case-sensitive substring match, so response text has to be lower-cased before it comes here.
// Paths match anywhere: "/v1/auth/login" hits "/auth/login".
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

std::optional<QJsonObject> objectBody(const QByteArray &body)
{
    return json::parseObject(body);
}

std::optional<QString> presentText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // An explicit JSON null counts as missing, but an empty string does not; permissionText and
    // reconnectProvider test for empty themselves.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return json::textForm(value);
}
} // namespace

bool isSignInScreenPath(const QString &path)
{
    return containsAny(path,
        { "/auth/login", "/auth/signup", "/auth/reset-password", "/auth/change-password", "/auth/update-password",
            "/auth/twitter", "/auth/google", "/auth/facebook" });
}

bool skips401Step(const QString &path)
{
    // Not the same list as isSignInScreenPath: it adds refresh, logout and device registration and
    // lacks the three provider paths. Without "/auth/refresh" here, a 401 from the refresh call
    // could lead to another refresh.
    return containsAny(path,
        { "/auth/login", "/auth/signup", "/auth/reset-password", "/auth/change-password", "/auth/update-password",
            "/auth/refresh", "/auth/logout", "/push-notification/device" });
}

std::optional<QString> errorCode(const QByteArray &body)
{
    const std::optional<QJsonObject> object = objectBody(body);
    if (!object)
        return std::nullopt;
    const std::optional<QString> text = presentText(*object, "error");
    if (!text)
        return std::nullopt;
    return text->toLower();
}

LogoutDecision shouldLogoutOn401(const HttpError &error)
{
    // With no status or no body there is nothing to judge by, and the 401 counts as a session
    // problem.
    if (!error.statusCode() || error.body().isEmpty())
        return { true, QStringLiteral("[DioClient] _shouldLogoutOn401: null response data → logout") };

    QStringList texts;
    QJsonParseError parseError {};
    const QJsonDocument doc = QJsonDocument::fromJson(error.body(), &parseError);
    // A body that is not JSON is searched whole, so the plain text "Forbidden" still counts as a
    // permission problem. JSON that is not an object, such as a list, leaves the text empty and
    // ends at the last return.
    if (parseError.error != QJsonParseError::NoError) {
        texts.append(QString::fromUtf8(error.body()).toLower());
    } else if (doc.isObject()) {
        const QJsonObject object = doc.object();
        for (const char *key : { "message", "error", "code" }) {
            if (const std::optional<QString> text = presentText(object, key))
                texts.append(text->toLower());
        }
    }
    const QString text = texts.join(QLatin1Char(' '));

    // This test must come before the token words, because a text can match both: "Invalid role"
    // contains "invalid" and "role", and the user stays signed in. Swapping the two tests would
    // sign that user out.
    if (containsAny(
            text, { "permission", "access denied", "forbidden", "not allowed", "insufficient", "role", "privilege" }))
        return { false,
            QStringLiteral("[DioClient] _shouldLogoutOn401: permission-related → skip logout (text: %1)").arg(text) };
    if (containsAny(
            text, { "token", "expired", "invalid", "unauthorized", "authentication", "session", "login", "jwt" }))
        return { true, QStringLiteral("[DioClient] _shouldLogoutOn401: token-related → logout (text: %1)").arg(text) };
    // An unknown text gives the same decision as a token word; only the debug line tells them
    // apart.
    return { true, QStringLiteral("[DioClient] _shouldLogoutOn401: no keyword match → logout (text: %1)").arg(text) };
}

std::optional<Toast> networkToast(const HttpError &error, const QString &path)
{
    // The path is checked before the failure itself, so even a time-out on a sign-in path gives no
    // toast here.
    if (isSignInScreenPath(path))
        return std::nullopt;
    const auto make = [](ToastVariant variant, const char *title) {
        Toast toast;
        toast.variant = variant;
        toast.title = QString::fromUtf8(title);
        return toast;
    };
    switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::SendTimeout:
    case HttpError::Kind::ReceiveTimeout:
        return make(ToastVariant::Warning, "Request timed out. Please try again.");
    case HttpError::Kind::ConnectionError:
        return make(ToastVariant::Error, "Unable to reach the server. Please try again later.");
    case HttpError::Kind::Cancel:
        // Only the client itself cancels (a user's stop, a page closing):
        // that is not a failure to report.
        return std::nullopt;
    // The remaining kinds are judged by their status below.
    default:
        break;
    }
    // This has to precede the status tests, which read the optional's value.
    if (!error.statusCode())
        return make(ToastVariant::Error, "Network error. Please check your connection and try again.");
    const int status = *error.statusCode();
    // These two give no network toast, and they must be taken out before the general test for
    // statuses below 500.
    if (status == 403 || status == 429)
        return std::nullopt;
    if (status == 404)
        return make(ToastVariant::Warning, "Resource not found.");
    // The order of the tests carves out the ranges: 404 is already gone, so 400 or 422 lands here,
    // while 500 and up reaches the error toast.
    if (status < 500)
        return make(ToastVariant::Warning, "Request failed. Please try again.");
    return make(ToastVariant::Error, "Server error. Please try again later.");
}

QString permissionText(const QByteArray &body)
{
    if (const std::optional<QJsonObject> object = objectBody(body)) {
        for (const char *key : { "message", "error" }) {
            const std::optional<QString> text = presentText(*object, key);
            // "message" is preferred, but an empty one gives way: {"message":"","error":"No seat"}
            // yields "No seat".
            if (text && !text->isEmpty())
                return *text;
        }
    }
    return QStringLiteral("Access denied. You don't have permission to access this resource.");
}

std::optional<BrandMismatchNotice> brandMismatch(const QByteArray &body)
{
    const std::optional<QJsonObject> object = objectBody(body);
    if (!object)
        return std::nullopt;
    const std::optional<QString> code = presentText(*object, "error");
    // The code is compared in lower case, so "BRAND_MISMATCH" matches too.
    if (!code || code->toLower() != QLatin1String("brand_mismatch"))
        return std::nullopt;
    BrandMismatchNotice notice;
    // The fallback texts fill in for a missing or null field; an empty string in the reply is kept
    // as it is.
    notice.message
        = presentText(*object, "message").value_or(QStringLiteral("Your account is registered on a different app."));
    notice.registrationBrand = presentText(*object, "registrationBrand").value_or(QStringLiteral("unknown"));
    return notice;
}

bool isKnownProvider(const QString &provider)
{
    static const QStringList known { "twitter", "google", "facebook", "linkedin", "linkedinCommunity", "whatsapp",
        "tiktok", "snapchat", "reddit" };
    // An exact, case-sensitive match: "reddit" passes, "Reddit" does not.
    return known.contains(provider);
}

std::optional<QString> reconnectProvider(const QByteArray &body)
{
    const std::optional<QJsonObject> object = objectBody(body);
    if (!object)
        return std::nullopt;
    // The code is compared as sent, unlike in errorCode: "TOKEN_EXPIRED" passes and
    // "token_expired" does not. Both fields must be at the top level of the body.
    const std::optional<QString> code = presentText(*object, "code");
    const std::optional<QString> provider = presentText(*object, "provider");
    if (!code || !provider)
        return std::nullopt;
    static const QStringList codes { "OAUTH_EXPIRED", "OAUTH_NOT_FOUND", "TOKEN_EXPIRED", "TOKEN_REVOKED" };
    if (!codes.contains(*code) || provider->isEmpty() || !isKnownProvider(*provider))
        return std::nullopt;
    return *provider;
}

} // namespace httprules
