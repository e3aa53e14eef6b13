#include "app/app_view.h"

#include "app/app_router.h"
#include "app/route_table.h"
#include "app/routes/conversation_routes.h"
#include "app/routes/demo_routes.h"
#include "app/routes/document_routes.h"
#include "app/routes/home_routes.h"
#include "app/routes/leader_routes.h"
#include "app/routes/reports_routes.h"
#include "app/routes/review_routes.h"
#include "app/routes/rules_routes.h"
#include "app/theme_provider_control.h"
#include "pages/fallback/not_found_page.h"
#include "pages/reports/reports_hub_page.h"
#include "platform/core/audio/device_video_preview.h"
#include "platform/ui/app_lifecycle.h"
#include "platform/ui/device_media_playback.h"
#include "platform/ui/system_clipboard.h"
#include "platform/ui/system_url_opener.h"
#include "providers/app_modules.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/connectivity_service.h"
#include "services/dashboard/dashboard_config_service.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/notification_service.h"
#include "services/storage/secure_store.h"
#include "services/update/update_service.h"
#include "shell/desktop_shell.h"
#include "shell/window_caption_overlay.h"
#include "state/active_screen_context.h"
#include "state/auth_state.h"
#include "state/composer_route_reset.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "state/modal_presence.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/kit_notice_sink.h"
#include "theme/ui/main_window_overlays.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_files.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "theme/zoom_provider.h"
#include "utils/app_route_context.h"
#include "utils/default_route_access.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "view_models/dashboard_config_view_model.h"
#include "view_models/scope_context_view_model.h"
#include "view_models/team_context_view_model.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/viewers/document_viewers.h"
#include "widgets/artifact_panel/viewers/ffmpeg_video_edit_tools.h"
#include "widgets/composer/file_picker.h"
#include "widgets/composer/transcription_dictation.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <memory>

namespace {
// The process's notification and connectivity services start once, with
// the first view's deferred steps.
bool g_servicesStarted = false;
const ProcessWide::Registrar kServicesReset("AppView.servicesStarted", [] { g_servicesStarted = false; });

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

AppView::AppView(MainWindow *window, const ClientServices &services, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_services(services)
{
    teamContext();
    // Made with the view, not with the shell: the first-run walk, outside
    // the shell, adds the places the user runs to it.
    scopeContext();
    // The theme is applied before anything is drawn, so the first frame
    // already has the remembered mode.
    m_themeController = std::make_unique<ThemeController>(&themeProvider());
    m_themeControl = std::make_unique<ThemeProviderControl>(&themeProvider());
    ThemeControl::install(m_themeControl.get());
    zoomProvider();
    dashboardConfig();
    m_services.verticalOnboarding = &verticalOnboarding();
    // Toasts, dialogs and sheets live inside the main window, which has its
    // own; what opens without a widget to find a window by goes there too.
    m_modals = std::make_unique<ModalHost>(window);
    m_toasts = std::make_unique<ToastQueue>(window);
    MainWindowOverlays::installModals(m_modals.get());
    MainWindowOverlays::installToasts(m_toasts.get());
    // The one context every page is handed; the navigator joins it below.
    m_pageContext = std::make_unique<PageContext>(PageContext {
        m_services.auth, *m_modals, EntityRefreshBus::instance(), m_services.http, nullptr, nullptr, {} });
    m_pageContext->composer = &composerSession();
    m_pageContext->composerMetrics = &FloatingComposerMetrics::instance();
    m_pageContext->screenContext = &activeScreenContext();
    m_pageContext->files = &FilePicker::current();
    m_pageContext->scope = &scopeContext();
    m_services.pages = m_pageContext.get();

    const QPointer<QWidget> win(window);
    m_access = std::make_unique<DefaultRouteAccess>(
        [this] { return m_teamContext.get(); }, [win] { return win ? win->width() : 0; });
    m_pageContext->access = m_access.get();
    // Before the router: the shell it builds hosts the side panel.
    m_artifactPanel = std::make_unique<ArtifactPanelController>(m_pageContext->http);
    ArtifactPanelController::install(m_artifactPanel.get());
    m_threads = std::make_unique<ServiceThreadApi>(m_services.http);
    AppRouter::Setup setup;
    m_reportPages = std::make_unique<ReportPagesSetup>(ReportPagesSetup { .client = &m_pageContext->http,
        .knowsRoute = [this](const QString &path) { return m_router && m_router->routes().match(path).has_value(); },
        .team = &teamContext() });
    m_services.reportPages = m_reportPages.get();
    setup.routes = buildRouteTable(m_services);
    setup.rootHost = window->rootHost();
    setup.access = m_access.get();
    setup.logLine = [](const QString &line) { FileLogger::log(line); };
    setup.notFoundFactory = [this](const QString &location) -> QWidget * {
        return new NotFoundPage(location, [this] { return m_access->homeLocation(); });
    };
    setup.shellFactory = [this]() -> ShellFrame * {
        auto *frame = new DesktopShell(m_services.auth, m_services.http, m_themeControl.get(), &zoomProvider());
        frame->setMiddleColumnHolders({ &teamContext(), &scopeContext(), {} });
        FloatingComposerHost::Services composer;
        composer.session = &composerSession();
        composer.threads = m_threads.get();
        composer.dictation = &TranscriptionDictation::instance();
        composer.modals = &ModalPresence::instance();
        composer.metrics = m_pageContext->composerMetrics;
        composer.panel = m_artifactPanel.get();
        // With no chat open, a send opens a new conversation that starts
        // with the text, the staged files and what the screen shows.
        composer.onSubmit = [this](const QString &text, const std::optional<QList<Attachment>> &attachments) {
            if (!Navigator::current())
                return false;
            startNewConversation(text, attachments.value_or(QList<Attachment>()), &activeScreenContext());
            return true;
        };
        frame->installComposer(std::move(composer));
        frame->installArtifactPanel(m_artifactPanel.get(), &composerSession());
        startSessionRestore();
        return frame;
    };
    setHomeRouteHolders({ &teamContext(), &composerSession(), [this] { return m_window ? m_window->width() : 0; },
        [http = &m_pageContext->http](const QString &conversationId, const std::optional<QString> &from) {
            return makeConversationPage(*http, conversationId, from);
        } });
    setLeaderRouteHolders({ &themeProvider(), &teamContext(), [this] { return m_window ? m_window->width() : 0; } });
    setConversationRouteComposer(&composerSession(), m_pageContext->http);
    setDocumentRouteComposer(&composerSession());
    setReviewRouteScreenContext(&activeScreenContext());
    setDemoRouteSetup({ &activeScreenContext(), livefloor::DemoHost::fromEnvironment() });
    m_router = std::make_unique<AppRouter>(std::move(setup));
    Navigator::install(m_router.get());
    m_pageContext->navigator = m_router.get();
    m_noticeSink = std::make_unique<KitNoticeSink>(KitNoticeSink::UrlOpener(), window);
    NoticeSink::install(m_noticeSink.get());
    m_pageContext->notices = m_noticeSink.get();
    static SystemUrlOpener systemUrlOpener;
    ExternalUrlOpener::install(&systemUrlOpener);
    // Every "Copy" (messages, code blocks, cards, diagnostics) goes through
    // this seam, so without it nothing would reach the system clipboard.
    m_clipboard = std::make_unique<SystemClipboard>();
    Clipboard::install(m_clipboard.get());
    m_pageContext->clipboard = m_clipboard.get();
    // Pictures from web addresses (the dashboard's stream posters among them).
    m_imageLoader = std::make_unique<NetworkImageLoader>();
    ImageLoader::install(m_imageLoader.get());
    // A picture's Save and Share in the media viewer: into the Pictures
    // folder, and onto the clipboard.
    m_mediaSink = std::make_unique<DesktopMediaSink>();
    MediaSink::install(m_mediaSink.get());
    // The video editor's preview comes from the media plugin, mapped only
    // when a video is first edited.
    DeviceVideoPreview::install();
    // Sound and video documents play through the same plugin, loaded with
    // the first one opened; editing runs ffmpeg through the panel.
    m_videoEditTools = std::make_unique<FfmpegVideoEditTools>(m_artifactPanel.get());
    DocumentViewerMedia media;
    media.player = [](const OpenArtifact &open) { return DeviceMediaPlayback::of(open); };
    media.videoTools = [tools = m_videoEditTools.get()]() -> VideoEditTools * { return tools; };
    installDocumentViewers(FormatEditorRegistry::instance(), media);
    // A surface's composer capabilities end with its path, and end before the
    // next location's pages are built, so what they declare stays.
    auto composerReset = std::make_shared<ComposerRouteReset>(&composerSession());
    connect(m_router.get(), &AppRouter::navigatingTo, this,
        [composerReset](const QString &path) { composerReset->navigatingTo(path); });
    connect(m_router.get(), &AppRouter::locationChanged, this, [this](const QString &location) {
        if (DesktopShell *frame = shell())
            frame->setLocation(location);
        if (m_window)
            m_window->caption()->raiseAll();
    });
    AppLifecycle::instance().attach(window);
    // The dashboard's data layer; the app modules step creates it once and
    // places it in the service locator. Coming back to the foreground runs
    // a freshness check while a dashboard screen watches.
    m_modules = std::make_unique<AppModules>([http = &m_services.http]() -> std::unique_ptr<WidgetOrchestrator> {
        auto orchestrator = std::make_unique<StreamingWidgetOrchestrator>(*http);
        StreamingWidgetOrchestrator *target = orchestrator.get();
        QObject::connect(
            &AppLifecycle::instance(), &AppLifecycle::stateChanged, target, [target](AppLifecycleState state) {
                if (state == AppLifecycleState::resumed)
                    target->applicationResumed();
            });
        return orchestrator;
    });
    connect(window, &MainWindow::firstFrameShown, this, &AppView::runDeferredSteps);
    // The window is shown before the start-up reads the keyring; a keyring
    // that answers over D-Bus lets it paint before this view exists, and the
    // signal has then gone by.
    if (window->hasPainted())
        QTimer::singleShot(0, this, &AppView::runDeferredSteps);
    // The restart into an update asks the pages with unsaved edits first,
    // and only then starts the installer and ends the process.
    UpdateService::instance().setRequestQuit([guard = QPointer<MainWindow>(window)] {
        return confirmLeaving(guard ? blockingLeaveGuards(guard) : QList<QPointer<QWidget>>());
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppView::onApplicationState);
    connect(qApp, &QCoreApplication::aboutToQuit, this,
        [] { FileLogger::log(QStringLiteral("[LIFECYCLE] state=AppLifecycleState.detached")); });
}

AppView::~AppView()
{
    // Holders go in the reverse of their creation order, except the side
    // panel, which outlives the pages that use it.
    if (NoticeSink::current() == m_noticeSink.get())
        NoticeSink::install(nullptr);
    m_noticeSink.reset();
    if (MediaSink::current() == m_mediaSink.get())
        MediaSink::install(nullptr);
    m_mediaSink.reset();
    if (ImageLoader::current() == m_imageLoader.get())
        ImageLoader::install(nullptr);
    m_imageLoader.reset();
    if (Clipboard::current() == m_clipboard.get())
        Clipboard::install(nullptr);
    if (m_pageContext)
        m_pageContext->clipboard = nullptr;
    m_clipboard.reset();
    m_router.reset();
    // The dashboard's data layer and its cache database, once no page uses them.
    m_modules.reset();
    m_artifactPanel.reset();
    if (DashboardConfigViewModel::installed() == m_dashboardConfig.get())
        DashboardConfigViewModel::install(nullptr);
    m_dashboardConfig.reset();
    if (ScopeContextViewModel::installed() == m_scopeContext.get())
        ScopeContextViewModel::install(nullptr);
    if (m_pageContext)
        m_pageContext->scope = nullptr;
    m_scopeContext.reset();
    m_screenContext.reset();
    m_composer.reset();
    if (TeamContextViewModel::installed() == m_teamContext.get())
        TeamContextViewModel::install(nullptr);
    m_teamContext.reset();
    m_zoom.reset();
    m_themeControl.reset();
    m_themeController.reset();
    m_theme.reset();
    // The window's host and queue go last, with the view; as they go, what
    // asks without a widget is answered by the shared ones again.
}

TeamContextViewModel &AppView::teamContext()
{
    if (!m_teamContext) {
        m_teamContext = std::make_unique<TeamContextViewModel>(m_services.auth);
        TeamContextViewModel::install(m_teamContext.get());
    }
    return *m_teamContext;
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

void AppView::startSessionRestore()
{
    if (m_sessionRestoreStarted)
        return;
    m_sessionRestoreStarted = true;
    // After the frame: the team and scope restores run side by side, and the
    // scope follows every later change of the leader acted for.
    QTimer::singleShot(0, this, [this] {
        detachTask(teamContext().restoreFromStorage(), this, "restoring the team");
        detachTask(scopeContext().restoreFromStorage(), this, "restoring the scope");
        m_lastLeaderSeen = teamContext().leaderId();
        connect(&teamContext(), &TeamContextViewModel::changed, this, [this] {
            if (teamContext().leaderId() == m_lastLeaderSeen)
                return;
            m_lastLeaderSeen = teamContext().leaderId();
            detachTask(scopeContext().restoreFromStorage(), this, "restoring the scope");
        });
    });
}

ScopeContextViewModel &AppView::scopeContext()
{
    if (!m_scopeContext) {
        m_scopeContext = std::make_unique<ScopeContextViewModel>(m_services.http);
        ScopeContextViewModel::install(m_scopeContext.get());
    }
    return *m_scopeContext;
}

VerticalOnboardingProvider &AppView::verticalOnboarding()
{
    if (!m_verticalOnboarding)
        m_verticalOnboarding = std::make_unique<VerticalOnboardingProvider>();
    return *m_verticalOnboarding;
}

DashboardConfigViewModel &AppView::dashboardConfig()
{
    if (!m_dashboardConfig) {
        m_dashboardConfig
            = std::make_unique<DashboardConfigViewModel>(std::make_shared<DashboardConfigService>(m_services.http));
        DashboardConfigViewModel::install(m_dashboardConfig.get());
    }
    return *m_dashboardConfig;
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
    case Qt::ApplicationActive:
        value = QStringLiteral("resumed");
        break;
    case Qt::ApplicationInactive:
        value = QStringLiteral("inactive");
        break;
    case Qt::ApplicationHidden:
        value = QStringLiteral("hidden");
        break;
    case Qt::ApplicationSuspended:
        value = QStringLiteral("paused");
        break;
    }
    return QStringLiteral("[LIFECYCLE] state=AppLifecycleState.") + value;
}

void AppView::onApplicationState(Qt::ApplicationState state)
{
    FileLogger::log(lifecycleLine(state));
    if (state == Qt::ApplicationActive) {
        detachTask(probeKeychainOnResume(), this, "probing the keychain");
        detachTask(UpdateService::instance().checkForUpdate(), this, "checking for an update");
    }
}

namespace {
// The third deferred step; its end closes the deferred initialisation.
QCoro::Task<void> runAppModules(AppModules *modules)
{
    try {
        co_await modules->initialize();
        qInfo().noquote() << "[MAIN] ✅ AppModules initialized (deferred)";
    } catch (const std::exception &e) {
        qInfo().noquote() << "[MAIN] ❌ AppModules initialization failed: " + QString::fromUtf8(e.what());
    }
    qInfo().noquote() << "[MAIN] ✅ Deferred initialization complete";
}
} // namespace

void AppView::runDeferredSteps()
{
    // The first frame can be seen twice: its signal, and the paint that
    // came before this view.
    if (m_deferredDone)
        return;
    m_deferredDone = true;
    qInfo().noquote() << "[MAIN] 🔄 Starting deferred initialization...";
    if (!g_servicesStarted) {
        g_servicesStarted = true;
        NotificationService::instance().init();
        qInfo().noquote() << "[MAIN] ✅ NotificationService fully initialized (deferred)";
        try {
            ConnectivityService::instance().init();
            qInfo().noquote() << "[MAIN] ✅ ConnectivityService initialized (deferred)";
        } catch (const std::exception &e) {
            qInfo().noquote() << "[MAIN] ❌ ConnectivityService initialization failed:" << e.what();
        }
    }
    // The dashboard's data layer is this view's own, gone with it, so every
    // view registers its own. It opens its cache database (SQLite and its
    // Qt driver, some 1.5 MB) as it starts; a signed-out user has no
    // dashboard, so at the login screen it waits for the sign-in.
    if (AuthState::instance().isAuthenticated()) {
        detachTask(runAppModules(m_modules.get()), this, "registering the app modules");
        return;
    }
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = connect(&AuthState::instance(), &AuthState::changed, this, [this, waiting] {
        if (!AuthState::instance().isAuthenticated())
            return;
        disconnect(*waiting);
        detachTask(runAppModules(m_modules.get()), this, "registering the app modules");
    });
}
