/*
 * Fills one FakeService with the routes of the demo by running each area's installer on it in
 * turn, then replaces the dashboard's starting contents. The order of the calls carries meaning:
 * FakeService puts a newly registered route in front of the older ones and asks the newest match
 * first. An installer lower in the list therefore gets the first say on a request that an earlier
 * one also matches, and the earlier one is reached when the later handler passes.
 */
#include "demo_routes.h"

#include "fake_service.h"
#include "routes/ads_routes.h"
#include "routes/analytics_routes.h"
#include "routes/auth_routes.h"
#include "routes/brand_kit_routes.h"
#include "routes/broadcast_routes.h"
#include "routes/calendar_routes.h"
#include "routes/chat_routes.h"
#include "routes/connections_routes.h"
#include "routes/contacts_routes.h"
#include "routes/conversation_services_routes.h"
#include "routes/dashboard_config_routes.h"
#include "routes/dashboard_stream_routes.h"
#include "routes/deck_routes.h"
#include "routes/demo_floor_routes.h"
#include "routes/digest_routes.h"
#include "routes/document_io_routes.h"
#include "routes/document_library_routes.h"
#include "routes/entity_routes.h"
#include "routes/goals_routes.h"
#include "routes/help_routes.h"
#include "routes/home_routes.h"
#include "routes/image_editor_routes.h"
#include "routes/message_template_routes.h"
#include "routes/messaging_routes.h"
#include "routes/notes_routes.h"
#include "routes/notification_inbox_routes.h"
#include "routes/onboarding_connection_review_routes.h"
#include "routes/onboarding_connections_routes.h"
#include "routes/onboarding_plan_rows_routes.h"
#include "routes/onboarding_research_goals_routes.h"
#include "routes/onboarding_spine_routes.h"
#include "routes/onboarding_step_list_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "routes/personal_settings_routes.h"
#include "routes/personalize_routes.h"
#include "routes/playbook_routes.h"
#include "routes/reports_routes.h"
#include "routes/review_routes.h"
#include "routes/rules_routes.h"
#include "routes/saga_review_routes.h"
#include "routes/session_routes.h"
#include "routes/settings_routes.h"
#include "routes/social_routes.h"
#include "routes/task_routes.h"
#include "routes/team_routes.h"
#include "routes/tracking_routes.h"
#include "routes/update_routes.h"
#include "routes/upload_routes.h"
#include "routes/video_tools_routes.h"
#include "routes/voice_routes.h"
#include "routes/work_routes.h"

namespace fake {

void installDemoRoutes(FakeService &service)
{
    installAuthRoutes(service);
    installSessionRoutes(service);
    installCalendarRoutes(service);
    installUploadRoutes(service);
    installChatRoutes(service);
    installHomeRoutes(service);
    installConnectionsRoutes(service);
    installMessagingRoutes(service);
    installReviewRoutes(service);
    installNotificationInboxRoutes(service);
    installConversationServicesRoutes(service);
    installEntityRoutes(service);
    installUpdateRoutes(service);
    installVoiceRoutes(service);
    installDocumentLibraryRoutes(service);
    installDocumentIoRoutes(service);
    installVideoToolsRoutes(service);
    installSagaReviewRoutes(service);
    installDeckRoutes(service);
    installImageEditorRoutes(service);
    installWorkRoutes(service);
    installTaskRoutes(service);
    installTeamRoutes(service);
    // After the entity routes: "/contacts/:id" reads from the address book.
    installContactsRoutes(service, 3000);
    installNotesRoutes(service);
    installMessageTemplateRoutes(service);
    installBroadcastRoutes(service);
    installDigestRoutes(service);
    installDemoFloorRoutes(service);
    // After the entity routes: the planning records answer their own ids.
    installGoalsRoutes(service);
    installAnalyticsRoutes(service);
    // After the analytics routes: the ads screens read a store their edits change.
    installAdsRoutes(service);
    installSocialRoutes(service);
    installReportsRoutes(service);
    installTrackingRoutes(service);
    // After the tracking routes: a change to one of the sources I watch stays.
    installRulesRoutes(service);
    installBrandKitRoutes(service);
    installHelpRoutes(service);
    // After the notes and work routes: the playbooks, subjects and competitors keep their edits.
    installPlaybookRoutes(service);
    installSettingsRoutes(service);
    installPersonalSettingsRoutes(service);
    installDashboardConfigRoutes(service);
    // The demo lands on a dashboard of the typed modules.
    const auto stream = installDashboardStreamRoutes(service);
    // The modules are set before the stamps, which are built from this list below.
    stream->modules = realisticDashboardModules();
    // Stamps left by the installer would describe its own modules, so they go before the new ones
    // are added.
    stream->stamps.clear();
    // Each module gets one stamp, in the same order and starting at 1: three modules give three
    // stamps of 1. A change to the module list above needs no matching edit here.
    for (const auto &module : stream->modules)
        stream->stamps.append({ module.module, 1 });
    // From here on the order again decides which handler is asked first, with the last installer
    // ahead of the others.
    installOnboardingWalkerRoutes(service);
    installOnboardingConnectionReviewRoutes(service);
    installOnboardingConnectionsRoutes(service);
    installOnboardingResearchGoalsRoutes(service);
    installOnboardingPlanRowsRoutes(service);
    installOnboardingSpineRoutes(service);
    installOnboardingStepListRoutes(service);
    installPersonalizeRoutes(service);
}

} // namespace fake
