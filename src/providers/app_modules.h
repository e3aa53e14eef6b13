#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

class WidgetOrchestrator;

// Wires the dashboard's data layer into the running client, once, after the
// first frame: creates the widget orchestrator, initialises it, stores it in
// the service locator and registers the 46 widget providers.
//
// A failed run is retried by the next call, step by step: the orchestrator
// already created is kept (views may hold it), only what failed runs again,
// and waiters on the locator are released with the failure instead of
// waiting forever.
namespace AppModules {

using OrchestratorFactory = std::function<std::unique_ptr<WidgetOrchestrator>()>;

// The dashboard data layer installs its orchestrator's constructor here.
void setOrchestratorFactory(OrchestratorFactory factory);

QCoro::Task<void> initialize();
bool isInitialized();

// The orchestrator created so far (null before the first call).
WidgetOrchestrator *orchestrator();

void resetForTesting();

} // namespace AppModules
