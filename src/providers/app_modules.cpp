/*
 * Brings up the dashboard's orchestrator in order: create, initialise, put in the service locator,
 * register the providers. Each finished step is remembered or checked again, so a repeated call
 * resumes after a failure. An exception is held until the locator's waiters have been released,
 * then thrown on to the caller.
 */
#include "providers/app_modules.h"

#include "providers/dashboard/widget_provider_family.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/service_locator.h"

#include <QDebug>
#include <stdexcept>

namespace {
void console(const QString &line)
{
    qDebug().noquote() << line;
}

} // namespace

AppModules::AppModules(OrchestratorFactory factory)
    : m_factory(std::move(factory))
{ }

AppModules::~AppModules()
{
    ServiceLocator &locator = ServiceLocator::instance();
    try {
        // Only this object's own orchestrator is taken out; one registered by somebody else stays.
        if (m_orchestrator && &locator.widgetOrchestrator() == m_orchestrator.get())
            locator.registerWidgetOrchestrator(nullptr);
    } catch (const std::logic_error &) {
        // Never registered, or another one is.
    }
}

QCoro::Task<void> AppModules::initialize()
{
    if (m_initialized) {
        console(QStringLiteral("[AppModules] Already initialized, skipping"));
        co_return;
    }
    console(QStringLiteral("[AppModules] Initializing app modules..."));
    console(QStringLiteral("[AppModules] Creating WidgetOrchestrator..."));
    std::exception_ptr failure;
    try {
        if (!m_orchestrator) {
            if (!m_factory)
                throw std::runtime_error("no dashboard data layer is installed");
            m_orchestrator = m_factory();
            if (!m_orchestrator)
                throw std::runtime_error("the dashboard data layer gave no orchestrator");
        }
        if (!m_orchestratorReady) {
            co_await m_orchestrator->initialize();
            // Reached only when the await did not throw, so a retry initialises the same
            // orchestrator again without calling the factory.
            m_orchestratorReady = true;
        }
        ServiceLocator &locator = ServiceLocator::instance();
        WidgetOrchestrator *stored = nullptr;
        try {
            stored = &locator.widgetOrchestrator();
        } catch (const std::logic_error &) { }
        // If the lookup threw, stored is still null and differs from the orchestrator, which leads
        // to registration. A retry that finds it already stored skips this.
        if (stored != m_orchestrator.get()) {
            locator.registerWidgetOrchestrator(m_orchestrator.get());
            console(QStringLiteral("[AppModules] ✅ WidgetOrchestrator created and registered"));
        }
        registerDashboardWidgetProviders(*m_orchestrator);
        m_initialized = true;
        console(QStringLiteral("[AppModules] ✅ App modules initialized successfully"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Comes before the rethrow, which leaves the coroutine.
        ServiceLocator::instance().failWidgetOrchestratorWaiters();
        std::rethrow_exception(failure);
    }
}
