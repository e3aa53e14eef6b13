// Asking the assistant for a thread's draft, redrafting it, and composing and
// sending a rule's draft: the bodies sent and the typed failures.
#include "conversation_services_fixture.h"
#include "services/messaging/decision_draft_action_api.h"
#include "services/messaging/messaging_composer_api.h"
#include "services/messaging/pending_action_errors.h"
#include "utils/json_reader.h"

#include <gtest/gtest.h>

using fake::Host;
using testsupport::await;

namespace {
// The reply for both drafting and redrafting. The tests wrap it in the success envelope and
// recognise it by the id "pa-7".
const QJsonObject kDraft { { "id", "pa-7" }, { "status", "PENDING" },
    { "payload", QJsonObject { { "draftText", "Yes, 7pm works" } } } };
} // namespace

class DraftApisTest : public ConversationServicesTest
{
protected:
    const MessagingComposerApi composer { DioClient::instance() };
    const DecisionDraftActionApi decisions { DioClient::instance() };
};

// Optional text is trimmed before it is sent, and text that is blank after trimming is left out
// along with its key. So "  acct-1 " goes as "acct-1", and guidance of three spaces gives the same
// body as no guidance.
TEST_F(DraftApisTest, DraftBodiesLeaveBlanksOutAndTrim)
{
    serve("POST", "/pending-actions/threads/:threadId/draft", success(kDraft));
    serve("POST", "/pending-actions/:id/regenerate-draft", success(kDraft));
    const struct
    {
        const char *name;
        std::optional<QString> account;
        std::optional<QString> guidance;
        // Compared as parsed JSON, so the order of the keys does not matter here, unlike in the
        // direct-message replies.
        QJsonObject body;
    } cases[] = {
        { "all given", QStringLiteral("  acct-1 "), QStringLiteral(" be brief "),
            { { "platform", "WHATSAPP" }, { "guidance", "be brief" }, { "platformAccountId", "acct-1" } } },
        { "blank guidance", QStringLiteral("acct-1"), QStringLiteral("   "),
            { { "platform", "WHATSAPP" }, { "platformAccountId", "acct-1" } } },
        { "none", std::nullopt, std::nullopt, { { "platform", "WHATSAPP" } } },
    };
    for (const auto &c : cases) {
        // All three cases post to the same encoded path, and only() allows one request there.
        service->clearRequests();
        const PendingActionSnapshot snapshot
            = await(composer.draftForThread("+15550100", "WHATSAPP", c.account, c.guidance));
        // The id sits inside the envelope's "data", so this also shows that the envelope is
        // unwrapped before the snapshot is read.
        EXPECT_EQ(snapshot.id, QStringLiteral("pa-7")) << c.name;
        EXPECT_EQ(only("/pending-actions/threads/%2B15550100/draft").json(), QJsonValue(c.body)) << c.name;
    }
    // The two calls use different ids so that each body can be looked up by its own path.
    await(composer.regenerateDraft("pa-7", QStringLiteral("  warmer ")));
    await(composer.regenerateDraft("pa/8", QStringLiteral(" ")));
    EXPECT_EQ(
        only("/pending-actions/pa-7/regenerate-draft").json(), QJsonValue(QJsonObject { { "guidance", "warmer" } }));
    // Blank guidance still sends a JSON object, just an empty one.
    EXPECT_EQ(only("/pending-actions/pa%2F8/regenerate-draft").json(), QJsonValue(QJsonObject {}));
}

// Sorts failures by what the body says: a "cold_start_no_seed" code becomes its own error under
// both 422 and 400, a successful reply of the wrong shape becomes JsonShapeError, and other server
// errors stay HttpError.
TEST_F(DraftApisTest, DraftFailures)
{
    const QString route = QStringLiteral("/pending-actions/threads/:threadId/draft");
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        // Rethrows the caught exception and catches only the type it expects. A different type
        // escapes from the function, which is how the loop notices it.
        std::function<void(const std::exception_ptr &)> check;
    } cases[] = {
        { "cold start with a message",
            [&] {
                // The server's message becomes the whole text of the error, without the code.
                serve("POST", route, QJsonObject { { "code", "cold_start_no_seed" }, { "message", "Say what" } }, 422);
            },
            [](const std::exception_ptr &error) {
                try {
                    std::rethrow_exception(error);
                } catch (const ColdStartNoSeedError &cold) {
                    EXPECT_EQ(cold.toString(), QStringLiteral("Say what"));
                }
            } },
        { "cold start without a message",
            [&] {
                // A message that is not a string counts as missing, so the error carries none; the
                // number 3 neither shows up as text nor causes a shape error.
                serve("POST", route, QJsonObject { { "code", "cold_start_no_seed" }, { "message", 3 } }, 400);
            },
            [](const std::exception_ptr &error) {
                try {
                    std::rethrow_exception(error);
                } catch (const ColdStartNoSeedError &cold) {
                    EXPECT_EQ(cold.message(), std::nullopt);
                }
            } },
        { "non-object body", [&] { serve("POST", route, QJsonArray { 1 }); },
            [](const std::exception_ptr &error) {
                try {
                    std::rethrow_exception(error);
                } catch (const JsonShapeError &shape) {
                    EXPECT_EQ(shape.message(), QStringLiteral("Composer endpoint returned non-object body"));
                }
            } },
        { "unexpected shape, echo cut short",
            [&] {
                // The body is echoed for diagnosis but cut to 200 characters. Sorted keys put
                // "data" first, so the echo opens with {"data":" (9 characters) and runs out long
                // before the 500 x's do.
                serve("POST", route, QJsonObject { { "status", "success" }, { "data", QString(500, QChar('x')) } });
            },
            [](const std::exception_ptr &error) {
                try {
                    std::rethrow_exception(error);
                } catch (const JsonShapeError &shape) {
                    const QString prefix = QStringLiteral("Composer endpoint returned an unexpected body shape: ");
                    EXPECT_TRUE(shape.message().startsWith(prefix + R"({"data":"xxx)"));
                    EXPECT_EQ(shape.message().size(), prefix.size() + 200);
                }
            } },
        { "other server error goes on as it came",
            [&] {
                // The body does have a code, but not the cold start one, so the failure is passed
                // on with its status.
                serve("POST", route, QJsonObject { { "code", "rate_limited" } }, 500);
            },
            [](const std::exception_ptr &error) {
                try {
                    std::rethrow_exception(error);
                } catch (const HttpError &http) {
                    EXPECT_EQ(http.statusCode(), 500);
                }
            } },
    };
    for (const auto &c : cases) {
        c.arrange();
        std::exception_ptr caught;
        try {
            await(composer.draftForThread("c1", "FACEBOOK", std::nullopt));
        } catch (...) {
            // Catches everything on purpose; the case's own check decides whether the type is
            // right.
            caught = std::current_exception();
        }
        // Has to be a fatal check: passing a null exception_ptr to std::rethrow_exception is
        // undefined behaviour, so the test must stop here when nothing was thrown.
        ASSERT_TRUE(caught) << c.name;
        SCOPED_TRACE(c.name);
        // The checks inside c.check report wrong values themselves; this one fails when an
        // unexpected type gets out of it.
        EXPECT_NO_THROW(c.check(caught)) << "a failure of another type";
    }
}

TEST_F(DraftApisTest, ComposeReturnsThePayload)
{
    const QJsonObject payload { { "channel", "sms" }, { "draftText", "Reminder" } };
    serve("POST", "/pending-actions/:id/compose", success(QJsonObject { { "payload", payload } }));
    // Only the inner "payload" object is returned, with both the envelope and "data" stripped
    // away.
    EXPECT_EQ(await(decisions.compose("pa-1", "sms")), payload);
    EXPECT_EQ(only("/pending-actions/pa-1/compose").json(), QJsonValue(QJsonObject { { "channel", "sms" } }));
}

// Every failure becomes DecisionComposeError, whose error() is the server's code when there is
// one. A successful reply without a payload is "unexpected_response", and a failure with no usable
// code is "network_error".
TEST_F(DraftApisTest, ComposeFailures)
{
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString error;
        // Not compared for "network_error", where the loop asks only for some text; the empty
        // strings in those rows are placeholders.
        QString reason;
        std::optional<QString> fallback;
    } cases[] = {
        { "success without payload",
            [&] {
                // The envelope is well formed and "data" is an object, but it has no "payload", so
                // it is treated like the plain text body in the next case.
                serve("POST", "/pending-actions/:id/compose", success(QJsonObject { { "draft", "x" } }));
            },
            QStringLiteral("unexpected_response"), QStringLiteral("Compose endpoint returned an unexpected body shape"),
            std::nullopt },
        { "text body", [&] { serveText("POST", "/pending-actions/:id/compose", "ok"); },
            QStringLiteral("unexpected_response"), QStringLiteral("Compose endpoint returned an unexpected body shape"),
            std::nullopt },
        { "channel unavailable",
            [&] {
                // The one case with all three fields, each of which has to reach the error
                // unchanged.
                serve("POST", "/pending-actions/:id/compose",
                    QJsonObject { { "error", "channel_unavailable" }, { "reason", "r" }, { "fallbackChannel", "sms" } },
                    409);
            },
            QStringLiteral("channel_unavailable"), QStringLiteral("r"), QStringLiteral("sms") },
        { "code without reason",
            [&] {
                // With a code but no reason, the reason stays empty and no general message is put
                // in its place.
                serve("POST", "/pending-actions/:id/compose", QJsonObject { { "error", "no_consent" } }, 403);
            },
            QStringLiteral("no_consent"), QString(), std::nullopt },
        { "no code",
            [&] {
                // An empty code counts as no code, so a 500 that the server did answer is reported
                // under the same name as a lost connection.
                serve("POST", "/pending-actions/:id/compose", QJsonObject { { "error", "" } }, 500);
            },
            QStringLiteral("network_error"), QString(), std::nullopt },
        { "dropped connection",
            [&] {
                fake::Fault drop;
                drop.dropConnection = true;
                drop.times = -1;
                service->fault(Host::Api, "POST", "/pending-actions/:id/compose", drop);
            },
            QStringLiteral("network_error"), QString(), std::nullopt },
    };
    for (const auto &c : cases) {
        // Clears the reply of the case before, so that each failure comes from its own
        // arrangement.
        service->clearRoutes();
        c.arrange();
        try {
            await(decisions.compose("pa-1", "whatsapp"));
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const DecisionComposeError &error) {
            EXPECT_EQ(error.error(), c.error) << c.name;
            if (c.error == QLatin1String("network_error"))
                EXPECT_FALSE(error.reason().isEmpty()) << c.name << ": the client's message, or the fallback";
            else
                EXPECT_EQ(error.reason(), c.reason) << c.name;
            EXPECT_EQ(error.fallbackChannel(), c.fallback) << c.name;
        }
    }
}

// The approved text is trimmed like guidance, and a blank one is left out so that only the chosen
// channel is sent. A refusal shows the server's message if it is a non-empty string, and a fixed
// sentence otherwise.
TEST_F(DraftApisTest, ApproveWithTheFinalText)
{
    serve("POST", "/pending-actions/:id/approve", success({}));
    await(decisions.approve("pa-1", "sms", QStringLiteral("  See you then ")));
    await(decisions.approve("pa-2", "whatsapp", QStringLiteral("  ")));
    EXPECT_EQ(only("/pending-actions/pa-1/approve").json(),
        QJsonValue(QJsonObject { { "chosenChannel", "sms" }, { "draftText", "See you then" } }));
    // "pa-2" was approved with two spaces as its text, and the body has no "draftText" at all
    // rather than an empty one.
    EXPECT_EQ(
        only("/pending-actions/pa-2/approve").json(), QJsonValue(QJsonObject { { "chosenChannel", "whatsapp" } }));

    // An empty message and a body that is not an object both lead to the fixed sentence.
    const struct
    {
        QJsonValue body;
        QString message;
    } failures[] = {
        { QJsonObject { { "message", "Number opted out" } }, QStringLiteral("Number opted out") },
        { QJsonObject { { "message", "" } }, QStringLiteral("Could not send — please try again.") },
        { QJsonArray { "x" }, QStringLiteral("Could not send — please try again.") },
    };
    for (const auto &f : failures) {
        // Takes the place of the successful route served at the top of the test; the two calls
        // checked above are already done.
        serve("POST", "/pending-actions/:id/approve", f.body, 422);
        try {
            await(decisions.approve("pa-1", "sms", std::nullopt));
            ADD_FAILURE() << "no failure";
        } catch (const DecisionApproveError &error) {
            EXPECT_EQ(error.message(), f.message);
        }
    }
}
