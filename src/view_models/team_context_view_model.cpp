/*
 * Tracks the team the user acts for and mirrors the choice in the preference store, where other
 * code such as the scope context finds the leader id. Id, membership and permissions are set and
 * cleared together, and the preference is updated before changed() goes out. Restoring matches the
 * stored id against the memberships of the held session. With no team selected, all three are
 * empty.
 */
#include "view_models/team_context_view_model.h"

#include "services/auth/auth_service.h"
#include "services/storage/preference_store.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QPointer>

namespace {
QString lastLeaderKey()
{
    return QString::fromLatin1(TeamContextViewModel::kLastLeaderIdKey);
}
} // namespace

TeamContextViewModel::TeamContextViewModel(AuthService &auth, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
{ }

QCoro::Task<void> TeamContextViewModel::restoreFromStorage()
{
    if (m_restoring || m_leaderId)
        co_return;
    m_restoring = true;
    try {
        const std::optional<QString> stored = PreferenceStore::instance().getString(lastLeaderKey());
        const std::optional<SessionContext> &session = m_auth.sessionContext();
        std::optional<QList<SessionTeamMembership>> memberships;
        if (session && session->teamMemberships)
            memberships = session->teamMemberships;
        // A missing or empty list leaves the teams offered so far untouched.
        if (memberships && !memberships->isEmpty())
            m_availableTeams = memberships;
        // Without a membership list there is no way to tell whether the stored id is stale, so it
        // is kept for a later restore. A list that is present but empty does count, and the id is
        // removed.
        if (stored && !stored->isEmpty() && memberships) {
            // Points into the local copy of the memberships, which lives until the coroutine ends.
            const SessionTeamMembership *found = nullptr;
            for (const SessionTeamMembership &m : *memberships) {
                if (m.leaderId == *stored) {
                    found = &m;
                    break;
                }
            }
            if (found) {
                m_leaderId = *stored;
                m_currentTeam = *found;
                m_permissions = found->permissions;
                qDebug().noquote() << "[TeamContext] Restored from storage: " + *stored + " (" + found->leaderName
                        + ")";
            } else {
                PreferenceStore::instance().remove(lastLeaderKey());
                qDebug().noquote() << "[TeamContext] Cleared stale lastLeaderId: " + *stored;
            }
        }
        Q_EMIT changed();
    } catch (...) {
        m_restoring = false;
        throw;
    }
    m_restoring = false;
}

QCoro::Task<void> TeamContextViewModel::setCurrentTeam(QString leaderId, SessionTeamMembership membership)
{
    m_leaderId = leaderId;
    // The permissions must be copied before the next line moves the membership away.
    m_permissions = membership.permissions;
    m_currentTeam = std::move(membership);
    // Written before the signal so that a listener asking ScopeContextViewModel::prefsKey()
    // already gets the new leader's key.
    PreferenceStore::instance().setString(lastLeaderKey(), leaderId);
    qDebug().noquote() << "[TeamContext] Set current team: " + leaderId + " (" + m_currentTeam->leaderName + ")";
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> TeamContextViewModel::clearAndNavigateToPersonal()
{
    m_leaderId.reset();
    m_currentTeam.reset();
    m_permissions.reset();
    // Removed before the signal for the same reason: the scope key must already be that of the own
    // workspace when listeners run.
    PreferenceStore::instance().remove(lastLeaderKey());
    qDebug().noquote() << "[TeamContext] Switched to personal account";
    Q_EMIT changed();
    co_return;
}

void TeamContextViewModel::setAvailableTeams(QList<SessionTeamMembership> teams)
{
    // Read before the move, after which the list's size can no longer be relied on.
    const auto count = teams.size();
    m_availableTeams = std::move(teams);
    qDebug().noquote() << "[TeamContext] Available teams set: " + QString::number(count);
    Q_EMIT changed();
}

bool TeamContextViewModel::hasPermission(const QString &name) const
{
    return m_permissions && m_permissions->hasPermission(name);
}

QCoro::Task<std::optional<QString>> TeamContextViewModel::getLastLeaderId()
{
    co_return PreferenceStore::instance().getString(lastLeaderKey());
}

bool TeamContextViewModel::isActiveWorkspaceDemo() const
{
    // The selected team's leader decides, whatever the user's own account is. Without a team the
    // session decides, and without a session the answer is false.
    if (m_currentTeam)
        return m_currentTeam->leaderIsDemoAccount;
    const std::optional<SessionContext> &session = m_auth.sessionContext();
    return session && session->isDemoAccount;
}

namespace {
// A destroyed view model leaves null here, so the holder need not be uninstalled by hand.
QPointer<TeamContextViewModel> &installedSlot()
{
    static QPointer<TeamContextViewModel> slot;
    static const ProcessWide::Registrar reset("TeamContextViewModel.installed", [] { slot = nullptr; });
    return slot;
}
} // namespace

TeamContextViewModel *TeamContextViewModel::installed()
{
    return installedSlot().data();
}

void TeamContextViewModel::install(TeamContextViewModel *teamContext)
{
    installedSlot() = teamContext;
}
