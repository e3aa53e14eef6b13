/*
 * Adds the routes of the decisions and strategies, then those of the input streams and subjects.
 * Each factory captures the page context by address, so the context must outlive the tree. Detail
 * and edit routes read their id through recordIdParam and return null for an unusable one, which
 * opens no page. The input streams route alone keeps something between openings: a weak pointer to
 * the page it built last.
 */
#include "app/routes/rules_routes.h"

#include "app/routes/route_parts.h"
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decision_edit_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/input_streams_page.h"
#include "pages/rules/strategies_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "pages/rules/subjects_page.h"
#include "theme/ui/page_search_field.h"

#include <QPointer>
#include <memory>

void addRulesRoutes(RouteTree &tree, const PageContext &context)
{
    addStandingRuleRoutes(tree, context);
    addWatchListRoutes(tree, context);
}

void addStandingRuleRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString decisions = QStringLiteral("/decisions");
    tree.add(gatedRoute(decisions, decisions, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new DecisionsPage(*pages); }));
    // The detail and edit routes name the list's family, so a permission set for "/decisions"
    // holds for them as well.
    tree.add(gatedRoute(QStringLiteral("/decisions/:id"), decisions, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("id"));
            return id ? new DecisionDetailPage(*pages, *id) : nullptr;
        }));
    tree.add(gatedRoute(QStringLiteral("/decisions/:id/edit"), decisions, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("id"));
            return id ? new DecisionEditPage(*pages, *id) : nullptr;
        }));
    // The strategy routes are guarded as the goals they serve.
    const QString goals = QStringLiteral("/goals");
    tree.add(gatedRoute(
        QStringLiteral("/strategies"), goals, PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
            // An empty value counts as none: "/strategies?goalId=" opens the same unfiltered page
            // as "/strategies", while "?goalId=7" passes "7" on.
            const std::optional<QString> goalId = state.location.queryValue(QStringLiteral("goalId"));
            return new StrategiesPage(*pages, goalId && !goalId->isEmpty() ? goalId : std::nullopt);
        }));
    tree.add(gatedRoute(QStringLiteral("/strategies/:id"), goals, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("id"));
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
    // The factory holds a shared pointer to the weak one, so copies of the factory still see the
    // same last page. The weak pointer turns null when that page is destroyed, and it never keeps
    // the page alive.
    tree.add(
        gatedRoute(sources, sources, PageTransition::Fade, [pages, sourcesShown](const RouteState &state) -> QWidget * {
            const std::optional<QString> provider = state.location.queryValue(QStringLiteral("provider"));
            QString search;
            // The old page is read before the new one takes its place in the holder. The text
            // carries over only while the old page still exists and has a search field; otherwise
            // the search starts empty.
            if (InputStreamsPage *before = *sourcesShown; before && before->searchField())
                search = before->searchField()->text();
            auto *page
                = new InputStreamsPage(*pages, provider && !provider->isEmpty() ? provider : std::nullopt, search);
            *sourcesShown = page;
            return page;
        }));
    const QString subjects = QStringLiteral("/subjects");
    tree.add(gatedRoute(subjects, subjects, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new SubjectsPage(*pages); }));
}
