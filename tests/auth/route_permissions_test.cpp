// Route permissions, home routes and the drawer's route rules for the
// owner, team members with and without a family's permission, and supporters.
#include "team_fixture.h"
#include "utils/permission_utils.h"
#include "utils/role_based_navigation.h"

#include <gtest/gtest.h>

using testsupport::await;

namespace {
// Leaves aiChat at its default, which the chat rows below rely on being off. A new permission that
// guards a route in that table must be added here, or the rows for a member with everything will
// be refused.
TeamMemberPermissions allButChat()
{
    TeamMemberPermissions p;
    p.taskView = true;
    p.calendarView = true;
    p.analyticsAccess = true;
    p.teamView = true;
    p.notesManagement = true;
    p.contactsView = true;
    p.contentManagement = true;
    p.socialMediaView = true;
    p.mandatesView = true;
    p.filesManagement = true;
    p.leaderSupportView = true;
    p.goalsView = true;
    p.brandKitView = true;
    p.skillUsage = true;
    p.messagingView = true;
    p.subjectsView = true;
    return p;
}
} // namespace

// Owners and supporters pass because no team is selected for them. Permissions count only once a
// member has a team selected, and a refused path is answered with the home route as the redirect.
TEST_F(TeamTest, RouteDecisionsFollowTheSelectedTeamsPermissions)
{
    enum class Who { Owner, MemberWithAll, MemberWithNone, Supporter };
    struct Case
    {
        Who who;
        const char *path;
        std::optional<QString> redirect; // none: the navigation passes
        // The end of the notice text, where the permission's display name is put in lower case:
        // "View Tasks" appears as "view tasks". A permission without a display name shows its raw
        // key, such as "ai_chat".
        const char *toastEnd = nullptr;
    };
    const std::optional<QString> pass;
    const QString home = "/dashboard";
    // The query is cut off before matching, so "/tasks?x" is judged as "/tasks". Paths below a
    // guarded one share its permission, which is why "/tasks/42" is refused as well.
    const Case cases[] = {
        { Who::Owner, "/tasks", pass },
        { Who::Owner, "/conversation/abc", pass },
        { Who::Owner, "/configurations/sms-templates", pass },
        { Who::Supporter, "/tasks", pass },
        { Who::MemberWithAll, "/tasks?view=week", pass },
        { Who::MemberWithAll, "/documents/folder/1", pass },
        { Who::MemberWithAll, "/team-selector", pass },
        { Who::MemberWithAll, "/conversation/abc", home, "ai_chat" },
        { Who::MemberWithAll, "/chat-home", home, "ai_chat" },
        { Who::MemberWithNone, "/tasks?x", home, "view tasks" },
        { Who::MemberWithNone, "/tasks/42", home, "view tasks" },
        { Who::MemberWithNone, "/digests/7", home, "content management" },
        { Who::MemberWithNone, "/digest/latest", home, "content management" },
        { Who::MemberWithNone, "/profile/brand-kit", home, "brand_kit_view" },
        { Who::MemberWithNone, "/configurations/voice-templates", home, "messaging_view" },
        { Who::MemberWithNone, "/team", home, "view team" },
        { Who::MemberWithNone, "/subjects", home, "view subjects" },
        { Who::MemberWithAll, "/subjects", pass },
        // No row guards these: the server alone protects them.
        { Who::MemberWithNone, "/reports", pass },
        { Who::MemberWithNone, "/input-streams", pass },
        { Who::MemberWithNone, "/settings", pass },
    };
    for (const Case &c : cases) {
        // Names the path in every failure message of this round, since the checks below carry no
        // text of their own.
        const SCOPED_TRACE(c.path);
        // The previous row may have left team L1 selected. Without this step an owner or supporter
        // row would be judged by that team's permissions.
        await(teamContext.clearAndNavigateToPersonal());
        notices.toasts.clear();
        if (c.who == Who::Owner)
            holdSession(sessionJson(true, true, {}));
        else if (c.who == Who::Supporter)
            holdSession(sessionJson(false, std::nullopt, {}, 1));
        else {
            // Both kinds of member get the same session and the same team. Only the permission set
            // differs, so it alone explains a different result.
            const SessionTeamMembership m
                = team("L1", "Lena", c.who == Who::MemberWithAll ? allButChat() : TeamMemberPermissions {});
            holdSession(sessionJson(false, std::nullopt, { m }));
            await(teamContext.setCurrentTeam("L1", m));
        }
        EXPECT_EQ(PermissionUtils::checkRoutePermission(context(), c.path), c.redirect);
        // The notice comes after the redirect, once the event is done.
        EXPECT_TRUE(notices.toasts.isEmpty());
        if (c.toastEnd) {
            // ASSERT ends the test if no notice comes, so first() is not called on an empty list.
            ASSERT_TRUE(testsupport::waitUntil([this] { return !notices.toasts.isEmpty(); }));
            const Toast &toast = notices.toasts.first();
            EXPECT_EQ(toast.title, "Access denied");
            EXPECT_EQ(toast.message, QStringLiteral("You don't have permission to access ") + c.toastEnd);
            EXPECT_EQ(toast.variant, ToastVariant::Warning);
            EXPECT_EQ(toast.duration, std::chrono::seconds(3));
        }
    }
}

// The page is there when the route is refused and gone when the notice is due, so the notice has
// to ask again at the moment it is shown.
TEST_F(TeamTest, DeniedNoticeIsDroppedWhenThePageHasGone)
{
    TeamMemberPermissions none;
    const SessionTeamMembership m = team("L1", "Lena", none);
    await(teamContext.setCurrentTeam("L1", m));
    bool mounted = true;
    // The flag is captured by reference. A copy would stay true and the later change would go
    // unseen.
    RouteContext gone { &teamContext, 1200, [&mounted] { return mounted; } };
    EXPECT_TRUE(PermissionUtils::checkRoutePermission(gone, "/tasks").has_value());
    mounted = false;
    // The notice waits for a zero-delay timer; a later one fires after it.
    testsupport::passDeadline(std::chrono::milliseconds(0));
    EXPECT_TRUE(notices.toasts.isEmpty());
}

// The rule that everything is allowed in the own workspace belongs to PermissionUtils. The team
// context, asked directly with no team selected, answers false for the same name.
TEST_F(TeamTest, PermissionChecksInTheOwnWorkspaceAndForUnknownNames)
{
    // Own workspace: everything, even names that do not exist.
    EXPECT_TRUE(PermissionUtils::hasPermission(context(), "no_such_permission"));
    // A context without any team view model is treated like the own workspace.
    EXPECT_TRUE(PermissionUtils::hasPermission(RouteContext {}, "task_view"));
    EXPECT_FALSE(teamContext.hasPermission("task_view"));

    TeamMemberPermissions p;
    p.taskView = true;
    await(teamContext.setCurrentTeam("L1", team("L1", "Lena", p)));
    EXPECT_TRUE(PermissionUtils::hasPermission(context(), "task_view"));
    EXPECT_FALSE(PermissionUtils::hasPermission(context(), "no_such_permission"));
    // Permission names are the snake-case keys, so the name of the C++ member does not match even
    // though taskView is on.
    EXPECT_FALSE(PermissionUtils::hasPermission(context(), "taskView"));
}

// The width limit is 840 and belongs to the wide side: 840 gives "/dashboard" and 839 gives
// "/unified-home". The onboarding and supporter pages do not depend on it.
TEST_F(TeamTest, HomeRouteFollowsTheSessionCapacitiesAndTheWindowWidth)
{
    struct Case
    {
        const char *name;
        QJsonObject session;
        int width;
        const char *home;
    };
    const SessionTeamMembership m = team("L1", "Lena");
    const Case cases[] = {
        { "onboarded owner, wide", sessionJson(true, true, {}), 840, "/dashboard" },
        { "onboarded owner, narrow", sessionJson(true, true, {}), 839, "/unified-home" },
        { "owner not onboarded", sessionJson(true, false, { m }), 1200, "/onboarding/start" },
        { "owner without a workspace record, with teams", sessionJson(true, std::nullopt, { m }), 1200,
            "/onboarding/start" },
        { "team member", sessionJson(false, std::nullopt, { m }), 500, "/unified-home" },
        { "supporter", sessionJson(false, std::nullopt, {}, 1), 1200, "/supporter-home" },
        { "supporter, memberships absent", sessionJson(false, std::nullopt, {}, 1, false), 1200, "/supporter-home" },
        { "no capacity", sessionJson(false, std::nullopt, {}), 1200, "/onboarding/start" },
    };
    for (const Case &c : cases) {
        holdSession(c.session);
        // The immediate and the awaited form must agree whenever a session is held.
        EXPECT_EQ(RoleBasedNavigation::getHomeRouteSync(context(c.width)), c.home) << c.name;
        EXPECT_EQ(await(RoleBasedNavigation::getHomeRoute(context(c.width))), c.home) << c.name;
    }
}

// Without a session the answer is "/login", unless a team is selected. Then the width alone picks
// the home page: 900 gives "/dashboard" and 600 gives "/unified-home".
TEST_F(TeamTest, HomeRouteWithoutAHeldSession)
{
    EXPECT_EQ(RoleBasedNavigation::getHomeRouteSync(context()), "/login");
    EXPECT_EQ(RoleBasedNavigation::getHomeRouteSync(RouteContext {}), "/login");
    await(teamContext.setCurrentTeam("L1", team("L1", "Lena")));
    EXPECT_EQ(RoleBasedNavigation::getHomeRouteSync(context(900)), "/dashboard");
    // No token stored: the fetch gives none without a request.
    EXPECT_EQ(await(RoleBasedNavigation::getHomeRoute(context(600))), "/unified-home");
    EXPECT_EQ(meCalls(), 0);
}

// The drawer's rules are stricter than checkRoutePermission. A member is refused "/tasks/1"
// despite task_view, so the route has to match exactly, and a route with no permission behind it,
// such as "/office", is refused instead of passed.
TEST_F(TeamTest, DrawerOffersRoutesByRole)
{
    struct Case
    {
        const char *route;
        bool owner;
        bool member;
        bool memberWithoutWorkspaceSession;
    };
    // member: a team member granted task_view only.
    const Case cases[] = {
        { "/settings", true, true, true },
        { "/profile", true, true, true },
        { "/office", true, false, false },
        { "/tasks", true, true, true },
        { "/calendar", true, false, false },
        { "/contacts", true, false, false },
        { "/tasks/1", true, false, false },
    };
    TeamMemberPermissions p;
    p.taskView = true;
    for (const Case &c : cases) {
        // Each row is first judged in the own workspace, so the team selected for the member check
        // of the row before has to be dropped.
        await(teamContext.clearAndNavigateToPersonal());
        holdSession(sessionJson(true, true, {}));
        EXPECT_EQ(RoleBasedNavigation::canAccessRoute(context(), c.route), c.owner) << c.route;
        // The owner's session is still held here. Selecting a team is enough to switch to the
        // member's rules.
        await(teamContext.setCurrentTeam("L1", team("L1", "Lena", p)));
        EXPECT_EQ(RoleBasedNavigation::canAccessRoute(context(), c.route), c.member) << c.route;
    }
    // Without a team context at all only the public routes pass.
    EXPECT_TRUE(RoleBasedNavigation::canAccessRoute(RouteContext {}, "/notifications"));
    EXPECT_FALSE(RoleBasedNavigation::canAccessRoute(RouteContext {}, "/tasks"));
    // Own workspace of a user who is not a leader.
    await(teamContext.clearAndNavigateToPersonal());
    holdSession(sessionJson(false, std::nullopt, {}, 1));
    // A supporter is refused here, while checkRoutePermission lets the same user pass "/tasks".
    EXPECT_FALSE(RoleBasedNavigation::canAccessRoute(context(), "/tasks"));
}

// Role names are matched without regard to case, and an unlisted role such as "Owner" comes back
// unchanged. A permission without a display name is shown by its key in the same way.
TEST(PermissionTexts, DisplayNamesRolesAndCounts)
{
    EXPECT_EQ(PermissionUtils::getPermissionDisplayName("task_view"), "View Tasks");
    EXPECT_EQ(PermissionUtils::getPermissionDisplayName("ai_chat"), "ai_chat");
    EXPECT_EQ(PermissionUtils::getRoleDisplayName("admin"), "Administrator");
    EXPECT_EQ(PermissionUtils::getRoleDisplayName("Member"), "Team Member");
    EXPECT_EQ(PermissionUtils::getRoleDisplayName("VIEWER"), "Viewer");
    EXPECT_EQ(PermissionUtils::getRoleDisplayName("Owner"), "Owner");

    QJsonObject all;
    // Takes the keys from an empty set's own JSON, so a newly added permission is switched on here
    // without an edit.
    for (const QString &key : TeamMemberPermissions {}.toJson().keys())
        all[key] = true;
    EXPECT_EQ(PermissionUtils::countEnabledPermissions(TeamMemberPermissions::fromJson(all)), 16);
    // These two flags are on and still count for nothing, so the 16 above leaves them out.
    TeamMemberPermissions notCounted;
    notCounted.aiChat = true;
    notCounted.analyticsAccess = true;
    notCounted.taskView = false;
    EXPECT_EQ(PermissionUtils::countEnabledPermissions(notCounted), 0);
    // The query is dropped and the path below "/audit" still finds its permission, while the root
    // path has none.
    EXPECT_EQ(PermissionUtils::getRequiredPermission("/audit/log?x=1"), QString("analytics_access"));
    EXPECT_EQ(PermissionUtils::getRequiredPermission("/"), std::nullopt);
}
