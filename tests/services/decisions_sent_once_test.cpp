// Requests that carry out a decision or send a document go out once: when
// the connection drops after the request left, the network stack must not
// send it a second time on its own.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "services/connections/connector_setup_service.h"
#include "services/http/dio_client.h"
#include "services/reports/audit_service.h"
#include "services/reports/mentions_dossier_service.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using fake::Host;
using testsupport::await;

// Adds nothing to the shared fixture; the separate name groups these tests.
class DecisionsSentOnceTest : public ConversationServicesTest
{
};

TEST_F(DecisionsSentOnceTest, ADroppedConnectionDoesNotSendADecisionAgain)
{
    // A local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Case
    {
        // One request that must not be repeated: the host and path it is posted to, and a
        // coroutine that sends it through its real service class.
        const char *name;
        Host host;
        QString path;
        std::function<QCoro::Task<void>()> send;
    };
    const Case cases[] = {
        { "the self dossier", Host::Api, "/dossier/mentions/self",
            []() -> QCoro::Task<void> {
                // The service and the request are locals of the coroutine, so they stay alive in
                // its frame until the awaited call has ended.
                MentionsDossierService dossiers(DioClient::instance());
                co_await dossiers.requestSelfDossier(QStringLiteral("7d"));
            } },
        { "a dossier e-mailed as a PDF", Host::Api, "/dossier/mentions",
            []() -> QCoro::Task<void> {
                MentionsDossierService dossiers(DioClient::instance());
                DossierRequest request;
                request.subjectName = QStringLiteral("Harbour Kitchen");
                request.recipientEmail = QStringLiteral("owner@example.com");
                co_await dossiers.requestDossier(request);
            } },
        { "the audit trigger", Host::Api, "/sm-audit",
            []() -> QCoro::Task<void> {
                AuditService audits(DioClient::instance());
                AuditTriggerRequest request;
                request.userIds = QStringList { QStringLiteral("u1") };
                const AuditTriggerResult result = co_await audits.triggerAudit(request);
                // A failed audit can come back as a result without success. Turning that into an
                // exception lets the loop below expect a throw from all the cases alike.
                if (!result.success)
                    throw std::runtime_error("the audit was not started");
            } },
        { "a connector's key check", Host::Auth, "/oauth/twilio-key-setup",
            []() -> QCoro::Task<void> {
                const ConnectorSetupService setup(DioClient::instance());
                // The arguments are named locals, not temporaries, and so outlive the whole wait
                // whichever way postCheck takes them.
                const QString path = QStringLiteral("/oauth/twilio-key-setup");
                const QJsonObject body;
                co_await setup.postCheck(path, body);
            } },
        { "a store console's provisioning", Host::Auth, "/oauth/asc-provision",
            []() -> QCoro::Task<void> {
                const ConnectorSetupService setup(DioClient::instance());
                const QString path = QStringLiteral("/oauth/asc-provision");
                const QJsonObject body;
                co_await setup.postCheck(path, body);
            } },
        { "an API key saved", Host::Api, "/user-connections",
            []() -> QCoro::Task<void> {
                const ConnectorSetupService setup(DioClient::instance());
                const QString provider = QStringLiteral("openai");
                const QString purpose = QStringLiteral("llm");
                const QString key = QStringLiteral("sk-1");
                co_await setup.saveApiKey(provider, purpose, key, std::nullopt);
            } },
        { "a sync started", Host::Api, "/connections/c1/sync-now",
            []() -> QCoro::Task<void> {
                const ConnectorSetupService setup(DioClient::instance());
                const QString id = QStringLiteral("c1");
                co_await setup.syncNow(id);
            } },
    };
    // Connections are kept per host, so both hosts need a harmless route that can open one before
    // the decision is sent.
    for (Host host : { Host::Api, Host::Auth })
        service->route(
            // A closure beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            host, "GET", "/warm", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    // The fault drops the connection in place of a reply, leaving the client unable to tell
    // whether its request was carried out. That is the moment when a silent second send would do
    // harm.
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is bound to POST on this path, so the warming GET is still answered and its
        // connection can be kept.
        service->fault(c.host, "POST", c.path, drop);
        // A request first, so the decision goes out on a kept connection: the
        // case where the network stack would quietly send it again.
        await(DioClient::instance().get(DioClient::url(
            QStringLiteral("/warm"), c.host == Host::Auth ? MicroserviceHost::Auth : MicroserviceHost::Api)));
        // The loss has to surface as an error, because the caller must learn that the outcome is
        // unknown instead of having the request repeated for it.
        EXPECT_ANY_THROW(await(c.send()));
        // A count of 2 would mean a repeat, and 0 that the request failed before reaching the
        // service, which would make the throw above prove nothing. The cases use different paths,
        // so the log needs no clearing between them.
        EXPECT_EQ(service->count(c.host, c.path), 1) << "sent twice";
    }
}

} // namespace
