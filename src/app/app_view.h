#pragma once

#include "app/client_services.h"
#include "app/main_window.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class ActiveScreenContext;
class AppModules;
class AppRouter;
class DesktopShell;
class FloatingComposerSession;
class DashboardConfigViewModel;
class ScopeContextViewModel;
class TeamContextViewModel;
class ThemeController;
class ThemeProvider;
class ThemeProviderControl;
class VerticalOnboardingProvider;
class ZoomProvider;

// The application view: the shared holders (created on first use, in their
// fixed order, destroyed in reverse), the router and the window's content,
// the lifecycle log and the deferred steps after the window's first frame
// (the process's services once, the view's dashboard data layer each time).
class AppView : public QObject
{
    Q_OBJECT

public:
    // The pages and the shell are built with services.
    AppView(MainWindow *window, const ClientServices &services, QObject *parent = nullptr);
    ~AppView() override;

    // First of the shared holders.
    TeamContextViewModel &teamContext();
    ThemeProvider &themeProvider();
    ZoomProvider &zoomProvider();
    FloatingComposerSession &composerSession();
    ActiveScreenContext &activeScreenContext();
    ScopeContextViewModel &scopeContext();
    DashboardConfigViewModel &dashboardConfig();
    VerticalOnboardingProvider &verticalOnboarding();

    AppRouter *router() const { return m_router.get(); }
    DesktopShell *shell() const;
    MainWindow *window() const { return m_window; }

    // Starts at the initial location.
    void start();

    static QString lifecycleLine(Qt::ApplicationState state);

private:
    void runDeferredSteps();
    void startSessionRestore();
    void onApplicationState(Qt::ApplicationState state);

    QPointer<MainWindow> m_window;
    ClientServices m_services;
    std::unique_ptr<TeamContextViewModel> m_teamContext;
    std::unique_ptr<ThemeProvider> m_theme;
    std::unique_ptr<ThemeController> m_themeController;
    std::unique_ptr<ThemeProviderControl> m_themeControl;
    std::unique_ptr<ZoomProvider> m_zoom;
    std::unique_ptr<FloatingComposerSession> m_composer;
    std::unique_ptr<ActiveScreenContext> m_screenContext;
    std::unique_ptr<ScopeContextViewModel> m_scopeContext;
    std::unique_ptr<DashboardConfigViewModel> m_dashboardConfig;
    std::unique_ptr<VerticalOnboardingProvider> m_verticalOnboarding;
    bool m_sessionRestoreStarted = false;
    bool m_deferredDone = false;
    std::optional<QString> m_lastLeaderSeen;
    std::unique_ptr<class DefaultRouteAccess> m_access;
    // The window's own dialogs and toasts; before the context, which hands
    // the host to every page, and after everything that opens in them.
    std::unique_ptr<class ModalHost> m_modals;
    std::unique_ptr<class ToastQueue> m_toasts;
    // Before the router: the pages it holds keep a reference to it.
    std::unique_ptr<struct PageContext> m_pageContext;
    // What the report routes hand their pages beyond the context.
    std::unique_ptr<struct ReportPagesSetup> m_reportPages;
    // The composer's thread calls, over the window's client; before the
    // router, so it outlives the shell's composer.
    std::unique_ptr<class ServiceThreadApi> m_threads;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<class KitNoticeSink> m_noticeSink;
    std::unique_ptr<class NetworkImageLoader> m_imageLoader;
    std::unique_ptr<class DesktopMediaSink> m_mediaSink;
    std::unique_ptr<class SystemClipboard> m_clipboard;
    std::unique_ptr<class ArtifactPanelController> m_artifactPanel;
    std::unique_ptr<class VideoEditTools> m_videoEditTools;
    std::unique_ptr<AppModules> m_modules;
};
