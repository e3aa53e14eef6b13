// The router end to end with the application's route access: sign-in state,
// the team and its permissions and the window width decide where a location
// lands, what the log file gets and whether "Access denied" shows.
#include "app/app_router.h"
#include "async_wait.h"
#include "models/team_member_permissions.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "shell/shell_frame.h"
#include "state/auth_state.h"
#include "theme/ui/chrome/page_host.h"
#include "utils/default_route_access.h"
#include "view_models/team_context_view_model.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {
// The page is a label showing the full location, query included. Routes go to the root navigator
// because the routers below are given a root host and no other. Without a family, a route asks for
// no permission.
RouteDef rootPage(QString pattern, std::optional<QString> family = std::nullopt, std::vector<RouteDef> children = {})
{
    RouteDef r;
    r.pattern = std::move(pattern);
    r.navigator = NavigatorId::Root;
    r.page = [](const RouteState &state) -> QWidget * { return new QLabel(state.location.text()); };
    r.permissionFamily = std::move(family);
    r.children = std::move(children);
    return r;
}

// No page builder is set, as this route just forwards. The target is captured by value since the
// function is called long after this one has returned.
RouteDef redirectTo(QString pattern, QString to, std::optional<QString> family = std::nullopt)
{
    RouteDef r;
    r.pattern = std::move(pattern);
    r.navigator = NavigatorId::Root;
    r.permissionFamily = std::move(family);
    r.redirect = [to](const RouteState &) { return std::optional<QString>(to); };
    return r;
}

RouteTree appLikeTree()
{
    RouteTree t;
    for (const char *path : { "/login", "/collect-email", "/contact", "/reset-password", "/onboarding/welcome",
             "/dashboard", "/unified-home" })
        t.add(rootPage(QString::fromLatin1(path)));
    t.add(redirectTo(QStringLiteral("/help"), QStringLiteral("/contact")));
    t.add(rootPage(QStringLiteral("/tasks"), QStringLiteral("/tasks")));
    t.add(rootPage(QStringLiteral("/tasks/:id"), QStringLiteral("/tasks")));
    // Child patterns have no leading slash and continue their parent's. "/team/member/u1/edit"
    // therefore runs through three levels that all carry the "/team" family, which lets the cases
    // check that a refusal still gives one notice, not three.
    t.add(rootPage(QStringLiteral("/team"), QStringLiteral("/team"),
        { rootPage(QStringLiteral("member/:userId"), QStringLiteral("/team"),
            { rootPage(QStringLiteral("edit"), QStringLiteral("/team")) }) }));
    t.add(rootPage(QStringLiteral("/goals"), QStringLiteral("/goals")));
    // The family sits on the redirect itself, so a member without the permission is refused at
    // "/goals/7" and is never forwarded to "/goals".
    t.add(redirectTo(QStringLiteral("/goals/:id"), QStringLiteral("/goals"), QStringLiteral("/goals")));
    t.add(redirectTo(QStringLiteral("/reports"), QStringLiteral("/reports/by-subject"), QStringLiteral("/reports")));
    t.add(rootPage(QStringLiteral("/reports/by-subject"), QStringLiteral("/reports")));
    return t;
}

// Own means that no team is set at all. The two member values differ in the task permission alone.
enum class Team { Own, MemberWithout, MemberWithTasks };

SessionTeamMembership membership(Team team)
{
    SessionTeamMembership m;
    m.leaderId = QStringLiteral("L1");
    m.operatorId = QStringLiteral("L1");
    m.leaderName = QStringLiteral("Lena");
    // The other permissions keep their defaults. The cases that expect "/team" and "/goals" to be
    // refused rely on those defaults not granting them.
    m.permissions.taskView = team == Team::MemberWithTasks;
    return m;
}
} // namespace

TEST(RouteAccessRouter, SignInTeamAndWidthDecideTheFinalLocation)
{
    struct Case
    {
        bool signedIn;
        bool loginInProgress;
        Team team;
        int width;
        QString location;
        QString final; // where the router ends up (not-found shows the asked location)
        bool notFound;
        QString logLine; // the first "[ROUTER]" line, if any
        bool accessDenied;
    };
    // Two cases show the order of the checks. Signed out, "/nope" goes to "/login" and logs an
    // empty fullPath, as no route matched; signed in, the same location is shown as not found. For
    // a member without permissions "/goals/7" ends at "/dashboard" and not at "/goals", so the
    // permission is checked before the redirect is followed.
    const Case cases[] = {
        { false, false, Team::Own, 1280, "/tasks/42", "/login", false,
            "[ROUTER] Redirecting to /login: fullPath=/tasks/:id loggedIn=false", false },
        // A token in a location never reaches the log: only the route's pattern is written.
        // (The reset link itself is open to signed-out users.)
        { false, false, Team::Own, 1280, "/tasks/42?token=s3cr3t&email=a%40b.c", "/login", false,
            "[ROUTER] Redirecting to /login: fullPath=/tasks/:id loggedIn=false", false },
        { false, false, Team::Own, 1280, "/nope?access_token=s3cr3t", "/login", false,
            "[ROUTER] Redirecting to /login: fullPath= loggedIn=false", false },
        { false, false, Team::Own, 1280, "/collect-email?state=abc", "/collect-email?state=abc", false, "", false },
        { false, false, Team::Own, 1280, "/help", "/contact", false, "", false },
        { false, false, Team::Own, 1280, "/onboarding/welcome", "/onboarding/welcome", false, "", false },
        // Signed in inside a team: home follows the window width.
        { true, false, Team::MemberWithTasks, 1280, "/", "/dashboard", false, "", false },
        { true, false, Team::MemberWithTasks, 700, "/login", "/unified-home", false, "", false },
        { true, true, Team::MemberWithTasks, 1280, "/login", "/login", false, "", false },
        { true, false, Team::MemberWithTasks, 1280, "/tasks/42", "/tasks/42", false, "", false },
        { true, false, Team::MemberWithout, 1280, "/tasks/42", "/dashboard", false, "", true },
        { true, false, Team::MemberWithout, 700, "/team/member/u1/edit", "/unified-home", false, "", true },
        { true, false, Team::MemberWithout, 1280, "/goals/7", "/dashboard", false, "", true },
        { true, false, Team::MemberWithout, 1280, "/reports", "/reports/by-subject", false, "", false },
        // The own workspace passes every family.
        { true, false, Team::Own, 1280, "/tasks/42", "/tasks/42", false, "", false },
        { true, false, Team::Own, 1280, "/goals/7", "/goals", false, "", false },
        { true, false, Team::MemberWithTasks, 1280, "/nope", "/nope", true, "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        // Each case's own sign-in state, the one its router follows.
        AuthState signIn;
        // Installed before the team context, the access and the router are built, and declared
        // ahead of them, so it is still there while they are being destroyed.
        AuthState::install(&signIn);
        signIn.setAuthenticated(c.signedIn);
        // The guard lasts as long as its scope. Held in an optional, it can be created for some
        // cases and still cover the navigation below; a local inside the if would end before the
        // router runs.
        std::optional<LoginInProgressGuard> inProgress;
        if (c.loginInProgress)
            inProgress.emplace();
        RecordingNoticeSink notices;
        TeamContextViewModel teamContext { AuthService::instance() };
        // Setting the team is asynchronous. It is awaited so that the membership is in place
        // before the router asks about it.
        if (c.team != Team::Own)
            testsupport::await(teamContext.setCurrentTeam(QStringLiteral("L1"), membership(c.team)));

        PageHost host;
        // Team and width are passed as functions, so the access reads them when it needs them. At
        // 700 px home is "/unified-home", at 1280 px it is "/dashboard".
        DefaultRouteAccess access([&teamContext] { return &teamContext; }, [&c] { return c.width; });
        QStringList lines;
        AppRouter::Setup setup;
        setup.routes = appLikeTree();
        // The setup takes plain pointers to the host and the access. Both are declared before the
        // router, as is the list of log lines, so they outlive it.
        setup.rootHost = &host;
        setup.access = &access;
        setup.logLine = [&lines](const QString &line) { lines.append(line); };
        setup.notFoundFactory = [](const QString &location) -> QWidget * { return new QLabel(location); };
        AppRouter router(std::move(setup));
        router.go(c.location);

        // The location is checked with no event processing in between: go() has settled all
        // redirects by the time it returns.
        EXPECT_EQ(router.currentLocation(), c.final);
        EXPECT_EQ(router.showingNotFound(), c.notFound);
        // Lines without the tag are left out of this comparison, and an empty expected text means
        // that no tagged line was written.
        const QStringList routerLines = lines.filter(QStringLiteral("[ROUTER]"));
        EXPECT_EQ(routerLines.isEmpty() ? QString() : routerLines.first(), c.logLine);
        // Here all lines count, tagged or not, since a token must not reach the log by any path.
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains(QStringLiteral("s3cr3t"))) << line.toStdString();

        // The notice follows once the navigation's event is done, once.
        EXPECT_TRUE(notices.toasts.isEmpty());
        // This turn of the event loop delivers the notice. Checking the exact size before reading
        // first() keeps an empty list from being read and also catches a second notice.
        QCoreApplication::processEvents();
        ASSERT_EQ(notices.toasts.size(), c.accessDenied ? 1 : 0);
        if (c.accessDenied) {
            EXPECT_EQ(notices.toasts.first().title, "Access denied");
        }
    }
}

// One router and one access go through three states: own workspace, member without the task
// permission, own workspace again. The width is fixed at 1280, so a refusal leads to "/dashboard".
TEST(RouteAccessRouter, TeamChangesReachTheGateWithoutANewRouter)
{
    AuthState::instance().setAuthenticated(true);
    RecordingNoticeSink notices;
    TeamContextViewModel teamContext { AuthService::instance() };
    PageHost host;
    DefaultRouteAccess access([&teamContext] { return &teamContext; }, [] { return 1280; });
    AppRouter::Setup setup;
    setup.routes = appLikeTree();
    setup.rootHost = &host;
    setup.access = &access;
    AppRouter router(std::move(setup));

    router.go(QStringLiteral("/tasks"));
    EXPECT_EQ(router.currentLocation(), "/tasks");
    testsupport::await(teamContext.setCurrentTeam(QStringLiteral("L1"), membership(Team::MemberWithout)));
    // The access is asked directly before the router is, so a failure shows whether the team
    // change was missed by the access or by the navigation.
    EXPECT_TRUE(access.isTeamMember());
    EXPECT_FALSE(access.hasPermission(QStringLiteral("task_view")));
    // The router is already at "/tasks". Going there again must run the gate anew and not be
    // skipped as a move to the same place.
    router.go(QStringLiteral("/tasks"));
    EXPECT_EQ(router.currentLocation(), "/dashboard");
    // Leaving the team is awaited as well, or the next navigation could still be judged by the old
    // membership.
    testsupport::await(teamContext.clearAndNavigateToPersonal());
    router.go(QStringLiteral("/tasks"));
    EXPECT_EQ(router.currentLocation(), "/tasks");
}
