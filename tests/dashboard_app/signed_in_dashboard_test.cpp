// What a user does with the client itself against the stand-in: sign in,
// land on the dashboard with the stand-in's modules, open one, switch to a
// team and come back to the team's own modules.
#include "app/app_router.h"
#include "app/app_view.h"
#include "app/client_main.h"
#include "auth/session_fixture.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/orchestrator_page_source.h"
#include "routes/auth_routes.h"
#include "routes/dashboard_config_routes.h"
#include "routes/dashboard_stream_routes.h"
#include "shell/shell_frame.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/kit_motion.h"
#include "utils/team_switch.h"
#include "view_models/team_context_view_model.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// The one membership used throughout: the session lists it at sign-in, and the test parses it
// again for the switch, so both must describe the same team. It grants ai_chat and calendar_view
// but does not mention tasks, and the closing check expects no tasks card for this member.
QJsonObject signedInTeam()
{
    return QJsonObject { { "operatorId", "op-leader-1" }, { "leaderId", "leader-1" }, { "leaderName", "Lena Leader" },
        { "leaderEmail", "lena@example.com" }, { "role", "MEMBER" }, { "isPrimary", true },
        { "permissions", QJsonObject { { "ai_chat", true }, { "calendar_view", true } } },
        { "joinedAt", "2026-01-10T09:00:00.000Z" } };
}

class SignedInDashboardTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Both switches are set before any client window exists. TearDown does not turn them back
        // on.
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(false);
        fake::installAuthRoutes(*service);
        fake::installDashboardConfigRoutes(*service);
        // The returned state is shared with the installed routes and kept, because the test swaps
        // its module list halfway through to give the team different content from the workspace.
        stand = fake::installDashboardStreamRoutes(*service);
        stand->modules = fake::realisticDashboardModules();
        // The owner also belongs to one team.
        serveSession(QJsonObject { { "userId", "user-owner" }, { "hasOwnWorkspace", true },
            { "ownWorkspace", QJsonObject { { "onboardingComplete", true } } },
            { "teamMemberships", QJsonArray { signedInTeam() } } });
    }

    void TearDown() override
    {
        // The client goes before the base fixture is torn down, so its windows never outlive the
        // service they talk to. The reset does nothing if a test stopped before creating the
        // client.
        startup.reset();
        SessionTest::TearDown();
    }

    // Finds the first visible dashboard under the window, or null when there is no window or only
    // hidden pages. Each call searches again, so after navigation or a team switch ask for the
    // page anew instead of keeping an old pointer. startup must already be set.
    DashboardPage *shownDashboard() const
    {
        if (!startup->window())
            return nullptr;
        for (DashboardPage *page : startup->window()->findChildren<DashboardPage *>())
            if (page->isVisible())
                return page;
        return nullptr;
    }

    // Reduces each widget id to the part before its first underscore, so "tasks_1" gives "tasks".
    // Page order and repeats are kept, which means the size counts widgets and not distinct
    // modules.
    QStringList modulesOn(DashboardPage *page) const
    {
        page->flush();
        QStringList ids;
        for (const HomeWidget &widget : page->widgets())
            ids.append(widget.id.section(QLatin1Char('_'), 0, 0));
        return ids;
    }

    std::shared_ptr<fake::DashboardStreamState> stand;
    std::unique_ptr<ClientStartup> startup;
};

TEST_F(SignedInDashboardTest, SignInLandsOnTheLiveDashboardAndATeamSwitchShowsTheTeamsModules)
{
    startup = std::make_unique<ClientStartup>();
    // The window may not exist on the first polls, so an empty list stands in for its fields until
    // it does.
    ASSERT_TRUE(waitUntil([this] {
        for (auto *field :
            startup->window() ? startup->window()->findChildren<ElegantTextField *>() : QList<ElegantTextField *>())
            if (field->objectName() == "loginEmailField" && field->isVisible())
                return true;
        return false;
    }));
    // Looks up by object name but accepts only a visible widget, since several may share a name.
    // It reads window() unchecked, so it is usable only after the wait above has succeeded.
    auto visible = [this](const QString &name) -> QWidget * {
        for (QWidget *w : startup->window()->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    // A desktop window: the expanded home is the dashboard.
    startup->window()->resize(1440, 900);
    static_cast<ElegantTextField *>(visible("loginEmailField"))->setText("owner@example.com");
    static_cast<ElegantTextField *>(visible("loginPasswordField"))->setText("demo-password");
    QWidget *signIn = visible("emailSignInButton");
    ASSERT_NE(signIn, nullptr);
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());

    // The landing is the dashboard, filled by the stand-in's stream.
    AppRouter *router = startup->view()->router();
    // The null test comes first because modulesOn uses the page at once. On a timeout the route
    // reached is printed.
    ASSERT_TRUE(waitUntil([this] { return shownDashboard() && modulesOn(shownDashboard()).size() >= 20; }))
        << router->currentLocation().toStdString();
    EXPECT_EQ(router->currentLocation(), "/dashboard");
    DashboardPage *page = shownDashboard();
    EXPECT_TRUE(modulesOn(page).contains("tasks"));
    EXPECT_TRUE(modulesOn(page).contains("invoices"));

    // Opening a module from its tile's header goes to its route.
    page->setViewMode(DashboardViewMode::grid);
    page->flush();
    QString route;
    for (const HomeWidget &widget : page->widgets()) {
        // The first widget with both a tile and a route starting with a slash is used; others are
        // skipped.
        WidgetTile *tile = page->tileFor(widget.id);
        if (!tile || !widget.actionRoute || !widget.actionRoute->startsWith('/'))
            continue;
        route = *widget.actionRoute;
        // A point a third across and 40 pixels down: a tile 300 wide is hit at (100, 40). The
        // click goes to the child lying there, so the point is mapped into that child's
        // coordinates.
        const QPoint header(tile->width() / 3, 40);
        QWidget *target = tile->childAt(header);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(tile, header));
        break;
    }
    // Without this check, a loop that clicked nothing would leave an empty route, and the wait
    // below would pass at once because every string starts with an empty one.
    ASSERT_FALSE(route.isEmpty());
    // Only the path is compared: a route "/x?y=1" is waited for as "/x".
    ASSERT_TRUE(waitUntil([&] { return router->currentLocation().startsWith(route.section('?', 0, 0)); }))
        << router->currentLocation().toStdString() << " " << route.toStdString();

    // The team has its own two modules.
    stand->modules.clear();
    // tasks stays in the served list on purpose, so its absence at the end shows it was withheld
    // and not merely never sent.
    for (const auto &module : fake::realisticDashboardModules())
        if (module.module == "goals" || module.module == "calendar" || module.module == "tasks")
            stand->modules.append(module);
    TeamContextViewModel *team = TeamContextViewModel::installed();
    ASSERT_NE(team, nullptr);
    RouteContext context;
    context.teamContext = team;
    testsupport::await(TeamSwitch::switchToTeam(context, SessionTeamMembership::fromJson(signedInTeam())));
    ASSERT_TRUE(waitUntil([&] { return team->currentTeam().has_value() && shownDashboard(); }))
        << router->currentLocation().toStdString();
    // The team's cards only, the tasks card withheld by the team's role, and
    // nothing of the workspace before.
    ASSERT_TRUE(waitUntil([&] {
        // The page is fetched on every poll because the switch may replace it. The comparison is
        // exact and ordered, so one leftover workspace card, or goals before calendar, keeps the
        // wait going.
        DashboardPage *now = shownDashboard();
        return now && modulesOn(now) == QStringList({ "calendar", "goals" });
    })) << modulesOn(shownDashboard()).join(',').toStdString();
}

} // namespace
