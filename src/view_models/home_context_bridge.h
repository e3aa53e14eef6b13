#pragma once

#include "models/session_context.h"
#include "models/subject.h"
#include "models/team_member_permissions.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class TeamContextViewModel;

// What a home page knows about the user's place for one build: own
// workspace, memberships, the team acted for with its permissions, and the
// subject in scope. Widgets have no ambient lookup, so the page that builds
// it hands it to the views that need it.
struct HomeContextBridge
{
    bool hasOwnWorkspace = false;
    bool hasTeamMemberships = false;
    std::optional<SessionTeamMembership> currentTeam;
    std::optional<QList<SessionTeamMembership>> teamMemberships;
    // Shared so that "the same permissions object" can be told apart from an
    // equal copy, which decides whether readers rebuild.
    std::shared_ptr<const TeamMemberPermissions> permissions;
    std::optional<Subject> currentSubject;

    // The session context as held, the team context read without listening
    // (either may be absent) and the subject in scope.
    static HomeContextBridge build(const std::optional<SessionContext> &session, const TeamContextViewModel *team,
        std::optional<Subject> subject = std::nullopt);

    // While a team is selected only its membership's flags count, the owner
    // of a workspace included; with no team selected the owner has every
    // permission and anyone else none.
    bool hasPermission(const QString &key) const;

    // Whether readers of `old` must rebuild when this bridge replaces it.
    // The membership list alone never forces a rebuild.
    bool updateShouldNotify(const HomeContextBridge &old) const;
};
