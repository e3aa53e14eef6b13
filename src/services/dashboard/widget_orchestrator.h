#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The dashboard's module service as the rest of the client calls it. One
// instance for the process, registered in the service locator after the
// first frame; the dashboard data layer provides the implementation.
class WidgetOrchestrator
{
public:
    virtual ~WidgetOrchestrator() = default;

    // Streams the modules for a subject (none: the whole workspace); a change
    // drops the data and the results of the previous stream.
    virtual QCoro::Task<void> setScope(std::optional<QString> subjectId) = 0;
    // Forgets everything held for the previous team, the widget cache boxes
    // included.
    virtual QCoro::Task<void> resetForTeamSwitch() = 0;
    // Fetches one module again; failures are logged, never thrown.
    virtual QCoro::Task<void> refreshModule(QString moduleKey) = 0;
};
