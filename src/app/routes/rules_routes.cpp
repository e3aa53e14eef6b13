#include "app/routes/rules_routes.h"

#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decision_edit_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/input_streams_page.h"
#include "pages/rules/strategies_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "pages/rules/subjects_page.h"
#include "state/active_screen_context.h"
#include "state/floating_composer_session.h"
#include "theme/ui/page_search_field.h"
#include "utils/path_segment.h"
#include "utils/permission_utils.h"
#include "utils/process_wide.h"
#include "view_models/team_context_view_model.h"

namespace {

struct Installed
{
    QPointer<FloatingComposerSession> composer;
    QPointer<ActiveScreenContext> screenContext;
    // The sources page on screen: a new provider in the location builds the
    // page again, and the search typed there goes over to it.
    QPointer<InputStreamsPage> sources;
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
    installed() = { std::move(composer), std::move(screenContext), {} };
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
    // The strategy routes are guarded as the goals they serve.
    const QString goals = QStringLiteral("/goals");
    tree.add(gated(
        QStringLiteral("/strategies"), goals, PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> goalId = state.location.queryValue(QStringLiteral("goalId"));
            return new StrategiesPage(*pages, holders(), goalId && !goalId->isEmpty() ? goalId : std::nullopt);
        }));
    tree.add(gated(QStringLiteral("/strategies/:id"), goals, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = idOf(state);
            return id ? new StrategyDetailPage(*pages, holders(), *id) : nullptr;
        }));
}

void addWatchListRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    // No permission of its own yet: the family is set so one added later holds.
    const QString sources = QStringLiteral("/input-streams");
    tree.add(gated(sources, sources, PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
        const std::optional<QString> provider = state.location.queryValue(QStringLiteral("provider"));
        QString search;
        if (InputStreamsPage *before = installed().sources; before && before->searchField())
            search = before->searchField()->text();
        auto *page = new InputStreamsPage(
            *pages, holders(), provider && !provider->isEmpty() ? provider : std::nullopt, search);
        installed().sources = page;
        return page;
    }));
    const QString subjects = QStringLiteral("/subjects");
    tree.add(gated(subjects, subjects, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new SubjectsPage(*pages, holders()); }));
}
