// The team selector, its "/team-selector" gate and the switching page,
// against the stand-in service over loopback.
#include "app/routes/team_routes.h"
#include "pages/team/team_selector_page.h"
#include "pages/team/team_switching_page.h"
#include "services/dashboard/dashboard_config_service.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/team_cards.h"
#include "view_models/dashboard_config_view_model.h"
#include "widgets/team_ui_fixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {
// Collects the badge texts at any depth below the card, in the order findChildren returns them.
// The tests compare whole lists, so a missing, extra or reordered badge fails.
QStringList badgeTexts(QWidget *card)
{
    QStringList texts;
    for (TintBadge *badge : card->findChildren<TintBadge *>())
        texts.append(badge->text());
    return texts;
}

// Clicks the middle of the widget. It must not be null, and it needs its final size, since the
// point is worked out from the current width and height.
void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}
} // namespace

TEST_F(TeamUiTest, SelectorCardsThenTheChoiceGoesToTheMemberHome)
{
    QJsonObject json = sessionJson(false, std::nullopt, threeTeams());
    // The second membership carries no permissions at all.
    QJsonArray list = json["teamMemberships"].toArray();
    // QJsonArray and QJsonObject hand out copies, so the change is written back level by level:
    // the membership into the list, then the list into the session.
    QJsonObject bare = list[1].toObject();
    bare.remove("permissions");
    list[1] = bare;
    json["teamMemberships"] = list;
    const SessionContext session = SessionContext::fromJson(json);

    TeamSelectorPage page(session, &teamContext);
    page.resize(900, 700);
    page.show();
    const QList<QWidget *> cards = page.teamCards();
    ASSERT_EQ(cards.size(), 3);
    // The badges show the role, the number of permissions and, on the first team, that it is the
    // primary one. The second card shows that a missing permissions key reads as zero.
    EXPECT_EQ(badgeTexts(cards[0]), (QStringList { "Administrator", "4 permissions", "Primary" }));
    EXPECT_EQ(badgeTexts(cards[1]), (QStringList { "Team Member", "0 permissions" }));
    EXPECT_EQ(badgeTexts(cards[2]), (QStringList { "Viewer", "0 permissions" }));

    // Taken after the page is up, so the comparison at the end covers only what the tap sets off.
    const int meBefore = meCalls();
    tap(cards[1]);
    // The move to the new page comes some time after the tap; once it is recorded, the team and
    // the stored preference must already be set.
    ASSERT_TRUE(waitUntil([&] { return !navigatorWithExtra.calls.isEmpty(); }));
    EXPECT_EQ(navigatorWithExtra.calls.last().location, "/team-member-home");
    EXPECT_EQ(teamContext.leaderId(), QString("L2"));
    EXPECT_EQ(prefs().getString("lastLeaderId"), "L2");
    EXPECT_EQ(meCalls(), meBefore) << "the selector refetches nothing";
}

TEST_F(TeamUiTest, SelectorWithoutMembershipsShowsTheEmptyState)
{
    // Runs both forms of a session without teams that sessionJson can build; the page must treat
    // them alike.
    for (bool listed : { false, true }) {
        TeamSelectorPage page(SessionContext::fromJson(sessionJson(false, std::nullopt, {}, 0, listed)), &teamContext);
        EXPECT_TRUE(page.findChild<QWidget *>("teamSelectorEmpty")) << listed;
        EXPECT_TRUE(page.teamCards().isEmpty());
    }
}

// "/team-selector": who sees the selector, and where everyone else goes.
TEST_F(TeamUiTest, TeamSelectorGateByAccountAndWidth)
{
    // One row per kind of account. With selector set, the gate shows the cards and the location is
    // not read; otherwise it is where the gate must navigate.
    struct Case
    {
        const char *name;
        std::optional<QJsonObject> session; // none: the fetch fails
        int width;
        bool selector;
        QString location;
    } cases[] = {
        { "member of several teams", sessionJson(false, std::nullopt, threeTeams()), 1280, true, "" },
        { "operator, wide window", sessionJson(true, true, threeTeams()), 1280, false, "/dashboard" },
        { "operator, narrow window", sessionJson(true, true, threeTeams()), 839, false, "/unified-home" },
        { "no session, wide window", std::nullopt, 840, false, "/dashboard" },
    };
    storeTokens();
    for (const Case &c : cases) {
        // The recorded calls outlive a row. Left in place, they would end the next row's wait at
        // once, on the wrong navigation.
        navigatorWithExtra.calls.clear();
        if (c.session)
            serveSession(*c.session);
        else
            service->route(fake::Host::Api, "GET", "/auth/me",
                [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 500); });
        // Read before the gate is built, so that a fetch started by its constructor is counted as
        // well.
        const int meBefore = meCalls();
        QWidget host;
        host.resize(c.width, 700);
        // The host lives on the stack and is the gate's parent, so it deletes the gate at the end
        // of each row.
        auto *gate = new TeamSelectorGatePage(
            &teamContext, [] { return auth().fetchSessionContext(); }, &host);
        gate->resize(host.size());
        host.show();
        // Checked straight after show(), before the wait lets an answer in: the loader covers the
        // time of the fetch.
        EXPECT_TRUE(gate->findChild<QWidget *>("teamSelectorLoader")) << c.name;
        if (c.selector) {
            ASSERT_TRUE(waitUntil([&] { return gate->selector() != nullptr; })) << c.name;
            EXPECT_EQ(gate->selector()->teamCards().size(), 3) << c.name;
        } else {
            ASSERT_TRUE(waitUntil([&] { return !navigatorWithExtra.calls.isEmpty(); })) << c.name;
            EXPECT_EQ(navigatorWithExtra.calls.last().location, c.location) << c.name;
            EXPECT_EQ(gate->selector(), nullptr) << c.name << ": the selector never shows";
        }
        // The exact count also holds for the row answered with 500, so a failed fetch is not
        // repeated.
        EXPECT_EQ(meCalls(), meBefore + 1) << c.name << ": one fetch, one attempt";
    }
}

TEST_F(TeamUiTest, SwitchingPageGoesHomeOrOffersToTryAgain)
{
    storeTokens();
    const QList<SessionTeamMembership> teams = threeTeams();
    // Qt reads an ampersand in button texts as a shortcut mark. A name that contains one shows
    // whether the page's text keeps it.
    SessionTeamMembership ampersand = teams[1];
    ampersand.leaderName = "Rossi & Sons";

    // The service fails the session fetch: the page reverts and offers a retry.
    service->route(fake::Host::Api, "GET", "/auth/me",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 500); });
    DashboardConfigViewModel dashboardConfig { std::make_shared<DashboardConfigService>(DioClient::instance()) };
    // Each changed signal counts as one reset. The spy covers both attempts, so the final count of
    // 1 belongs to the second.
    QSignalSpy dashboardResets(&dashboardConfig, &DashboardConfigViewModel::changed);
    auto *page = new TeamSwitchingPage(
        ModalHost::instance(), "Rossi & Sons", ampersand, &teamContext, &dashboardConfig, &window);
    page->resize(window.size());
    page->show();
    EXPECT_EQ(page->loaderText(), "Switching to Rossi & Sons...");
    ASSERT_TRUE(waitUntil([&] { return page->showsError(); }));
    EXPECT_EQ(page->errorText(), "Something went wrong while switching. Please try again.");
    EXPECT_FALSE(teamContext.currentTeam().has_value()) << "back on the own workspace it opened on";
    EXPECT_FALSE(prefs().contains("lastLeaderId"));
    // The page opened with no team selected, so the button offers the account itself;
    // StayOnTheTeamOfTheOpening covers the wording with a team.
    auto *stay = page->findChild<TextActionButton *>("switchingStay");
    ASSERT_TRUE(stay);
    EXPECT_EQ(stay->text(), "Stay on your account");
    EXPECT_EQ(dashboardResets.count(), 0) << "a failed switch keeps the dashboard configuration";

    // It works on the second try.
    serveSession(sessionJson(false, std::nullopt, teams));
    tap(page->findChild<PrimaryButton *>("switchingRetry"));
    // Read before any waiting: the tap itself clears the error, not the answer that follows.
    EXPECT_FALSE(page->showsError());
    ASSERT_TRUE(waitUntil([&] { return !navigatorWithExtra.calls.isEmpty(); }));
    EXPECT_EQ(navigatorWithExtra.calls.last().location, "/dashboard") << "the wide window's home";
    EXPECT_EQ(teamContext.leaderId(), QString("L2"));
    EXPECT_EQ(teamContext.availableTeams().value_or(QList<SessionTeamMembership>()).size(), 3);
    EXPECT_EQ(dashboardResets.count(), 1) << "the previous team's dashboard layout is dropped";
    // The parent window belongs to the fixture and outlives this function. Deleting the page here
    // makes it go before the local dashboard configuration whose address it was given.
    delete page;
}

TEST_F(TeamUiTest, SwitchingRouteResetsTheAppWideDashboardConfiguration)
{
    storeTokens();
    const QList<SessionTeamMembership> teams = threeTeams();
    serveSession(sessionJson(false, std::nullopt, teams));
    DashboardConfigViewModel dashboardConfig { std::make_shared<DashboardConfigService>(DioClient::instance()) };
    // The route's page is given no configuration directly, so the test installs one as the
    // app-wide instance and watches that.
    DashboardConfigViewModel::install(&dashboardConfig);
    QSignalSpy dashboardResets(&dashboardConfig, &DashboardConfigViewModel::changed);
    RouteTree tree;
    addTeamRoutes(tree, auth(), ModalHost::instance());
    // The route is looked up by its pattern and its page builder called directly, so no redirect
    // rule has a part in this test.
    const auto switching = std::find_if(tree.routes().cbegin(), tree.routes().cend(),
        [](const RouteDef &route) { return route.pattern == "/switching"; });
    ASSERT_NE(switching, tree.routes().cend());
    RouteState state;
    // The chosen membership travels in the route's extra value, not in its path or query.
    state.extra = QVariant::fromValue(teams[1]);
    std::unique_ptr<QWidget> page(switching->page(state));
    ASSERT_TRUE(page);
    // The page is never shown here, so the switch must start without show().
    EXPECT_TRUE(waitUntil([&] { return !navigatorWithExtra.calls.isEmpty(); }));
    EXPECT_EQ(dashboardResets.count(), 1);
    // The installed object is a local, so its pointer is taken out before it is destroyed.
    DashboardConfigViewModel::install(nullptr);
}

TEST_F(TeamUiTest, StayOnTheTeamOfTheOpening)
{
    storeTokens();
    const QList<SessionTeamMembership> teams = threeTeams();
    // A team is selected before the page opens. That is the state a failed switch must return to,
    // where the test above returns to no team.
    await(teamContext.setCurrentTeam("L1", teams[0]));
    service->route(fake::Host::Api, "GET", "/auth/me",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 500); });
    // No dashboard configuration is passed; the switch fails here, so there is no layout to drop.
    TeamSwitchingPage page(ModalHost::instance(), "Marco Rossi", teams[1], &teamContext, nullptr);
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.showsError(); }));
    EXPECT_EQ(teamContext.leaderId(), QString("L1"));
    auto *stay = page.findChild<TextActionButton *>("switchingStay");
    ASSERT_TRUE(stay);
    EXPECT_EQ(stay->text(), "Stay on Lena Leader");
    // The navigation is read right after the tap without waiting, so staying must navigate within
    // the click itself.
    tap(stay);
    ASSERT_FALSE(navigatorWithExtra.calls.isEmpty());
    // No session is held after the failed fetch; a team is selected again,
    // so the breakpoint home of the main window.
    EXPECT_EQ(navigatorWithExtra.calls.last().location, "/dashboard");
}

TEST_F(TeamUiTest, SelectorScreenshots)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    const SessionContext session = SessionContext::fromJson(sessionJson(false, std::nullopt, threeTeams()));
    for (bool dark : { false, true }) {
        // The theme is applied before the page is built, so each picture shows a page created
        // under its own theme.
        controller.apply(dark);
        TeamSelectorPage page(session, &teamContext);
        page.resize(1280, 800);
        page.show();
        // Lets pending layout and paint events run before the page is grabbed.
        QCoreApplication::processEvents();
        // Only the saving is checked, not the picture: save() returns false when the file cannot
        // be written.
        ASSERT_TRUE(
            page.grab().save(QDir(testsupport::screenshotsFolder())
                                 .filePath(QStringLiteral("team_selector_%1.png").arg(dark ? "dark" : "light"))));
    }
    // The loop ends on dark, so light is applied again before the test returns.
    controller.apply(false);
}
