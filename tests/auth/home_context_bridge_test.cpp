/*
 * Builds HomeContextBridge values by hand and checks three things: which permission names they
 * grant, which differences make updateShouldNotify ask for a rebuild, and what build takes from a
 * session. Two helpers make the team and the bridge around it. The rebuild test copies one base
 * bridge and changes a field at a time, so each result can be pinned on that field. The last test
 * goes through build with no team context.
 */
#include "view_models/home_context_bridge.h"

#include <gtest/gtest.h>

namespace {
// Names left out of granted are absent from the JSON rather than false, so the tests also cover
// how a missing flag reads. The leader id doubles as the leader name.
SessionTeamMembership teamWith(const QString &leaderId, const QStringList &granted)
{
    SessionTeamMembership team;
    team.leaderId = leaderId;
    team.leaderName = leaderId;
    QJsonObject flags;
    for (const QString &name : granted)
        flags.insert(name, true);
    team.permissions = TeamMemberPermissions::fromJson(flags);
    return team;
}

// Each call with a team allocates a new permissions object, so two bridges made from equal teams
// still hold different pointers. Without a team both currentTeam and permissions stay unset.
HomeContextBridge bridge(bool own, std::optional<SessionTeamMembership> team)
{
    HomeContextBridge b;
    b.hasOwnWorkspace = own;
    if (team) {
        b.currentTeam = team;
        b.permissions = std::make_shared<const TeamMemberPermissions>(team->permissions);
    }
    return b;
}
} // namespace

TEST(HomeContextBridge, PermissionsFollowTheSelectedTeam)
{
    const SessionTeamMembership viewer = teamWith("L1", { "task_view" });
    struct Case
    {
        const char *name;
        HomeContextBridge bridge;
        bool taskView;
        bool contentManagement;
        bool unknownName;
    } cases[] = {
        { "own workspace, no team: everything", bridge(true, std::nullopt), true, true, true },
        { "no workspace, no team: nothing", bridge(false, std::nullopt), false, false, false },
        { "member in a team: its flags", bridge(false, viewer), true, false, false },
        // An owner acting in another leader's team gets only what that
        // membership grants there, not the owner's everything.
        { "owner acting in a team: its flags only", bridge(true, viewer), true, false, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.bridge.hasPermission("task_view"), c.taskView) << c.name;
        EXPECT_EQ(c.bridge.hasPermission("content_management"), c.contentManagement) << c.name;
        // Tells a blanket grant from a lookup: with an own workspace and no team even an unknown
        // name is granted, while in a team it is refused because no flag carries it.
        EXPECT_EQ(c.bridge.hasPermission("no_such_permission"), c.unknownName) << c.name;
    }
}

TEST(HomeContextBridge, RebuildsOnlyForTheFieldsReadersDependOn)
{
    const HomeContextBridge base = bridge(false, teamWith("L1", { "task_view" }));

    // A copy shares the permissions pointer with base, so nothing but the field changed next can
    // cause a rebuild.
    HomeContextBridge sameButNewList = base;
    sameButNewList.teamMemberships = QList<SessionTeamMembership> { teamWith("L9", {}) };
    EXPECT_FALSE(sameButNewList.updateShouldNotify(base)) << "a new membership list alone";

    HomeContextBridge otherTeamObject = base;
    otherTeamObject.currentTeam = teamWith("L1", { "calendar_view" }); // another object, same leader
    EXPECT_FALSE(otherTeamObject.updateShouldNotify(base)) << "same leader id";

    HomeContextBridge equalCopy = base;
    // The contents are equal but the address is new, which shows that permissions are compared by
    // identity and not by value.
    equalCopy.permissions = std::make_shared<const TeamMemberPermissions>(*base.permissions);
    EXPECT_TRUE(equalCopy.updateShouldNotify(base)) << "an equal but different permissions object";

    HomeContextBridge otherLeader = bridge(false, teamWith("L2", { "task_view" }));
    // Takes over base's pointer; otherwise the fresh permissions object alone would give true and
    // the leader id would go untested.
    otherLeader.permissions = base.permissions;
    EXPECT_TRUE(otherLeader.updateShouldNotify(base));

    HomeContextBridge withSubject = base;
    Subject subject;
    subject.id = "s1";
    withSubject.currentSubject = subject;
    EXPECT_TRUE(withSubject.updateShouldNotify(base));

    HomeContextBridge owner = base;
    owner.hasOwnWorkspace = true;
    EXPECT_TRUE(owner.updateShouldNotify(base));
    // Two null permissions and two missing teams compare as equal, so separately built bridges
    // need no rebuild.
    EXPECT_FALSE(bridge(true, std::nullopt).updateShouldNotify(bridge(true, std::nullopt)));
}

TEST(HomeContextBridge, BuildReadsSessionAndTeamContext)
{
    SessionContext session;
    session.hasOwnWorkspace = true;
    session.teamMemberships = QList<SessionTeamMembership> {};
    const HomeContextBridge empty = HomeContextBridge::build(session, nullptr);
    EXPECT_TRUE(empty.hasOwnWorkspace);
    EXPECT_FALSE(empty.hasTeamMemberships) << "an empty list counts as none";
    EXPECT_FALSE(empty.currentTeam);
    EXPECT_FALSE(empty.permissions);

    // With no session the bridge has neither workspace nor team, and that combination denies every
    // permission asked for here.
    const HomeContextBridge none = HomeContextBridge::build(std::nullopt, nullptr);
    EXPECT_FALSE(none.hasOwnWorkspace);
    EXPECT_FALSE(none.teamMemberships);
    EXPECT_FALSE(none.hasPermission("task_view"));
}
