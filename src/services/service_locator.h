#pragma once

#include <QCoroTask>
#include <QObject>
#include <chrono>

class AuthService;
class ConnectivityService;
class NotificationService;
class WidgetOrchestrator;

// Hands out the long-lived services. The widget orchestrator exists only
// once the deferred start-up step has registered it. The client's start-up
// owns the locator it runs on and installs it; instance() answers with the
// installed one, with a shared one while none is.
class ServiceLocator : public QObject
{
    Q_OBJECT

public:
    ServiceLocator() = default;

    static ServiceLocator &instance();
    // nullptr, or the installed locator going, hands back the shared one.
    static void install(ServiceLocator *locator);

    AuthService &authService();
    ConnectivityService &connectivityService();
    NotificationService &notificationService();

    // Throws std::logic_error before registration.
    WidgetOrchestrator &widgetOrchestrator();
    // Completes as soon as an orchestrator is registered. A start-up that
    // never registers one fails the wait after the time-out instead of
    // leaving the caller waiting forever.
    QCoro::Task<WidgetOrchestrator *> widgetOrchestratorAsync(
        std::chrono::milliseconds timeout = std::chrono::seconds(30));
    void registerWidgetOrchestrator(WidgetOrchestrator *orchestrator);
    // Start-up could not provide an orchestrator this time: the waiters fail
    // now instead of waiting out their time-out. A later registration still
    // serves the next callers.
    void failWidgetOrchestratorWaiters();

    // A team switch keeps every service; the orchestrator resets itself.
    void resetForTeamSwitch();

    void resetForTesting();

    static constexpr const char *kNotInitialized
        = "WidgetOrchestrator not initialized. Call AppModules.initialize() first.";

Q_SIGNALS:
    void widgetOrchestratorRegistered();
    // Registered, or failed for now (see failWidgetOrchestratorWaiters).
    void widgetOrchestratorSettled();

private:
    WidgetOrchestrator *m_widgetOrchestrator = nullptr;
};
