#include "app/routes/rules_routes.h"

#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decision_edit_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/input_streams_page.h"
#include "pages/rules/strategies_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "pages/rules/subjects_page.h"
#include "theme/ui/page_search_field.h"
#include "utils/path_segment.h"

#include <QPointer>
#include <memory>

namespace {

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
        [pages](const RouteState &) -> QWidget * { return new DecisionsPage(*pages); }));
    tree.add(gated(QStringLiteral("/decisions/:id"), decisions, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = idOf(state);
            return id ? new DecisionDetailPage(*pages, *id) : nullptr;
        }));
    tree.add(gated(QStringLiteral("/decisions/:id/edit"), decisions, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = idOf(state);
            return id ? new DecisionEditPage(*pages, *id) : nullptr;
        }));
    // The strategy routes are guarded as the goals they serve.
    const QString goals = QStringLiteral("/goals");
    tree.add(gated(
        QStringLiteral("/strategies"), goals, PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> goalId = state.location.queryValue(QStringLiteral("goalId"));
            return new StrategiesPage(*pages, goalId && !goalId->isEmpty() ? goalId : std::nullopt);
        }));
    tree.add(gated(QStringLiteral("/strategies/:id"), goals, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = idOf(state);
            return id ? new StrategyDetailPage(*pages, *id) : nullptr;
        }));
}

void addWatchListRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    // The sources page on screen: a new provider in the location builds the
    // page again, and the search typed there goes over to it.
    auto sourcesShown = std::make_shared<QPointer<InputStreamsPage>>();
    // No permission of its own yet: the family is set so one added later holds.
    const QString sources = QStringLiteral("/input-streams");
    tree.add(gated(sources, sources, PageTransition::Fade, [pages, sourcesShown](const RouteState &state) -> QWidget * {
        const std::optional<QString> provider = state.location.queryValue(QStringLiteral("provider"));
        QString search;
        if (InputStreamsPage *before = *sourcesShown; before && before->searchField())
            search = before->searchField()->text();
        auto *page = new InputStreamsPage(*pages, provider && !provider->isEmpty() ? provider : std::nullopt, search);
        *sourcesShown = page;
        return page;
    }));
    const QString subjects = QStringLiteral("/subjects");
    tree.add(gated(subjects, subjects, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new SubjectsPage(*pages); }));
}
