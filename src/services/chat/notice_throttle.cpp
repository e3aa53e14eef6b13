/*
 * Either delivers at once or arms a single-shot timer for the rest of the wait; both end in
 * deliverNow(), which restarts the clock before calling out.
 */
#include "services/chat/notice_throttle.h"

NoticeThrottle::NoticeThrottle(std::function<void()> deliver, QObject *parent)
    : QObject(parent)
    , m_deliver(std::move(deliver))
{
    m_due.setSingleShot(true);
    connect(&m_due, &QTimer::timeout, this, &NoticeThrottle::deliverNow);
}

void NoticeThrottle::request(int spacingMs)
{
    const qint64 since = m_sinceLast.isValid() ? m_sinceLast.elapsed() : spacingMs;
    if (since >= spacingMs) {
        deliverNow();
        return;
    }
    const int due = int(spacingMs - since);
    // A pending notice only moves earlier: 80 ms left becomes 10 when a request is due in 10.
    if (!m_due.isActive() || m_due.remainingTime() > due)
        m_due.start(due);
}

void NoticeThrottle::satisfied()
{
    m_due.stop();
    m_sinceLast.start();
}

void NoticeThrottle::deliverNow()
{
    satisfied();
    m_deliver();
}
