#pragma once

#include "config/routing/route_tree.h"

class DioClient;
struct PageContext;
struct ReportPagesSetup;
struct PushDiagnosticsTools;

// The push diagnostics page's tools over the notification service, the
// client the service's checks go through and the installed push facility.
PushDiagnosticsTools pushDiagnosticsTools(DioClient &client);

// The reports hub's four views and "/reports/:reportId", behind the reports
// permission family (after the "/reports" and "/reports/special"
// redirects); "/audit" and "/audit/:reportId" behind the audit one;
// "/mentions/current" and "/mentions/reports/:reportId" behind the analytics one;
// the push diagnostics at "/debug/fcm" behind the debug one. The pages are
// handed `setup`, which must outlive the tree; none: an empty one.
void addReportsRoutes(RouteTree &tree, const PageContext &context, const ReportPagesSetup *setup);
