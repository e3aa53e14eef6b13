#pragma once

#include "models/session_context.h"
#include "models/subject.h"
#include "models/team_member_permissions.h"

#include <QWidget>
#include <optional>

class TeamContextViewModel;

// Who the user is in the workspace they work in, as the compact home's
// content reads it.
struct HomeContext
{
    bool hasOwnWorkspace = false;
    bool hasTeamMemberships = false;
    std::optional<SessionTeamMembership> currentTeam;
    std::optional<TeamMemberPermissions> permissions;
    std::optional<QList<SessionTeamMembership>> teamMemberships;
    std::optional<Subject> currentSubject;

    static HomeContext from(const SessionContext &session, const TeamContextViewModel *teamContext);
};

// Hands a HomeContext to the content below it.
class HomeContextBridgeView : public QWidget
{
    Q_OBJECT
public:
    HomeContextBridgeView(HomeContext context, QWidget *child, QWidget *parent = nullptr);
    const HomeContext &context() const { return m_context; }
    QWidget *child() const { return m_child; }

private:
    HomeContext m_context;
    QWidget *m_child;
};
