/*
 * Builds the frame around the signed-in pages and keeps it in step with the router's location, the
 * window width and the shared chrome state. A new location enters through setLocation, which
 * brings the middle column, the rail and the main pane up to date and ends in applyFrame, where
 * the frame kind is chosen and the parts around the page are shown or hidden. Resizes go straight
 * to applyFrame, while ShellChromeState signals go to syncMiddleColumn and syncConsole. The main
 * pane has no layout of its own: path, composer, modal, zoom and size changes all end in its
 * relayout. Composer, document panel and column holders arrive after construction.
 */
#include "shell/desktop_shell.h"

#include "config/routing/location.h"
#include "platform/ui/platform_menu_bar.h"
#include "services/auth/auth_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/navigator.h"
#include "shell/app_sidebar.h"
#include "shell/artifact_panel_slot.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/left_rail.h"
#include "shell/menu_columns.h"
#include "state/composer_policy.h"
#include "state/modal_presence.h"
#include "state/shell_chrome_state.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/zoom_provider.h"
#include "theme/zoom_scope.h"
#include "utils/permission_utils.h"
#include "view_models/scope_context_view_model.h"
#include "view_models/team_context_view_model.h"
#include "widgets/composer/composer_field.h"
#include "widgets/debug_console.h"
#include "widgets/update/update_progress_card.h"
#include "widgets/update/update_toast.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

MainPane::MainPane(PageHost *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("mainPane"));
    // The host is created without a parent, so from here the pane owns it and deletes it.
    host->setParent(this);
    // An opened or closed modal changes reserve() without resizing the pane, so the page has to be
    // placed again.
    connect(&ModalPresence::instance(), &ModalPresence::countChanged, this, &MainPane::relayout);
}

void MainPane::setPath(const QString &path)
{
    m_path = path;
    if (m_composer)
        m_composer->setPath(path);
    relayout();
}

void MainPane::setComposerHost(FloatingComposerHost *host)
{
    m_composer = host;
    // The path may have been set before the composer existed, so it is handed over now; later
    // paths reach it through setPath.
    if (host)
        host->setPath(m_path);
    relayout();
}

int MainPane::reserve() const
{
    // Read afresh on each layout pass. Zero lets the page run down to the pane's bottom edge.
    if (policyForRoute(m_path) == FloatingComposerPolicy::Never || ModalPresence::instance().count() > 0)
        return 0;
    return Theme::ipx(kComposerReserve, this);
}

bool MainPane::widthCapped() const
{
    // A path without a mode yields an empty optional, which differs from Dashboard, so such pages
    // are capped too.
    return modeForPath(m_path) != ShellMode::Dashboard;
}

QRect MainPane::pageRect(const QSize &size) const
{
    // At a zoom of 1 a pane of 1600 × 900 with the composer gives a page 1280 wide at x = 160 and
    // 900 - 144 = 756 high. A pane 1000 wide is below the cap, so the page fills it from x = 0.
    // The height stops at zero when the pane is shorter than the reserve.
    const int width = widthCapped() ? qMin(size.width(), Theme::ipx(kMaxContentWidth, this)) : size.width();
    return { (size.width() - width) / 2, 0, width, qMax(0, size.height() - reserve()) };
}

void MainPane::relayout()
{
    const QRect page = pageRect(size());
    m_host->setGeometry(page);
    // The composer gets the page's left edge and width but the pane's full height, so that it can
    // reach the strip below the page.
    if (m_composer)
        m_composer->place(QRect(page.left(), 0, page.width(), height()));
}

bool MainPane::event(QEvent *event)
{
    // A zoom change alters the scaled cap and reserve even when the pane's size stays the same and
    // no resize event comes.
    if (event->type() == ZoomScope::zoomChangeEvent())
        relayout();
    return QWidget::event(event);
}

void MainPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MainPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

DesktopShell::DesktopShell(AuthService &auth, DioClient &http, ThemeControl *theme, ZoomProvider *zoom, QWidget *parent)
    : ShellFrame(parent)
    , m_auth(auth)
    , m_http(http)
    , m_theme(theme)
    , m_zoom(zoom)
{
    setObjectName(QStringLiteral("desktopShell"));
    setFocusPolicy(Qt::StrongFocus);
    // Made before the pane, which takes it in its constructor.
    m_host = new PageHost;
    m_host->setObjectName(QStringLiteral("shellHost"));

    auto *columns = new QVBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_topBar = new DesktopMainPaneTopBar(auth, this);
    columns->addWidget(m_topBar);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_rail = new LeftRail(theme, auth, this);
    row->addWidget(m_rail);
    // "New conversation": what the user types next is the first message,
    // also when the home page is on screen already and nothing new is
    // shown. After this turn, once the page and the composer have followed
    // the location.
    connect(m_rail, &LeftRail::modeChosen, this, [this](ShellMode mode) {
        if (mode != ShellMode::Conversation)
            return;
        QTimer::singleShot(0, this, [this] {
            FloatingComposerHost *host = m_pane->composerHost();
            if (host && host->field()->isVisible())
                host->field()->setFocus(Qt::OtherFocusReason);
        });
    });
    auto *working = new QVBoxLayout;
    working->setSpacing(0);
    auto *content = new QHBoxLayout;
    content->setSpacing(0);
    // Kept so that installArtifactPanel can append its slot to this row later.
    m_content = content;
    m_middleArea = new QWidget(this);
    m_middleArea->setObjectName(QStringLiteral("middleColumnArea"));
    auto *middleLayout = new QVBoxLayout(m_middleArea);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    m_middleArea->hide();
    content->addWidget(m_middleArea);
    // The page and the composer over it zoom; the rail, the columns, the
    // top bar and the document panel keep their size.
    m_pane = new MainPane(m_host);
    m_zoomScope = new ZoomScope(this);
    m_zoomScope->setContent(m_pane);
    // The stretch gives the page whatever width the fixed middle column and the document panel
    // leave.
    content->addWidget(m_zoomScope, 1);
    working->addLayout(content, 1);
    // The console sits in the working column, so it spans the middle column and the page but not
    // the rail.
    m_consoleArea = new QWidget(this);
    auto *consoleLayout = new QVBoxLayout(m_consoleArea);
    consoleLayout->setContentsMargins(0, 0, 0, 0);
    working->addWidget(m_consoleArea);
    row->addLayout(working, 1);
    columns->addLayout(row, 1);

    // Shortcuts live on the frame: they work wherever focus is inside it and
    // stop while a modal overlay (a sibling of the frame) holds the focus.
    auto shortcut = [this](const QKeySequence &keys, auto action) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
        return s;
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft), [] { ShellChromeState::instance().toggleConsole(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), [] {
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/settings/accounts"));
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] {
        if (m_theme)
            m_theme->cycle();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), [this] { toggleDocumentPanel(); });
    buildViewMenu();

    connect(&ShellChromeState::instance(), &ShellChromeState::middleColumnCollapsedChanged, this,
        &DesktopShell::syncMiddleColumn);
    // Above the columns: the update offer and the download's progress.
    new UpdateToastObserver(this);
    new UpdateProgressCard(nullptr, this);

    connect(&ShellChromeState::instance(), &ShellChromeState::consoleVisibleChanged, this, &DesktopShell::syncConsole);
    connect(&ShellChromeState::instance(), &ShellChromeState::consoleHeightChanged, this, &DesktopShell::syncConsole);
    // The signals report only later changes, and the shared state may already have the console
    // visible.
    syncConsole();
}

DesktopShell::Frame DesktopShell::frameFor(const QString &path, int windowWidth)
{
    // The width is tested first, so a narrow window gives PageOnly on every path: "/switching" is
    // PageOnly at 839 and Bare at 840. "/switching" must match whole, while onboarding matches by
    // prefix and so includes its sub-paths.
    if (windowWidth < kWideBreakpoint)
        return Frame::PageOnly;
    if (path == QLatin1String("/switching") || path.startsWith(QLatin1String("/onboarding")))
        return Frame::Bare;
    return Frame::Full;
}

void DesktopShell::setLocation(const QString &location)
{
    // Both forms are kept: the whole location goes to the middle column, the path alone decides
    // mode and frame. They must be set before the calls below, which read them. syncMiddleColumn
    // still sees the previous frame kind, and applyFrame at the end corrects the column's
    // visibility.
    m_location = location;
    m_path = Location::parse(location).path;
    syncMiddleColumn();
    m_rail->setCurrentPath(m_path);
    m_pane->setPath(m_path);
    m_topBar->scheduleRebuild();
    applyFrame();
}

void DesktopShell::applyFrame()
{
    // The breakpoint is measured on the top-level window, not on this widget's own width.
    const QWidget *win = window();
    m_frame = frameFor(m_path, win ? win->width() : width());
    const bool full = m_frame == Frame::Full;
    m_topBar->setVisible(full);
    m_rail->setVisible(full);
    applyMiddleVisibility();
    m_consoleArea->setVisible(full && ShellChromeState::instance().consoleVisible());
    // Only the wide frame zooms: the compact and the bare frames show the
    // page at its natural size.
    ZoomProvider *const zoom = full ? m_zoom.data() : nullptr;
    // This runs on every resize, so the scope is touched only when the provider changes. Shrinking
    // a window from 900 to 800 unbinds the provider and sets the zoom back to 1; further shrinking
    // does nothing here, and growing past 840 binds it again.
    if (m_scopeBound != zoom) {
        m_scopeBound = zoom;
        m_zoomScope->setProvider(zoom);
        if (!zoom)
            m_zoomScope->setZoom(1.0);
    }
    applyArtifactSlot();
}

ArtifactPanelSlot *DesktopShell::installArtifactPanel(
    ArtifactPanelController *controller, FloatingComposerSession *composer)
{
    // A repeated call returns the existing slot and ignores both arguments.
    if (m_artifactSlot)
        return m_artifactSlot;
    m_artifactSlot = new ArtifactPanelSlot(controller, this);
    m_artifactSlot->setComposerSession(composer);
    m_content->addWidget(m_artifactSlot);
    m_topBar->setArtifactPanel(controller);
    // A compact window gives the whole row to the panel; the page stays
    // built behind it and comes back when the panel closes.
    connect(m_artifactSlot, &ArtifactPanelSlot::coversPageChanged, this,
        [this](bool covers) { m_zoomScope->setVisible(!covers); });
    // The frame kind may have been settled before the slot existed, so the slot is told now
    // instead of at the next resize.
    applyArtifactSlot();
    return m_artifactSlot;
}

void DesktopShell::toggleDocumentPanel()
{
    if (m_artifactSlot && m_artifactSlot->controller())
        m_artifactSlot->controller()->toggleVisibility();
}

void DesktopShell::buildViewMenu()
{
    // The menu lists the keys; the shortcuts above and the zoom's own key
    // filter answer them.
    m_menuBar = new PlatformMenuBar(this);
    QMenu *view = m_menuBar->addMenu(tr("View"));
    PlatformMenuBar::addItem(view, tr("Toggle Dark Mode"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] {
        if (m_theme)
            m_theme->cycle();
    });
    PlatformMenuBar::addItem(
        view, tr("Toggle Document Panel"), QKeySequence(Qt::CTRL | Qt::Key_Period), [this] { toggleDocumentPanel(); });
    view->addSeparator();
    // The provider is looked up when the item is triggered, not when the menu is built, so the
    // items do nothing if it is absent or has been destroyed.
    auto zoomItem = [this, view](const QString &text, QKeyCombination keys, void (ZoomProvider::*step)()) {
        PlatformMenuBar::addItem(view, text, QKeySequence(keys), [this, step] {
            if (m_zoom)
                (m_zoom->*step)();
        });
    };
    zoomItem(tr("Zoom In"), Qt::CTRL | Qt::Key_Equal, &ZoomProvider::zoomIn);
    zoomItem(tr("Zoom Out"), Qt::CTRL | Qt::Key_Minus, &ZoomProvider::zoomOut);
    zoomItem(tr("Actual Size"), Qt::CTRL | Qt::Key_0, &ZoomProvider::reset);
}

void DesktopShell::applyArtifactSlot()
{
    if (!m_artifactSlot)
        return;
    const QWidget *win = window();
    // Full leaves both flags below false, PageOnly sets compact and Bare sets suppressed, so the
    // two are never true together. The frame kind must be current before this runs.
    m_artifactSlot->setWindowWidth(win ? win->width() : width());
    m_artifactSlot->setCompact(m_frame == Frame::PageOnly);
    m_artifactSlot->setSuppressed(m_frame == Frame::Bare);
}

FloatingComposerHost *DesktopShell::installComposer(FloatingComposerHost::Services services)
{
    // The services are used up only when a composer is built; while one exists, a later call's
    // services are dropped.
    if (!m_pane->composerHost())
        m_pane->setComposerHost(new FloatingComposerHost(std::move(services), m_pane));
    return m_pane->composerHost();
}

void DesktopShell::setMiddleColumnHolders(MiddleColumnHolders holders)
{
    m_holders = std::move(holders);
    m_rail->setScopeContext(m_holders.scopeContext);
    // The mode may be unchanged, yet the present column was built from the old holders. Clearing
    // the flag forces a rebuild.
    m_columnBuilt = false;
    syncMiddleColumn();
}

QWidget *DesktopShell::middleColumnForMode(
    std::optional<ShellMode> mode, const MiddleColumnHolders &holders, const AuthService &auth, DioClient &http)
{
    if (!mode)
        return nullptr;
    // Captured by value as a guarded pointer, so a check made after the team context is destroyed
    // sees null instead of a dangling pointer.
    const QPointer<TeamContextViewModel> team = holders.teamContext;
    MenuListColumn::PermissionCheck allowed = [team](const QString &permission) {
        return PermissionUtils::hasPermission(RouteContext { team.data(), 0, {} }, permission);
    };
    switch (*mode) {
    case ShellMode::Setup:
        return new SetupMenuColumn(allowed);
    case ShellMode::CommandCenter:
        return new MenuListColumn([] { return MenuData::commandCenterSections(); }, allowed);
    case ShellMode::Settings: {
        // Read on every build, so the list follows the signed-in user's role.
        auto upload = holders.uploadLogs;
        // The column keeps this plain pointer, so the auth service must outlive it. With nobody
        // signed in, the sections are built with an empty role.
        const AuthService *service = &auth;
        return new MenuListColumn(
            [upload, service] {
                const std::optional<User> &user = service->user();
                return MenuData::settingsMenuSections(user ? user->role : std::optional<QString>(), upload);
            },
            allowed);
    }
    case ShellMode::Scope:
        return new ScopeMenuColumn(holders.scopeContext.data());
    case ShellMode::Conversation:
        // Made on entering the mode and deleted on leaving it, so its
        // refresh timer runs only while the list can be seen.
        return new AppSidebar(http);
    case ShellMode::Dashboard:
        return nullptr;
    }
    return nullptr;
}

void DesktopShell::syncMiddleColumn()
{
    const std::optional<ShellMode> mode = modeForPath(m_path);
    // A column keeps its state while the mode stays; a new mode replaces it.
    if (!m_columnBuilt || mode != m_columnMode) {
        if (m_middleColumn) {
            // Hidden at once, because deletion waits for the event loop and the old column would
            // otherwise share the area with the new one. The delay also keeps it alive if this
            // call came from one of its own handlers.
            m_middleColumn->hide();
            m_middleColumn->deleteLater();
            m_middleColumn = nullptr;
        }
        m_columnMode = mode;
        // "No mode" is a valid result that leaves the column null, so this flag, not the mode or
        // the pointer, tells whether the build has been done.
        m_columnBuilt = true;
        m_middleColumn = middleColumnForMode(mode, m_holders, m_auth, m_http);
        if (m_middleColumn)
            m_middleArea->layout()->addWidget(m_middleColumn);
    } else if (auto *menu = qobject_cast<MenuListColumn *>(m_middleColumn); menu && mode == ShellMode::Settings) {
        menu->refresh();
    }
    if (auto *menu = qobject_cast<MenuListColumn *>(m_middleColumn))
        menu->setLocation(m_location);
    else if (auto *sidebar = qobject_cast<AppSidebar *>(m_middleColumn))
        sidebar->setLocation(m_location);
    applyMiddleVisibility();
}

void DesktopShell::applyMiddleVisibility()
{
    // Collapsing only hides the area. The column object stays, so it comes back with its state
    // when expanded.
    const bool shown
        = m_middleColumn && !ShellChromeState::instance().middleColumnCollapsed() && m_frame == Frame::Full;
    m_middleArea->setFixedWidth(shown ? 280 : 0);
    m_middleArea->setVisible(shown);
}

void DesktopShell::syncConsole()
{
    const ShellChromeState &chrome = ShellChromeState::instance();
    // The console exists only while it is visible. Its height callback goes to the shared state,
    // whose change signal leads back here to apply the new height.
    if (chrome.consoleVisible() && !m_console) {
        m_console = new DebugConsole([] { ShellChromeState::instance().toggleConsole(); },
            [](double h) { ShellChromeState::instance().setConsoleHeight(h); }, m_consoleArea);
        m_consoleArea->layout()->addWidget(m_console);
    } else if (!chrome.consoleVisible() && m_console) {
        // The toggle can come from the console's own callback, so it must not be destroyed before
        // that callback returns.
        m_console->deleteLater();
        m_console = nullptr;
    }
    if (m_console)
        m_console->setFixedHeight(int(chrome.consoleHeight()));
    // Same condition as in applyFrame, so a console switched on in a narrow or bare frame stays
    // out of sight until the frame is full.
    m_consoleArea->setVisible(chrome.consoleVisible() && m_frame == Frame::Full);
}

void DesktopShell::resizeEvent(QResizeEvent *event)
{
    ShellFrame::resizeEvent(event);
    applyFrame();
}

void DesktopShell::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

void DesktopShell::showEvent(QShowEvent *event)
{
    ShellFrame::showEvent(event);
    // The shortcuts answer only while the focus is inside the frame, so the first show takes it.
    // Later shows leave the focus alone.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
    // Done on show, when the frame has its place in a top-level window.
    m_menuBar->attach(window());
}

AppSidebar *DesktopShell::sidebar() const
{
    return qobject_cast<AppSidebar *>(m_middleColumn);
}
