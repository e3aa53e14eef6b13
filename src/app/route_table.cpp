/*
 * Builds the route tree in one pass, mixing redirects made here with the routes each feature's add
 * function contributes. Order is part of the behaviour, because the first matching pattern wins: a
 * pattern with a parameter has to follow the specific paths it would otherwise swallow. The page
 * context decides how much is registered, as many groups are added only when it is set. The tree
 * is returned by value.
 */
#include "app/route_table.h"

#include "app/client_services.h"
#include "app/routes/ads_routes.h"
#include "app/routes/auth_routes.h"
#include "app/routes/brand_routes.h"
#include "app/routes/broadcast_routes.h"
#include "app/routes/contacts_routes.h"
#include "app/routes/conversation_routes.h"
#include "app/routes/demo_routes.h"
#include "app/routes/dev_routes.h"
#include "app/routes/document_routes.h"
#include "app/routes/home_routes.h"
#include "app/routes/leader_routes.h"
#include "app/routes/messages_routes.h"
#include "app/routes/notes_routes.h"
#include "app/routes/office_routes.h"
#include "app/routes/onboarding_routes.h"
#include "app/routes/onboarding_walk_routes.h"
#include "app/routes/personalize_routes.h"
#include "app/routes/playbook_routes.h"
#include "app/routes/reports_routes.h"
#include "app/routes/review_routes.h"
#include "app/routes/rules_routes.h"
#include "app/routes/settings_routes.h"
#include "app/routes/social_routes.h"
#include "app/routes/team_routes.h"
#include "pages/fallback/placeholder_page.h"
#include "services/http/dio_client.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

namespace {
// Builds a route that has no page, only a fixed target. The callback ignores the state it is
// given, so neither path parameters nor the query reach the target: "/goals/42" gives plain
// "/goals". The target is captured by copy, since the callback outlives this call.
RouteDef redirectTo(QString pattern, QString target, NavigatorId navigator = NavigatorId::Shell,
    std::optional<QString> family = std::nullopt)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.navigator = navigator;
    route.permissionFamily = std::move(family);
    route.redirect = [target](const RouteState &) { return std::optional<QString>(target); };
    return route;
}
} // namespace

RouteTree buildRouteTable(const ClientServices &services)
{
    RouteTree tree;
    // Outside the shell.
    addAuthRoutes(tree, services.auth, services.pages);
    addOnboardingWalkRoutes(tree, services);
    // Root is passed explicitly because redirectTo defaults to the shell's navigator.
    tree.add(redirectTo(QStringLiteral("/help"), QStringLiteral("/contact"), NavigatorId::Root));

    // Inside the shell, in the order the first-match rule relies on.
    tree.add(redirectTo(QStringLiteral("/home"), QStringLiteral("/unified-home")));
    // Prefers the page context's client and falls back to the services' own when no context was
    // built.
    addHomeRoutes(tree, services.auth, services.pages ? services.pages->http : services.http);
    addOnboardingRoutes(tree, services.pages ? services.pages->http : services.http);
    tree.add(redirectTo(QStringLiteral("/ccc"), QStringLiteral("/tasks")));
    tree.add(redirectTo(QStringLiteral("/office"), QStringLiteral("/tasks")));
    {
        RouteDef automation;
        automation.pattern = QStringLiteral("/automation");
        automation.transition = PageTransition::Fade;
        // Makes a new page on each call and returns it without a parent, so the caller has to take
        // ownership.
        automation.page = [](const RouteState &) -> QWidget * {
            return new PlaceholderPage(QStringLiteral("Automation"), ShellLook::Glyph::Automation);
        };
        tree.add(std::move(automation));
    }
    // The family is named here because redirectTo leaves it unset by default.
    tree.add(redirectTo(
        QStringLiteral("/goals/:id"), QStringLiteral("/goals"), NavigatorId::Shell, QStringLiteral("/goals")));
    addConversationRoutes(tree, services.pages, services.http);
    addDocumentRoutes(tree, services.pages, services.http);
    // From here on many add functions take the context by reference, so a null one must not be
    // dereferenced: their routes are then left out. The conversation and document routes above
    // take the pointer itself and are added either way.
    if (services.pages)
        addNotesRoutes(tree, *services.pages);
    if (services.pages)
        addOfficeRoutes(tree, *services.pages);
    if (services.pages)
        addContactsRoutes(tree, *services.pages);
    if (services.pages)
        addMessagesRoutes(tree, *services.pages);
    if (services.pages)
        addSocialRoutes(tree, *services.pages);
    if (services.pages)
        addRulesRoutes(tree, *services.pages);
    if (services.pages)
        addPersonalizeRoutes(tree, *services.pages);
    if (services.pages)
        addBrandRoutes(tree, *services.pages);
    if (services.pages)
        addPlaybookRoutes(tree, *services.pages);
    // Both redirects go in ahead of the report routes, so they win over any pattern there that
    // matches the same path.
    tree.add(redirectTo(QStringLiteral("/reports"), QStringLiteral("/reports/by-subject"), NavigatorId::Shell,
        QStringLiteral("/reports")));
    tree.add(redirectTo(QStringLiteral("/reports/special"), QStringLiteral("/reports/mentions"), NavigatorId::Shell,
        QStringLiteral("/reports")));
    if (services.pages)
        addReportsRoutes(tree, *services.pages, services.reportPages);
    if (services.pages)
        addDemoRoutes(tree, *services.pages);
    if (services.pages)
        addAdsRoutes(tree, *services.pages);
    {
        // The incoming query follows "tab=approval"; a second "tab" in it is
        // therefore shadowed by the first for every first-value reader.
        RouteDef pending;
        pending.pattern = QStringLiteral("/pending-actions");
        pending.redirect = [](const RouteState &state) -> std::optional<QString> {
            const QString base = QStringLiteral("/notifications?tab=approval");
            // An incoming "id=7" gives "/notifications?tab=approval&id=7"; an empty query gives
            // the base alone, with no trailing "&".
            return state.location.rawQuery.isEmpty() ? base : base + u'&' + state.location.rawQuery;
        };
        tree.add(std::move(pending));
    }
    addReviewRoutes(tree, services.auth, services.http);
    addSettingsRoutes(tree, services);
    // The broadcast pages first: the redirect below takes every other
    // "/broadcast/<x>" to the activity list, and the first match wins.
    if (services.pages)
        addBroadcastRoutes(tree, *services.pages);
    addLeaderRoutes(tree, services);
    // Without a page context the broadcast pages are not registered, and this pattern then also
    // takes the paths they would have matched.
    tree.add(redirectTo(QStringLiteral("/broadcast/:broadcastId"), QStringLiteral("/broadcast/activity")));
    // The dialog host comes from the context when there is one, otherwise from the process-wide
    // instance.
    addTeamRoutes(tree, services.auth, services.pages ? services.pages->modals : ModalHost::instance());
    addDevRoutes(tree, services.auth);
    tree.add(redirectTo(QStringLiteral("/team-member-home"), QStringLiteral("/unified-home")));
    tree.add(redirectTo(QStringLiteral("/supporter-home"), QStringLiteral("/unified-home")));
    tree.add(redirectTo(QStringLiteral("/chat-home"), QStringLiteral("/unified-home")));
    return tree;
}
