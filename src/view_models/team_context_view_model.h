#pragma once

#include "models/session_context.h"
#include "models/team_member_permissions.h"
#include "services/storage/preference_keys.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class AuthService;

// Which leader's team the user acts for right now, with that membership's
// permissions, and the teams offered for switching. The choice is kept in the
// preference "lastLeaderId", which the HTTP client reads for the delegation
// headers. No team selected means the user's own workspace.
class TeamContextViewModel : public QObject
{
    Q_OBJECT

public:
    // The memberships and the own workspace come from auth's session
    // context; the routing helpers read the session through it as well.
    explicit TeamContextViewModel(AuthService &auth, QObject *parent = nullptr);

    AuthService &auth() const { return m_auth; }

    static constexpr const char *kLastLeaderIdKey = PreferenceKeys::kLastLeaderId;

    const std::optional<QString> &leaderId() const { return m_leaderId; }
    const std::optional<SessionTeamMembership> &currentTeam() const { return m_currentTeam; }
    const std::optional<TeamMemberPermissions> &permissions() const { return m_permissions; }
    const std::optional<QList<SessionTeamMembership>> &availableTeams() const { return m_availableTeams; }

    // Picks the stored team back up when the held session still lists it;
    // forgets a stored id it no longer lists. Does nothing once a team is set.
    QCoro::Task<void> restoreFromStorage();
    QCoro::Task<void> setCurrentTeam(QString leaderId, SessionTeamMembership membership);
    // Selects the own workspace; it navigates nowhere.
    QCoro::Task<void> clearAndNavigateToPersonal();
    void setAvailableTeams(QList<SessionTeamMembership> teams);
    // False for every name in the own workspace: callers that must let the
    // owner through ask PermissionUtils instead.
    bool hasPermission(const QString &name) const;
    QCoro::Task<std::optional<QString>> getLastLeaderId();
    bool isActiveWorkspaceDemo() const;

    // The application view's holder, for the shell's widgets and the route
    // pages that the route table builds; nullptr until one is installed.
    static TeamContextViewModel *installed();
    static void install(TeamContextViewModel *teamContext);

Q_SIGNALS:
    void changed();

private:
    AuthService &m_auth;
    std::optional<QString> m_leaderId;
    std::optional<SessionTeamMembership> m_currentTeam;
    std::optional<TeamMemberPermissions> m_permissions;
    std::optional<QList<SessionTeamMembership>> m_availableTeams;
    bool m_restoring = false;
};
