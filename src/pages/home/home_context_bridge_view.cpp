/*
 * Packs the session and team state into one HomeContext value and wraps the home content in a
 * widget that carries it. The value is a copy, so a later team change does not reach it.
 */
#include "pages/home/home_context_bridge_view.h"

#include "view_models/team_context_view_model.h"

#include <QVBoxLayout>

// A null teamContext, or one without a current team, leaves currentTeam and permissions empty.
HomeContext HomeContext::from(const SessionContext &session, const TeamContextViewModel *teamContext)
{
    HomeContext context;
    context.hasOwnWorkspace = session.hasOwnWorkspace;
    // Absent and empty lists both count as no team; teamMemberships below still tells them apart.
    context.hasTeamMemberships = session.teamMemberships && !session.teamMemberships->isEmpty();
    context.teamMemberships = session.teamMemberships;
    if (teamContext && teamContext->currentTeam()) {
        context.currentTeam = teamContext->currentTeam();
        context.permissions = teamContext->currentTeam()->permissions;
    }
    return context;
}

HomeContextBridgeView::HomeContextBridgeView(HomeContext context, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout makes this view its parent and owner; a null child leaves the
    // view empty.
    if (child)
        layout->addWidget(child);
}
