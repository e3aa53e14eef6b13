#pragma once

#include "services/http/http_types.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// The one action an error panel offers beside the explanation.
enum class FriendlyErrorCta { Retry, Reconnect, SignIn, None };

// A failure put into the assistant's own words.
struct FriendlyError
{
    QString title;
    QString message;
    FriendlyErrorCta cta = FriendlyErrorCta::Retry;
    // The provider word of the reply; set only with Reconnect.
    std::optional<QString> provider;

    bool operator==(const FriendlyError &) const = default;
};

// What the translators read of a failure. Kept apart from the exception so
// the rules can be exercised on plain values.
struct FailureDetails
{
    // Unset when the failure did not come from the shared HTTP client.
    std::optional<HttpError::Kind> httpKind;
    std::optional<int> statusCode;
    QByteArray body;
    // HttpError::message() for client failures.
    QString message;
    // The error's text form (what()).
    QString text;
    // The message of a UserFacingError, written to be shown as it is.
    std::optional<QString> userMessage = std::nullopt;

    static FailureDetails of(const std::exception &error);
};

// Title, sentence and action for any failure; whatFailed is a short noun
// phrase ("tasks") for the title.
FriendlyError translateError(const FailureDetails &failure, const std::optional<QString> &whatFailed = std::nullopt);
FriendlyError translateError(const std::exception &error, const std::optional<QString> &whatFailed = std::nullopt);

QString friendlyErrorMessage(const FailureDetails &failure, const std::optional<QString> &whatFailed = std::nullopt);
QString friendlyErrorMessage(const std::exception &error, const std::optional<QString> &whatFailed = std::nullopt);
// The same for whatever a catch-all caught; a throw that is no std::exception
// gets the plain sentence.
QString friendlyErrorMessage(const std::exception_ptr &error);

// What the user must do on the ad platform ("meta", "google", "linkedin")
// after a failed campaign change; nullopt when no known cause matches and the
// caller shows its own generic failure.
std::optional<QString> translateAdsMutationError(const FailureDetails &failure, const QString &platform);
std::optional<QString> translateAdsMutationError(const std::exception &error, const QString &platform);

namespace error_translation_detail {
// "google_ads" -> "Google Ads": "_" and "-" become spaces, each word starts
// upper-case, the rest of each word is left alone.
QString titleCase(const QString &text);
} // namespace error_translation_detail
