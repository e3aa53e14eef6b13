#pragma once

#include "models/dashboard/widget_provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The dashboard's module service as the rest of the client calls it. One
// instance for the process, registered in the service locator after the
// first frame; the dashboard data layer provides the implementation.
class WidgetOrchestrator
{
public:
    virtual ~WidgetOrchestrator() = default;

    // Opens what the orchestrator keeps between runs; runs once per
    // orchestrator, a second call after success does nothing.
    virtual QCoro::Task<void> initialize() { co_return; }

    // Streams the modules for a subject (none: the whole workspace); a change
    // drops the data and the results of the previous stream.
    virtual QCoro::Task<void> setScope(std::optional<QString> subjectId) = 0;
    // Forgets everything held for the previous team, the widget cache boxes
    // included.
    virtual QCoro::Task<void> resetForTeamSwitch() = 0;
    // Fetches one module again; failures are logged, never thrown.
    virtual QCoro::Task<void> refreshModule(QString moduleKey) = 0;

    // The latest data of a module, none before it has arrived.
    virtual std::optional<QJsonObject> getModuleData(const QString &moduleId) const
    {
        Q_UNUSED(moduleId);
        return std::nullopt;
    }

    // Ignored (false) when a provider with the same module id is registered;
    // otherwise added, highest priority first, ties in registration order.
    virtual bool registerProvider(std::shared_ptr<WidgetProvider> provider)
    {
        return m_providers.add(std::move(provider));
    }
    const WidgetProviderRegistry &providerRegistry() const { return m_providers; }

protected:
    WidgetProviderRegistry m_providers;
};
