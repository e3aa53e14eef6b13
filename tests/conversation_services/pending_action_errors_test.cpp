// The typed failures of drafts: what a shared-client failure becomes, and
// the text forms log lines show.
#include "services/http/http_types.h"
#include "services/messaging/pending_action_errors.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Message, outcome and status are worked out separately, so one can be missing while the others
// are kept. The server's message is used only if it is a non-empty string; otherwise the caller's
// fallback stands, and the client's own text, such as "bad", is never shown.
TEST(PendingActionErrorsTest, FromDioError)
{
    const QString fallback = QStringLiteral("Could not approve the draft");
    const struct
    {
        const char *name;
        // Called in the loop, so each error is built while its own case is being checked.
        std::function<PendingActionApiError()> make;
        QString message;
        std::optional<QString> outcome;
        std::optional<int> status;
    } cases[] = {
        { "not from the client",
            [&] { return PendingActionApiError::fromDioError(std::runtime_error("boom"), fallback); }, fallback,
            std::nullopt, std::nullopt },
        { "server message and outcome",
            [&] {
                // The only case in which the body supplies both the message and the outcome.
                return PendingActionApiError::fromDioError(
                    HttpError(HttpError::Kind::BadResponse, "bad", 422, R"({"message":"x","outcome":"stale"})"),
                    fallback);
            },
            QStringLiteral("x"), QStringLiteral("stale"), 422 },
        { "empty message",
            [&] {
                // The outcome 5 is not a string and is dropped, while the status 500 is still
                // reported.
                return PendingActionApiError::fromDioError(
                    HttpError(HttpError::Kind::BadResponse, "bad", 500, R"({"message":"","outcome":5})"), fallback);
            },
            fallback, std::nullopt, 500 },
        { "text body",
            [&] {
                // The body is not JSON, so nothing can be read from it, but the status survives.
                return PendingActionApiError::fromDioError(
                    HttpError(HttpError::Kind::BadResponse, "bad", 502, "Bad Gateway"), fallback);
            },
            fallback, std::nullopt, 502 },
        { "no response",
            [&] {
                // A timeout brings no response, so there is neither a status nor an outcome.
                return PendingActionApiError::fromDioError(
                    HttpError(HttpError::Kind::ReceiveTimeout, "Receive timed out"), fallback);
            },
            fallback, std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        const PendingActionApiError error = c.make();
        EXPECT_EQ(error.message(), c.message) << c.name;
        EXPECT_EQ(error.outcome(), c.outcome) << c.name;
        EXPECT_EQ(error.status(), c.status) << c.name;
    }
}

TEST(PendingActionErrorsTest, TextForms)
{
    EXPECT_EQ(PendingActionApiError("x", QStringLiteral("stale"), 422).toString(),
        QStringLiteral("PendingActionApiError(status=422, outcome=stale, message=x)"));
    // Absent values are written as "null", and what() gives the same layout as toString().
    EXPECT_STREQ(PendingActionApiError("Could not decline the draft", std::nullopt, std::nullopt).what(),
        "PendingActionApiError(status=null, outcome=null, message=Could not decline the draft)");
    // Without a server message the text starts with the code and explains it; with one, as in the
    // next check, the message stands alone.
    EXPECT_EQ(ColdStartNoSeedError(std::nullopt).toString(),
        QStringLiteral("cold_start_no_seed: no thread context and no guidance"));
    EXPECT_EQ(
        ColdStartNoSeedError(QStringLiteral("Say what to write")).toString(), QStringLiteral("Say what to write"));
    EXPECT_EQ(DecisionComposeError("channel_unavailable", "no number").toString(),
        QStringLiteral("DecisionComposeError(channel_unavailable: no number)"));
    EXPECT_EQ(DecisionApproveError("Nope").toString(), QStringLiteral("DecisionApproveError(Nope)"));
}

} // namespace
