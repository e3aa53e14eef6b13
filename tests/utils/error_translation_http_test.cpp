// What the shared client throws for real replies is what the translators read.
#include "http/http_fixture.h"
#include "utils/error_translation.h"

#include <gtest/gtest.h>

namespace {

using Cta = FriendlyErrorCta;

// Sends requests through the shared client to routes on a fake service, so the translators get the
// errors the client really builds and not ones made by hand.
class ErrorTranslationHttpTest : public HttpTest
{
protected:
    // Returns nothing when the request succeeds, so callers must check before they dereference.
    // Only the error of the outcome is kept.
    std::optional<HttpError> failureOf(const QString &path)
    {
        RequestOptions options;
        options.skipAuthInterceptor = true;
        options.suppressErrorToast = true;
        return outcomeOf(client().get(api(path), {}, options)).error;
    }
};

TEST_F(ErrorTranslationHttpTest, TranslatesRepliesOfTheSharedClient)
{
    // The spaces around the message are deliberate: the expected text for a 403 is the server's
    // own message, trimmed.
    service->route(fake::Host::Api, "GET", "/forbidden", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "  Owners only  " } }, 403);
    });
    // The code, not the status, leads to the reconnect offer, and google_ads is turned into
    // "Google Ads" for the text.
    service->route(fake::Host::Api, "GET", "/expired", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "code", "OAUTH_EXPIRED" }, { "provider", "google_ads" } }, 400);
    });
    // A server failure's own message is technical and must not reach the user, so a general text
    // replaces it.
    service->route(fake::Host::Api, "GET", "/broken", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "NullPointerException at line 12" } }, 502);
    });
    service->route(fake::Host::Api, "GET", "/missing",
        [](const fake::Request &) { return fake::Response::text("no such page", 404); });
    // Here the connection drops and no reply arrives, so the translator has neither a status nor a
    // body to go by.
    service->fault(fake::Host::Api, "GET", "/gone", fake::Fault { .dropConnection = true, .times = -1 });

    struct Case
    {
        const char *path;
        QString title;
        QString message;
        Cta cta;
    };
    // The subject "reports" appears in the general title only. The 403 and the expired connection
    // have titles of their own.
    const Case cases[] = {
        { "/forbidden", "You don't have access to this", "Owners only", Cta::None },
        { "/expired", "I lost my connection to Google Ads",
            "Reconnect Google Ads and I'll pick up right where I left off.", Cta::Reconnect },
        { "/broken", "I had trouble loading reports", "Something went wrong on my end. Give it a moment and try again.",
            Cta::Retry },
        { "/missing", "I had trouble loading reports", "I couldn't find that. It may have been moved or removed.",
            Cta::None },
        { "/gone", "I had trouble loading reports",
            "I couldn't get through just now. Check your connection and try again in a moment.", Cta::Retry },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto error = failureOf(c.path);
        ASSERT_TRUE(error.has_value());
        const FriendlyError friendly = translateError(*error, QStringLiteral("reports"));
        EXPECT_EQ(friendly.title, c.title);
        EXPECT_EQ(friendly.message, c.message);
        EXPECT_EQ(friendly.cta, c.cta);
    }

    // The ad translator reads the same reply's text.
    service->route(fake::Host::Api, "GET", "/ads", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "error", "RESOURCE_EXHAUSTED: quota" } }, 400);
    });
    // The status is a plain 400, so the rate-limit advice must come from RESOURCE_EXHAUSTED in the
    // reply's text. The second argument supplies the name "Google".
    const auto adsError = failureOf("/ads");
    ASSERT_TRUE(adsError.has_value());
    EXPECT_EQ(translateAdsMutationError(*adsError, "google"),
        "Google rate-limited the request. Give it a couple of minutes and try again.");
}

} // namespace
