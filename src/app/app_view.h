#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class ActiveScreenContext;
class AppRouter;
class DesktopShell;
class FloatingComposerSession;
class ForceUpdateGate;
class MainWindow;
class PageHost;
class ThemeController;
class ThemeProvider;
class ThemeProviderControl;
class WindowCaptionOverlay;
class ZoomProvider;

// The frameless main window: the root page host filling it and our own
// caption above everything.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    PageHost *rootHost() const { return m_root; }
    WindowCaptionOverlay *caption() const { return m_caption; }
    ForceUpdateGate *updateGate() const { return m_gate; }

signals:
    void firstFrameShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    PageHost *m_root = nullptr;
    ForceUpdateGate *m_gate = nullptr;
    WindowCaptionOverlay *m_caption = nullptr;
    bool m_firstFrame = false;
};

// The application view: the shared holders (created on first use, in their
// fixed order, destroyed in reverse), the router and the window's content,
// the lifecycle log and the once-per-process deferred steps.
class AppView : public QObject
{
    Q_OBJECT

public:
    explicit AppView(MainWindow *window, QObject *parent = nullptr);
    ~AppView() override;

    ThemeProvider &themeProvider();
    ZoomProvider &zoomProvider();
    FloatingComposerSession &composerSession();
    ActiveScreenContext &activeScreenContext();

    AppRouter *router() const { return m_router.get(); }
    DesktopShell *shell() const;
    MainWindow *window() const { return m_window; }

    // Starts at the initial location.
    void start();

    static QString lifecycleLine(Qt::ApplicationState state);

private:
    void runDeferredSteps();
    void onApplicationState(Qt::ApplicationState state);

    QPointer<MainWindow> m_window;
    std::unique_ptr<ThemeProvider> m_theme;
    std::unique_ptr<ThemeController> m_themeController;
    std::unique_ptr<ThemeProviderControl> m_themeControl;
    std::unique_ptr<ZoomProvider> m_zoom;
    std::unique_ptr<FloatingComposerSession> m_composer;
    std::unique_ptr<ActiveScreenContext> m_screenContext;
    std::unique_ptr<class DefaultRouteAccess> m_access;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<class KitNoticeSink> m_noticeSink;
};
