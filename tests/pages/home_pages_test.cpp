// The home pages: which page "/unified-home" builds, the compact home's
// context loading with its placeholder and error page, the prompt tiles.
#include "app/client_services.h"
#include "app/route_table.h"
#include "app/routes/home_routes.h"
#include "auth/team_fixture.h"
#include "pages/home/desktop_home_page.h"
#include "pages/home/home_pages.h"
#include "pages/home/unified_home_page.h"
#include "screenshots.h"
#include "state/floating_composer_session.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
struct HomeTest : TeamTest
{
    bool settled(const UnifiedHomePage &page) { return page.state() != UnifiedHomePage::State::Loading; }
    void waitSettled(const UnifiedHomePage &page)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
    }
    QString shown(const UnifiedHomePage &page)
    {
        // An absent label and an empty one both give an empty string, so a caller can test for
        // text without looking for the label.
        const auto *label = page.findChild<QLabel *>("homeErrorText");
        return label ? label->text() : QString();
    }
};

} // namespace

TEST(HomePageSelection, ByWidthAndConversation)
{
    struct Case
    {
        int width;
        std::optional<QString> conversationId;
        HomePageKind kind;
    };
    // 840 is the first desktop width. Below it a conversation id changes nothing, so 839 with c1
    // is still Unified; from 840 the id decides between Desktop and ConversationDetail.
    const Case cases[] = {
        { 839, std::nullopt, HomePageKind::Unified },
        { 839, QString("c1"), HomePageKind::Unified },
        { 840, std::nullopt, HomePageKind::Desktop },
        { 840, QString("c1"), HomePageKind::ConversationDetail },
        { 1600, std::nullopt, HomePageKind::Desktop },
    };
    for (const Case &c : cases)
        EXPECT_EQ(homePageFor(c.width, c.conversationId), c.kind) << c.width;
}

TEST(HomePageSelection, TheRouteHandsTheQueryOn)
{
    int width = 1200;
    QString openedId;
    std::optional<QString> openedFrom;
    // The width is read through a reference when a page is built, so setting the local to 700
    // further down changes the next choice without setting the holders again.
    setHomeRouteHolders({ nullptr, nullptr, [&width] { return width; },
        [&](const QString &id, const std::optional<QString> &from) -> QWidget * {
            openedId = id;
            openedFrom = from;
            return new QWidget;
        } });
    const RouteTree tree = buildRouteTable(ClientServices::production());
    // Only the path is matched; the query reaches the page builder through the state. The last
    // entry of the chain is the innermost route, whose page is built.
    const auto build = [&tree](const QString &location) {
        RouteState state;
        state.location = Location::parse(location);
        const std::optional<RouteMatch> match = tree.match(state.location.path);
        EXPECT_TRUE(match.has_value()) << location.toStdString();
        return std::unique_ptr<QWidget>(match->chain.back()->page(state));
    };
    // An unknown "from" passes through untouched; the id stays whole.
    build("/unified-home?conversationId=a%2Fb&from=elsewhere");
    EXPECT_EQ(openedId, "a/b");
    EXPECT_EQ(openedFrom, QString("elsewhere"));
    EXPECT_NE(dynamic_cast<DesktopHomePage *>(build("/unified-home").get()), nullptr);
    width = 700;
    EXPECT_NE(dynamic_cast<UnifiedHomePage *>(build("/unified-home?conversationId=c1").get()), nullptr);
    // The holders outlast this test, and their lambdas refer to its locals, so they must be
    // emptied before it returns.
    setHomeRouteHolders({});
}

TEST_F(HomeTest, ContextTable)
{
    const SessionTeamMembership lea = team("L1", "Lea");
    struct Case
    {
        const char *name;
        std::optional<QJsonObject> session; // none: nothing served
        bool cached;
        bool teamSelected;
        std::optional<QString> storedLeader;
        UnifiedHomePage::State state;
        int meRequests;
        bool memberships;
        std::optional<QString> currentTeam;
    };
    // A held session costs no request, while a served one costs one. In the third row the
    // membership list is left out of the reply, so the remembered L1 isn't restored although it is
    // stored.
    const Case cases[] = {
        { "cached, own workspace", sessionJson(true, true, {}), true, false, std::nullopt,
            UnifiedHomePage::State::Content, 0, false, std::nullopt },
        { "cached, memberships, remembered team", sessionJson(false, true, { lea }), true, false, QString("L1"),
            UnifiedHomePage::State::Content, 0, true, QString("L1") },
        { "fetched, memberships list absent", sessionJson(true, true, { lea }, 0, false), false, false, QString("L1"),
            UnifiedHomePage::State::Content, 1, false, std::nullopt },
        { "no session at all", std::nullopt, false, false, std::nullopt, UnifiedHomePage::State::Error, 0, false,
            std::nullopt },
    };
    for (const Case &c : cases) {
        // Each case starts a session service of its own, its team context on it.
        TeamContextViewModel teams(restartAuth());
        // What the case before left in the store, routes and preferences goes first. The request
        // log is cleared last, so that calls made by the reset don't count towards meRequests.
        secure->clear();
        service->clearRoutes();
        prefs().remove("lastLeaderId");
        await(teams.clearAndNavigateToPersonal());
        service->clearRequests();
        if (c.session && c.cached) {
            holdSession(*c.session);
            service->clearRequests();
        } else if (c.session) {
            storeTokens();
            serveSession(*c.session);
        }
        // Stored after the reset, which removes this preference, and before the page is built,
        // which reads it while loading.
        if (c.storedLeader)
            prefs().setString("lastLeaderId", *c.storedLeader);

        UnifiedHomePage page(auth(), std::nullopt, std::nullopt, &teams);
        waitSettled(page);
        EXPECT_EQ(page.state(), c.state) << c.name;
        EXPECT_EQ(meCalls(), c.meRequests) << c.name;
        if (c.state == UnifiedHomePage::State::Content) {
            ASSERT_NE(page.bridge(), nullptr) << c.name;
            EXPECT_EQ(page.bridge()->context().hasTeamMemberships, c.memberships) << c.name;
            EXPECT_EQ(page.bridge()->context().currentTeam.has_value(), c.currentTeam.has_value()) << c.name;
            EXPECT_EQ(teams.leaderId(), c.currentTeam) << c.name;
        } else {
            EXPECT_EQ(shown(page), "Please try again") << c.name;
        }
    }
}

TEST_F(HomeTest, ATeamAlreadySelectedIsNotRestoredAgain)
{
    const SessionTeamMembership lea = team("L1", "Lea");
    const SessionTeamMembership bo = team("L2", "Bo");
    // Both teams are in the session, so L1 would be a valid choice to restore, and L2 surviving
    // means the restore was skipped.
    holdSession(sessionJson(false, true, { lea, bo }));
    await(teamContext.setCurrentTeam("L2", bo));
    // Were the restore run, it would pick up this stored choice.
    prefs().setString("lastLeaderId", "L1");
    UnifiedHomePage page(auth(), QString("c1"), QString("push"), &teamContext);
    waitSettled(page);
    ASSERT_EQ(page.state(), UnifiedHomePage::State::Content);
    EXPECT_EQ(teamContext.leaderId(), QString("L2"));
    EXPECT_EQ(page.bridge()->context().currentTeam->leaderId, "L2");
}

TEST_F(HomeTest, ErrorPageShowsTheFriendlySentenceAndRetryReloads)
{
    storeTokens();
    // A reply that is not a session: the fetch fails with server detail the
    // page must not show.
    service->route(fake::Host::Api, "GET", "/auth/me", [](const fake::Request &) {
        return fake::Response::text("<html>upstream 10.0.0.7:5432 refused</html>", 502, "text/html");
    });
    UnifiedHomePage page(auth(), std::nullopt, std::nullopt, &teamContext);
    waitSettled(page);
    ASSERT_EQ(page.state(), UnifiedHomePage::State::Error);
    EXPECT_FALSE(shown(page).contains("10.0.0.7"));
    EXPECT_FALSE(shown(page).isEmpty());
    const auto *title = page.findChild<QLabel *>();
    ASSERT_NE(title, nullptr);

    // The good reply must replace the failing one before retry() is called, as that sets the load
    // going at once: the state is Loading again as soon as it returns.
    serveSession(sessionJson(true, true, {}));
    page.retry();
    EXPECT_EQ(page.state(), UnifiedHomePage::State::Loading);
    EXPECT_NE(page.findChild<QWidget *>("homeSkeleton"), nullptr);
    waitSettled(page);
    EXPECT_EQ(page.state(), UnifiedHomePage::State::Content);
}

TEST_F(HomeTest, APageClosedWhileLoadingTouchesNothing)
{
    storeTokens();
    service->route(fake::Host::Api, "GET", "/auth/me", [](const fake::Request &) {
        fake::Response response = fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", sessionJson(false, true, { team("L1", "Lea") }) } });
        // The delay keeps the answer out until the page has been deleted, which happens before the
        // event loop runs again.
        response.delayMs = 60;
        return response;
    });
    prefs().setString("lastLeaderId", "L1");
    auto *page = new UnifiedHomePage(auth(), std::nullopt, std::nullopt, &teamContext);
    delete page;
    // The session service isn't tied to the page and still takes the answer; waiting for it makes
    // sure the moment when a restore could have run has passed.
    ASSERT_TRUE(testsupport::waitUntil([] { return auth().sessionContext().has_value(); }));
    testsupport::passDeadline(std::chrono::milliseconds(0)); // what the answer posted has run
    // The page is gone: its team restore never ran.
    EXPECT_EQ(teamContext.leaderId(), std::nullopt);
}

TEST(DesktopHome, PromptTileFillsTheDraftOnly)
{
    FloatingComposerSession composer;
    int notifications = 0;
    QObject::connect(&composer, &FloatingComposerSession::changed, [&notifications] { ++notifications; });
    DesktopHomePage page(&composer);
    ASSERT_EQ(DesktopHomePage::presets().size(), 4);
    const DesktopHomePage::Preset team = DesktopHomePage::presets().at(1);
    ASSERT_EQ(team.id, "team_review");
    page.onPromptTap(team);
    EXPECT_EQ(composer.draft(), "What's my team doing?");
    EXPECT_EQ(notifications, 1);
    // The draft already holds this text, so the second tap changes nothing and the signal isn't
    // sent again.
    page.onPromptTap(team);
    EXPECT_EQ(notifications, 1);
}

TEST(DesktopHome, Screenshots)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    FloatingComposerSession composer;
    for (bool dark : { false, true }) {
        // The theme comes before the page, so that the page is built and painted in it.
        controller.apply(dark);
        DesktopHomePage page(&composer);
        page.resize(1000, 700);
        page.show();
        testsupport::spinFor(std::chrono::milliseconds(30));
        EXPECT_TRUE(
            page.grab().save(testsupport::screenshotsFolder() + "/home_desktop_" + (dark ? "dark" : "light") + ".png"));
    }
}
