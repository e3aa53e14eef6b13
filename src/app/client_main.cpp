#include "app/client_main.h"

#include "app/app_view.h"
#include "app/client_application.h"
#include "app/startup.h"
#include "app/startup_probe.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "platform/ui/web_engine_auth_flow.h"
#include "services/app_version.h"
#include "services/auth/auth_service.h"
#include "services/cache/widget_cache_service.h"
#include "services/connections/oauth_connection_service.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/logging/file_logger.h"
#include "services/notification_service.h"
#include "services/service_locator.h"
#include "services/storage/secure_store.h"
#include "services/update/update_service.h"
#include "state/auth_state.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace {
std::unique_ptr<MainWindow> g_window;
std::unique_ptr<AppView> g_view;

QCoro::Task<void> ready()
{
    co_return;
}

void createWindow()
{
    g_window = std::make_unique<MainWindow>();
    g_window->setWindowTitle(BrandConfig::appName());
    StartupProbe::watchFirstFrame(g_window.get());
}
} // namespace

StartupHooks StartupHooks::production()
{
    StartupHooks h;
    h.console = [](const QString &line) { qInfo().noquote() << line; };
    h.log = [](const QString &line) { FileLogger::log(line); };
    h.initUiBinding = [] {};
    h.envInit = [] {
        EnvConfig::init();
        return ready();
    };
    h.initWindow = createWindow;
    // The window is ready once the event loop runs.
    h.whenWindowReady = [](std::function<void()> onReady) { QTimer::singleShot(0, g_window.get(), onReady); };
    h.schedule = [](std::chrono::milliseconds delay, std::function<void()> run) {
        QTimer::singleShot(delay, qApp, std::move(run));
    };
    h.windowVisible = [] { return g_window && g_window->isVisible(); };
    h.showAndFocus = [] {
        if (!g_window)
            return;
        g_window->show();
        g_window->raise();
        g_window->activateWindow();
    };
    h.consoleInit = [] { ConsoleLogService::instance().initialize(); };
    h.installErrorHandler = [] { ClientApplication::installErrorHandler(); };
    h.appVersionInit = [] { return AppVersion::initialize(); };
    // Never awaited: the check runs beside the rest of the start-up.
    h.startUpdateChecks = [] {
        detachTask(UpdateService::instance().checkForUpdate(), &UpdateService::instance(), "checking for an update");
    };
    h.readSecure = [](QString key) { return SecureStore::instance().read(std::move(key)); };
    h.dioInit = [] { return DioClient::instance().init(); };
    h.notificationInitCritical = [] {
        ServiceLocator::instance().notificationService().initCritical();
        return ready();
    };
    h.authInitialize = [] {
        // The boxes on disk may hold an earlier run's account even when the
        // dashboard never opens in this one: sign-out must empty them too.
        registerWidgetCacheSignOutClearer();
        return AuthService::instance().initialize();
    };
    h.authHasUser = [] { return AuthService::instance().user().has_value(); };
    h.setAuthenticated = [](bool value) { AuthState::instance().setAuthenticated(value); };
    h.runApp = [] {
        if (!g_window)
            createWindow();
        g_view = std::make_unique<AppView>(g_window.get());
        g_view->start();
    };
    return h;
}

int runClient(int argc, char *argv[])
{
    StartupProbe::markProcessStart();
    // The embedded browser of the web sign-in needs its callback scheme and
    // shared GL contexts before the application exists; its own sandbox
    // cannot start as root.
    WebEngineAuthFlow::registerCallbackScheme(BrandConfig::callbackUrlScheme());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ClientApplication app(argc, argv);
    WebEngineAuthFlow webAuthFlow;
    WebAuthFlow::install(&webAuthFlow);
    OAuthConnectionService::installAsReconnectHandler();
    QApplication::setApplicationName(BrandConfig::appName());
    // main() cannot await: the start-up runs as a task once the loop is up.
    std::optional<QCoro::Task<void>> startup;
    QTimer::singleShot(0, &app, [&startup] { startup.emplace(runStartup(StartupHooks::production())); });
    const int code = app.exec();
    g_view.reset();
    g_window.reset();
    WebAuthFlow::install(nullptr);
    return code;
}
