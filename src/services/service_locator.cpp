/*
 * Gives access to the process's services and lets callers wait for the widget orchestrator. The
 * auth, connectivity and notification getters forward to those classes' own instances; only the
 * orchestrator pointer is kept here, and it is not owned. Registering it, or reporting that it
 * will not come, emits the settled signal that wakes the waiting coroutines.
 */
#include "services/service_locator.h"

#include "services/auth/auth_service.h"
#include "services/connectivity_service.h"
#include "services/notification_service.h"
#include "utils/process_wide.h"
#include "utils/signal_within.h"

#include <QDebug>
#include <QPointer>
#include <stdexcept>

namespace {

// A QPointer becomes null when its object is destroyed, so instance() then falls back to the
// shared locator without an explicit install(nullptr).
QPointer<ServiceLocator> g_installed;
const ProcessWide::Registrar kInstalledReset("ServiceLocator.installed", [] { g_installed = nullptr; });

} // namespace

ServiceLocator &ServiceLocator::instance()
{
    static ServiceLocator locator;
    static const ProcessWide::Registrar reset("ServiceLocator", [] { locator.resetForTesting(); });
    return g_installed ? *g_installed : locator;
}

void ServiceLocator::install(ServiceLocator *locator)
{
    g_installed = locator;
}

AuthService &ServiceLocator::authService()
{
    return AuthService::instance();
}

ConnectivityService &ServiceLocator::connectivityService()
{
    return ConnectivityService::instance();
}

NotificationService &ServiceLocator::notificationService()
{
    return NotificationService::instance();
}

WidgetOrchestrator &ServiceLocator::widgetOrchestrator()
{
    if (!m_widgetOrchestrator)
        throw std::logic_error(kNotInitialized);
    return *m_widgetOrchestrator;
}

QCoro::Task<WidgetOrchestrator *> ServiceLocator::widgetOrchestratorAsync(std::chrono::milliseconds timeout)
{
    if (m_widgetOrchestrator)
        co_return m_widgetOrchestrator;
    const bool settled = co_await signalWithin(this, &ServiceLocator::widgetOrchestratorSettled, timeout);
    // Settled also fires when start-up gave up, so the pointer is tested again: a time-out and a
    // reported failure both throw here.
    if (!settled || !m_widgetOrchestrator)
        throw std::logic_error(kNotInitialized);
    co_return m_widgetOrchestrator;
}

void ServiceLocator::registerWidgetOrchestrator(WidgetOrchestrator *orchestrator)
{
    // The pointer must be stored before the signals, since a waiter woken by them reads it at
    // once. Registering nullptr clears it silently and wakes no one.
    m_widgetOrchestrator = orchestrator;
    if (orchestrator) {
        Q_EMIT widgetOrchestratorRegistered();
        Q_EMIT widgetOrchestratorSettled();
    }
}

void ServiceLocator::failWidgetOrchestratorWaiters()
{
    if (!m_widgetOrchestrator)
        Q_EMIT widgetOrchestratorSettled();
}

void ServiceLocator::resetForTeamSwitch()
{
    qDebug().noquote() << "[ServiceLocator] Reset for team switch";
}

void ServiceLocator::resetForTesting()
{
    m_widgetOrchestrator = nullptr;
}
