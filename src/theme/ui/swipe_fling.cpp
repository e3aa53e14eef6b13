/*
 * Filters the mouse events of a widget tree and calls the callback when a left drag ends fast and
 * mostly sideways. A press starts the drag unless an ancestor claims it, moves keep a sliding
 * sample near its end, and the release measures speed from that sample. The filter returns false
 * throughout, so it consumes no event.
 */
#include "theme/ui/swipe_fling.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

SwipeFling::SwipeFling(QWidget *over, std::function<void(Direction)> flung)
    : QObject(over)
    , m_flung(std::move(flung))
{
    watch(over);
}

double SwipeFling::speed(double dx, qint64 ms)
{
    return ms > 0 ? dx * 1000.0 / double(ms) : 0.0;
}

// Recurses through the whole subtree; children that are not widgets are skipped along with what
// lies below them.
void SwipeFling::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool SwipeFling::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A row drawn again later is watched too.
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // What pages sideways by itself (a carousel) keeps its drags; the
        // same press passed on to the parents stays claimed.
        const Sample press { mouse->globalPosition(), qint64(mouse->timestamp()) };
        // An ignored press reaches the parent's filter with the same position and time; matching
        // both keeps an ancestor outside the claiming widget from starting a drag.
        if (m_claimed && m_claimed->at == press.at && m_claimed->ms == press.ms) {
            m_down = false;
            break;
        }
        for (QObject *up = watched; up; up = up->parent()) {
            if (up->property("claimsSideSwipes").toBool()) {
                m_claimed = press;
                m_down = false;
                return false;
            }
        }
        m_claimed.reset();
        m_down = true;
        m_start = m_recent = m_last = { mouse->globalPosition(), qint64(mouse->timestamp()) };
        break;
    }
    case QEvent::MouseMove: {
        if (!m_down)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Sample now { mouse->globalPosition(), qint64(mouse->timestamp()) };
        // Keep the oldest point inside the window, so the speed is the
        // drag's at its end, not its average.
        if (now.ms - m_recent.ms > kWindowMs)
            m_recent = m_last;
        m_last = now;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_down || mouse->button() != Qt::LeftButton)
            break;
        m_down = false;
        const Sample end { mouse->globalPosition(), qint64(mouse->timestamp()) };
        // Holding still before letting go is no fling: after a 300 ms pause the last move becomes
        // the base, the distance is 0 and so is the speed.
        const Sample from = end.ms - m_recent.ms > kWindowMs ? m_last : m_recent;
        const QPointF moved = end.at - m_start.at;
        if (std::abs(moved.x()) <= std::abs(moved.y()))
            break;
        const double v = speed(end.at.x() - from.at.x(), end.ms - from.ms);
        // 60 pixels in 100 ms give 600 and pass; 50 give exactly 500 and do not.
        if (std::abs(v) > kMinimumSpeed && m_flung)
            m_flung(v > 0 ? Direction::Right : Direction::Left);
        break;
    }
    default:
        break;
    }
    return false;
}
