// The reports and audit services over loopback HTTP to the stand-in service.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "routes/reports_routes.h"
#include "services/http/dio_client.h"
#include "services/reports/audit_service.h"
#include "services/reports/mentions_dossier_service.h"
#include "services/reports/reports_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testsupport::await;
using testsupport::MessageCapture;

// A finished audit with its id, status and period. The same object serves as a list element and as
// the data of a single read.
QJsonObject auditJson(const char *id)
{
    return QJsonObject { { "id", id }, { "status", "COMPLETED" }, { "startDate", "2026-03-01T00:00:00Z" },
        { "endDate", "2026-03-28T00:00:00Z" } };
}

// Adds a capture of log lines to the loopback fixture, because several of these services report a
// failure by a log line as well as, or in place of, an exception.
class ReportServicesTest : public ConversationServicesTest
{
protected:
    // Matches only the start of a line, so a test can name the service and the call without fixing
    // the error text that follows.
    bool logged(const QString &prefix) const { return capture.anyStartsWith(prefix); }
    QString log() const { return capture.lines().join(QLatin1Char('\n')); }
    MessageCapture capture;
};

TEST_F(ReportServicesTest, TheDemoRoutesFillEveryRead)
{
    fake::installReportsRoutes(*service);
    ReportsService reports { DioClient::instance() };
    const ReportsListResponse hub = await(reports.list());
    EXPECT_EQ(hub.subjects.size(), 4);
    EXPECT_EQ(hub.goals.size(), 2);
    EXPECT_EQ(hub.groups().size(), 2);
    const SpecialReportsListResponse audits = await(reports.listSpecial(QStringLiteral("sm_audit")));
    ASSERT_EQ(audits.rows.size(), 2);
    EXPECT_EQ(audits.rows[0].status, SpecialReportStatus::processing);
    // Comparing the whole query string, not one item, also shows that nothing but the capability
    // is sent.
    EXPECT_EQ(only("/reports/special").query.toString(), "capability=sm_audit");
    const ReportDetail detail = await(reports.getReport(QStringLiteral("rep-h-w1")));
    EXPECT_EQ(detail.id, "rep-h-w1");
    // Both the report and its section are optional, so both are checked before the next line goes
    // through them.
    ASSERT_TRUE(detail.report && detail.report->whatIdDoNextWeek);
    EXPECT_EQ(detail.report->whatIdDoNextWeek->actions.size(), 2);

    AuditService audit(DioClient::instance());
    const QList<AuditReport> recent = await(audit.getReports());
    EXPECT_EQ(recent.size(), 4);
    const fake::Request listed = only("/sm-audit/reports");
    // getReports() was called without arguments, so page 1 and limit 10 are what it sends by
    // default.
    EXPECT_EQ(listed.query.queryItemValue("page"), "1");
    EXPECT_EQ(listed.query.queryItemValue("limit"), "10");
    const std::optional<AuditReport> one = await(audit.getReportDetail(QStringLiteral("audit-2")));
    ASSERT_TRUE(one);
    // A failed audit is still a successful read: the value comes back with its failed status and
    // an error message in it.
    EXPECT_TRUE(one->isFailed());
    EXPECT_TRUE(one->errorMessage);
    const std::optional<AuditReport> latest = await(audit.getLatestReport());
    ASSERT_TRUE(latest);
    EXPECT_TRUE(latest->displaySummary());
}

TEST_F(ReportServicesTest, EachReportReadUnwrapsByItsOwnPrecedence)
{
    // The two groups differ only in subjectId, which tells whether the result was taken from the
    // body itself or from its data object.
    const QJsonArray oneGroup { QJsonObject { { "subjectId", "s-body" } } };
    const QJsonArray dataGroup { QJsonObject { { "subjectId", "s-data" } } };
    struct Case
    {
        QJsonValue body;
        QString firstGroup; // empty: the empty response
    };
    // For the list, data.groups wins over groups in the body: with both present the first case
    // gives "s-data", and without data the second gives "s-body". Values of the wrong type at
    // these two places count as absent, an array as the whole body gives the empty response, and
    // so does a subjects list holding nothing but an empty object. None of these throws.
    const Case lists[] = {
        { QJsonObject { { "data", QJsonObject { { "groups", dataGroup } } }, { "groups", oneGroup } }, "s-data" },
        { QJsonObject { { "groups", oneGroup } }, "s-body" },
        { QJsonObject { { "subjects", QJsonArray { QJsonObject {} } } }, "" },
        { QJsonObject { { "data", "x" }, { "groups", "y" } }, "" },
        { QJsonArray { QJsonObject { { "groups", oneGroup } } }, "" },
    };
    ReportsService reports { DioClient::instance() };
    for (const Case &c : lists) {
        serve("GET", "/reports", c.body);
        const ReportsListResponse list = await(reports.list());
        const QByteArray text = QJsonDocument::fromVariant(c.body.toVariant()).toJson(QJsonDocument::Compact);
        if (c.firstGroup.isEmpty()) {
            EXPECT_TRUE(list.isEmpty()) << text.toStdString();
        } else {
            ASSERT_EQ(list.groups().size(), 1) << text.toStdString();
            EXPECT_EQ(list.groups()[0].subjectId, c.firstGroup) << text.toStdString();
        }
    }

    // Special reports use the opposite order to the list above: rows in the body win over
    // data.rows. When the body's rows is "x", not an array, the read falls back to data and gives
    // "data-row".
    const QJsonArray bodyRows { QJsonObject { { "id", "body-row" } } };
    const QJsonObject dataRows { { "rows", QJsonArray { QJsonObject { { "id", "data-row" } } } } };
    serve("GET", "/reports/special", QJsonObject { { "rows", bodyRows }, { "data", dataRows } });
    SpecialReportsListResponse special = await(reports.listSpecial());
    ASSERT_EQ(special.rows.size(), 1);
    EXPECT_EQ(special.rows[0].id, "body-row");
    // Without a capability the query is left out altogether.
    EXPECT_TRUE(only("/reports/special").query.isEmpty());
    serve("GET", "/reports/special", QJsonObject { { "rows", "x" }, { "data", dataRows } });
    special = await(reports.listSpecial());
    ASSERT_EQ(special.rows.size(), 1);
    EXPECT_EQ(special.rows[0].id, "data-row");

    // A report is taken from the body when the body has a string id, and otherwise from data. The
    // number 7 is not a usable id, so the second reply gives "r-data".
    serve("GET", "/reports/:id", QJsonObject { { "id", "r-body" }, { "data", QJsonObject { { "id", "r-data" } } } });
    EXPECT_EQ(await(reports.getReport(QStringLiteral("r1"))).id, "r-body");
    serve("GET", "/reports/:id", QJsonObject { { "id", 7 }, { "data", QJsonObject { { "id", "r-data" } } } });
    EXPECT_EQ(await(reports.getReport(QStringLiteral("r1"))).id, "r-data");
}

TEST_F(ReportServicesTest, ReportFailuresAreLoggedAndThrownOn)
{
    ReportsService reports { DioClient::instance() };
    struct Case
    {
        // Kept apart from the call, so the reply is put in place outside the expectation and only
        // an exception from the read itself can satisfy it.
        std::function<void()> setUp;
        std::function<void()> call;
        QString line;
    };
    // Each case pairs a reply with a read and the start of the log line it must leave. The second
    // list case has a sound envelope but a number as periodLabel deep inside a goal: there a wrong
    // type fails the read, while a wrong type at the top of the envelope only gives an empty list.
    // The last case serves nothing, because the id ".." must be turned down before a request is
    // made.
    const Case cases[] = {
        { [&] { serve("GET", "/reports", QJsonObject {}, 500); }, [&] { (void)await(reports.list()); },
            "[ReportsService] list failed: " },
        { [&] {
             serve("GET", "/reports",
                 success(QJsonObject { { "goals",
                     QJsonArray { QJsonObject { { "lastWeek", QJsonObject { { "periodLabel", 5 } } } } } } }));
         },
            [&] { (void)await(reports.list()); }, "[ReportsService] list failed: " },
        { [&] { serve("GET", "/reports/special", QJsonObject {}, 409); },
            [&] { (void)await(reports.listSpecial(QStringLiteral("mentions_dossier"))); },
            "[ReportsService] listSpecial failed: " },
        { [&] {
             // The id is a number and there is no data object to fall back on, so no place holds a
             // report and the fixed shape message ends the log line.
             serve("GET", "/reports/:id", QJsonObject { { "id", 7 } });
         },
            [&] { (void)await(reports.getReport(QStringLiteral("r9"))); },
            "[ReportsService] getReport(r9) failed: Unexpected /reports/:id response shape" },
        { [&] { serve("GET", "/reports/:id", QJsonObject {}, 404); },
            [&] { (void)await(reports.getReport(QStringLiteral("r404"))); },
            "[ReportsService] getReport(r404) failed: " },
        { [] {}, [&] { (void)await(reports.getReport(QStringLiteral(".."))); },
            "[ReportsService] getReport(..) failed: " },
    };
    for (const Case &c : cases) {
        // Two cases expect the same "list failed" prefix, so without this a line left by the first
        // would satisfy the second.
        capture.clear();
        c.setUp();
        // The read must both log and pass the failure on: the exception is checked here and the
        // line just below.
        EXPECT_ANY_THROW(c.call()) << c.line.toStdString();
        EXPECT_TRUE(logged(c.line)) << c.line.toStdString() << "\n" << log().toStdString();
    }
    // The unusable id was refused before any request.
    EXPECT_EQ(service->count(fake::Host::Api, "/reports/.."), 0);
    // As a URL path, "/reports/.." can be resolved to "/", so both forms are counted to show that
    // neither was sent.
    EXPECT_EQ(service->count(fake::Host::Api, "/"), 0);
}

TEST_F(ReportServicesTest, AReportIdIsSentAsOnePathSegment)
{
    serve("GET", "/reports/:id", QJsonObject { { "id", "a/b" } });
    ReportsService reports { DioClient::instance() };
    // Unencoded, the slash would make two segments and miss the route.
    EXPECT_EQ(await(reports.getReport(QStringLiteral("a/b"))).id, "a/b");
    const QList<fake::Request> seen = service->requests();
    // Checked before seen[0] is used, and it also shows that the read took one request.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].params.value("id"), "a/b");
}

TEST_F(ReportServicesTest, AuditReadsGiveTheirEmptyResultWithOrWithoutALine)
{
    AuditService audits(DioClient::instance());
    struct Case
    {
        QJsonValue body;
        int status;
        qsizetype count;
        // Whether the read leaves a warning. The result alone cannot tell a failure from an empty
        // answer, since both give an empty list.
        bool logs;
    };
    // Null data under a success, and a refusal by status, are quiet: no audits and no line. A
    // refusal's data is ignored even when it holds a valid audit. Everything else that goes wrong
    // is logged: data that is not an array, a bare array as the body, and the HTTP errors. One bad
    // element empties the whole list, so [a1, "x"] counts 0 and not 1, and a userCount of 2.5 is
    // refused as well.
    const Case lists[] = {
        { success(QJsonArray { auditJson("a1"), auditJson("a2") }), 200, 2, false },
        { success(QJsonValue::Null), 200, 0, false },
        { QJsonObject { { "status", "error" }, { "data", QJsonArray { auditJson("a1") } } }, 200, 0, false },
        { success(QJsonObject {}), 200, 0, true },
        { success(QJsonArray { auditJson("a1"), "x" }), 200, 0, true },
        { success(QJsonArray { QJsonObject { { "userCount", 2.5 } } }), 200, 0, true },
        { QJsonArray {}, 200, 0, true },
        { QJsonObject {}, 404, 0, true },
        { QJsonObject {}, 409, 0, true },
        { QJsonObject {}, 500, 0, true },
    };
    for (const Case &c : lists) {
        capture.clear();
        serve("GET", "/sm-audit/reports", c.body, c.status);
        const QList<AuditReport> list = await(audits.getReports());
        const std::string text = QJsonDocument::fromVariant(c.body.toVariant()).toJson().toStdString();
        EXPECT_EQ(list.size(), c.count) << text;
        // Compared with the flag in both directions, so a line where none is wanted fails the case
        // too.
        EXPECT_EQ(logged("[AuditService] Failed to fetch reports: "), c.logs) << text << log().toStdString();
    }

    // One body is served to both single reads, and the columns give the result and the logging of
    // each. They differ where the data is missing.
    struct Single
    {
        QJsonObject body;
        int status;
        bool detailFound;
        bool detailLogs;
        bool latestFound;
        bool latestLogs;
    };
    // A success with missing or null data is a logged failure for the detail read, since an audit
    // was asked for by id, but a quiet nothing for the latest read. An array as data, an
    // unreadable startDate and a 500 are logged by both, and a refusal by neither.
    const Single singles[] = {
        { success(auditJson("a1")), 200, true, false, true, false },
        { QJsonObject { { "status", "success" } }, 200, false, true, false, false },
        { success(QJsonValue::Null), 200, false, true, false, false },
        { success(QJsonArray {}), 200, false, true, false, true },
        { QJsonObject { { "status", "error" }, { "data", auditJson("a1") } }, 200, false, false, false, false },
        { success(QJsonObject { { "startDate", "soon" } }), 200, false, true, false, true },
        { QJsonObject {}, 500, false, true, false, true },
    };
    for (const Single &c : singles) {
        const std::string text = QJsonDocument(c.body).toJson().toStdString();
        serve("GET", "/sm-audit/reports/:id", c.body, c.status);
        serve("GET", "/sm-audit/latest", c.body, c.status);
        // Every round looks for the same two prefixes, so lines from the round before must be gone
        // first.
        capture.clear();
        EXPECT_EQ(await(audits.getReportDetail(QStringLiteral("a1"))).has_value(), c.detailFound) << text;
        EXPECT_EQ(logged("[AuditService] Failed to fetch report detail: "), c.detailLogs)
            << text << log().toStdString();
        // Cleared again between the two reads, so a failure message prints only the lines of the
        // latest read.
        capture.clear();
        EXPECT_EQ(await(audits.getLatestReport()).has_value(), c.latestFound) << text;
        EXPECT_EQ(logged("[AuditService] Failed to fetch latest report: "), c.latestLogs)
            << text << log().toStdString();
    }

    capture.clear();
    // The loop above left many requests behind. They are dropped so that an empty list afterwards
    // proves the empty id was never sent.
    service->clearRequests();
    // An empty id gives no audit and a logged line, the same result as a failed read, but without
    // any request.
    EXPECT_FALSE(await(audits.getReportDetail(QString())));
    EXPECT_TRUE(logged("[AuditService] Failed to fetch report detail: "));
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(ReportServicesTest, ThePagesAuditReadsTellAFailureFromNothing)
{
    AuditService audits(DioClient::instance());
    // The list: a failure or a refusal throws, only a success is a list.
    serve("GET", "/sm-audit/reports", success(QJsonValue::Null));
    // A success with null data is the one kind of nothing this read returns as an empty list.
    EXPECT_TRUE(await(audits.listReports()).isEmpty());
    serve("GET", "/sm-audit/reports", QJsonObject { { "status", "error" }, { "message", "Audits are paused" } });
    try {
        (void)await(audits.listReports());
        // Reached only if the refusal did not throw. It records the failure and lets the test go
        // on to the cases after it.
        ADD_FAILURE() << "a refusal is no list";
    } catch (const std::exception &error) {
        // The service's own words are the exception's text, so a page can show them as they are.
        EXPECT_STREQ(error.what(), "Audits are paused");
    }
    serve("GET", "/sm-audit/reports", QJsonObject {}, 500);
    // Here the type matters: the HTTP error is passed on, where getReports() turns the same reply
    // into an empty list and a log line.
    EXPECT_THROW((void)await(audits.listReports()), HttpError);

    // One audit: a 404 or a refusal is "no such audit", any other failure throws.
    serve("GET", "/sm-audit/reports/:id", QJsonObject {}, 404);
    EXPECT_EQ(await(audits.readReportDetail(QStringLiteral("a1"))), std::nullopt);
    serve("GET", "/sm-audit/reports/:id", QJsonObject { { "status", "error" } });
    EXPECT_EQ(await(audits.readReportDetail(QStringLiteral("a1"))), std::nullopt);
    serve("GET", "/sm-audit/reports/:id", QJsonObject {}, 500);
    EXPECT_THROW((void)await(audits.readReportDetail(QStringLiteral("a1"))), HttpError);
    serve("GET", "/sm-audit/reports/:id", success(QJsonArray {}));
    // Data of the wrong shape must not pass for "no such audit": an array in place of the audit
    // throws.
    EXPECT_THROW((void)await(audits.readReportDetail(QStringLiteral("a1"))), JsonShapeError);

    // The latest audit: none only when the service has none yet; a failure
    // or a refusal throws.
    serve("GET", "/sm-audit/latest", success(QJsonValue::Null));
    EXPECT_EQ(await(audits.readLatestReport()), std::nullopt);
    serve("GET", "/sm-audit/latest", success(auditJson("a1")));
    // The default audit stands in for an empty optional, so a missing result shows up as a wrong
    // id in the comparison.
    EXPECT_EQ(await(audits.readLatestReport()).value_or(AuditReport {}).id, QStringLiteral("a1"));
    serve("GET", "/sm-audit/latest", QJsonObject { { "status", "error" }, { "message", "Audits are paused" } });
    // A refusal throws here although the detail read treats it as nothing: being refused does not
    // mean that no audit has been made yet.
    EXPECT_THROW((void)await(audits.readLatestReport()), std::runtime_error);
    serve("GET", "/sm-audit/latest", QJsonObject {}, 500);
    EXPECT_THROW((void)await(audits.readLatestReport()), HttpError);
}

TEST_F(ReportServicesTest, MentionReadsNeedTheirOwnEnvelopeAndThrowTheServersMessage)
{
    MentionsDossierService mentions(DioClient::instance());
    const QJsonObject data { { "totalMentions", 2 } };
    struct Case
    {
        QJsonValue body;
        // The expected exception text for each read, or nullptr when that read must succeed.
        const char *liveError; // nullptr: the data comes back
        const char *dossierError;
    };
    // The two reads look at different marks of success: the current mentions need success to be
    // the boolean true, the dossier report needs status to be "success". Rows three and four carry
    // one mark each, so one read succeeds and the other fails. The string "true" is not accepted.
    // The server's message becomes the error text, with 42 written as "42", and without a message
    // the text is "Unknown error".
    const Case cases[] = {
        { QJsonObject { { "success", true }, { "status", "success" }, { "data", data } }, nullptr, nullptr },
        { QJsonObject { { "success", true }, { "data", QJsonArray {} } }, "Unknown error", "Unknown error" },
        { QJsonObject { { "status", "success" }, { "data", data } }, "Unknown error", nullptr },
        { QJsonObject { { "success", true }, { "data", data } }, nullptr, "Unknown error" },
        { QJsonObject { { "success", "true" }, { "data", data }, { "message", 42 } }, "42", "42" },
        { QJsonObject { { "success", false }, { "message", "Not ready" } }, "Not ready", "Not ready" },
        { QJsonArray { data }, "Unknown error", "Unknown error" },
    };
    for (const Case &c : cases) {
        const std::string text = QJsonDocument::fromVariant(c.body.toVariant()).toJson().toStdString();
        serve("GET", "/dossier/mentions/current", c.body);
        serve("GET", "/dossier/mentions/reports/:id", c.body);
        // Each read is put behind the same signature, with its expected error beside it, so one
        // loop body checks both against the same reply.
        const std::pair<const char *, std::function<QJsonObject()>> reads[] = {
            { c.liveError, [&] { return await(mentions.getCurrentMentions()); } },
            { c.dossierError, [&] { return await(mentions.getReport(QStringLiteral("dossier-7"))); } },
        };
        for (const auto &[error, read] : reads) {
            if (!error) {
                // On success the data object comes back unchanged, without its envelope.
                EXPECT_EQ(read(), data) << text;
                continue;
            }
            try {
                (void)read();
                // Only reached when a read that should fail returned a value.
                ADD_FAILURE() << "no failure for " << text;
            } catch (const std::exception &failure) {
                EXPECT_STREQ(failure.what(), error) << text;
            }
        }
    }
    serve("GET", "/dossier/mentions/current", QJsonObject {}, 500);
    // An HTTP failure keeps its own error type and does not become the "Unknown error" of a bad
    // envelope.
    EXPECT_THROW((void)await(mentions.getCurrentMentions()), HttpError);
}

TEST_F(ReportServicesTest, TheInventorySendsATrimmedSearchAndNamesAMissingDataField)
{
    fake::installReportsRoutes(*service);
    MemoryApi memory { DioClient::instance() };
    // Three spaces trim to nothing, and then the search parameter is left out, not sent empty.
    const MemoryInventory all = await(memory.getInventory(QStringLiteral("   ")));
    EXPECT_TRUE(service->requests().last().query.isEmpty());
    EXPECT_EQ(all.playbook.items.size(), 2);
    // The title a pending item carries when the service gave it none to show.
    EXPECT_EQ(all.pendingReview.items[0].title, "(Untitled)");
    EXPECT_TRUE(all.topicBriefs.items.isEmpty());
    const MemoryInventory found = await(memory.getInventory(QStringLiteral(" mondays ")));
    // The spaces around the word are trimmed before it is sent: " mondays " goes out as "mondays".
    EXPECT_EQ(service->requests().last().query.toString(), "search=mondays");
    ASSERT_EQ(found.playbook.items.size(), 1);

    struct Case
    {
        QJsonValue body;
        const char *message;
    };
    // Data of the wrong type is named as missing, just like no data at all. A body that is not an
    // object gets the other message. Both are HttpError of kind Unknown, although the replies
    // themselves arrived.
    const Case cases[] = {
        { QJsonObject { { "status", "success" } }, "Memory inventory missing data field" },
        { QJsonObject { { "data", QJsonArray {} } }, "Memory inventory missing data field" },
        { QJsonArray {}, "Unexpected memory inventory response shape" },
    };
    for (const Case &c : cases) {
        serve("GET", "/notes/memory", c.body);
        try {
            (void)await(memory.getInventory());
            ADD_FAILURE() << c.message;
        } catch (const HttpError &error) {
            EXPECT_EQ(error.message(), QLatin1String(c.message));
            EXPECT_EQ(error.kind(), HttpError::Kind::Unknown);
        }
    }
    // Here the envelope and the section are sound and the fault lies inside an item, where tags is
    // a string. That is a shape error and not one of the two messages above.
    serve("GET", "/notes/memory",
        success(QJsonObject {
            { "playbook", QJsonObject { { "items", QJsonArray { QJsonObject { { "tags", "x" } } } } } } }));
    EXPECT_THROW((void)await(memory.getInventory()), JsonShapeError);
}

// The briefing's activity report and a playbook note's sheet: the query in
// its order, the body byte for byte, ids as one segment.
TEST_F(ReportServicesTest, TheActivityReportAndThePlaybookNoteSheet)
{
    fake::installReportsRoutes(*service);
    MemoryApi memory { DioClient::instance() };
    // The arguments are window, module, subject, but the query must carry window, subjectId,
    // module. It is compared as one encoded string, so both the order and the space in "s 1" as
    // %20 are checked.
    const PeriodActivityReport forSubject = await(
        memory.getActivityReport(QStringLiteral("yesterday"), QStringLiteral("reviews"), QStringLiteral("s 1")));
    EXPECT_EQ(service->requests().last().query.toString(QUrl::FullyEncoded),
        "window=yesterday&subjectId=s%201&module=reviews");
    EXPECT_EQ(forSubject.status, PeriodReportStatus::ready);
    EXPECT_EQ(forSubject.scope, PeriodReportScope::subject);
    EXPECT_EQ(forSubject.nonEmptyLines().size(), 3);
    const PeriodActivityReport quiet = await(memory.getActivityReport(QStringLiteral("last_month")));
    // The module and subject are optional, and neither leaves an empty parameter in the query when
    // it is not given.
    EXPECT_EQ(service->requests().last().query.toString(), "window=last_month");
    EXPECT_EQ(quiet.status, PeriodReportStatus::empty);

    struct Case
    {
        QJsonValue body;
        const char *message;
    };
    // As with the inventory, data must be an object: an array or the word "ready" is reported as
    // missing. A body that is not an object, be it an array or a bare string, has the
    // response-shape message.
    const Case cases[] = {
        { QJsonObject { { "status", "success" } }, "Activity report missing data field" },
        { QJsonObject { { "data", QJsonArray {} } }, "Activity report missing data field" },
        { QJsonObject { { "data", "ready" } }, "Activity report missing data field" },
        { QJsonArray {}, "Unexpected activity-report response shape" },
        { QJsonValue(QStringLiteral("ready")), "Unexpected activity-report response shape" },
    };
    for (const Case &c : cases) {
        serve("GET", "/memory/activity-report", c.body);
        try {
            (void)await(memory.getActivityReport(QStringLiteral("yesterday")));
            ADD_FAILURE() << c.message;
        } catch (const HttpError &error) {
            EXPECT_EQ(error.message(), QLatin1String(c.message));
            EXPECT_EQ(error.kind(), HttpError::Kind::Unknown);
        }
    }

    serve("PUT", "/notes/:id", QJsonObject { { "status", "success" } });
    // The call takes the id, then the content, then the title, while the body below has the title
    // first. Swapping the two strings would compile, so the check on the body is what catches it.
    await(
        memory.updatePlaybook(QStringLiteral("note/7"), QStringLiteral("Closed on Mondays"), QStringLiteral("Hours")));
    // The slash was sent encoded, so "note/7" reached the route as one id.
    EXPECT_EQ(service->requests().last().params.value("id"), "note/7");
    // The raw bytes are compared because the order of the keys counts. A QJsonObject keeps its
    // keys sorted and would write content before title.
    EXPECT_EQ(service->requests().last().body, R"({"title":"Hours","content":"Closed on Mondays"})");
    serve("DELETE", "/notes/:id", QJsonObject { { "status", "success" } });
    await(memory.deleteNote(QStringLiteral("note-8")));
    EXPECT_EQ(service->requests().last().method, "DELETE");
    EXPECT_EQ(service->requests().last().path, "/notes/note-8");

    // Taken before the loop, so the comparison after it shows that none of the six calls sent
    // anything.
    const qsizetype sent = service->requests().size();
    // An empty id would address the collection, and the dot ids can be resolved away as path
    // steps. Both writes must turn them down before sending, since a wrong path here would change
    // or delete something.
    for (const char *id : { "", ".", ".." }) {
        EXPECT_THROW(await(memory.deleteNote(QString::fromLatin1(id))), std::invalid_argument) << id;
        EXPECT_THROW(await(memory.updatePlaybook(QString::fromLatin1(id), {}, {})), std::invalid_argument) << id;
    }
    EXPECT_EQ(service->requests().size(), sent);
    serve("DELETE", "/notes/:id", QJsonObject { { "message", "Note not found" } }, 404);
    // A delete of a note that is not there is reported to the caller, not taken as done.
    EXPECT_THROW(await(memory.deleteNote(QStringLiteral("gone"))), HttpError);
}

} // namespace
