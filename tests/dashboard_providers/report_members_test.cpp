// The latest-report lookup, audit start and PDF links, the dossier orders and
// the current brief, over loopback HTTP to the stand-in service.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "routes/reports_routes.h"
#include "services/http/dio_client.h"
#include "services/reports/audit_service.h"
#include "services/reports/digest_service.h"
#include "services/reports/mentions_dossier_service.h"
#include "services/reports/reports_service.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using testsupport::await;

class ReportMembersTest : public ConversationServicesTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the next step already uses its service.
        ConversationServicesTest::SetUp();
        fake::installReportsRoutes(*service);
    }
    testsupport::MessageCapture capture;
};

// Builds one subject's entry of the "/reports" reply and keeps the reports in the order given,
// which the lookup's choice depends on. An empty list still writes "reports" as an empty array.
QJsonObject groupOf(const char *subjectId, std::initializer_list<std::pair<const char *, const char *>> reports)
{
    QJsonArray list;
    for (const auto &[id, period] : reports)
        list.append(QJsonObject { { "id", id }, { "period", period } });
    return QJsonObject { { "subjectId", subjectId }, { "reports", list } };
}

// The lookup takes the first weekly report in the subject's group, falls back to the group's first
// report when none is weekly, and gives nullopt for an empty group or an unknown subject.
TEST_F(ReportMembersTest, TheLatestReportOfASubjectPrefersItsWeeklyOne)
{
    // The groups are arranged so that position and period disagree: s-first lists a monthly report
    // before two weekly ones, and s-twice has its weekly report in a second group.
    const QJsonArray groups {
        groupOf("s-first", { { "r-m", "monthly" }, { "r-w", "weekly" }, { "r-w2", "weekly" } }),
        groupOf("s-none", { { "r-m2", "monthly" }, { "r-l", "lifetime" } }),
        groupOf("s-empty", {}),
        groupOf("s-twice", { { "r-d", "daily" } }),
        groupOf("s-twice", { { "r-w3", "weekly" } }),
    };
    serve("GET", "/reports", success(QJsonObject { { "subjectGroups", groups } }));
    struct Case
    {
        const char *subject;
        std::optional<QString> report;
    };
    // s-first gives r-w, past the earlier monthly r-m and ahead of the later weekly r-w2. s-none
    // has no weekly report, so its first entry r-m2 wins over r-l. s-twice gives r-d although r-w3
    // is weekly, because the second group is not consulted.
    const Case cases[] = {
        { "s-first", QStringLiteral("r-w") },
        { "s-none", QStringLiteral("r-m2") },
        { "s-empty", std::nullopt },
        { "s-twice", QStringLiteral("r-d") }, // the first group of the subject decides
        { "s-unknown", std::nullopt },
    };
    ReportsService reports { DioClient::instance() };
    for (const Case &c : cases)
        EXPECT_EQ(await(reports.getLatestReportIdForSubject(QLatin1String(c.subject))), c.report) << c.subject;

    // The stand-in's own index.
    service->clearRoutes();
    fake::installReportsRoutes(*service);
    EXPECT_EQ(await(reports.getLatestReportIdForSubject(QStringLiteral("subj-harbour"))), QStringLiteral("rep-h-w1"));
}

// An HTTP error does not reach the caller here. The result is the same nullopt as for a subject
// without reports, and the log line is what tells the two apart.
TEST_F(ReportMembersTest, TheLatestReportLookupLogsAFailureAndGivesNone)
{
    service->fault(fake::Host::Api, "GET", QStringLiteral("/reports"), fake::Fault { .status = 500 });
    ReportsService reports { DioClient::instance() };
    EXPECT_EQ(await(reports.getLatestReportIdForSubject(QStringLiteral("subj-harbour"))), std::nullopt);
    EXPECT_TRUE(capture.anyStartsWith(QStringLiteral("[ReportsService] getLatestReportIdForSubject failed: ")));
}

// The bodies are compared as text, so field order counts as well as content. A QJsonObject sorts
// its keys and would write endDate before startDate, so a body built that way would fail this
// test.
TEST_F(ReportMembersTest, AnAuditIsStartedWithItsFieldsInOrder)
{
    AuditService audits(DioClient::instance());
    // The last field is nullopt, and the expected body has no competitorUserIds key at all rather
    // than a null.
    AuditTriggerRequest request { { "acct-own", "acct-harbour" }, "2026-03-01", "2026-03-28", true, std::nullopt };
    AuditTriggerResult started = await(audits.triggerAudit(request));
    EXPECT_TRUE(started.success);
    EXPECT_EQ(started.message, std::nullopt);
    EXPECT_EQ(only("/sm-audit").body,
        R"({"userIds":["acct-own","acct-harbour"],"startDate":"2026-03-01","endDate":"2026-03-28","includeCompetitors":true})");

    // Forgets the first start, so that the next body check looks at the second request alone.
    service->clearRequests();
    // The competitor list goes out even though the include flag is set to false just below: the
    // list's presence decides whether the key is written, not the flag.
    request.competitorUserIds = QStringList { "acct-quay" };
    request.includeCompetitors = false;
    started = await(audits.triggerAudit(request));
    EXPECT_TRUE(started.success);
    EXPECT_EQ(only("/sm-audit").body,
        R"({"userIds":["acct-own","acct-harbour"],"startDate":"2026-03-01","endDate":"2026-03-28","includeCompetitors":false,"competitorUserIds":["acct-quay"]})");
}

// Each way a start can go wrong ends in a result with success false. What differs is whether a
// message comes with it and whether a line is logged.
TEST_F(ReportMembersTest, AFailedAuditStartIsReportedNeverThrown)
{
    struct Case
    {
        const char *name;
        // Prepares the service for one row and runs after the routes are reset. An empty function
        // leaves the answer to the installed routes.
        std::function<void()> arrange;
        QStringList userIds;
        std::optional<QString> message;
        // Compared for equality, so a false here also demands that no failure line was written.
        bool logged;
    };
    // A reply that was accepted over HTTP but does not report success gives no message and logs
    // nothing. HTTP and connection errors are logged. They carry the server's message when it is
    // text, and the fixed sentence otherwise: the number 42 under "message" is not turned into
    // "42".
    const Case cases[] = {
        { "accepted over HTTP, not started",
            [this] {
                serve("POST", "/sm-audit", QJsonObject { { "status", "queued" } });
            },
            { "acct-own" }, std::nullopt, false },
        { "an HTTP error with a message", [] {}, {}, QStringLiteral("Choose at least one account to audit."), true },
        { "an HTTP error without one",
            [this] {
                service->fault(fake::Host::Api, "POST", QStringLiteral("/sm-audit"), fake::Fault { .status = 500 });
            },
            { "acct-own" }, QStringLiteral("Failed to start audit"), true },
        { "a message that is not text",
            [this] {
                serve("POST", "/sm-audit", QJsonObject { { "message", 42 } }, 422);
            },
            { "acct-own" }, QStringLiteral("Failed to start audit"), true },
        { "no answer",
            [this] {
                service->fault(fake::Host::Api, "POST", QStringLiteral("/sm-audit"),
                    fake::Fault { .dropConnection = true, .times = -1 });
            },
            { "acct-own" }, QStringLiteral("Failed to start audit"), true },
    };
    AuditService audits(DioClient::instance());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Routes served for an earlier row would otherwise still answer this one. The row's own
        // arrangement must follow the reinstall, or the clearing would wipe it out.
        service->clearRoutes();
        fake::installReportsRoutes(*service);
        c.arrange();
        // Drops lines logged for earlier rows, which would otherwise satisfy the check for this
        // one.
        capture.clear();
        const AuditTriggerResult result
            = await(audits.triggerAudit(AuditTriggerRequest { c.userIds, "2026-03-01", "2026-03-28", false, {} }));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(capture.anyStartsWith(QStringLiteral("[AuditService] Failed to trigger audit: ")), c.logged);
    }
}

// The two services treat failure differently: the audit link turns an HTTP error into nullopt and
// a log line, while the dossier link lets it through as an exception. A reply that arrives but
// holds no usable link gives nullopt in both.
TEST_F(ReportMembersTest, PdfLinksNeedASuccessfulReply)
{
    AuditService audits(DioClient::instance());
    EXPECT_EQ(await(audits.getPdfUrl(QStringLiteral("audit-1"))),
        QStringLiteral("https://files.example.test/audits/audit-1.pdf?expires=900&sig=4f1c9a"));
    EXPECT_EQ(await(audits.getPdfUrl(QStringLiteral("audit-2"))), std::nullopt);
    // Has to come before the fault below, because the capture keeps the lines of the whole test
    // and the 503 adds one with this prefix.
    EXPECT_FALSE(capture.anyStartsWith(QStringLiteral("[AuditService] Failed to get PDF URL: ")));
    service->fault(
        fake::Host::Api, "GET", QStringLiteral("/sm-audit/reports/audit-1/pdf"), fake::Fault { .status = 503 });
    EXPECT_EQ(await(audits.getPdfUrl(QStringLiteral("audit-1"))), std::nullopt);
    EXPECT_TRUE(capture.anyStartsWith(QStringLiteral("[AuditService] Failed to get PDF URL: ")));
    // An id that is no single path segment never leaves the client.
    service->clearRequests();
    // As path segments these would be empty or be resolved away, so the request would address
    // another path. They give nullopt without being sent.
    for (const char *id : { "", ".", ".." })
        EXPECT_EQ(await(audits.getPdfUrl(QLatin1String(id))), std::nullopt) << id;
    // This id is sent, with its slash and question mark percent-encoded so that it stays one
    // segment. The nullopt comes after the round trip, not instead of it.
    EXPECT_EQ(await(audits.getPdfUrl(QStringLiteral("a/b?c"))), std::nullopt);
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/sm-audit/reports/a%2Fb%3Fc/pdf")).size(), 1);
    // The total of one shows that the three ids in the loop made no request.
    EXPECT_EQ(service->requests().size(), 1);

    MentionsDossierService dossiers(DioClient::instance());
    EXPECT_EQ(await(dossiers.getReportPdfUrl(QStringLiteral("dossier-7"))),
        QStringLiteral("https://files.example.test/dossiers/dossier-7.pdf?expires=900&sig=4f1c9a"));
    struct Case
    {
        QJsonObject reply;
    };
    // Each row breaks one condition: the status is not success although a link is present, the
    // data is a string instead of a map, the link is a number, or the link is missing. None of
    // them throws.
    const Case unusable[] = {
        { QJsonObject { { "status", "error" }, { "data", QJsonObject { { "signedUrl", "https://x.test/a.pdf" } } } } },
        { QJsonObject { { "status", "success" }, { "data", "https://x.test/a.pdf" } } },
        { QJsonObject { { "status", "success" }, { "data", QJsonObject { { "signedUrl", 7 } } } } },
        { QJsonObject { { "status", "success" }, { "data", QJsonObject {} } } },
    };
    for (const Case &c : unusable) {
        serve("GET", "/dossier/mentions/reports/:id/pdf", c.reply);
        EXPECT_EQ(await(dossiers.getReportPdfUrl(QStringLiteral("dossier-7"))), std::nullopt);
    }
    // The dossier's link catches nothing.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/dossier/mentions/reports/dossier-7/pdf"),
        fake::Fault { .status = 404 });
    // The same kind of failure gave nullopt from the audit service, so callers of this method must
    // handle HttpError themselves.
    EXPECT_THROW(await(dossiers.getReportPdfUrl(QStringLiteral("dossier-7"))), HttpError);
}

// A successful reply is enough for acceptance. Fields that are missing or of the wrong type fall
// back to defaults instead of failing the request.
TEST_F(ReportMembersTest, ASelfDossierReportsWhatTheServerSaid)
{
    MentionsDossierService dossiers(DioClient::instance());
    SelfDossierResult result = await(dossiers.requestSelfDossier(QStringLiteral("month")));
    EXPECT_EQ(only("/dossier/mentions/self").body, R"({"period":"month"})");
    EXPECT_TRUE(result.dispatched);
    EXPECT_EQ(result.message, "I'm gathering your mentions. The dossier lands in your inbox within the hour.");
    EXPECT_EQ(result.reportId, "dossier-8");

    struct Case
    {
        QJsonObject reply;
        bool dispatched;
        const char *message;
        const char *reportId;
    };
    // The last row has a wrong type in each field: the string "true" does not count as dispatched,
    // the number 12 gives an empty report id, and the number 3 as message gives the stock
    // sentence.
    const Case accepted[] = {
        { QJsonObject { { "status", "success" } }, false, "I'm on it.", "" },
        { QJsonObject { { "status", "success" }, { "data", "queued" } }, false, "I'm on it.", "" },
        { QJsonObject { { "status", "success" }, { "message", 3 },
              { "data", QJsonObject { { "dispatched", "true" }, { "reportId", 12 } } } },
            false, "I'm on it.", "" },
    };
    for (const Case &c : accepted) {
        serve("POST", "/dossier/mentions/self", c.reply);
        result = await(dossiers.requestSelfDossier(QStringLiteral("week")));
        EXPECT_EQ(result.dispatched, c.dispatched);
        EXPECT_EQ(result.message, QLatin1String(c.message));
        EXPECT_EQ(result.reportId, QLatin1String(c.reportId));
    }
}

// A refusal arrives as DossierRejected, whose message is the sentence to show, and the same
// sentence is logged behind a prefix that differs between the self and the subject order.
TEST_F(ReportMembersTest, ARefusedDossierThrowsTheServersSentence)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        // Chooses the call: true orders a self dossier, false one about a named subject.
        bool self;
        const char *text;
        const char *line;
    };
    const char *const kSelfFallback = "I couldn't start your dossier just now. Please try again.";
    // The two orders differ in their fallbacks. Without a message the self order uses its own
    // sentence and the subject order says "Unknown error". A number as the subject order's message
    // becomes text, so 429 reads "429". A plain-text reply is a refusal for the self order.
    const Case cases[] = {
        { "self, an unknown period", [] {}, true,
            "That period isn't one I can cover. Pick a week, a month or a quarter.",
            "[MentionsDossierService] Self-dossier rejected: That period isn't one I can cover. Pick a week, a month "
            "or a quarter." },
        { "self, no message",
            [this] {
                serve("POST", "/dossier/mentions/self", QJsonObject { { "status", "error" } });
            },
            true, kSelfFallback,
            "[MentionsDossierService] Self-dossier rejected: I couldn't start your dossier just now. "
            "Please try again." },
        { "self, not an object", [this] { serveText("POST", "/dossier/mentions/self", "accepted"); }, true,
            kSelfFallback,
            "[MentionsDossierService] Self-dossier rejected: I couldn't start your dossier just now. "
            "Please try again." },
        { "subject, a bad address", [] {}, false, "The recipient e-mail address does not look right.",
            "[MentionsDossierService] Backend rejected: The recipient e-mail address does not look right." },
        { "subject, a number as the message",
            [this] {
                serve("POST", "/dossier/mentions", QJsonObject { { "status", "fail" }, { "message", 429 } });
            },
            false, "429", "[MentionsDossierService] Backend rejected: 429" },
        { "subject, no message",
            [this] {
                serve("POST", "/dossier/mentions", QJsonObject { { "ok", true } });
            },
            false, "Unknown error", "[MentionsDossierService] Backend rejected: Unknown error" },
    };
    MentionsDossierService dossiers(DioClient::instance());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRoutes();
        fake::installReportsRoutes(*service);
        c.arrange();
        capture.clear();
        try {
            // Both inputs are ones the installed routes refuse: "fortnight" is not a week, month
            // or quarter, and the address has no @ sign. Rows that serve their own reply get the
            // same inputs.
            if (c.self)
                await(dossiers.requestSelfDossier(QStringLiteral("fortnight")));
            else
                await(dossiers.requestDossier(DossierRequest { "Casa Velha", "owner-at-example.test" }));
            // Reached only when no exception was thrown. It marks the row as failed and lets the
            // loop go on.
            ADD_FAILURE() << "accepted";
        } catch (const DossierRejected &rejected) {
            EXPECT_EQ(rejected.message(), QString::fromUtf8(c.text));
        }
        EXPECT_TRUE(capture.contains(QString::fromUtf8(c.line))) << capture.lines().join('\n').toStdString();
    }
}

// Optional fields that are empty leave no key behind, and the body is compared as text, so the
// order of the keys is fixed too.
TEST_F(ReportMembersTest, ADossierOrderSendsOnlyWhatWasGiven)
{
    struct Case
    {
        DossierRequest request;
        const char *body;
    };
    // The struct takes languages before regions, while the body writes regions first. The second
    // row has two null handles and so no socialHandles map; the last has one handle, which gives a
    // map with linkedin alone, and its empty period is left out.
    const Case cases[] = {
        { DossierRequest { "Casa Velha", "owner@casavelha.test" },
            R"({"subjectName":"Casa Velha","recipientEmail":"owner@casavelha.test"})" },
        { DossierRequest { "Casa Velha", "owner@casavelha.test", {}, {}, {}, "month", QString(), QString() },
            R"({"subjectName":"Casa Velha","recipientEmail":"owner@casavelha.test","period":"month"})" },
        { DossierRequest { "Casa Velha", "owner@casavelha.test", { "CV", "Casa V." }, { "pt", "en" }, { "Lisbon" },
              "quarter", QStringLiteral("casavelha"), QStringLiteral("casa-velha") },
            R"({"subjectName":"Casa Velha","recipientEmail":"owner@casavelha.test","aliases":["CV","Casa V."],"socialHandles":{"twitter":"casavelha","linkedin":"casa-velha"},"regions":["Lisbon"],"languages":["pt","en"],"period":"quarter"})" },
        { DossierRequest {
              "Casa Velha", "owner@casavelha.test", {}, { "pt" }, {}, "", QString(), QStringLiteral("casa-velha") },
            R"({"subjectName":"Casa Velha","recipientEmail":"owner@casavelha.test","socialHandles":{"linkedin":"casa-velha"},"languages":["pt"]})" },
    };
    MentionsDossierService dossiers(DioClient::instance());
    for (const Case &c : cases) {
        // Each row reads its own body, so the request of the row before must be gone.
        service->clearRequests();
        await(dossiers.requestDossier(c.request));
        EXPECT_EQ(only("/dossier/mentions").body, QByteArray(c.body));
    }
    // A reply that is not an object counts as accepted.
    serveText("POST", "/dossier/mentions", "queued");
    // Passes by not throwing. The self order treats the same kind of reply as a refusal.
    await(dossiers.requestDossier(DossierRequest { "Casa Velha", "owner@casavelha.test" }));
    // Transport and HTTP errors reach the caller.
    service->fault(fake::Host::Api, "POST", QStringLiteral("/dossier/mentions"), fake::Fault { .status = 500 });
    EXPECT_THROW(await(dossiers.requestDossier(DossierRequest { "Casa Velha", "owner@casavelha.test" })), HttpError);
}

// The day is cut at 6, 10, 14 and 20 o'clock, each start hour belonging to the new brief. The
// evening one runs across midnight, from 20:00 to 5:59.
TEST(DigestServiceTest, TheCurrentBriefFollowsTheLocalHour)
{
    struct Case
    {
        int hour;
        int minute;
        const char *type;
        const char *name;
    };
    // The rows take the first and last minute of each span, so a boundary moved by a minute fails:
    // 9:59 is still early morning and 10:00 is late morning.
    const Case cases[] = {
        { 0, 0, "EVENING", "Evening Brief" },
        { 5, 59, "EVENING", "Evening Brief" },
        { 6, 0, "EARLY_MORNING", "Early Morning Brief" },
        { 9, 59, "EARLY_MORNING", "Early Morning Brief" },
        { 10, 0, "LATE_MORNING", "Late Morning Brief" },
        { 13, 59, "LATE_MORNING", "Late Morning Brief" },
        { 14, 0, "AFTERNOON", "Afternoon Brief" },
        { 19, 59, "AFTERNOON", "Afternoon Brief" },
        { 20, 0, "EVENING", "Evening Brief" },
        { 23, 59, "EVENING", "Evening Brief" },
    };
    for (const Case &c : cases) {
        // Built without a time zone, so it is local time and its hour is the one given in the row
        // on any machine.
        QDateTime at(QDate(2026, 12, 16), QTime(c.hour, c.minute));
        DigestService::setClock([at] { return at; });
        EXPECT_EQ(DigestService::getCurrentDigestType(), QLatin1String(c.type)) << c.hour << ":" << c.minute;
        EXPECT_EQ(DigestService::getCurrentDigestName(), QLatin1String(c.name)) << c.hour << ":" << c.minute;
    }
    // The clock was set through a static call and would outlast this test. Without clearing it,
    // later tests in the same process would still see 23:59.
    DigestService::setClock(nullptr);
}

} // namespace
