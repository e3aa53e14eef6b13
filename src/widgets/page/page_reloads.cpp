#include "widgets/page/page_reloads.h"

#include "state/entity_refresh_bus.h"
#include "theme/ui/pull_to_refresh.h"

#include <QEvent>
#include <QWidget>

FramePull::FramePull(QWidget *page, QWidget *frame, std::function<QCoro::Task<void>()> onRefresh)
    : QObject(page)
    , m_frame(frame)
    , m_onRefresh(std::move(onRefresh))
{
    page->installEventFilter(this);
    attach();
}

void FramePull::attach()
{
    if (m_frame)
        PullToRefresh::attachToScrollOf(m_frame, m_pull, m_onRefresh);
}

bool FramePull::eventFilter(QObject *watched, QEvent *event)
{
    // The frame has laid out its children (and maybe a new area) by the
    // time the page itself is shown or resized.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        attach();
    return QObject::eventFilter(watched, event);
}

void reloadWhenCounterMoves(QObject *owner, const EntityRefreshBus &bus,
    std::function<int(const EntityRefreshBus &)> counter, std::function<void()> reload)
{
    const int start = counter(bus);
    QObject::connect(&bus, &EntityRefreshBus::changed, owner,
        [&bus, counter = std::move(counter), reload = std::move(reload), seen = start]() mutable {
            const int now = counter(bus);
            if (now == seen)
                return;
            seen = now;
            reload();
        });
}
