#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

class WidgetOrchestrator;

// Wires the dashboard's data layer into the running client, once, after the
// first frame: creates the widget orchestrator, initialises it, stores it in
// the service locator and registers the 46 widget providers.
//
// The composition root owns one, and with it the orchestrator and its
// widget cache: they go with the application view, while the application
// and its SQL connections still exist, never at the process's exit.
//
// A failed run is retried by the next call, step by step: the orchestrator
// already created is kept (views may hold it), only what failed runs again,
// and waiters on the locator are released with the failure instead of
// waiting forever.
class AppModules
{
public:
    using OrchestratorFactory = std::function<std::unique_ptr<WidgetOrchestrator>()>;

    // The dashboard data layer's constructor of its orchestrator.
    explicit AppModules(OrchestratorFactory factory);
    // Takes the orchestrator out of the service locator before it goes.
    ~AppModules();
    AppModules(const AppModules &) = delete;
    AppModules &operator=(const AppModules &) = delete;

    QCoro::Task<void> initialize();
    bool isInitialized() const { return m_initialized; }

    // The orchestrator created so far (null before the first call).
    WidgetOrchestrator *orchestrator() const { return m_orchestrator.get(); }

private:
    OrchestratorFactory m_factory;
    std::unique_ptr<WidgetOrchestrator> m_orchestrator;
    bool m_orchestratorReady = false; // its initialize() succeeded
    bool m_initialized = false;
};
