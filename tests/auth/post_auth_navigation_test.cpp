// Where a user lands right after signing in, and which team is selected.
#include "services/auth/auth_service.h"
#include "team_fixture.h"
#include "utils/post_auth_navigation.h"

#include <gtest/gtest.h>

using testsupport::await;

// The session decides the destination first, and the window width only chooses between the two
// home pages: 1200 gives "/dashboard" and 600 gives "/unified-home". The remembered leader counts
// only if the session lists that team.
TEST_F(TeamTest, PostAuthDestinations)
{
    const SessionTeamMembership a = team("LA", "Anna");
    const SessionTeamMembership b = team("LB", "Bo");
    struct Case
    {
        const char *name;
        QJsonObject session;
        std::optional<QString> lastLeader;
        int width;
        const char *destination;
        std::optional<QString> selected;
        std::optional<int> offered; // teams offered for switching
    };
    // For several teams, "LB" is listed and gets selected, while "LX" is not and sends the user to
    // the selector. A single team is selected even when the remembered leader is another one. An
    // owner without a remembered team stays in the own workspace, with nothing selected.
    const Case cases[] = {
        { "owner not onboarded", sessionJson(true, false, { a }), "LA", 1200, "/onboarding/start", std::nullopt,
            std::nullopt },
        { "owner without workspace record", sessionJson(true, std::nullopt, { a, b }), "LA", 1200, "/onboarding/start",
            std::nullopt, std::nullopt },
        { "owner, last team listed", sessionJson(true, true, { a, b }), "LB", 1200, "/dashboard", "LB", 2 },
        { "owner, no last team", sessionJson(true, true, { a }), std::nullopt, 600, "/unified-home", std::nullopt, 1 },
        { "one team, other last leader", sessionJson(false, std::nullopt, { a }), "LB", 1200, "/dashboard", "LA",
            std::nullopt },
        { "several teams, last listed", sessionJson(false, std::nullopt, { a, b }), "LB", 600, "/unified-home", "LB",
            std::nullopt },
        { "several teams, stale last", sessionJson(false, std::nullopt, { a, b }), "LX", 1200, "/team-selector",
            std::nullopt, std::nullopt },
        { "supporter", sessionJson(false, std::nullopt, {}, 1, false), std::nullopt, 1200, "/supporter-home",
            std::nullopt, std::nullopt },
        { "nothing", sessionJson(false, std::nullopt, {}), std::nullopt, 1200, "/onboarding/start", std::nullopt,
            std::nullopt },
    };
    for (const Case &c : cases) {
        // A new team context for each row, so that no selection or list of teams carries over from
        // the row before.
        TeamContextViewModel fresh { AuthService::instance() };
        if (c.lastLeader)
            prefs().setString("lastLeaderId", *c.lastLeader);
        else
            prefs().remove("lastLeaderId");
        navigator.locations.clear();
        await(PostAuthNavigation::handlePostAuth(
            RouteContext { &fresh, c.width, {} }, SessionContext::fromJson(c.session)));
        // Comparing the whole list also rules out a second navigation on the way.
        EXPECT_EQ(navigator.locations, QStringList { c.destination }) << c.name;
        EXPECT_EQ(fresh.leaderId(), c.selected) << c.name;
        EXPECT_EQ(
            fresh.availableTeams() ? std::optional<int>(int(fresh.availableTeams()->size())) : std::nullopt, c.offered)
            << c.name;
        // A stale id is left for the team context to deal with.
        EXPECT_EQ(prefs().getString("lastLeaderId"), c.selected ? c.selected : c.lastLeader) << c.name;
    }
}

// The page counts as gone from the start. With it still there, this session of one team at width
// 1200 would have led to "/dashboard".
TEST_F(TeamTest, PostAuthNavigatesNothingOnceThePageHasGone)
{
    bool mounted = false;
    TeamContextViewModel fresh { AuthService::instance() };
    await(PostAuthNavigation::handlePostAuth(RouteContext { &fresh, 1200, [&mounted] { return mounted; } },
        SessionContext::fromJson(sessionJson(false, std::nullopt, { team("LA", "Anna") }))));
    EXPECT_TRUE(navigator.locations.isEmpty());
}
