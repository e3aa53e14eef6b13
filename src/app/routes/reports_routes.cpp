#include "app/routes/reports_routes.h"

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
#include "utils/path_segment.h"

namespace {

// What a page of the group is handed: the application's setup, or an
// empty one where none was given.
ReportPagesSetup setupFrom(const ReportPagesSetup *setup)
{
    return setup ? *setup : ReportPagesSetup {};
}

void addHubView(RouteTree &tree, const PageContext *pages, const ReportPagesSetup *setup, reportrules::ReportsKind kind)
{
    RouteDef route;
    route.pattern = reportrules::routeOf(kind);
    route.transition = PageTransition::Fade;
    route.permissionFamily = QStringLiteral("/reports");
    route.page = [pages, setup, kind](
                     const RouteState &) -> QWidget * { return new ReportsPage(*pages, kind, setupFrom(setup)); };
    tree.add(std::move(route));
}

} // namespace

PushDiagnosticsTools pushDiagnosticsTools()
{
    PushDiagnosticsTools tools;
    tools.diagnostics = [] { return FCMDiagnostics::getTokenDiagnostics(); };
    tools.sendTestNotification = [] { return FCMDiagnostics::sendTestNotification(); };
    tools.verifyServerCredentials = [] { return FCMDiagnostics::verifyServerCredentials(); };
    tools.failedNotifications = [] { return NotificationService::instance().getFailedNotifications(); };
    tools.clearFailedNotifications = [] { NotificationService::instance().clearFailedNotifications(); };
    tools.showSample = [](const QString &title, const QString &body, NotificationType type) {
        return NotificationPayloadTester::simulateNotification(title, body, type);
    };
    tools.requestPermission = [] { return PushMessaging::current().requestPermission(); };
    tools.registerDevice = [] { NotificationService::instance().registerDevice(); };
    return tools;
}

void addReportsRoutes(RouteTree &tree, const PageContext &context, const ReportPagesSetup *setup)
{
    const PageContext *pages = &context;
    for (const reportrules::ReportsKind kind : { reportrules::ReportsKind::subjects, reportrules::ReportsKind::goals,
             reportrules::ReportsKind::mentions, reportrules::ReportsKind::socialMedia })
        addHubView(tree, pages, setup, kind);

    RouteDef detail;
    detail.pattern = QStringLiteral("/reports/:reportId");
    detail.transition = PageTransition::Platform;
    detail.permissionFamily = QStringLiteral("/reports");
    // The id arrives as one encoded segment; one that cannot be a report's
    // id ("", "." or "..") opens nothing.
    detail.page = [pages, setup](const RouteState &state) -> QWidget * {
        const QString id = pathsegment::decode(state.param(QStringLiteral("reportId")));
        if (!pathsegment::usable(id))
            return nullptr;
        return new ReportDetailPage(*pages, id, setupFrom(setup));
    };
    tree.add(std::move(detail));

    RouteDef audits;
    audits.pattern = QStringLiteral("/audit");
    audits.transition = PageTransition::Fade;
    audits.permissionFamily = QStringLiteral("/audit");
    audits.page = [pages, setup](const RouteState &) -> QWidget * { return new AuditPage(*pages, setupFrom(setup)); };
    tree.add(std::move(audits));

    RouteDef audit;
    audit.pattern = QStringLiteral("/audit/:reportId");
    audit.transition = PageTransition::Platform;
    audit.permissionFamily = QStringLiteral("/audit");
    audit.page = [pages, setup](const RouteState &state) -> QWidget * {
        const QString id = pathsegment::decode(state.param(QStringLiteral("reportId")));
        if (!pathsegment::usable(id))
            return nullptr;
        return new AuditDetailPage(*pages, id, setupFrom(setup));
    };
    tree.add(std::move(audit));

    // The mentions pages are guarded like the analytics pages.
    RouteDef current;
    current.pattern = QStringLiteral("/mentions/current");
    current.transition = PageTransition::Fade;
    current.permissionFamily = QStringLiteral("/analytics");
    current.page
        = [pages, setup](const RouteState &) -> QWidget * { return new MentionsCurrentPage(*pages, setupFrom(setup)); };
    tree.add(std::move(current));

    RouteDef request;
    request.pattern = QStringLiteral("/mentions");
    request.transition = PageTransition::Fade;
    request.permissionFamily = QStringLiteral("/analytics");
    request.page
        = [pages, setup](const RouteState &) -> QWidget * { return new MentionsDossierPage(*pages, setupFrom(setup)); };
    tree.add(std::move(request));

    RouteDef dossier;
    dossier.pattern = QStringLiteral("/mentions/reports/:reportId");
    dossier.transition = PageTransition::Fade;
    dossier.permissionFamily = QStringLiteral("/analytics");
    dossier.page = [pages, setup](const RouteState &state) -> QWidget * {
        const QString id = pathsegment::decode(state.param(QStringLiteral("reportId")));
        if (!pathsegment::usable(id))
            return nullptr;
        return new MentionsDossierReportPage(*pages, id, setupFrom(setup));
    };
    tree.add(std::move(dossier));
    RouteDef digests;
    digests.pattern = QStringLiteral("/digests");
    digests.transition = PageTransition::Fade;
    digests.permissionFamily = QStringLiteral("/digests");
    digests.page
        = [pages, setup](const RouteState &) -> QWidget * { return new DigestsListPage(*pages, setupFrom(setup)); };
    tree.add(std::move(digests));

    // Before "/digest/:id", so "latest" is never taken for an id.
    RouteDef latest;
    latest.pattern = QStringLiteral("/digest/latest");
    latest.transition = PageTransition::Platform;
    latest.permissionFamily = QStringLiteral("/digest");
    latest.page = [pages, setup](const RouteState &) -> QWidget * {
        return new DigestDetailPage(*pages, std::nullopt, setupFrom(setup));
    };
    tree.add(std::move(latest));

    RouteDef digest;
    digest.pattern = QStringLiteral("/digest/:id");
    digest.transition = PageTransition::Platform;
    digest.permissionFamily = QStringLiteral("/digest");
    digest.page = [pages, setup](const RouteState &state) -> QWidget * {
        const QString id = pathsegment::decode(state.param(QStringLiteral("id")));
        if (!pathsegment::usable(id))
            return nullptr;
        return new DigestDetailPage(*pages, id, setupFrom(setup));
    };
    tree.add(std::move(digest));

    RouteDef pushDiagnostics;
    pushDiagnostics.pattern = QStringLiteral("/debug/fcm");
    pushDiagnostics.transition = PageTransition::Platform;
    pushDiagnostics.permissionFamily = QStringLiteral("/debug");
    pushDiagnostics.page
        = [pages](const RouteState &) -> QWidget * { return new PushDiagnosticsPage(*pages, pushDiagnosticsTools()); };
    tree.add(std::move(pushDiagnostics));
}
