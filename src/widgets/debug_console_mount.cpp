/*
 * Keeps one child console in step with a shared chrome state and with the size of its host. State
 * signals, and resize events caught by the event filter, all lead to sync(), which asks
 * wantedMode() for a layout, drops a console built for another layout, creates a new one if needed
 * and places it. Repeated calls to sync() are harmless because it works from the current state
 * alone.
 */
#include "widgets/debug_console_mount.h"

#include "state/shell_chrome_state.h"
#include "widgets/debug_console.h"

#include <QEvent>

DebugConsoleMount::DebugConsoleMount(QWidget *parent)
    : DebugConsoleMount(parent, ShellChromeState::instance())
{ }

DebugConsoleMount::DebugConsoleMount(QWidget *parent, ShellChromeState &chrome)
    : QWidget(parent)
    , m_chrome(&chrome)
{
    setObjectName(QStringLiteral("debugConsoleMount"));
    if (parent)
        parent->installEventFilter(this);
    m_window = window();
    if (m_window && m_window != parent)
        m_window->installEventFilter(this);
    connect(&chrome, &ShellChromeState::consoleVisibleChanged, this, &DebugConsoleMount::sync);
    connect(&chrome, &ShellChromeState::consoleHeightChanged, this, &DebugConsoleMount::sync);
    // QPointers are cleared before destroyed is emitted, so this last sync() sees a null m_chrome
    // and hides the console.
    connect(&chrome, &QObject::destroyed, this, &DebugConsoleMount::sync);
    sync();
}

DebugConsoleMount::Mode DebugConsoleMount::wantedMode() const
{
    if (!m_chrome || !m_chrome->consoleVisible())
        return Mode::Hidden;
    const QWidget *win = window();
    // The limit itself counts as wide: 599 gives Full, 600 gives Bottom.
    return win && win->width() < kFullWindowBelow ? Mode::Full : Mode::Bottom;
}

bool DebugConsoleMount::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == parentWidget() || watched == m_window) && event->type() == QEvent::Resize)
        sync();
    return QWidget::eventFilter(watched, event);
}

void DebugConsoleMount::sync()
{
    const Mode mode = wantedMode();
    if (mode != m_mode && m_console) {
        // Only the bottom panel may be resized, so the panel is rebuilt with
        // or without its height action when the layout changes.
        // Later: the change may come from the panel's own close button.
        m_console->hide();
        m_console->deleteLater();
        // Deletion is deferred, so the pointer is cleared by hand; otherwise the check below would
        // keep the old console.
        m_console = nullptr;
    }
    m_mode = mode;
    if (mode == Mode::Hidden) {
        hide();
        setGeometry(0, 0, 0, 0);
        return;
    }
    if (!m_console) {
        std::function<void(double)> onHeight;
        if (mode == Mode::Bottom)
            onHeight = [chrome = m_chrome](double h) {
                if (chrome)
                    chrome->setConsoleHeight(h);
            };
        const auto toggle = [chrome = m_chrome] {
            if (chrome)
                chrome->toggleConsole();
        };
        m_console = new DebugConsole(toggle, std::move(onHeight), this);
    }
    QWidget *host = parentWidget();
    const QSize area = host ? host->size() : size();
    if (mode == Mode::Full) {
        setGeometry(0, 0, area.width(), area.height());
    } else {
        // Reaching here means wantedMode() found m_chrome alive. A clamped height of 400 in a host
        // 300 high gives h = 300 and a top of 0.
        const int h = qMin(area.height(), int(DebugConsole::clampHeight(m_chrome->consoleHeight())));
        setGeometry(0, area.height() - h, area.width(), h);
    }
    m_console->setGeometry(rect());
    m_console->show();
    show();
    raise();
}
