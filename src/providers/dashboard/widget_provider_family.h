#pragma once

class WidgetOrchestrator;

// Registers the dashboard's 46 widget providers (the typed ones and the
// generic list instances) with the orchestrator, in their fixed order, with
// a console line before and the number registered after. Providers whose
// module is already registered are ignored, so a second call adds nothing.
void registerDashboardWidgetProviders(WidgetOrchestrator &orchestrator);
