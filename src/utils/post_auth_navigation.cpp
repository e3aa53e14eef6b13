/*
 * After sign-in the user is sent to a first page chosen by what the session holds. An own
 * workspace comes first, then one team, then several, then supporter links, and with none of these
 * the user goes to onboarding. The team branches may wait on the team view model to restore or set
 * the current team before they navigate, so the page opens with that team in place. Each branch
 * ends in go, which does nothing once the context is no longer mounted.
 */
#include "utils/post_auth_navigation.h"

#include "services/navigator.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>
#include <QPointer>

namespace {
void console(const QString &line)
{
    qDebug().noquote() << line;
}

void go(const RouteContext &context, const QString &location)
{
    if (!context.mounted())
        return;
    if (Navigator *navigator = Navigator::current())
        navigator->go(location);
}

QString home(const RouteContext &context)
{
    return RoleBasedNavigation::homeForBreakpoint(context);
}

std::optional<SessionTeamMembership> findTeam(
    const QList<SessionTeamMembership> &teams, const std::optional<QString> &leaderId)
{
    // No remembered leader, or one who is not among the session's teams, gives none, so a
    // membership that has ended is not restored.
    if (!leaderId)
        return std::nullopt;
    for (const SessionTeamMembership &team : teams) {
        if (team.leaderId == *leaderId)
            return team;
    }
    return std::nullopt;
}

// The context and session are taken by value because the coroutine can outlive its caller's
// variables while it is suspended.
QCoro::Task<void> handleOperator(RouteContext context, SessionContext session)
{
    // A session can be flagged as having a workspace and still carry no details of it; that counts
    // as onboarding not done.
    if (!session.ownWorkspace || !session.ownWorkspace->onboardingComplete) {
        console(QStringLiteral("[PostAuthNav] Operator needs onboarding"));
        go(context, QString::fromLatin1(RoleBasedNavigation::kOnboardingStart));
        co_return;
    }
    // The view model can be destroyed during a co_await, so the pointer is guarded and tested
    // again after each one.
    QPointer<TeamContextViewModel> team(context.teamContext);
    if (session.teamMemberships && !session.teamMemberships->isEmpty() && team) {
        const std::optional<QString> last = co_await team->getLastLeaderId();
        // A membership is found only when `last` holds an id, which makes *last valid below.
        if (const auto membership = findTeam(*session.teamMemberships, last); membership && team) {
            console(QStringLiteral("[PostAuthNav] Operator restoring team context: ") + membership->leaderName);
            co_await team->setCurrentTeam(*last, *membership);
        }
        // The list of teams is handed over whether or not one was restored, so an operator in the
        // own workspace has it as well.
        if (team)
            team->setAvailableTeams(*session.teamMemberships);
    }
    console(QStringLiteral("[PostAuthNav] Operator going to dashboard"));
    go(context, home(context));
}

QCoro::Task<void> handleSingleTeamMember(RouteContext context, SessionContext session)
{
    // Needs a non-empty list; handlePostAuth comes here only when it counted exactly one team.
    const SessionTeamMembership membership = session.teamMemberships->first();
    console(QStringLiteral("[PostAuthNav] Setting team context for: ") + membership.leaderName);
    QPointer<TeamContextViewModel> team(context.teamContext);
    if (team)
        co_await team->setCurrentTeam(membership.leaderId, membership);
    // Navigation goes ahead without a view model too, just with no team set.
    go(context, home(context));
}

QCoro::Task<void> handleMultiTeamMember(RouteContext context, SessionContext session)
{
    QPointer<TeamContextViewModel> team(context.teamContext);
    if (team) {
        const std::optional<QString> last = co_await team->getLastLeaderId();
        // If the remembered team is not found, or the view model went away meanwhile, control
        // falls through to the selector.
        if (const auto membership = findTeam(*session.teamMemberships, last); membership && team) {
            console(QStringLiteral("[PostAuthNav] Restoring last team: ") + membership->leaderName);
            co_await team->setCurrentTeam(*last, *membership);
            go(context, home(context));
            co_return;
        }
    }
    console(QStringLiteral("[PostAuthNav] Showing team selector"));
    go(context, QStringLiteral("/team-selector"));
}
} // namespace

namespace PostAuthNavigation {

QCoro::Task<void> handlePostAuth(RouteContext context, SessionContext session)
{
    // An absent list counts as 0 teams, so the branches that read teamMemberships run only when it
    // is there.
    const qsizetype teams = session.teamMemberships ? session.teamMemberships->size() : 0;
    console(QStringLiteral("[PostAuthNav] capacities — hasOwnWorkspace=")
        + (session.hasOwnWorkspace ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(" teamMemberships=") + QString::number(teams) + QStringLiteral(" supporterOf=")
        + QString::number(session.supporterOf.size()));
    // Tested first, so an operator who also belongs to teams takes this branch and never sees the
    // team selector from here.
    if (session.hasOwnWorkspace) {
        co_await handleOperator(context, session);
    } else if (teams == 1) {
        co_await handleSingleTeamMember(context, session);
    } else if (teams > 1) {
        co_await handleMultiTeamMember(context, session);
    } else if (!session.supporterOf.isEmpty()) {
        console(QStringLiteral("[PostAuthNav] Supporter going to supporter-home"));
        go(context, QString::fromLatin1(RoleBasedNavigation::kSupporterHome));
    } else {
        console(QStringLiteral("[PostAuthNav] No capacity: going to onboarding"));
        go(context, QString::fromLatin1(RoleBasedNavigation::kOnboardingStart));
    }
}

} // namespace PostAuthNavigation
