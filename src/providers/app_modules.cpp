#include "providers/app_modules.h"

#include "providers/dashboard/widget_provider_family.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/service_locator.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <stdexcept>

namespace {
struct State
{
    AppModules::OrchestratorFactory factory;
    std::unique_ptr<WidgetOrchestrator> orchestrator;
    bool orchestratorReady = false; // initialize() succeeded
    bool initialized = false;
};

State &state()
{
    static State s;
    static const ProcessWide::Registrar reset("AppModules", [] { s = State(); });
    return s;
}

void console(const QString &line)
{
    qDebug().noquote() << line;
}

} // namespace

namespace AppModules {

void setOrchestratorFactory(OrchestratorFactory factory)
{
    state().factory = std::move(factory);
}

bool isInitialized()
{
    return state().initialized;
}

WidgetOrchestrator *orchestrator()
{
    return state().orchestrator.get();
}

QCoro::Task<void> initialize()
{
    State &s = state();
    if (s.initialized) {
        console(QStringLiteral("[AppModules] Already initialized, skipping"));
        co_return;
    }
    console(QStringLiteral("[AppModules] Initializing app modules..."));
    console(QStringLiteral("[AppModules] Creating WidgetOrchestrator..."));
    std::exception_ptr failure;
    try {
        if (!s.orchestrator) {
            if (!s.factory)
                throw std::runtime_error("no dashboard data layer is installed");
            s.orchestrator = s.factory();
            if (!s.orchestrator)
                throw std::runtime_error("the dashboard data layer gave no orchestrator");
        }
        if (!s.orchestratorReady) {
            co_await s.orchestrator->initialize();
            s.orchestratorReady = true;
        }
        ServiceLocator &locator = ServiceLocator::instance();
        WidgetOrchestrator *stored = nullptr;
        try {
            stored = &locator.widgetOrchestrator();
        } catch (const std::logic_error &) { }
        if (stored != s.orchestrator.get()) {
            locator.registerWidgetOrchestrator(s.orchestrator.get());
            console(QStringLiteral("[AppModules] ✅ WidgetOrchestrator created and registered"));
        }
        registerDashboardWidgetProviders(*s.orchestrator);
        s.initialized = true;
        console(QStringLiteral("[AppModules] ✅ App modules initialized successfully"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ServiceLocator::instance().failWidgetOrchestratorWaiters();
        std::rethrow_exception(failure);
    }
}

void resetForTesting()
{
    ServiceLocator::instance().resetForTesting();
    state() = State();
}

} // namespace AppModules
