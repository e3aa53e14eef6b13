/*
 * Watches a widget through event filters and starts an asynchronous reload on a key or on enough
 * upward wheel travel. trigger() sets m_refreshing and shows the spinner; run() awaits the
 * caller's coroutine, and its scope guard calls finish(), which undoes both. The guard holds a
 * QPointer, because the reload may delete this object while it runs.
 */
#include "theme/ui/pull_to_refresh.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "utils/detached_task.h"
#include "utils/scope_exit.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kPullDistance = 64;
constexpr int kSpinner = 28;

} // namespace

bool WheelPull::add(const QWheelEvent &wheel, bool atTop)
{
    // Pixel deltas win when the device reports them. Otherwise an angle of 120 counts as 40, so a
    // second such turn makes 80 and passes 64.
    const int dy = wheel.pixelDelta().y() != 0 ? wheel.pixelDelta().y() : wheel.angleDelta().y() / 3;
    if (!atTop || dy <= 0) {
        m_pulled = 0;
        return false;
    }
    m_pulled += dy;
    if (m_pulled < kPullDistance)
        return false;
    m_pulled = 0;
    return true;
}

PullToRefresh::PullToRefresh(QWidget *target, std::function<QCoro::Task<void>()> onRefresh, QObject *parent)
    : QObject(parent ? parent : target)
    , m_target(target)
    , m_area(qobject_cast<QAbstractScrollArea *>(target))
    , m_onRefresh(std::move(onRefresh))
{
    // Keys arrive at the scroll area itself but wheel turns at its viewport, so both need the
    // filter.
    target->installEventFilter(this);
    if (m_area)
        m_area->viewport()->installEventFilter(this);
    m_spinner = new CircularLoader(target, kSpinner, 2.5);
    m_spinner->setColor(QColor::fromRgba(0xFF3D4A94));
    m_spinner->setObjectName(QStringLiteral("pullToRefreshSpinner"));
    m_spinner->hide();
}

void PullToRefresh::attachToScrollOf(
    QWidget *host, QPointer<PullToRefresh> &held, std::function<QCoro::Task<void>()> onRefresh)
{
    if (held || !host)
        return;
    auto *area = host->findChild<QScrollArea *>();
    if (!area)
        return;
    held = new PullToRefresh(area, std::move(onRefresh));
}

void PullToRefresh::trigger()
{
    if (m_refreshing || !m_onRefresh || !m_target)
        return;
    m_refreshing = true;
    m_spinner->move((m_target->width() - kSpinner) / 2, 12);
    m_spinner->show();
    m_spinner->raise();
    const QPointer<PullToRefresh> self(this);
    QCoro::Task<void> running = run(self, m_onRefresh);
    // The reload may already have replaced the view, and this pull with it.
    detachTask(std::move(running), self.data(), "pull to refresh");
}

// Static, with parameters by value: the coroutine keeps its own copy of the callback, which stays
// valid if the object goes while the reload is suspended.
QCoro::Task<void> PullToRefresh::run(QPointer<PullToRefresh> self, std::function<QCoro::Task<void>()> onRefresh)
{
    // However the reload ends, the spinner goes and pulls count again.
    ScopeExit done([self] {
        if (self)
            self->finish();
    });
    co_await onRefresh();
}

void PullToRefresh::finish()
{
    m_refreshing = false;
    m_spinner->hide();
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_target) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F5 || (key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier))) {
            trigger();
            return true;
        }
    }
    // The wheel turn is watched without being consumed, so the view still gets it.
    if (event->type() == QEvent::Wheel && (!m_area || watched == m_area->viewport())) {
        const bool atTop = !m_area || m_area->verticalScrollBar()->value() == 0;
        if (m_pull.add(*static_cast<QWheelEvent *>(event), atTop))
            trigger();
    }
    return QObject::eventFilter(watched, event);
}
