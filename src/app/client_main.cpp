#include "app/client_main.h"

#include "app/app_view.h"
#include "app/client_application.h"
#include "app/startup.h"
#include "app/startup_probe.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "platform/core/freed_memory.h"
#include "platform/core/relocation_pages.h"
#include "platform/ui/font_config.h"
#include "platform/ui/on_demand_web_auth_flow.h"
#include "platform/ui/session_bus.h"
#include "services/app_version.h"
#include "services/auth/auth_service.h"
#include "services/cache/widget_cache_service.h"
#include "services/connections/oauth_connection_service.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/logging/file_logger.h"
#include "services/notification_service.h"
#include "services/service_locator.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "services/update/update_service.h"
#include "state/auth_state.h"
#include "theme/app_theme.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <thread>
#include <utility>

namespace {
std::unique_ptr<MainWindow> g_window;
std::unique_ptr<AppView> g_view;

QCoro::Task<void> ready()
{
    co_return;
}

// Times a start-up step for the probe; an asynchronous one until it completes.
QCoro::Task<void> timedTask(const char *step, std::function<QCoro::Task<void>()> run)
{
    const qint64 started = StartupProbe::monotonicNs();
    co_await run();
    StartupProbe::markStep(step, started);
}

std::function<QCoro::Task<void>()> timed(const char *step, std::function<QCoro::Task<void>()> run)
{
    return [step, run = std::move(run)] { return timedTask(step, run); };
}

// A keyring read of the start-up, timed until its answer comes.
QCoro::Task<std::optional<QString>> timedRead(
    std::function<QCoro::Task<std::optional<QString>>(QString)> read, QString key)
{
    const qint64 started = StartupProbe::monotonicNs();
    std::optional<QString> value = co_await read(std::move(key));
    StartupProbe::markStep("keyring_read", started);
    co_return value;
}

std::function<void()> timed(const char *step, std::function<void()> run)
{
    return [step, run = std::move(run)] {
        const qint64 started = StartupProbe::monotonicNs();
        run();
        StartupProbe::markStep(step, started);
    };
}

// Every step that does work before the first frame timed, and whether the
// start-up found a signed-in user, for the probe.
StartupHooks withProbe(StartupHooks h)
{
    h.setAuthenticated = [set = std::move(h.setAuthenticated)](bool value) {
        set(value);
        StartupProbe::markSignedIn(value);
    };
    h.envInit = timed("env", std::move(h.envInit));
    h.initWindow = timed("window", std::move(h.initWindow));
    h.consoleInit = timed("console", std::move(h.consoleInit));
    h.appVersionInit = timed("app_version", std::move(h.appVersionInit));
    h.startUpdateChecks = timed("update_checks", std::move(h.startUpdateChecks));
    h.dioInit = timed("http_client", std::move(h.dioInit));
    h.notificationInitCritical = timed("notifications", std::move(h.notificationInitCritical));
    h.authInitialize = timed("auth", std::move(h.authInitialize));
    h.readSecure = [read = std::move(h.readSecure)](QString key) { return timedRead(read, std::move(key)); };
    h.prepareView = timed("prepare_view", std::move(h.prepareView));
    h.runApp = timed("app_view", std::move(h.runApp));
    return h;
}

// After the first frame, the start-up's last answers (the keyring's
// restore, the update check) have come and gone by then.
constexpr std::chrono::milliseconds kStartupCodeDoneAfter { 1000 };

// How long a pooled thread waits for more work before it ends.
constexpr int kPooledThreadIdleMs = 250;

void createWindow()
{
    g_window = std::make_unique<MainWindow>();
    g_window->setWindowTitle(BrandConfig::appName());
    // The preferences changed on the way to the first frame are written
    // once it is on screen.
    QObject::connect(
        g_window.get(), &MainWindow::firstFrameShown, g_window.get(),
        [] {
            PreferenceStore::instance().releaseWrites();
            // Once the steps the first frame lets go have run: they load the
            // last of the start-up's libraries (the connectivity monitor's
            // backends among them).
            QTimer::singleShot(0, qApp, [] { RelocationPages::releaseLibraries(); });
            QTimer::singleShot(kStartupCodeDoneAfter, qApp, [] {
                // At the login screen the start-up's code and data are done
                // with, and so are the font files its glyphs were read from
                // (each drawn glyph is cached): the sign-in maps back what
                // it runs and reads.
                if (!AuthState::instance().isAuthenticated()) {
                    RelocationPages::releaseReadOnlySegments();
                    RelocationPages::releaseReadOnlyFiles();
                }
            });
        },
        Qt::SingleShotConnection);
    StartupProbe::watchFirstFrame(g_window.get());
}

void buildView(const ClientServices &services)
{
    if (!g_window)
        createWindow();
    g_view = std::make_unique<AppView>(g_window.get(), services);
    g_view->start();
}

} // namespace

StartupHooks StartupHooks::production(const ClientServices &services, QObject *lifetime)
{
    AuthService *auth = &services.auth;
    StartupHooks h;
    h.console = [](const QString &line) { qInfo().noquote() << line; };
    h.log = [](const QString &line) { FileLogger::log(line); };
    h.initUiBinding = [] {};
    h.envInit = [] {
        EnvConfig::init();
        return ready();
    };
    h.initWindow = createWindow;
    // The window is ready once it holds its first page. Shown earlier, it
    // would map while the keyring is read and paint an empty frame before
    // the login screen or the shell; the fallback still shows it should the
    // steps before the view never end.
    auto showWhenReady = std::make_shared<std::function<void()>>();
    h.whenWindowReady = [showWhenReady](std::function<void()> onReady) { *showWhenReady = std::move(onReady); };
    h.schedule = [lifetime](std::chrono::milliseconds delay, std::function<void()> run) {
        QTimer::singleShot(delay, lifetime, std::move(run));
    };
    h.windowVisible = [] { return g_window && g_window->isVisible(); };
    h.showAndFocus = [] {
        if (!g_window)
            return;
        g_window->show();
        // Raised and activated once its first frame is up. Asked before the
        // window maps, the activation is made as the map arrives, with a
        // round trip to the display server between the map and the first
        // paint.
        const auto raiseAndActivate = [] {
            g_window->raise();
            g_window->activateWindow();
        };
        if (g_window->hasPainted())
            raiseAndActivate();
        else
            QObject::connect(g_window.get(), &MainWindow::firstFrameShown, g_window.get(), raiseAndActivate,
                Qt::SingleShotConnection);
    };
    h.consoleInit = [] { ConsoleLogService::instance().initialize(); };
    h.installErrorHandler = [] { ClientApplication::installErrorHandler(); };
    h.appVersionInit = [] { return AppVersion::initialize(); };
    // Never awaited: the check runs beside the rest of the start-up.
    h.startUpdateChecks = [] {
        detachTask(UpdateService::instance().checkForUpdate(), &UpdateService::instance(), "checking for an update");
    };
    h.readSecure = [](QString key) { return SecureStore::instance().read(std::move(key)); };
    h.dioInit = [http = &services.http] { return http->init(); };
    h.notificationInitCritical = [] {
        ServiceLocator::instance().notificationService().initCritical();
        return ready();
    };
    h.authInitialize = [auth] {
        // The boxes on disk may hold an earlier run's account even when the
        // dashboard never opens in this one: sign-out must empty them too.
        registerWidgetCacheSignOutClearer();
        return auth->initialize();
    };
    h.authHasUser = [auth] { return auth->user().has_value(); };
    h.setAuthenticated = [](bool value) { AuthState::instance().setAuthenticated(value); };
    // A start that will end at the login screen builds and shows it before
    // the keyring is read: the keyring then works on its own thread while
    // the login is drawn, and the account restore that follows is its
    // round trips, the first start's clean-up among them. One that will
    // likely restore a user waits for it, as the login would only be
    // replaced. Should a signed-out start sign in after all (a session the
    // keyring still holds), the router moves on from the login as for any
    // sign-in.
    const auto showOnce = [showWhenReady] {
        if (std::function<void()> show = std::exchange(*showWhenReady, {}))
            show();
    };
    h.prepareView = [&services, showOnce] {
        if (AuthService::hasStoredUser())
            return;
        buildView(services);
        showOnce();
    };
    h.runApp = [&services, showOnce] {
        if (!g_view)
            buildView(services);
        showOnce();
    };
    return h;
}

ClientStartup::ClientStartup()
    : m_services(ClientServices::production())
    , m_webAuth(std::make_unique<OnDemandWebAuthFlow>())
{
    AuthState::install(&m_authState);
    ServiceLocator::install(&m_locator);
    RelocationPages::release();
    // A pooled thread keeps the stack pages its deepest work touched for as
    // long as it lives, and the pool keeps one per core: a page's visits
    // then kept stack memory round after round as more of them went deep.
    // Idle for a moment, a thread ends and its stack pages go back.
    QThreadPool::globalInstance()->setExpiryTimeout(kPooledThreadIdleMs);
    // Until the first frame: a preference written on the way there (the
    // keyring wipe's mark on a first start) would have the start-up wait on
    // the disk. Released with the frame, or by the fallback that shows a
    // window that never became ready.
    PreferenceStore::instance().holdWrites();
    QTimer::singleShot(kShowFallback, &m_context, [] { PreferenceStore::instance().releaseWrites(); });
    WebAuthFlow::install(m_webAuth.get());
    OAuthConnectionService::installAsReconnectHandler(m_services.http);
    // A constructor cannot await: the steps start once the loop is up.
    QTimer::singleShot(0, &m_context,
        [this] { m_steps.emplace(runStartup(withProbe(StartupHooks::production(m_services, &m_context)))); });
}

ClientStartup::~ClientStartup()
{
    PreferenceStore::instance().releaseWrites();
    g_view.reset();
    g_window.reset();
    if (WebAuthFlow::current() == m_webAuth.get())
        WebAuthFlow::install(nullptr);
}

MainWindow *ClientStartup::window() const
{
    return g_window.get();
}

AppView *ClientStartup::view() const
{
    return g_view.get();
}

int runClient(int argc, char *argv[])
{
    StartupProbe::markProcessStart();
    // Before the first thread, which would otherwise take a heap of its own.
    FreedMemory::setUpAsTheClient();
    // Fontconfig reads its configuration files and maps its caches while
    // the application object is built: the font thread below, on the way
    // to the first frame, then only fills the font database.
    std::jthread fontConfig = FontConfig::setUpOnThread();
    // No Qt::AA_ShareOpenGLContexts here: it would load the OpenGL stack at
    // start-up. The web engine's plugin sets its sharing up when it loads.
    const qint64 beforeApplication = StartupProbe::monotonicNs();
    ClientApplication app(argc, argv);
    StartupProbe::markStep("application", beforeApplication);
    // Joined before the application goes, as the font thread below.
    const std::jthread sessionBus = SessionBus::connectOnThread();
    // The fonts are registered on a thread of their own while the start-up
    // steps before the view run: filling the font database (every face
    // fontconfig lists) was a third of the view's build before the first
    // frame. Joined before the application goes.
    const std::jthread fonts([fontConfig = std::move(fontConfig)]() mutable {
        fontConfig.join();
        const qint64 started = StartupProbe::monotonicNs();
        AppTheme::loadFonts();
        StartupProbe::markStep("fonts", started);
    });
    QApplication::setApplicationName(BrandConfig::appName());
    ClientStartup startup;
    return app.exec();
}
