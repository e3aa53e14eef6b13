// The family's routes as the application has them: a team member without
// the view permission of a page lands home with "Access denied" and nothing
// is asked; the help routes preset the hub's filters from the location.
#include "app/app_router.h"
#include "app/client_services.h"
#include "app/route_table.h"
#include "bare_shell.h"
#include "brand_pages_fixture.h"
#include "pages/brand/brand_kit_page.h"
#include "pages/brand/what_i_make_page.h"
#include "pages/help/help_hub_page.h"
#include "state/auth_state.h"
#include "theme/ui/elegant_list_controls.h"
#include "utils/default_route_access.h"
#include "view_models/team_context_view_model.h"

#include <QLabel>

namespace {

class BrandRoutesTest : public BrandPagesTest
{
protected:
    void SetUp() override
    {
        // The sign-in state belongs to a shared instance and is set before a test builds its
        // router, so the routes are tried as a signed-in user.
        BrandPagesTest::SetUp();
        AuthState::instance().setAuthenticated(true);
    }
    // Builds the application's route table over this fixture's host, access and page context. The
    // router gets their addresses, so it must not outlive the fixture. A null team means there is
    // no team context.
    std::unique_ptr<AppRouter> routerFor(TeamContextViewModel *team)
    {
        ClientServices services = ClientServices::production();
        // Set before the table is built, so that the pages and refusals use the recording notice
        // sink the tests read.
        services.pages = &context;
        AppRouter::Setup setup;
        setup.routes = buildRouteTable(services);
        setup.rootHost = &host;
        setup.access = &access;
        setup.shellFactory = []() -> ShellFrame * { return new BareShell; };
        setup.notFoundFactory = [](const QString &location) -> QWidget * { return new QLabel(location); };
        // Stored before the router exists, because the access object looks the team up through
        // this pointer whenever it is asked.
        teamContext = team;
        auto router = std::make_unique<AppRouter>(std::move(setup));
        host.resize(900, 700);
        host.show();
        return router;
    }
    // One flag drives both view permissions, so the same membership serves the brand kit and the
    // skills location. The ids match the "L1" given to setCurrentTeam.
    static SessionTeamMembership member(bool mayView)
    {
        SessionTeamMembership m;
        m.leaderId = QStringLiteral("L1");
        m.operatorId = QStringLiteral("L1");
        m.leaderName = QStringLiteral("Lena");
        m.permissions.brandKitView = mayView;
        m.permissions.skillUsage = mayView;
        return m;
    }

    PageHost host;
    TeamContextViewModel *teamContext = nullptr;
    // The callback reads the pointer at the time of the question, so a router made for another
    // team needs no new access object.
    DefaultRouteAccess access { [this] { return teamContext; }, [] { return 1280; } };
};

} // namespace

TEST_F(BrandRoutesTest, AMemberWithoutTheViewPermissionLandsHomeWithAccessDenied)
{
    for (const bool allowed : { false, true }) {
        for (const char *location : { "/profile/brand-kit", "/profile/what-i-make" }) {
            SCOPED_TRACE(std::string(location) + (allowed ? " allowed" : " refused"));
            // Both records start empty in each of the four runs. Clearing them before the team is
            // set means the zero requests expected below also cover setting the team and building
            // the router.
            notices.toasts.clear();
            service->clearRequests();
            TeamContextViewModel team { AuthService::instance() };
            testsupport::await(team.setCurrentTeam(QStringLiteral("L1"), member(allowed)));
            // Declared after the team, so the router is destroyed first and never outlives the
            // team it asks about.
            auto router = routerFor(&team);
            router->go(QString::fromLatin1(location));
            QCoreApplication::processEvents();
            if (!allowed) {
                EXPECT_EQ(router->currentLocation(), "/dashboard");
                // An assertion rather than an expectation, because the next line reads the first
                // toast.
                ASSERT_EQ(notices.toasts.size(), 1);
                EXPECT_EQ(notices.toasts.first().title, "Access denied");
                EXPECT_EQ(service->requests().size(), 0) << "nothing is asked for a refused page";
                continue;
            }
            EXPECT_EQ(router->currentLocation(), QString::fromLatin1(location));
            // A null or unrelated current page fails both casts, so this also proves that a page
            // was built.
            EXPECT_TRUE(dynamic_cast<BrandKitPage *>(router->currentPage())
                || dynamic_cast<WhatIMakePage *>(router->currentPage()));
        }
    }
}

TEST_F(BrandRoutesTest, TheHelpRoutesPresetTheFilters)
{
    // The topic is matched by its exact wire name: "checkIns" gives "Check-ins", while "CheckIns"
    // falls back to "All topics" just as an unknown word does. The type comes from the last path
    // segment and leaves the topic open.
    const struct
    {
        const char *location;
        const char *type;
        const char *topic;
    } cases[] = {
        { "/profile/help?topic=ads", "All types", "Ads" },
        { "/profile/help?topic=checkIns", "All types", "Check-ins" },
        { "/profile/help?topic=CheckIns", "All types", "All topics" },
        { "/profile/help?topic=nothing", "All types", "All topics" },
        { "/profile/help", "All types", "All topics" },
        { "/profile/help/prompts", "Prompts", "All topics" },
        { "/profile/help/howtos", "How-tos", "All topics" },
    };
    // One router serves all the rows, so a row also shows that the filter before it does not
    // linger: "/profile/help" must read "All topics" after the topic rows, and "howtos" must
    // replace "Prompts".
    auto router = routerFor(nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        router->go(QString::fromLatin1(c.location));
        QCoreApplication::processEvents();
        auto *page = dynamic_cast<HelpHubPage *>(router->currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->typeButton()->label(), c.type);
        EXPECT_EQ(page->topicButton()->label(), c.topic);
    }
}
