#include "services/chat/run_status_watcher.h"

#include "services/chat/chat_transport.h"
#include "utils/detached_task.h"
#include "utils/scope_exit.h"

#include <QPointer>
#include <QTimer>

RunStatusWatcher::RunStatusWatcher(
    ChatTransport *transport, std::function<std::optional<QString>()> openConversation, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_openConversation(std::move(openConversation))
{ }

void RunStatusWatcher::setTiming(int intervalMs, int timeoutMs)
{
    m_intervalMs = intervalMs;
    m_timeoutMs = timeoutMs;
}

void RunStatusWatcher::start(const QString &conversationId)
{
    stop();
    m_timer = new QTimer(this);
    m_timer->setInterval(m_intervalMs);
    connect(m_timer, &QTimer::timeout, this,
        [this, conversationId] { detachTask(tick(conversationId), this, "run-status tick"); });
    m_timer->start();
}

bool RunStatusWatcher::stop()
{
    if (!m_timer)
        return false;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
    return true;
}

QCoro::Task<void> RunStatusWatcher::tick(QString conversationId)
{
    // One check at a time: a reply slower than the interval must not pile up
    // requests.
    if (m_inFlight)
        co_return;
    QPointer<RunStatusWatcher> self(this);
    QTimer *timer = m_timer;
    m_inFlight = true;
    // However the check ends, the next tick may run again.
    ScopeExit clearInFlight([self] {
        if (self)
            self->m_inFlight = false;
    });
    const std::optional<bool> active = co_await m_transport->fetchRunStatus(conversationId, m_timeoutMs);
    if (!self || timer != m_timer || !m_timer)
        co_return;
    if (m_openConversation() != conversationId) {
        stop();
        co_return;
    }
    if (active == false) {
        stop();
        emit runEnded();
    }
}
