/*
 * Decides when an open chat should reload and says so through reloadDue(). A chain of ticks
 * reschedules itself, and refreshIfDue() is the one place where the skip rules and the gap between
 * reloads are checked. start() and stop() end an older chain by raising m_generation.
 */
#include "services/chat/chat_refresh_policy.h"

#include <QTimer>

namespace {

constexpr int kReloadGapSecs = 10;
constexpr int kResumeGapSecs = 30;

} // namespace

ChatRefreshPolicy::ChatRefreshPolicy(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_lastRefreshAt(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
{
    m_lastBackgroundAt = now();
}

QDateTime ChatRefreshPolicy::now() const
{
    return m_deps.now ? m_deps.now() : QDateTime::currentDateTimeUtc();
}

void ChatRefreshPolicy::start()
{
    m_lastRefreshAt = now();
    scheduleTick(++m_generation);
}

void ChatRefreshPolicy::stop()
{
    ++m_generation;
}

void ChatRefreshPolicy::markFresh()
{
    m_lastRefreshAt = now();
}

void ChatRefreshPolicy::scheduleTick(int generation)
{
    const auto tick = [this, generation] {
        // A tick keeps the number it was started with, so after stop() or another start() it ends
        // here without rescheduling.
        if (generation != m_generation)
            return;
        if (!m_deps.inForeground || m_deps.inForeground())
            refreshIfDue();
        scheduleTick(generation);
    };
    if (m_deps.schedule)
        m_deps.schedule(m_deps.intervalMs, this, tick);
    else
        QTimer::singleShot(m_deps.intervalMs, this, tick);
}

void ChatRefreshPolicy::refreshIfDue()
{
    if (m_deps.chatBusy && m_deps.chatBusy())
        return;
    if (m_lastRefreshAt.secsTo(now()) < kReloadGapSecs)
        return;
    if (m_deps.readerAway && m_deps.readerAway())
        return;
    m_lastRefreshAt = now();
    emit reloadDue();
}

void ChatRefreshPolicy::appResumed()
{
    // The comparison is strict: 30 s away asks for nothing, 31 s does.
    if (m_lastBackgroundAt.secsTo(now()) > kResumeGapSecs)
        refreshIfDue();
    m_lastBackgroundAt = now();
}

void ChatRefreshPolicy::appBackgrounded()
{
    m_lastBackgroundAt = now();
}
