/*
 * Turns failures into sentences a user can act on. FailureDetails::of first flattens an exception
 * into plain values, and the overloads that take an exception hand these to the ones that hold the
 * rules. translateError picks title, message and action, trying the most specific source first: a
 * message already meant for the user, then the transport kind, then the code in the reply, then
 * its status. translateAdsMutationError instead searches the failure's text for known phrases of
 * each ad platform. Nothing is kept between calls apart from constant texts.
 */
#include "utils/error_translation.h"

#include "utils/user_facing_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

using Kind = HttpError::Kind;

const QString kRetryOnMyEnd = QStringLiteral("Something went wrong on my end. Give it another try in a moment.");
// Shared by the RATE_LIMITED code and status 429, so both read the same when the server sends no
// message.
const QString kBusyPatch = QStringLiteral("We've hit a busy patch. Give it a moment and try again.");

// The reply body decoded once. A body that is not JSON stays raw text.
struct DecodedBody
{
    // Null both for a body that did not decode and for a literal JSON null; isJson tells the two
    // apart.
    QJsonValue json;
    bool isJson = false;
};

DecodedBody decode(const QByteArray &body)
{
    if (body.isEmpty())
        return {};
    QJsonParseError error {};
    // Wrapping lets a bare JSON string or number decode as well as an object.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    // Text such as 1,2 parses once wrapped but yields two elements, and a body of only spaces
    // yields none. Neither is a single JSON value, so both count as not JSON.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return {};
    return { doc.array().at(0), true };
}

// A non-blank text under key of an object body, trimmed.
std::optional<QString> readString(const QJsonValue &data, const QString &key)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue value = data.toObject().value(key);
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The text that translateAdsMutationError searches, untrimmed and in its original case. For an
// HTTP failure the reply body comes first, then the client's message, then what(); for other
// failures only what() is read. Nullopt means that none of them gave any text.
std::optional<QString> extractMessage(const FailureDetails &failure)
{
    if (failure.httpKind) {
        const DecodedBody body = decode(failure.body);
        if (body.json.isObject()) {
            const QJsonObject object = body.json.toObject();
            // "message" wins over "error". An empty or non-string value, such as a nested error
            // object, moves on to the next key.
            for (const char *key : { "message", "error" }) {
                const QJsonValue value = object.value(QLatin1String(key));
                if (value.isString() && !value.toString().isEmpty())
                    return value.toString();
            }
        } else if (body.json.isString() && !body.json.toString().isEmpty()) {
            return body.json.toString();
        } else if (!body.isJson && !failure.body.isEmpty()) {
            return QString::fromUtf8(failure.body);
        }
        // Reached with an empty body and with valid JSON that holds no usable text, such as
        // {"code":"X"}, an array or a number, so raw JSON of that sort is not returned.
        if (!failure.message.isEmpty())
            return failure.message;
    }
    if (!failure.text.isEmpty())
        return failure.text;
    return std::nullopt;
}

// The match is case-sensitive, so needles must be written in lower case to fit the lowered text
// the caller passes.
bool containsAny(const QString &haystack, std::initializer_list<const char *> needles)
{
    for (const char *needle : needles) {
        if (haystack.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

} // namespace

// The two casts are tried independently, so each fills its own fields when it matches. An error
// that is no HttpError leaves httpKind unset, which is how translateError and extractMessage
// recognise a failure from outside the HTTP client.
FailureDetails FailureDetails::of(const std::exception &error)
{
    FailureDetails details;
    details.text = QString::fromUtf8(error.what());
    if (const auto *userFacing = dynamic_cast<const UserFacingError *>(&error))
        details.userMessage = userFacing->message();
    if (const auto *http = dynamic_cast<const HttpError *>(&error)) {
        details.httpKind = http->kind();
        details.statusCode = http->statusCode();
        details.body = http->body();
        details.message = http->message();
    }
    return details;
}

QString error_translation_detail::titleCase(const QString &text)
{
    QString spaced = text;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    spaced = spaced.trimmed();
    // Text made only of separators, such as "__", comes back untouched rather than as an empty
    // name.
    if (spaced.isEmpty())
        return text;
    // Skipping empty parts guarantees each word at least one character, which word[0] below needs.
    // It also shrinks runs of separators: "a__b" becomes "A B".
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

// The first matching rule returns, so the order of the checks is part of the behaviour. A failure
// that no rule recognises still gets a result, ending in a Retry.
FriendlyError translateError(const FailureDetails &failure, const std::optional<QString> &whatFailed)
{
    const QString title
        = whatFailed ? QStringLiteral("I had trouble loading ") + *whatFailed : QStringLiteral("Something went wrong");
    const auto retry = [&title](const QString &message) {
        return FriendlyError { title, message, FriendlyErrorCta::Retry, std::nullopt };
    };

    if (failure.userMessage && !failure.userMessage->isEmpty())
        return retry(*failure.userMessage);
    // Past this check httpKind is set, which the dereference in the switch depends on. The error's
    // what() text is not shown to the user.
    if (!failure.httpKind)
        return retry(kRetryOnMyEnd);
    switch (*failure.httpKind) {
    case Kind::ConnectionTimeout:
    case Kind::SendTimeout:
    case Kind::ReceiveTimeout:
        return retry(QStringLiteral("That took too long to come back. Check your connection and try again."));
    case Kind::BadCertificate:
        return retry(QStringLiteral("I couldn't make a safe connection just now. Try again in a moment."));
    case Kind::Cancel:
        return retry(QStringLiteral("That got cancelled before it finished. Try again when you are ready."));
    case Kind::ConnectionError:
        return retry(
            QStringLiteral("I couldn't get through just now. Check your connection and try again in a moment."));
    // These kinds have no sentence of their own; the reply's body and status decide below.
    case Kind::BadResponse:
    case Kind::Unknown:
        break;
    }

    // readString accepts objects only, so any other body leaves code, provider and serverMessage
    // unset and the status decides alone.
    const QJsonValue body = decode(failure.body).json;
    const std::optional<QString> code = readString(body, QStringLiteral("code"));
    const std::optional<QString> provider = readString(body, QStringLiteral("provider"));
    std::optional<QString> serverMessage = readString(body, QStringLiteral("message"));
    // A blank message counts as missing: {"message":" ","error":"Name taken"} gives "Name taken".
    if (!serverMessage)
        serverMessage = readString(body, QStringLiteral("error"));
    const auto orDefault
        = [&serverMessage](const char *fallback) { return serverMessage.value_or(QString::fromUtf8(fallback)); };

    static const std::array<QString, 4> kLostConnectionCodes { QStringLiteral("OAUTH_EXPIRED"),
        QStringLiteral("OAUTH_NOT_FOUND"), QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("TOKEN_REVOKED") };
    // Checked before the status, so a 401 carrying TOKEN_EXPIRED asks the user to reconnect the
    // provider instead of signing in again.
    if (code
        && std::find(kLostConnectionCodes.begin(), kLostConnectionCodes.end(), *code) != kLostConnectionCodes.end()) {
        const QString name = provider ? error_translation_detail::titleCase(*provider) : QStringLiteral("that account");
        // The texts use the title-cased name, while the provider field carries the word from the
        // reply, trimmed but otherwise as sent. It is nullopt when the texts say "that account".
        return { QStringLiteral("I lost my connection to ") + name,
            QStringLiteral("Reconnect ") + name + QStringLiteral(" and I'll pick up right where I left off."),
            FriendlyErrorCta::Reconnect, provider };
    }
    // An unset code compares unequal to any text, so it needs no check of its own.
    if (code == QStringLiteral("RATE_LIMITED"))
        return retry(serverMessage.value_or(kBusyPatch));

    // A missing status becomes 0, which matches no case and ends at the last return.
    const int status = failure.statusCode.value_or(0);
    switch (status) {
    case 401:
        return { QStringLiteral("Please sign in again"),
            orDefault("Your session has timed out. Sign in again to pick up where you left off."),
            FriendlyErrorCta::SignIn, std::nullopt };
    case 403:
        return { QStringLiteral("You don't have access to this"),
            orDefault("This isn't available on your account. If that seems wrong, let the team know."),
            FriendlyErrorCta::None, std::nullopt };
    case 404:
        return { title, orDefault("I couldn't find that. It may have been moved or removed."), FriendlyErrorCta::None,
            std::nullopt };
    case 409:
        return { title, orDefault("That already exists."), FriendlyErrorCta::None, std::nullopt };
    case 429:
        return retry(serverMessage.value_or(kBusyPatch));
    default:
        break;
    }
    // A server failure's own text is rarely meant for people.
    if (failure.statusCode && status >= 500)
        return retry(QStringLiteral("Something went wrong on my end. Give it a moment and try again."));
    // Other statuses, for example 422, show the server's message when there is one.
    return retry(orDefault("Something went wrong. Please try again."));
}

FriendlyError translateError(const std::exception &error, const std::optional<QString> &whatFailed)
{
    return translateError(FailureDetails::of(error), whatFailed);
}

QString friendlyErrorMessage(const FailureDetails &failure, const std::optional<QString> &whatFailed)
{
    return translateError(failure, whatFailed).message;
}

QString friendlyErrorMessage(const std::exception &error, const std::optional<QString> &whatFailed)
{
    return translateError(error, whatFailed).message;
}

// The platform is matched exactly, in lower case, and the first matching group of phrases wins: a
// Meta text with both "account_status" and "access token" is reported as an account problem, not a
// lost login. An unlisted platform goes straight to the connection check at the end.
std::optional<QString> translateAdsMutationError(const FailureDetails &failure, const QString &platform)
{
    std::optional<QString> extracted = extractMessage(failure);
    if (!extracted)
        return std::nullopt;
    // A separate copy, because one LinkedIn branch returns the text with its original case.
    const QString lower = extracted->toLower();

    if (platform == QLatin1String("meta")) {
        if (containsAny(lower, { "ad account can't be edited", "ad account status", "account_status" }))
            return QStringLiteral(
                "Meta isn't accepting edits on this ad account right now — it's been disabled, put in review, or the "
                "billing on it has lapsed. Older campaigns on a closed Meta account will stay in their last-known "
                "state until the account is restored. Open Business Manager → Account Settings to check what's going "
                "on.");
        if (containsAny(lower, { "oauthexception", "token has expired", "invalid_oauth", "access token" }))
            return QStringLiteral("Meta logged me out. Reconnect Meta in Settings → Connections, then try again.");
        // The two words may stand apart, so "insufficient ads permission" matches as well.
        if (containsAny(lower, { "do not have permission", "user cannot perform", "200," })
            || (lower.contains(QLatin1String("insufficient")) && lower.contains(QLatin1String("permission"))))
            return QStringLiteral("I don't have edit permission on this Meta ad account. The account owner needs to "
                                  "grant you Advertiser access from Business Settings → People.");
        if (containsAny(lower, { "rate limit", "user request limit", "throttle" }))
            return QStringLiteral("Meta rate-limited the request. Give it a couple of minutes and try again.");
    } else if (platform == QLatin1String("google")) {
        if (containsAny(lower, { "customer_not_enabled", "account_inaccessible", "suspended" }))
            return QStringLiteral("Google has this ad account in a non-editable state — usually suspended for policy, "
                                  "billing, or verification. Check Google Ads → Tools → Account Status, fix the "
                                  "flagged issue, and try again.");
        if (containsAny(lower, { "authentication_error", "invalid_credentials", "oauth_token_expired" }))
            return QStringLiteral(
                "Google logged me out. Reconnect Google Ads in Settings → Connections, then try again.");
        if (containsAny(lower, { "permission_denied", "user_permission_denied", "not_ad_user_with_allowed_role" }))
            return QStringLiteral("I don't have edit permission on this Google Ads account. Ask the account admin to "
                                  "grant your login Admin or Standard access from Tools → Access and Security.");
        if (containsAny(lower, { "rate_exceeded", "quota_error", "resource_exhausted" }))
            return QStringLiteral("Google rate-limited the request. Give it a couple of minutes and try again.");
    } else if (platform == QLatin1String("linkedin")) {
        if (containsAny(lower, { "invalid_access_token", "token_expired", "revoked_access_token" }))
            return QStringLiteral(
                "LinkedIn logged me out. Reconnect LinkedIn in Settings → Connections, then try again.");
        if (containsAny(lower, { "insufficient_permissions", "account_not_accessible" }))
            return QStringLiteral("I don't have edit permission on this LinkedIn ad account. Ask the Campaign Manager "
                                  "admin to grant your login Account Manager or Creative Manager role.");
        // Here the failure's own text is passed on instead of a fixed sentence.
        if (containsAny(lower, { "doesn't natively support", "not_supported_on_platform" }))
            return extracted;
    }
    // Reached for any platform when none of its own phrases matched. The sentence shows the
    // platform word exactly as passed in, for example "meta".
    if (containsAny(lower, { "connection refused", "socketexception", "network is unreachable" }))
        return QStringLiteral("I couldn't reach ") + platform
            + QStringLiteral(" right now. Check your connection and try again in a moment.");
    return std::nullopt;
}

std::optional<QString> translateAdsMutationError(const std::exception &error, const QString &platform)
{
    return translateAdsMutationError(FailureDetails::of(error), platform);
}

QString friendlyErrorMessage(const std::exception_ptr &error)
{
    // Rethrowing gives the stored exception its type back. A null pointer skips the rethrow and,
    // like a throw of another type, ends at the sentence below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return friendlyErrorMessage(caught);
    } catch (...) { }
    return QStringLiteral("Something went wrong. Please try again.");
}
