#include "app/routes/office_routes.h"

#include "pages/office/calendar_page.h"
#include "pages/office/goals_page.h"
#include "pages/office/project_detail_page.h"
#include "pages/office/projects_page.h"
#include "pages/office/routines_page.h"
#include "pages/office/task_detail_page.h"
#include "pages/office/task_voice_player.h"
#include "pages/office/tasks_page.h"
#include "pages/team/team_member_detail_page.h"
#include "pages/team/team_member_edit_page.h"
#include "pages/team/team_page.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/storage/preference_store.h"
#include "state/active_screen_context.h"
#include "utils/path_segment.h"
#include "widgets/page/page_context.h"

namespace {

// One office route: its page, transition and the permission family the
// router checks before building it. The group's routes are a table of
// these, so a further office page is one more entry.
struct OfficeRoute
{
    QString pattern;
    PageTransition transition = PageTransition::Fade;
    std::optional<QString> family;
    std::function<QWidget *(const PageContext &, const RouteState &)> page;
};

QList<OfficeRoute> officeRoutes()
{
    // Every task page plays its voice notes through one player, made with
    // the first task page and kept while the routes live.
    auto voice = std::make_shared<std::unique_ptr<TaskVoicePlayer>>();
    return {
        { QStringLiteral("/tasks"), PageTransition::Fade, QStringLiteral("/tasks"),
            [](const PageContext &context, const RouteState &) -> QWidget * {
                return new TasksPage(context, &PreferenceStore::instance());
            } },
        // The id arrives as one encoded segment; one that cannot be a
        // task's id ("", "." or "..") opens nothing.
        { QStringLiteral("/tasks/:id"), PageTransition::Fade, QStringLiteral("/tasks"),
            [voice](const PageContext &context, const RouteState &state) -> QWidget * {
                const QString id = pathsegment::decode(state.param(QStringLiteral("id")));
                if (!pathsegment::usable(id))
                    return nullptr;
                auto *page = new TaskDetailPage(context, id, context.screenContext);
                page->setDocumentPanel(ArtifactPanelController::current());
                if (!*voice)
                    *voice = std::make_unique<TaskVoicePlayer>();
                page->setVoicePlayer(voice->get());
                return page;
            } },
        { QStringLiteral("/calendar"), PageTransition::Fade, QStringLiteral("/calendar"),
            [](const PageContext &context, const RouteState &) -> QWidget * { return new CalendarPage(context); } },
        { QStringLiteral("/team"), PageTransition::Fade, QStringLiteral("/team"),
            [](const PageContext &context, const RouteState &) -> QWidget * { return new TeamPage(context); } },
        // The member's id is handed on as it stands: the service refuses one
        // that cannot be a member's ("", "." or ".."), sends nothing, and the
        // page says the member cannot be found.
        { QStringLiteral("/team/member/:userId"), PageTransition::Platform, QStringLiteral("/team"),
            [](const PageContext &context, const RouteState &state) -> QWidget * {
                return new TeamMemberDetailPage(context, pathsegment::decode(state.param(QStringLiteral("userId"))));
            } },
        { QStringLiteral("/team/member/:userId/edit"), PageTransition::Platform, QStringLiteral("/team"),
            [](const PageContext &context, const RouteState &state) -> QWidget * {
                return new TeamMemberEditPage(context, pathsegment::decode(state.param(QStringLiteral("userId"))));
            } },
        { QStringLiteral("/goals"), PageTransition::Platform, QStringLiteral("/goals"),
            [](const PageContext &context, const RouteState &) -> QWidget * { return new GoalsPage(context); } },
        // Projects and check-ins are the user's own: no permission family.
        { QStringLiteral("/projects"), PageTransition::Platform, std::nullopt,
            [](const PageContext &context, const RouteState &) -> QWidget * { return new ProjectsPage(context); } },
        { QStringLiteral("/projects/:id"), PageTransition::Platform, std::nullopt,
            [](const PageContext &context, const RouteState &state) -> QWidget * {
                const QString id = pathsegment::decode(state.param(QStringLiteral("id")));
                if (!pathsegment::usable(id))
                    return nullptr;
                return new ProjectDetailPage(context, id);
            } },
        { QStringLiteral("/routines"), PageTransition::Fade, std::nullopt,
            [](const PageContext &context, const RouteState &) -> QWidget * { return new RoutinesPage(context); } },
    };
}

} // namespace

void addOfficeRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    for (OfficeRoute &route : officeRoutes()) {
        RouteDef def;
        def.pattern = route.pattern;
        def.transition = route.transition;
        def.permissionFamily = route.family;
        def.page = [pages, page = std::move(route.page)](const RouteState &state) { return page(*pages, state); };
        tree.add(std::move(def));
    }
}
