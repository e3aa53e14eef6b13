#pragma once

#include "shell/shell_frame.h"
#include "state/shell_mode.h"
#include "widgets/composer/floating_composer_host.h"

#include <QPointer>
#include <functional>
#include <optional>

class AppSidebar;
class ArtifactPanelController;
class ArtifactPanelSlot;
class FloatingComposerSession;
class AuthService;
class DebugConsole;
class DioClient;
class DesktopMainPaneTopBar;
class LeftRail;
class PageHost;
class PlatformMenuBar;
class QHBoxLayout;
class ScopeContextViewModel;
class TeamContextViewModel;
class ThemeControl;
class ZoomProvider;
class ZoomScope;

// What the middle columns read: the app-wide team and scope contexts and
// the log upload of the settings menu. Null holders are treated as absent
// (the own workspace, no subjects).
struct MiddleColumnHolders
{
    QPointer<TeamContextViewModel> teamContext;
    QPointer<ScopeContextViewModel> scopeContext;
    std::function<void(QWidget *)> uploadLogs;
};

// The main pane: the routed page, centred at 1280 except in dashboard mode,
// with 144 px kept free at its bottom for the floating composer unless the
// location has no composer or a modal is open. Both sizes are logical: the
// pane sits in the shell's zoom scope and scales them by its zoom.
class MainPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 1280;
    static constexpr int kComposerReserve = 144;

    explicit MainPane(PageHost *host, QWidget *parent = nullptr);

    void setPath(const QString &path);
    // The floating composer lies over the reserved strip at the bottom.
    void setComposerHost(FloatingComposerHost *host);
    FloatingComposerHost *composerHost() const { return m_composer; }
    int reserve() const;
    bool widthCapped() const;
    // The page's geometry inside the pane for a pane of `size`.
    QRect pageRect(const QSize &size) const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    PageHost *m_host;
    QPointer<FloatingComposerHost> m_composer;
    QString m_path;
};

// The frame around every signed-in page: the main pane top bar across the
// top, the left rail, the main pane and the debug console below it. It is
// built once and follows the router's location; below 840 px, on
// "/switching" and on onboarding paths it shrinks to the bare page. The
// zoom applies to the main pane alone (the page and the composer), and the
// frame lists its keys and the zoom's in the platform's View menu.
class DesktopShell : public ShellFrame
{
    Q_OBJECT

public:
    static constexpr int kWideBreakpoint = 840;

    // Without a zoom provider the main pane stays at its natural size. The
    // conversation list is read over `http`.
    DesktopShell(
        AuthService &auth, DioClient &http, ThemeControl *theme, ZoomProvider *zoom, QWidget *parent = nullptr);

    PageHost *shellHost() override { return m_host; }
    void setLocation(const QString &location);

    // What the frame shows for a path at a window width.
    enum class Frame { PageOnly, Bare, Full };
    static Frame frameFor(const QString &path, int windowWidth);
    Frame frame() const { return m_frame; }

    DesktopMainPaneTopBar *topBar() const { return m_topBar; }
    LeftRail *rail() const { return m_rail; }
    MainPane *mainPane() const { return m_pane; }
    ZoomScope *zoomScope() const { return m_zoomScope; }
    PlatformMenuBar *menuBar() const { return m_menuBar; }
    DebugConsole *console() const { return m_console; }
    // The conversation list column, present while the location is in the
    // conversation mode.
    AppSidebar *sidebar() const;

    void setMiddleColumnHolders(MiddleColumnHolders holders);
    // Builds the floating composer into the main pane, once.
    FloatingComposerHost *installComposer(FloatingComposerHost::Services services);
    // Builds the document side panel's slot right of the main pane, once;
    // the panel sends Convert and Publish into the composer's chat.
    ArtifactPanelSlot *installArtifactPanel(ArtifactPanelController *controller, FloatingComposerSession *composer);
    ArtifactPanelSlot *artifactSlot() const { return m_artifactSlot; }
    // The 280-wide column of the current mode (a menu, the scope list or the
    // conversation list), null in modes without one.
    QWidget *middleColumn() const { return m_middleColumn; }
    // The column a mode shows, built fresh; null for modes without one.
    static QWidget *middleColumnForMode(
        std::optional<ShellMode> mode, const MiddleColumnHolders &holders, const AuthService &auth, DioClient &http);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFrame();
    void syncConsole();
    void syncMiddleColumn();
    void applyMiddleVisibility();
    void applyArtifactSlot();
    void buildViewMenu();
    void toggleDocumentPanel();

    AuthService &m_auth;
    DioClient &m_http;
    QPointer<ThemeControl> m_theme;
    QPointer<ZoomProvider> m_zoom;
    PageHost *m_host = nullptr;
    DesktopMainPaneTopBar *m_topBar = nullptr;
    LeftRail *m_rail = nullptr;
    MainPane *m_pane = nullptr;
    ZoomScope *m_zoomScope = nullptr;
    // The provider the scope follows now: none outside the wide frame.
    QPointer<ZoomProvider> m_scopeBound;
    PlatformMenuBar *m_menuBar = nullptr;
    QHBoxLayout *m_content = nullptr;
    ArtifactPanelSlot *m_artifactSlot = nullptr;
    QWidget *m_consoleArea = nullptr;
    QWidget *m_middleArea = nullptr;
    QWidget *m_middleColumn = nullptr;
    std::optional<ShellMode> m_columnMode;
    bool m_columnBuilt = false;
    MiddleColumnHolders m_holders;
    QString m_location;
    DebugConsole *m_console = nullptr;
    QString m_path;
    Frame m_frame = Frame::Full;
    bool m_focusedOnce = false;
};
