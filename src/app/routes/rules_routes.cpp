#include "app/routes/rules_routes.h"

#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decision_edit_page.h"
#include "pages/rules/decisions_page.h"
#include "state/active_screen_context.h"
#include "state/floating_composer_session.h"
#include "utils/path_segment.h"
#include "utils/permission_utils.h"
#include "utils/process_wide.h"
#include "view_models/team_context_view_model.h"

namespace {

struct Installed
{
    QPointer<FloatingComposerSession> composer;
    QPointer<ActiveScreenContext> screenContext;
};

Installed &installed()
{
    static Installed holders;
    static const ProcessWide::Registrar reset("RulesRoutes.holders", [] { holders = {}; });
    return holders;
}

RulesPageHolders holders()
{
    RulesPageHolders made;
    made.composer = installed().composer;
    made.screenContext = installed().screenContext;
    made.mayDo = [](const QString &permission) {
        RouteContext context;
        context.teamContext = TeamContextViewModel::installed();
        return PermissionUtils::hasPermission(context, permission);
    };
    return made;
}

// The route's id back to the id it encodes; none for one that cannot be an
// id, so nothing opens for it.
std::optional<QString> idOf(const RouteState &state)
{
    const QString id = pathsegment::decode(state.param(QStringLiteral("id")));
    return pathsegment::usable(id) ? std::optional(id) : std::nullopt;
}

RouteDef gated(QString pattern, QString family, PageTransition transition, PageFactory page)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.transition = transition;
    route.permissionFamily = std::move(family);
    route.page = std::move(page);
    return route;
}

} // namespace

void setRulesRouteHolders(QPointer<FloatingComposerSession> composer, QPointer<ActiveScreenContext> screenContext)
{
    installed() = { std::move(composer), std::move(screenContext) };
}

void addRulesRoutes(RouteTree &tree, const PageContext &context)
{
    addStandingRuleRoutes(tree, context);
    addWatchListRoutes(tree, context);
}

void addStandingRuleRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString decisions = QStringLiteral("/decisions");
    tree.add(gated(decisions, decisions, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new DecisionsPage(*pages, holders()); }));
    tree.add(gated(QStringLiteral("/decisions/:id"), decisions, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = idOf(state);
            return id ? new DecisionDetailPage(*pages, holders(), *id) : nullptr;
        }));
    tree.add(gated(QStringLiteral("/decisions/:id/edit"), decisions, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = idOf(state);
            return id ? new DecisionEditPage(*pages, holders(), *id) : nullptr;
        }));
}

void addWatchListRoutes(RouteTree &, const PageContext &)
{ }
