#include "app/main_window.h"

#include "app/window_geometry.h"
#include "shell/window_caption_overlay.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/shell_look.h"
#include "utils/detached_task.h"
#include "widgets/update/force_update_gate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlag(Qt::FramelessWindowHint);
    // paintEvent fills all of it: the window's background is not filled
    // first as well, a pass over the whole window on the first frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root = new PageHost(this);
    m_root->setObjectName(QStringLiteral("rootHost"));
    // A version below the supported minimum replaces every page; only the
    // caption stays above it.
    m_gate = new ForceUpdateGate(m_root, nullptr, this);
    layout->addWidget(m_gate);
    m_caption = new WindowCaptionOverlay(this);
    // Ctrl+Q (Cmd+Q on a Mac) closes the window as its close button does:
    // through the pages' questions about unsaved edits. Spelt out rather
    // than the platform's standard quit keys, which some platforms leave
    // empty.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, [this] { close(); });
    // Fitted to the primary screen's free area: a fixed size would open
    // under the task bar, or cut the pages, on a small laptop screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    setMinimumSize(WindowGeometry::minimum(available));
    setGeometry(WindowGeometry::initial(available));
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
        m_firstFrameHeldAPage = m_root->count() > 0;
        QTimer::singleShot(0, this, &MainWindow::firstFrameShown);
    }
    return handled;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeAgreed || blockingLeaveGuards(this).isEmpty()) {
        event->accept();
        return;
    }
    // Keep the window until the pages have been asked; a second close while
    // the question is open changes nothing.
    event->ignore();
    if (!m_askingToClose)
        detachTask(closeAfterAsking(), this, "asking the pages before closing");
}

QCoro::Task<bool> MainWindow::closeAfterAsking(std::function<void()> onClosing)
{
    if (m_askingToClose)
        co_return false;
    QPointer<MainWindow> self(this);
    m_askingToClose = true;
    const bool leave = co_await confirmLeaving(blockingLeaveGuards(this));
    if (!self)
        co_return false;
    m_askingToClose = false;
    if (!leave)
        co_return false;
    if (onClosing)
        onClosing();
    m_closeAgreed = true;
    close();
    m_closeAgreed = false; // a window shown again asks again
    co_return true;
}
