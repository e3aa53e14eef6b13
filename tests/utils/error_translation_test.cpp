/*
 * Checks how failure details turn into the title, message and call to action shown to the user,
 * and how an ads-platform failure turns into a platform-specific sentence. The helpers reply() and
 * transport() build the FailureDetails that most rows feed to translateError(),
 * friendlyErrorMessage() or translateAdsMutationError(). The translations act as ordered tables in
 * which the first matching row wins, so many cases match two rows on purpose and pin which one
 * comes first. The expected wording is compared in full, so changing a sentence in the translation
 * means changing it here too.
 */
#include "utils/error_translation.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Kind = HttpError::Kind;
using Cta = FriendlyErrorCta;

// Builds a failure as the client would report it. The kind defaults to BadResponse, so a plain
// call stands for a server that did answer; passing another kind along with a body lets a test set
// the two signals against each other.
FailureDetails reply(std::optional<int> status, const QByteArray &body, Kind kind = Kind::BadResponse)
{
    FailureDetails failure;
    failure.httpKind = kind;
    failure.statusCode = status;
    failure.body = body;
    // A missing status prints as 0: reply(404, ...) gives "Http status error [404]", while
    // transport() gives "Http status error [0]". The ads test relies on this filler matching no
    // row.
    failure.message = QStringLiteral("Http status error [%1]").arg(status.value_or(0));
    failure.text = QStringLiteral("HttpError: ") + failure.message;
    return failure;
}

FailureDetails transport(Kind kind)
{
    // With no status and an empty body, the kind is the only thing left to choose a row by.
    return reply(std::nullopt, {}, kind);
}

// Each case names the row it expects to win. No whatFailed argument is passed, so rows without a
// title of their own fall back to the general one.
TEST(TranslateError, PicksTheFirstMatchingRow)
{
    const QString def = QStringLiteral("Something went wrong");
    struct Case
    {
        const char *name;
        FailureDetails failure;
        QString title;
        QString message;
        Cta cta;
    };
    // The order of precedence shows in the pairs. RATE_LIMITED at status 400 gets the same text as
    // a bare 429, so the code alone is enough. A usable server message replaces the default at
    // 400, 401 and 403, but at 502 it is dropped, which keeps the host address in that body away
    // from the user. Text is trimmed first, so "   " at 409 counts as no message. A message of the
    // wrong type gives way to the error key, and if that is unusable too, the general sentence is
    // used.
    const Case cases[] = {
        { "timeout", transport(Kind::ReceiveTimeout), def,
            "That took too long to come back. Check your connection and try again.", Cta::Retry },
        { "certificate", transport(Kind::BadCertificate), def,
            "I couldn't make a safe connection just now. Try again in a moment.", Cta::Retry },
        { "cancel", transport(Kind::Cancel), def,
            "That got cancelled before it finished. Try again when you are ready.", Cta::Retry },
        { "connection", transport(Kind::ConnectionError), def,
            "I couldn't get through just now. Check your connection and try again in a moment.", Cta::Retry },
        // A transport failure is told as such even when the reply carries a code.
        { "timeout beats code", reply(std::nullopt, R"({"code":"OAUTH_EXPIRED"})", Kind::SendTimeout), def,
            "That took too long to come back. Check your connection and try again.", Cta::Retry },
        { "rate limited code", reply(400, R"({"code":"RATE_LIMITED"})"), def,
            "We've hit a busy patch. Give it a moment and try again.", Cta::Retry },
        { "rate limited with message", reply(400, R"({"code":"RATE_LIMITED","message":"Slow down"})"), def, "Slow down",
            Cta::Retry },
        { "401 trimmed", reply(401, R"({"message":"  Token revoked  "})"), "Please sign in again", "Token revoked",
            Cta::SignIn },
        { "401 default", reply(401, {}), "Please sign in again",
            "Your session has timed out. Sign in again to pick up where you left off.", Cta::SignIn },
        { "403 error key", reply(403, R"({"error":"Owners only"})"), "You don't have access to this", "Owners only",
            Cta::None },
        { "404", reply(404, "not json"), def, "I couldn't find that. It may have been moved or removed.", Cta::None },
        { "409", reply(409, R"({"message":"   "})"), def, "That already exists.", Cta::None },
        { "429", reply(429, {}), def, "We've hit a busy patch. Give it a moment and try again.", Cta::Retry },
        { "502 ignores message", reply(502, R"({"message":"upstream died at 10.0.0.3"})"), def,
            "Something went wrong on my end. Give it a moment and try again.", Cta::Retry },
        { "lower-case code is not a lost connection", reply(401, R"({"code":"oauth_expired"})"), "Please sign in again",
            "Your session has timed out. Sign in again to pick up where you left off.", Cta::SignIn },
        { "numeric message falls back to error", reply(400, R"({"message":42,"error":"Bad field"})"), def, "Bad field",
            Cta::Retry },
        { "no usable text", reply(418, R"({"message":42,"error":[]})"), def, "Something went wrong. Please try again.",
            Cta::Retry },
        { "unknown kind without status", reply(std::nullopt, R"({"message":"Odd"})", Kind::Unknown), def, "Odd",
            Cta::Retry },
        { "not a client error", FailureDetails { std::nullopt, std::nullopt, {}, {}, "boom" }, def,
            "Something went wrong on my end. Give it another try in a moment.", Cta::Retry },
    };
    // The case name is streamed into each check because several rows share the same title and call
    // to action, and the values alone would not tell which row failed.
    for (const auto &c : cases) {
        const FriendlyError error = translateError(c.failure);
        EXPECT_EQ(error.title, c.title) << c.name;
        EXPECT_EQ(error.message, c.message) << c.name;
        EXPECT_EQ(error.cta, c.cta) << c.name;
        // The provider belongs to the lost-connection result, so it must stay empty for every row
        // of this table, including the 401 row whose lower-case code resembles a lost connection.
        EXPECT_FALSE(error.provider.has_value()) << c.name;
    }
}

// A lost-connection code outranks the status: the same result is expected at 400 and at 500,
// although a 5xx status without such a code would read as a server fault.
TEST(TranslateError, LostProviderConnectionNamesTheProvider)
{
    // The provider is given as the wire key. The text shows it in title case, "google_ads"
    // becoming "Google Ads", while the provider field keeps the raw key.
    const FriendlyError named = translateError(reply(400, R"({"code":"OAUTH_EXPIRED","provider":"google_ads"})"));
    EXPECT_EQ(named,
        (FriendlyError { "I lost my connection to Google Ads",
            "Reconnect Google Ads and I'll pick up right where I left off.", Cta::Reconnect,
            QStringLiteral("google_ads") }));

    // These codes must lead to the same row as OAUTH_EXPIRED. The body names no provider, so the
    // title falls back to "that account" and the provider stays empty.
    for (const char *code : { "OAUTH_NOT_FOUND", "TOKEN_EXPIRED", "TOKEN_REVOKED" }) {
        const FriendlyError unnamed
            = translateError(reply(500, QByteArray(R"({"code":")") + code + R"("})"), QStringLiteral("posts"));
        EXPECT_EQ(unnamed.title, "I lost my connection to that account") << code;
        EXPECT_EQ(unnamed.cta, Cta::Reconnect) << code;
        EXPECT_FALSE(unnamed.provider.has_value()) << code;
    }
}

TEST(TranslateError, WhatFailedNamesTheDefaultTitleAndPlainExceptionsUseRowOne)
{
    // A standard exception carries no kind, status or body, so it gets the same message as the
    // "not a client error" case above. Its own text, "parse failure", is not shown.
    const std::runtime_error plain("parse failure");
    const FriendlyError error = translateError(plain, QStringLiteral("tasks"));
    EXPECT_EQ(error.title, "I had trouble loading tasks");
    EXPECT_EQ(error.message, "Something went wrong on my end. Give it another try in a moment.");
    EXPECT_EQ(error.cta, Cta::Retry);
    // The short form gives just the message, so "goals" leaves no trace in it; the full
    // translation of a 404 below does carry it in the title.
    EXPECT_EQ(friendlyErrorMessage(reply(409, {}), QStringLiteral("goals")), "That already exists.");
    EXPECT_EQ(translateError(reply(404, {}), QStringLiteral("goals")).title, "I had trouble loading goals");
}

// Underscores, hyphens and spaces all separate words, and a run of them counts as one: "  x__y  "
// gives "X Y". Only the first letter of a word changes, so "iPhone" becomes "IPhone" and
// "linkedin" becomes "Linkedin" rather than the brand's spelling. Input made of separators alone,
// such as "_-_", has no words and comes back unchanged instead of as empty text.
TEST(TitleCase, SplitsOnSeparatorsAndUpperCasesFirstLetters)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        { "google_ads", "Google Ads" },
        { "linkedin", "Linkedin" },
        { "meta-business_suite", "Meta Business Suite" },
        { "  x__y  ", "X Y" },
        { "iPhone app", "IPhone App" },
        { "_-_", "_-_" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(error_translation_detail::titleCase(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

// Rows are tried for the given platform in order, and an empty result means that none matched,
// leaving the caller to choose another text. Most rows speak of the platform by its display name.
TEST(TranslateAdsMutationError, MatchesThePlatformRowsInOrder)
{
    struct Case
    {
        const char *platform;
        FailureDetails failure;
        // Empty when no row should match. This differs from an empty string, which would be a
        // translation without words.
        std::optional<QString> expected;
    };
    // Shared by two cases that reach the same row differently: one through the number 200 in the
    // message key, the other through the permission wording in the error key.
    const QString metaPermission = QStringLiteral(
        "I don't have edit permission on this Meta ad account. The account owner needs to grant you Advertiser access "
        "from Business Settings → People.");
    // The text to match may come from the message key, the error key, a body that is not JSON
    // ("Your access token is invalid"), or the failure's own text when there is no body, as in the
    // SocketException case. Matching ignores the status in these rows: a permission refusal is
    // recognised at 400 for Meta and at 403 for Google. The unsupported-format row hands the
    // server's sentence back word for word. The unreachable row prints the platform argument as
    // given, hence the lower-case "meta" and "google".
    const Case cases[] = {
        { "meta", reply(400, R"({"message":"(#200) Permissions error"})"), std::nullopt },
        { "meta", reply(400, R"({"message":"Error 200, user lacks role"})"), metaPermission },
        { "meta", reply(400, R"({"error":"Insufficient ads_management Permission"})"), metaPermission },
        // The account row comes before the log-out row even when both match.
        { "meta", reply(400, R"({"message":"OAuthException: ad account status is 2"})"),
            QStringLiteral(
                "Meta isn't accepting edits on this ad account right now — it's been disabled, put in review, "
                "or the billing on it has lapsed. Older campaigns on a closed Meta account will stay in their "
                "last-known state until the account is restored. Open Business Manager → Account Settings to "
                "check what's going on.") },
        { "meta", reply(400, "Your access token is invalid"),
            QStringLiteral("Meta logged me out. Reconnect Meta in Settings → Connections, then try again.") },
        { "meta", reply(400, R"({"message":"User request limit reached"})"),
            QStringLiteral("Meta rate-limited the request. Give it a couple of minutes and try again.") },
        { "google", reply(400, R"({"message":"RESOURCE_EXHAUSTED"})"),
            QStringLiteral("Google rate-limited the request. Give it a couple of minutes and try again.") },
        { "google", reply(403, R"({"message":"USER_PERMISSION_DENIED"})"),
            QStringLiteral(
                "I don't have edit permission on this Google Ads account. Ask the account admin to grant your "
                "login Admin or Standard access from Tools → Access and Security.") },
        // Rows of another platform never match.
        { "google", reply(400, R"({"message":"invalid_access_token"})"), std::nullopt },
        { "linkedin", reply(400, R"({"message":"invalid_access_token"})"),
            QStringLiteral("LinkedIn logged me out. Reconnect LinkedIn in Settings → Connections, then try again.") },
        { "linkedin", reply(400, R"({"message":"Carousel NOT_SUPPORTED_ON_PLATFORM here"})"),
            QStringLiteral("Carousel NOT_SUPPORTED_ON_PLATFORM here") },
        { "meta", FailureDetails { std::nullopt, std::nullopt, {}, {}, "SocketException: Connection refused" },
            QStringLiteral("I couldn't reach meta right now. Check your connection and try again in a moment.") },
        // No body text: the client's own message is read.
        { "google", reply(std::nullopt, {}, Kind::ConnectionError), std::nullopt },
        { "google",
            [] {
                // Starts from the same failure as the previous case, whose filler message "Http
                // status error [0]" matched nothing.
                FailureDetails failure = transport(Kind::ConnectionError);
                // Replacing the message alone is enough to reach the unreachable row. The kind is
                // ConnectionError in both cases, so it is the wording, not the kind, that decides.
                failure.message = QStringLiteral("Network is unreachable");
                return failure;
            }(),
            QStringLiteral("I couldn't reach google right now. Check your connection and try again in a moment.") },
        { "meta", FailureDetails {}, std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(translateAdsMutationError(c.failure, QString::fromUtf8(c.platform)), c.expected)
            << c.platform << " " << c.failure.body.constData();
}

} // namespace
