// Setup sessions, the authoring front, a conversation's documents and the
// direct-message reply senders over the stand-in service.
#include "conversation_services_fixture.h"
#include "message_capture.h"
#include "services/conversation/authoring_service.h"
#include "services/conversation/conversation_artifact_service.h"
#include "services/conversation/setup_session_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_services.h"

#include <gtest/gtest.h>
#include <stdexcept>

using fake::Host;
using testsupport::await;

class ConversationSideServicesTest : public ConversationServicesTest
{
protected:
    // Built with the fixture object, which GoogleTest does before SetUp, so the client is fetched
    // before this test's token and session are in place.
    SetupSessionService sessions { DioClient::instance() };
};

// Covers both forms of the request body: an empty context map leaves the "context" key out
// altogether, and a filled one is sent as a nested object. The two enum values are sent as fixed
// text, such as "dashboard-typed" for dashboardTyped and "new" for newSession.
TEST_F(ConversationSideServicesTest, OpenSessionSendsKindHintAndContextWhenGiven)
{
    serve("POST", "/setup/sessions", success(QJsonObject { { "conversationId", 42 }, { "draftEntityId", "s-1" } }));
    const SetupSessionHandle handle
        = await(sessions.openSession({}, SetupKind::playbook, SetupOriginHint::dashboardTyped));
    // The reply carries the id as the number 42, and the handle has to give it as the string "42".
    EXPECT_EQ(handle.conversationId, QStringLiteral("42"));
    EXPECT_EQ(handle.draftEntityId, QStringLiteral("s-1"));
    EXPECT_EQ(only("/setup/sessions").json(),
        QJsonValue(QJsonObject { { "kind", "playbook" }, { "originHint", "dashboard-typed" } }));

    // only() expects a single request on the path, so the first one is dropped before the second
    // call. The route itself stays registered.
    service->clearRequests();
    await(sessions.openSession({ { "goalId", "g1" } }, SetupKind::strategy, SetupOriginHint::newSession));
    EXPECT_EQ(only("/setup/sessions").json(),
        QJsonValue(QJsonObject {
            { "kind", "strategy" }, { "originHint", "new" }, { "context", QJsonObject { { "goalId", "g1" } } } }));
}

// Every failure has to surface as SetupSessionException. A reply that succeeds but holds no data
// keeps its own status in the text, 201 or 200. A 500 and a lost connection both read "null" with
// a general message, so neither the server's "down" nor its status reaches the text.
TEST_F(ConversationSideServicesTest, OpenSessionFailures)
{
    const struct
    {
        const char *name;
        // Run inside the loop rather than while the table is built, so each case sets up its own
        // reply just before the call.
        std::function<void()> arrange;
        QString text;
    } cases[] = {
        { "no data",
            [this] {
                serve("POST", "/setup/sessions", QJsonObject { { "status", "success" } }, 201);
            },
            QStringLiteral("SetupSessionException(201): Empty response from setup session open") },
        { "text body", [this] { serveText("POST", "/setup/sessions", "created"); },
            QStringLiteral("SetupSessionException(200): Empty response from setup session open") },
        { "server error",
            [this] {
                serve("POST", "/setup/sessions", QJsonObject { { "message", "down" } }, 500);
            },
            QStringLiteral("SetupSessionException(null): Couldn't open setup session — try again?") },
        { "dropped connection",
            [this] {
                fake::Fault drop;
                drop.dropConnection = true;
                drop.times = -1;
                service->fault(Host::Api, "POST", "/setup/sessions", drop);
            },
            QStringLiteral("SetupSessionException(null): Couldn't open setup session — try again?") },
    };
    for (const auto &c : cases) {
        // All four cases use the same method and path, so the route of the case before must not be
        // left to answer.
        service->clearRoutes();
        c.arrange();
        // A new capture for each case, so that a log line from an earlier case cannot satisfy the
        // check at the end of the loop.
        testsupport::MessageCapture capture;
        try {
            await(sessions.openSession({}, SetupKind::goal, SetupOriginHint::edit));
            // Reached only when openSession returns normally. It records the failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const SetupSessionException &error) {
            // Only this type is caught; an exception of another type leaves the loop and fails the
            // whole test.
            EXPECT_EQ(error.toString(), c.text) << c.name;
        }
        // The failure is both logged and thrown, in the two "empty response" cases as well as in
        // the two request failures.
        EXPECT_TRUE(capture.anyStartsWith("[SetupSessionService] openSession failed: ")) << c.name;
    }
}

TEST_F(ConversationSideServicesTest, AuthoringOpensAStrategySessionForAnExactHint)
{
    // The reply has no draftEntityId. That is accepted, because the authoring front hands back
    // just the conversation id.
    serve("POST", "/setup/sessions", success(QJsonObject { { "conversationId", "conv-9" } }));
    AuthoringService authoring(sessions);
    EXPECT_EQ(await(authoring.openSession({ { "goalId", "g1" } }, "restrategize")), QStringLiteral("conv-9"));
    // The caller passed only a context and a hint, so the kind "strategy" is supplied by
    // AuthoringService.
    EXPECT_EQ(only("/setup/sessions").json().toObject().value("kind"), QJsonValue("strategy"));

    // Hints are matched exactly, with no trimming or case folding: "New" differs from "new" by
    // case and " new" by a space. "newSession" is the enumerator's name, not the text that is sent
    // for it.
    for (const QString &hint : { QStringLiteral("New"), QStringLiteral(" new"), QStringLiteral("newSession") }) {
        // The successful call above did reach this path, so the count of 0 checked below holds
        // only after the record is cleared.
        service->clearRequests();
        try {
            await(authoring.openSession({}, hint));
            ADD_FAILURE() << hint.toStdString();
        } catch (const SetupSessionException &error) {
            EXPECT_EQ(error.message(), "Unknown origin hint: " + hint);
            // No response was involved, so there is no status to report.
            EXPECT_EQ(error.statusCode(), std::nullopt);
        }
        EXPECT_EQ(service->count(Host::Api, "/setup/sessions"), 0) << "refused before any request";
    }
}

// Listing is lenient: bad records are passed over one by one, and a failed request gives an empty
// list instead of an exception. The caller therefore cannot tell "no artifacts" from "could not
// load" by the result alone.
TEST_F(ConversationSideServicesTest, ArtifactsOfAConversation)
{
    const QJsonObject doc { { "artifactId", "a1" }, { "kind", "markdown" }, { "fileName", "Plan.md" } };
    // Carries "id" where the first record has "artifactId"; both keys have to end up in
    // artifactId.
    const QJsonObject other { { "id", "a2" }, { "fileName", "Menu.csv" } };
    // Has a usable id but a number as its file name, which is enough to drop this record while the
    // ones around it are kept.
    const QJsonObject misshapen { { "artifactId", "a3" }, { "fileName", 7 } };
    const struct
    {
        const char *name;
        QJsonValue body;
        int status;
        // The ids expected, in the order of the reply. The "server error" case sends a well-formed
        // record with status 500 and still expects none, so the status outweighs the body.
        QStringList ids;
    } cases[] = {
        { "top-level list", QJsonObject { { "artifacts", QJsonArray { doc, other } } }, 200, { "a1", "a2" } },
        { "enveloped", success(QJsonObject { { "artifacts", QJsonArray { other } } }), 200, { "a2" } },
        { "non-objects and a misshapen record skipped",
            QJsonObject { { "artifacts", QJsonArray { "x", doc, 3, misshapen, other } } }, 200, { "a1", "a2" } },
        { "not a list", QJsonObject { { "artifacts", "none" } }, 200, {} },
        { "server error", QJsonObject { { "artifacts", QJsonArray { doc } } }, 500, {} },
        { "not an object", QJsonArray { doc }, 200, {} },
    };
    for (const auto &c : cases) {
        // Routes are not cleared in this loop, so it relies on a newly served route taking over
        // from the earlier one with the same pattern.
        serve("GET", "/conversations/:id/artifacts", c.body, c.status);
        QStringList ids;
        for (const BoundArtifact &artifact : await(ConversationArtifactService(DioClient::instance()).list("c/1")))
            ids << artifact.artifactId;
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    // The slash in "c/1" is sent as %2F, which keeps the id a single segment and lets it match
    // :id.
    EXPECT_EQ(service->requests().last().path, QStringLiteral("/conversations/c%2F1/artifacts"));

    testsupport::MessageCapture capture;
    // An id of ".." cannot name a segment. Here that ends in an empty list and a log line, whereas
    // the reply senders throw std::invalid_argument for the same id.
    EXPECT_TRUE(await(ConversationArtifactService(DioClient::instance()).list("..")).isEmpty());
    EXPECT_TRUE(capture.anyStartsWith("[ConversationArtifactService] list(..) failed: "));
}

// Bodies are compared as raw bytes, since comparing parsed objects would ignore key order.
// QJsonObject keeps its keys sorted, so a body written from one would put "message" first and fail
// here.
TEST_F(ConversationSideServicesTest, ReplyBodiesKeepTheirKeyOrder)
{
    // The empty argument becomes a null "data" value; the senders need nothing from the reply
    // beyond its success.
    serve("POST", "/social-messaging/conversations/:id/reply", success({}));
    serve("POST", "/whatsapp/messaging/conversations/:id/reply", success({}));
    // The four calls use four different ids, so each has a path of its own and only() can pick it
    // out without clearing in between.
    await(SocialMessagingService(DioClient::instance()).sendReply("t1", "Hi", "page-1", "facebook", "r-1"));
    await(SocialMessagingService(DioClient::instance())
              .sendReply("t/2", "Hi", "page-1", "instagram", "r-1", QStringLiteral("ig-1")));
    await(WhatsAppMessagingService(DioClient::instance()).sendReply("+1 555 0100", "Hi", std::nullopt));
    await(WhatsAppMessagingService(DioClient::instance()).sendReply("+15550100", "Hi", QStringLiteral("wa-1")));
    EXPECT_EQ(only("/social-messaging/conversations/t1/reply").body,
        QByteArray(R"({"platform":"facebook","pageId":"page-1","recipientId":"r-1","message":"Hi"})"));
    // The optional account id has a fixed place, between "pageId" and "recipientId", and is absent
    // from the Facebook body above.
    EXPECT_EQ(only("/social-messaging/conversations/t%2F2/reply").body,
        QByteArray(
            R"({"platform":"instagram","pageId":"page-1","igAccountId":"ig-1","recipientId":"r-1","message":"Hi"})"));
    // The number is not normalised, only encoded: "+" becomes %2B and each space %20, so "+1 555
    // 0100" and "+15550100" are different conversations. Without an account id the key is left
    // out, not sent as null.
    EXPECT_EQ(
        only("/whatsapp/messaging/conversations/%2B1%20555%200100/reply").body, QByteArray(R"({"message":"Hi"})"));
    EXPECT_EQ(only("/whatsapp/messaging/conversations/%2B15550100/reply").body,
        QByteArray(R"({"message":"Hi","platformAccountId":"wa-1"})"));
}

TEST_F(ConversationSideServicesTest, ReplyFailuresReachTheCallerAndAreSentOnce)
{
    // A request first, so the reply goes out on a reused connection: the
    // case where the network stack would quietly send it a second time.
    serve("GET", "/whatsapp/messaging/conversations/:id/messages", success({}));
    await(WhatsAppMessagingService(DioClient::instance()).getMessages("+15550100"));
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    service->fault(Host::Api, "POST", "/whatsapp/messaging/conversations/:id/reply", drop);
    service->fault(Host::Api, "POST", "/social-messaging/conversations/:id/reply", drop);
    testsupport::MessageCapture capture;
    // The client's HttpError comes through with its type intact, unlike session opening, which
    // turns request failures into its own exception.
    EXPECT_THROW(
        await(WhatsAppMessagingService(DioClient::instance()).sendReply("+15550100", "Hi", std::nullopt)), HttpError);
    EXPECT_THROW(
        await(SocialMessagingService(DioClient::instance()).sendReply("t1", "Hi", "p", "facebook", "r")), HttpError);
    EXPECT_TRUE(capture.anyStartsWith("[WhatsAppMessagingService] sendReply error: "));
    EXPECT_TRUE(capture.anyStartsWith("[SocialMessagingService] sendReply error: "));
    // Counts the attempts that reached the service. A repeat after the dropped connection would
    // make this 2.
    EXPECT_EQ(service->count(Host::Api, "/whatsapp/messaging/conversations/%2B15550100/reply"), 1)
        << "the contact must not get the message twice";
    EXPECT_EQ(service->count(Host::Api, "/social-messaging/conversations/t1/reply"), 1);
}

TEST_F(ConversationSideServicesTest, IdsThatCannotNameASegmentAreRefusedBeforeAnyRequest)
{
    // "." and ".." would be resolved as steps of the path, even encoded, and
    // reach another route.
    for (const QString &id : { QStringLiteral("."), QStringLiteral(".."), QString() }) {
        // std::invalid_argument rather than HttpError marks this as a bad argument, found before
        // the network is used.
        EXPECT_THROW(await(WhatsAppMessagingService(DioClient::instance()).sendReply(id, "Hi", std::nullopt)),
            std::invalid_argument);
        EXPECT_THROW(await(SocialMessagingService(DioClient::instance()).sendReply(id, "Hi", "p", "facebook", "r")),
            std::invalid_argument);
    }
    // Looks at every recorded request, not one path, because a "." or ".." that got through could
    // have arrived under a different one.
    EXPECT_TRUE(service->requests().isEmpty());
}
