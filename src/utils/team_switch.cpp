#include "utils/team_switch.h"

#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/navigator.h"
#include "services/service_locator.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace {
qint64 monotonicNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

std::function<qint64()> g_now = monotonicNow;
std::optional<qint64> g_inFlightSince;
const ProcessWide::Registrar kSwitchReset("TeamSwitch", [] { TeamSwitch::resetForTesting(); });

bool inFlight()
{
    return g_inFlightSince && g_now() - *g_inFlightSince < TeamSwitch::kInFlightGuard.count();
}

void openSwitchingPage(const QString &target, const QVariant &extra)
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        throw std::runtime_error("no navigator to open the switching page");
    navigator->go(QStringLiteral("/switching?target=") + QString::fromLatin1(QUrl::toPercentEncoding(target)), extra);
}

void requestSwitch(const QString &target, const QVariant &extra)
{
    if (inFlight())
        return;
    // The guard runs out on its own time, not when the switch ends.
    g_inFlightSince = g_now();
    openSwitchingPage(target, extra);
}
} // namespace

namespace TeamSwitch {

QCoro::Task<void> switchToTeam(RouteContext, SessionTeamMembership membership)
{
    requestSwitch(membership.leaderName, QVariant::fromValue(membership));
    co_return;
}

QCoro::Task<void> switchToPersonal(RouteContext)
{
    requestSwitch(QStringLiteral("your account"), {});
    co_return;
}

QCoro::Task<void> flushTeamCaches()
{
    DataCache::clearAll();
    try {
        WidgetOrchestrator &orchestrator = ServiceLocator::instance().widgetOrchestrator();
        co_await orchestrator.resetForTeamSwitch();
    } catch (...) {
        // No dashboard yet, or its reset failed: the switch goes on.
    }
    ServiceLocator::instance().resetForTeamSwitch();
}

void setClockForTesting(std::function<qint64()> nowMs)
{
    g_now = nowMs ? std::move(nowMs) : std::function<qint64()>(monotonicNow);
}

void resetForTesting()
{
    g_now = monotonicNow;
    g_inFlightSince.reset();
}

} // namespace TeamSwitch

TeamSwitchRun::TeamSwitchRun(
    TeamContextViewModel *teamContext, std::optional<SessionTeamMembership> team, RouteContext context, QObject *parent)
    : QObject(parent)
    , m_teamContext(teamContext)
    , m_team(std::move(team))
    , m_context(std::move(context))
{ }

void TeamSwitchRun::start()
{
    if (m_teamContext) {
        m_snapshotLeaderId = m_teamContext->leaderId();
        m_snapshotTeam = m_teamContext->currentTeam();
    }
    retry();
}

void TeamSwitchRun::retry()
{
    m_error.reset();
    m_running = true;
    Q_EMIT stateChanged();
    detachTask(attempt(++m_attempt), this, "switching the team");
}

QString TeamSwitchRun::stayLabel() const
{
    return m_snapshotTeam ? QStringLiteral("Stay on ") + m_snapshotTeam->leaderName
                          : QStringLiteral("Stay on your account");
}

QCoro::Task<void> TeamSwitchRun::attempt(quint64 number)
{
    QPointer<TeamSwitchRun> self(this);
    QTimer::singleShot(m_limit, this, [this, number] {
        if (current(number) && m_running)
            detachTask(fail(number, true, QStringLiteral("time limit of the switch passed")), this,
                "giving up the team switch");
    });
    std::optional<QString> failure;
    try {
        co_await runSteps(number);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (failure && self && current(number))
        co_await fail(number, false, *failure);
}

QCoro::Task<void> TeamSwitchRun::runSteps(quint64 number)
{
    QPointer<TeamSwitchRun> self(this);
    // A given-up attempt (time limit, page gone) stops before its next step.
    auto stillCurrent = [&self, number] { return self && self->current(number); };
    if (!m_teamContext)
        throw std::runtime_error("no team context");
    // The service outlives every page: taken now, it stays valid across the
    // awaits even when the team context goes.
    AuthService &auth = m_teamContext->auth();
    if (m_team)
        co_await m_teamContext->setCurrentTeam(m_team->leaderId, *m_team);
    else
        co_await m_teamContext->clearAndNavigateToPersonal();
    if (!stillCurrent())
        co_return;

    auth.clearSessionContext();
    const std::optional<SessionContext> session = co_await auth.fetchSessionContextWithRetry();
    if (!stillCurrent())
        co_return;
    if (!session)
        throw std::runtime_error("Session fetch returned null for new team context");

    co_await TeamSwitch::flushTeamCaches();
    if (!stillCurrent() || !m_context.mounted())
        co_return;
    if (m_resetDashboardConfig)
        m_resetDashboardConfig();

    if (session->teamMemberships && !session->teamMemberships->isEmpty() && m_teamContext)
        m_teamContext->setAvailableTeams(*session->teamMemberships);
    m_running = false;
    Q_EMIT stateChanged();
    if (Navigator *navigator = Navigator::current())
        navigator->go(RoleBasedNavigation::getHomeRouteSync(m_context));
}

QCoro::Task<void> TeamSwitchRun::fail(quint64 number, bool timedOut, QString reason)
{
    QPointer<TeamSwitchRun> self(this);
    qDebug().noquote() << "[TeamSwitchingPage] Switch failed: " + reason;
    // Steps still running from this attempt must not act any more.
    const quint64 revertNumber = ++m_attempt;
    Q_UNUSED(number);
    if (m_teamContext) {
        if (m_snapshotTeam && m_snapshotLeaderId)
            co_await m_teamContext->setCurrentTeam(*m_snapshotLeaderId, *m_snapshotTeam);
        else
            co_await m_teamContext->clearAndNavigateToPersonal();
    }
    if (!self || !current(revertNumber))
        co_return;
    m_running = false;
    if (m_context.mounted()) {
        m_error = QString::fromLatin1(timedOut ? kTimeoutError : kFailureError);
        Q_EMIT stateChanged();
    }
}
