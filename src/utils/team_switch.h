#pragma once

#include "models/session_context.h"
#include "utils/route_context.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class TeamContextViewModel;

// Changing team while signed in: the team switch sheet and the switcher
// popover call these; they open the "/switching" page, which runs a
// TeamSwitchRun. A second request within 500 ms of the first is dropped,
// whichever team it names.
namespace TeamSwitch {

inline constexpr auto kInFlightGuard = std::chrono::milliseconds(500);

QCoro::Task<void> switchToTeam(RouteContext context, SessionTeamMembership membership);
QCoro::Task<void> switchToPersonal(RouteContext context);
// Empties everything that holds the previous team's data.
QCoro::Task<void> flushTeamCaches();

// Milliseconds of a monotonic clock; tests move it by hand.
void setClockForTesting(std::function<qint64()> nowMs);
void resetForTesting();

} // namespace TeamSwitch

// The switch itself, as the switching page drives it: select the new team,
// refetch the session, empty the caches and go home, all within a time
// limit; on failure or time-out put the team of the moment the page opened
// back and report one of two messages. Steps of an attempt that was given up
// never touch the team, the caches or the location afterwards.
class TeamSwitchRun : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kTimeLimit = std::chrono::seconds(15);
    static constexpr const char *kTimeoutError = "Couldn't reach the server. Check your connection and try again.";
    static constexpr const char *kFailureError = "Something went wrong while switching. Please try again.";

    // team none switches to the own workspace.
    TeamSwitchRun(TeamContextViewModel *teamContext, std::optional<SessionTeamMembership> team, RouteContext context,
        QObject *parent = nullptr);

    // Takes the snapshot, then starts the first attempt.
    void start();
    // Starts again; the snapshot of the opening is kept.
    void retry();

    bool isRunning() const { return m_running; }
    const std::optional<QString> &error() const { return m_error; }
    // "Stay on <leader>" or "Stay on your account".
    QString stayLabel() const;

    // The dashboard configuration is reset after the caches; the switching
    // page installs the reset of the app-wide one.
    void setDashboardConfigReset(std::function<void()> reset) { m_resetDashboardConfig = std::move(reset); }
    void setTimeLimitForTesting(std::chrono::milliseconds limit) { m_limit = limit; }

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> attempt(quint64 number);
    QCoro::Task<void> runSteps(quint64 number);
    QCoro::Task<void> fail(quint64 number, bool timedOut, QString reason);
    bool current(quint64 number) const { return m_attempt == number; }

    QPointer<TeamContextViewModel> m_teamContext;
    std::optional<SessionTeamMembership> m_team;
    RouteContext m_context;
    std::optional<QString> m_snapshotLeaderId;
    std::optional<SessionTeamMembership> m_snapshotTeam;
    std::optional<QString> m_error;
    std::function<void()> m_resetDashboardConfig;
    std::chrono::milliseconds m_limit = kTimeLimit;
    quint64 m_attempt = 0;
    bool m_running = false;
};
