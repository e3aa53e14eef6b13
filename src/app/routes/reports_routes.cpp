/*
 * Adds the routes of the reports, audits, mentions and digests and of the push diagnostics, each
 * with the permission family that guards it. The factories capture the page context and the setup
 * by address and read them when a page is opened, so both must outlive the tree. Pages for a
 * single record go through recordPage, which turns the path's segment into an id and opens nothing
 * when it cannot be one. The diagnostics page gets a bundle of callbacks, so its calls to the
 * notification services stay in this one place.
 */
#include "app/routes/reports_routes.h"

#include "app/routes/route_parts.h"
#include "pages/reports/audit_detail_page.h"
#include "pages/reports/audit_page.h"
#include "pages/reports/digest_pages.h"
#include "pages/reports/dossier_request_page.h"
#include "pages/reports/mentions_pages.h"
#include "pages/reports/push_diagnostics_page.h"
#include "pages/reports/report_detail_page.h"
#include "pages/reports/reports_hub_page.h"
#include "platform/core/push_messaging.h"
#include "services/notification_service.h"

namespace {

// What a page of the group is handed: the application's setup, or an
// empty one where none was given.
ReportPagesSetup setupFrom(const ReportPagesSetup *setup)
{
    // Returns a copy made for each page as it opens, so a page sees the setup as it stands then
    // and a null pointer never reaches it.
    return setup ? *setup : ReportPagesSetup {};
}

// The hub views share one page class and one permission family; the kind, captured by value,
// decides both the path and what the page shows.
void addHubView(RouteTree &tree, const PageContext *pages, const ReportPagesSetup *setup, reportrules::ReportsKind kind)
{
    tree.add(gatedRoute(reportrules::routeOf(kind), QStringLiteral("/reports"), PageTransition::Fade,
        [pages, setup, kind](
            const RouteState &) -> QWidget * { return new ReportsPage(*pages, kind, setupFrom(setup)); }));
}

} // namespace

PushDiagnosticsTools pushDiagnosticsTools(DioClient &client)
{
    // The callbacks do nothing until the page calls them. Those that need the client hold its
    // address, so the client must outlive the tools and their copies.
    PushDiagnosticsTools tools;
    tools.diagnostics = [] { return FCMDiagnostics::getTokenDiagnostics(); };
    tools.sendTestNotification = [http = &client] { return FCMDiagnostics::sendTestNotification(http); };
    tools.verifyServerCredentials = [http = &client] { return FCMDiagnostics::verifyServerCredentials(http); };
    // The notification service is looked up inside each callback, so making the tools does not
    // touch it.
    tools.failedNotifications = [] { return NotificationService::instance().getFailedNotifications(); };
    tools.clearFailedNotifications = [] { NotificationService::instance().clearFailedNotifications(); };
    tools.showSample = [](const QString &title, const QString &body, NotificationType type) {
        return NotificationPayloadTester::simulateNotification(title, body, type);
    };
    // The push facility is likewise asked for at the time of the call, so one installed after the
    // tools were made is the one used.
    tools.requestPermission = [] { return PushMessaging::current().requestPermission(); };
    tools.registerDevice = [] { NotificationService::instance().registerDevice(); };
    return tools;
}

void addReportsRoutes(RouteTree &tree, const PageContext &context, const ReportPagesSetup *setup)
{
    const PageContext *pages = &context;
    // The hub views go in ahead of "/reports/:reportId", whose parameter would match any single
    // segment under "/reports".
    for (const reportrules::ReportsKind kind : { reportrules::ReportsKind::subjects, reportrules::ReportsKind::goals,
             reportrules::ReportsKind::mentions, reportrules::ReportsKind::socialMedia })
        addHubView(tree, pages, setup, kind);

    // The id arrives as one encoded segment; one that cannot be a report's
    // id ("", "." or "..") opens nothing.
    tree.add(gatedRoute(QStringLiteral("/reports/:reportId"), QStringLiteral("/reports"), PageTransition::Platform,
        recordPage(QStringLiteral("reportId"), [pages, setup](const QString &id) -> QWidget * {
            return new ReportDetailPage(*pages, id, setupFrom(setup));
        })));

    tree.add(gatedRoute(QStringLiteral("/audit"), QStringLiteral("/audit"), PageTransition::Fade,
        [pages, setup](const RouteState &) -> QWidget * { return new AuditPage(*pages, setupFrom(setup)); }));
    // The detail names the family "/audit" and not its own pattern, so one permission covers the
    // list and its records.
    tree.add(gatedRoute(QStringLiteral("/audit/:reportId"), QStringLiteral("/audit"), PageTransition::Platform,
        recordPage(QStringLiteral("reportId"), [pages, setup](const QString &id) -> QWidget * {
            return new AuditDetailPage(*pages, id, setupFrom(setup));
        })));

    // The mentions pages are guarded like the analytics pages.
    tree.add(gatedRoute(QStringLiteral("/mentions/current"), QStringLiteral("/analytics"), PageTransition::Fade,
        [pages, setup](const RouteState &) -> QWidget * { return new MentionsCurrentPage(*pages, setupFrom(setup)); }));
    tree.add(gatedRoute(QStringLiteral("/mentions"), QStringLiteral("/analytics"), PageTransition::Fade,
        [pages, setup](const RouteState &) -> QWidget * { return new MentionsDossierPage(*pages, setupFrom(setup)); }));
    // The fixed "reports" segment keeps an id apart from the pages beside it: "/mentions/current"
    // has one segment after "/mentions", a report has two.
    tree.add(gatedRoute(QStringLiteral("/mentions/reports/:reportId"), QStringLiteral("/analytics"),
        PageTransition::Fade, recordPage(QStringLiteral("reportId"), [pages, setup](const QString &id) -> QWidget * {
            return new MentionsDossierReportPage(*pages, id, setupFrom(setup));
        })));
    tree.add(gatedRoute(QStringLiteral("/digests"), QStringLiteral("/digests"), PageTransition::Fade,
        [pages, setup](const RouteState &) -> QWidget * { return new DigestsListPage(*pages, setupFrom(setup)); }));

    // Before "/digest/:id", so "latest" is never taken for an id.
    tree.add(gatedRoute(QStringLiteral("/digest/latest"), QStringLiteral("/digest"), PageTransition::Platform,
        [pages, setup](
            const RouteState &) -> QWidget * { return new DigestDetailPage(*pages, std::nullopt, setupFrom(setup)); }));
    // The same page class as for the latest digest: there it gets no id, here the decoded one. An
    // unusable id opens nothing and does not fall back to the latest.
    tree.add(gatedRoute(QStringLiteral("/digest/:id"), QStringLiteral("/digest"), PageTransition::Platform,
        recordPage(QStringLiteral("id"), [pages, setup](const QString &id) -> QWidget * {
            return new DigestDetailPage(*pages, id, setupFrom(setup));
        })));

    tree.add(gatedRoute(QStringLiteral("/debug/fcm"), QStringLiteral("/debug"), PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * {
            // The tools are made anew at each opening, over the context's client.
            return new PushDiagnosticsPage(*pages, pushDiagnosticsTools(pages->http));
        }));
}
