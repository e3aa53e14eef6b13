/*
 * Gives tests an orchestrator that appends every requested scope, nullopt included, to a public
 * list in call order, while team-switch resets and module refreshes complete without effect.
 */
#pragma once

#include "services/dashboard/widget_orchestrator.h"

#include <QList>
#include <optional>

// Records the scopes handed to the dashboard.
class RecordingOrchestrator : public WidgetOrchestrator
{
public:
    QCoro::Task<void> setScope(std::optional<QString> subjectId) override
    {
        scopes.append(subjectId);
        co_return;
    }
    QCoro::Task<void> resetForTeamSwitch() override { co_return; }
    QCoro::Task<void> refreshModule(QString) override { co_return; }

    QList<std::optional<QString>> scopes;
};
