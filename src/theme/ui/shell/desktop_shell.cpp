/*
 * Lays out the desktop frame: a top bar above a row with the rail on the left and, beside it, the
 * page pane over a console strip. setLocation() stores the parsed path, passes it to the rail and
 * the pane, then lets applyFrame() decide which parts show from that path and the window's width.
 * The pane places the page host by hand, so it must be told of each change that moves it. Console
 * visibility and height live in ShellChromeState: shortcuts and the console write there, and
 * syncConsole() follows its signals.
 */
#include "theme/ui/shell/desktop_shell.h"

#include "config/routing/location.h"
#include "services/navigator.h"
#include "state/composer_policy.h"
#include "state/modal_presence.h"
#include "state/shell_chrome_state.h"
#include "theme/ui/shell/desktop_main_pane_top_bar.h"
#include "theme/ui/shell/left_rail.h"
#include "theme/ui/shell/page_host.h"
#include "theme/ui/shell/shell_look.h"
#include "theme/ui/shell/theme_control.h"
#include "widgets/debug_console.h"
#include "widgets/update/update_progress_card.h"
#include "widgets/update/update_toast.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

MainPane::MainPane(PageHost *host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("mainPane"));
    // The host arrives without a parent from DesktopShell. Taking it as a child gives the pane its
    // ownership and makes the geometry set in relayout() relative to the pane.
    host->setParent(this);
    // Opening or closing a modal changes reserve() without resizing the pane, so no resize event
    // would move the page.
    connect(&ModalPresence::instance(), &ModalPresence::countChanged, this, &MainPane::relayout);
}

void MainPane::setPath(const QString &path)
{
    m_path = path;
    relayout();
}

// Height kept free under the page: nothing on routes whose policy is Never or while at least one
// modal is open, otherwise kComposerReserve.
int MainPane::reserve() const
{
    if (policyForRoute(m_path) == FloatingComposerPolicy::Never || ModalPresence::instance().count() > 0)
        return 0;
    return kComposerReserve;
}

bool MainPane::widthCapped() const
{
    return modeForPath(m_path) != ShellMode::Dashboard;
}

QRect MainPane::pageRect(const QSize &size) const
{
    // A capped page is centred: were the cap 800, a pane of 1000 px would give it x = 100 and
    // width 800. A pane shorter than the reserve yields height 0, not a negative one.
    const int width = widthCapped() ? qMin(size.width(), kMaxContentWidth) : size.width();
    return {(size.width() - width) / 2, 0, width, qMax(0, size.height() - reserve())};
}

void MainPane::relayout()
{
    m_host->setGeometry(pageRect(size()));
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

DesktopShell::DesktopShell(ThemeControl *theme, QWidget *parent) : ShellFrame(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("desktopShell"));
    setFocusPolicy(Qt::StrongFocus);
    m_host = new PageHost;
    m_host->setObjectName(QStringLiteral("shellHost"));

    auto *columns = new QVBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_topBar = new DesktopMainPaneTopBar(this);
    columns->addWidget(m_topBar);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_rail = new LeftRail(theme, this);
    row->addWidget(m_rail);
    auto *working = new QVBoxLayout;
    working->setSpacing(0);
    m_pane = new MainPane(m_host, this);
    working->addWidget(m_pane, 1);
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
        // There may be no current navigator, in which case the keys do nothing.
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/settings/accounts"));
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] {
        if (m_theme)
            m_theme->cycle();
    });

    // Above the columns: the update offer and the download's progress.
    new UpdateToastObserver(this);
    new UpdateProgressCard(nullptr, this);

    connect(&ShellChromeState::instance(), &ShellChromeState::consoleVisibleChanged, this, &DesktopShell::syncConsole);
    connect(&ShellChromeState::instance(), &ShellChromeState::consoleHeightChanged, this, &DesktopShell::syncConsole);
    // The signals report later changes only; this call picks up a console that was already visible
    // when the frame was built. It needs m_consoleArea and its layout.
    syncConsole();
}

DesktopShell::Frame DesktopShell::frameFor(const QString &path, int windowWidth)
{
    // Width is tested first, so a narrow window is PageOnly even during onboarding. A window
    // exactly kWideBreakpoint wide counts as wide. "/switching" must match in full, "/onboarding"
    // as a prefix.
    if (windowWidth < kWideBreakpoint)
        return Frame::PageOnly;
    if (path == QLatin1String("/switching") || path.startsWith(QLatin1String("/onboarding")))
        return Frame::Bare;
    return Frame::Full;
}

void DesktopShell::setLocation(const QString &location)
{
    m_path = Location::parse(location).path;
    m_rail->setCurrentPath(m_path);
    m_pane->setPath(m_path);
    m_topBar->scheduleRebuild();
    applyFrame();
}

void DesktopShell::applyFrame()
{
    const QWidget *win = window();
    m_frame = frameFor(m_path, win ? win->width() : width());
    const bool full = m_frame == Frame::Full;
    m_topBar->setVisible(full);
    m_rail->setVisible(full);
    // The same two conditions as at the end of syncConsole(), so the result agrees whether the
    // frame or the console state changed last.
    m_consoleArea->setVisible(full && ShellChromeState::instance().consoleVisible());
}

void DesktopShell::syncConsole()
{
    const ShellChromeState &chrome = ShellChromeState::instance();
    // The console widget exists only while it is visible. Its callbacks change ShellChromeState,
    // whose signals lead back here.
    if (chrome.consoleVisible() && !m_console) {
        m_console = new DebugConsole([] { ShellChromeState::instance().toggleConsole(); },
                                     [](double h) { ShellChromeState::instance().setConsoleHeight(h); }, m_consoleArea);
        m_consoleArea->layout()->addWidget(m_console);
    } else if (!chrome.consoleVisible() && m_console) {
        // Hiding can start in the console's own callback, so it must outlive the current call. The
        // pointer is cleared at once to skip the height step below and let the next showing build
        // a new console.
        m_console->deleteLater();
        m_console = nullptr;
    }
    if (m_console)
        m_console->setFixedHeight(int(chrome.consoleHeight()));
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
    // Focus is claimed on the first showing only, so the frame's shortcuts work before anything is
    // clicked; later showings leave the focus alone.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
}
