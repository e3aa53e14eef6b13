/*
 * Takes a by-value snapshot of the session, the selected team and the subject, then answers
 * permission questions and rebuild checks from that copy alone. A later change in the team view
 * model therefore reaches readers only through a newly built bridge, which is compared with the
 * one it replaces.
 */
#include "view_models/home_context_bridge.h"

#include "view_models/team_context_view_model.h"

HomeContextBridge HomeContextBridge::build(
    const std::optional<SessionContext> &session, const TeamContextViewModel *team, std::optional<Subject> subject)
{
    HomeContextBridge bridge;
    if (session) {
        bridge.hasOwnWorkspace = session->hasOwnWorkspace;
        bridge.teamMemberships = session->teamMemberships;
        // An unset list and an empty one both count as having no memberships.
        bridge.hasTeamMemberships = session->teamMemberships && !session->teamMemberships->isEmpty();
    }
    if (team && team->currentTeam()) {
        bridge.currentTeam = team->currentTeam();
        bridge.permissions = std::make_shared<const TeamMemberPermissions>(team->currentTeam()->permissions);
    }
    bridge.currentSubject = std::move(subject);
    return bridge;
}

bool HomeContextBridge::hasPermission(const QString &key) const
{
    // A selected team answers for itself: an owner acting inside another
    // leader's team sees only what that membership grants there.
    if (currentTeam)
        return permissions && permissions->hasPermission(key);
    return hasOwnWorkspace;
}

bool HomeContextBridge::updateShouldNotify(const HomeContextBridge &old) const
{
    const auto leaderOf = [](const std::optional<SessionTeamMembership> &team) {
        return team ? std::optional<QString>(team->leaderId) : std::nullopt;
    };
    const auto subjectOf = [](const std::optional<Subject> &subject) {
        return subject ? std::optional<QString>(subject->id) : std::nullopt;
    };
    // Permissions are compared by pointer. Two separate builds with a team selected hold different
    // objects and so differ here, while a copied bridge shares the pointer and compares equal.
    return hasOwnWorkspace != old.hasOwnWorkspace || hasTeamMemberships != old.hasTeamMemberships
        || leaderOf(currentTeam) != leaderOf(old.currentTeam) || permissions != old.permissions
        || subjectOf(currentSubject) != subjectOf(old.currentSubject);
}
