#include "theme/ui/kit_notice_sink.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "app/app_view.h"

#include "app/app_router.h"
#include "app/route_table.h"
#include "app/theme_provider_control.h"
#include "pages/fallback/not_found_page.h"
#include "services/connectivity_service.h"
#include "services/logging/file_logger.h"
#include "services/storage/secure_store.h"
#include "services/update/update_service.h"
#include "state/active_screen_context.h"
#include "state/auth_state.h"
#include "state/floating_composer_session.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/zoom_provider.h"
#include "theme/ui/shell/desktop_shell.h"
#include "theme/ui/shell/page_host.h"
#include "theme/ui/shell/shell_look.h"
#include "theme/ui/shell/window_caption_overlay.h"
#include "widgets/update/force_update_gate.h"

#include <QCoroTask>
#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// Until the team context holder is part of the build, nobody works inside a
// team: the gate passes every route, and home follows the window width.
class DefaultRouteAccess : public RouteAccess
{
public:
    explicit DefaultRouteAccess(QPointer<QWidget> window) : m_window(std::move(window)) {}
    QString homeLocation() const override
    {
        if (!AuthState::instance().isAuthenticated())
            return QStringLiteral("/login");
        const int width = m_window ? m_window->width() : 0;
        return width >= 840 ? QStringLiteral("/dashboard") : QStringLiteral("/unified-home");
    }
    bool isTeamMember() const override { return false; }
    bool hasPermission(const QString &) const override { return true; }

private:
    QPointer<QWidget> m_window;
};

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlag(Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root = new PageHost(this);
    m_root->setObjectName(QStringLiteral("rootHost"));
    // A version below the supported minimum replaces every page; only the
    // caption stays above it.
    m_gate = new ForceUpdateGate(m_root, nullptr, this);
    layout->addWidget(m_gate);
    m_caption = new WindowCaptionOverlay(this);
    resize(1280, 800);
    setMinimumSize(480, 360);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (!m_firstFrame && (event->type() == QEvent::Paint || event->type() == QEvent::Expose)) {
        m_firstFrame = true;
        QTimer::singleShot(0, this, &MainWindow::firstFrameShown);
    }
    return handled;
}

namespace {
bool g_deferredDone = false;

QCoro::Task<void> probeKeychainOnResume()
{
    QString line;
    try {
        const auto access = co_await SecureStore::instance().read(QStringLiteral("access_token"));
        const auto refresh = co_await SecureStore::instance().read(QStringLiteral("refresh_token"));
        line = QStringLiteral("[LIFECYCLE_PROBE] resume: access_token=%1 refresh_token=%2")
                   .arg(access ? QStringLiteral("present") : QStringLiteral("NULL"),
                        refresh ? QStringLiteral("present") : QStringLiteral("NULL"));
    } catch (const std::exception &e) {
        line = QStringLiteral("[LIFECYCLE_PROBE] resume KEYCHAIN_ERROR: ") + QString::fromUtf8(e.what());
    }
    FileLogger::log(line);
}
} // namespace

AppView::AppView(MainWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    // The theme is applied before anything is drawn, so the first frame
    // already has the remembered mode.
    m_themeController = std::make_unique<ThemeController>(&themeProvider());
    m_themeControl = std::make_unique<ThemeProviderControl>(&themeProvider());
    zoomProvider();

    m_access = std::make_unique<DefaultRouteAccess>(window);
    AppRouter::Setup setup;
    setup.routes = buildRouteTable();
    setup.rootHost = window->rootHost();
    setup.access = m_access.get();
    setup.logLine = [](const QString &line) { FileLogger::log(line); };
    setup.notFoundFactory = [this](const QString &location) -> QWidget * {
        return new NotFoundPage(location, [this] { return m_access->homeLocation(); });
    };
    setup.shellFactory = [this]() -> ShellFrame * { return new DesktopShell(m_themeControl.get()); };
    m_router = std::make_unique<AppRouter>(std::move(setup));
    Navigator::install(m_router.get());
    // Toasts, dialogs and sheets live inside the main window.
    ToastQueue::instance().setHost(window);
    ModalHost::instance().setWindow(window);
    m_noticeSink = std::make_unique<KitNoticeSink>();
    NoticeSink::install(m_noticeSink.get());
    connect(m_router.get(), &AppRouter::navigatingTo, this, [this] { composerSession().resetCapabilities(); });
    connect(m_router.get(), &AppRouter::locationChanged, this, [this](const QString &location) {
        if (DesktopShell *frame = shell())
            frame->setLocation(location);
        if (m_window)
            m_window->caption()->raiseAll();
    });
    connect(window, &MainWindow::firstFrameShown, this, &AppView::runDeferredSteps);
    // The restart into an update closes through the window's own close path,
    // so whatever guards unsaved edits there is asked first.
    UpdateService::instance().setRequestQuit([guard = QPointer<MainWindow>(window)] { return !guard || guard->close(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppView::onApplicationState);
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [] { FileLogger::log(QStringLiteral("[LIFECYCLE] state=AppLifecycleState.detached")); });
}

AppView::~AppView()
{
    // Holders go in the reverse of their creation order.
    if (NoticeSink::current() == m_noticeSink.get())
        NoticeSink::install(nullptr);
    m_noticeSink.reset();
    m_router.reset();
    m_screenContext.reset();
    m_composer.reset();
    m_zoom.reset();
    m_themeControl.reset();
    m_themeController.reset();
    m_theme.reset();
}

ThemeProvider &AppView::themeProvider()
{
    if (!m_theme)
        m_theme = std::make_unique<ThemeProvider>();
    return *m_theme;
}

ZoomProvider &AppView::zoomProvider()
{
    if (!m_zoom)
        m_zoom = std::make_unique<ZoomProvider>();
    return *m_zoom;
}

FloatingComposerSession &AppView::composerSession()
{
    if (!m_composer)
        m_composer = std::make_unique<FloatingComposerSession>();
    return *m_composer;
}

ActiveScreenContext &AppView::activeScreenContext()
{
    if (!m_screenContext)
        m_screenContext = std::make_unique<ActiveScreenContext>();
    return *m_screenContext;
}

DesktopShell *AppView::shell() const
{
    return m_router ? qobject_cast<DesktopShell *>(m_router->shellFrame()) : nullptr;
}

void AppView::start()
{
    m_router->go(AppRouter::initialLocation());
}

QString AppView::lifecycleLine(Qt::ApplicationState state)
{
    QString value;
    switch (state) {
    case Qt::ApplicationActive: value = QStringLiteral("resumed"); break;
    case Qt::ApplicationInactive: value = QStringLiteral("inactive"); break;
    case Qt::ApplicationHidden: value = QStringLiteral("hidden"); break;
    case Qt::ApplicationSuspended: value = QStringLiteral("paused"); break;
    }
    return QStringLiteral("[LIFECYCLE] state=AppLifecycleState.") + value;
}

void AppView::onApplicationState(Qt::ApplicationState state)
{
    FileLogger::log(lifecycleLine(state));
    if (state == Qt::ApplicationActive) {
        probeKeychainOnResume();
        UpdateService::instance().checkForUpdate();
    }
}

void AppView::runDeferredSteps()
{
    if (g_deferredDone)
        return;
    g_deferredDone = true;
    qInfo().noquote() << "[MAIN] 🔄 Starting deferred initialization...";
    qInfo().noquote() << "[NotificationService] Skipped on the desktop platform";
    qInfo().noquote() << "[MAIN] ✅ NotificationService fully initialized (deferred)";
    try {
        ConnectivityService::instance().init();
        qInfo().noquote() << "[MAIN] ✅ ConnectivityService initialized (deferred)";
    } catch (const std::exception &e) {
        qInfo().noquote() << "[MAIN] ❌ ConnectivityService initialization failed:" << e.what();
    }
    qInfo().noquote() << "[MAIN] ✅ Deferred initialization complete";
}
