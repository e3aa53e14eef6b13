/*
 * Each scheduled callback gets its own heap-allocated timer, kept in a map under a counted handle
 * until it fires or is cancelled. Firing and cancelling both take the entry out first, so the
 * destructor deletes just the timers still waiting.
 */
#include "utils/one_shot_scheduler.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <utility>

namespace {

class QtOneShotScheduler final : public OneShotScheduler
{
public:
    ~QtOneShotScheduler() override { qDeleteAll(m_timers); }

    Handle schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        const Handle handle = ++m_lastHandle;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        m_timers.insert(handle, timer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, handle, callback = std::move(callback)] {
            // The entry goes before the callback runs, so a callback that cancels its own handle
            // finds nothing.
            if (QTimer *done = m_timers.take(handle))
                done->deleteLater();
            callback();
        });
        timer->start(delay);
        return handle;
    }

    void cancel(Handle handle) override
    {
        if (QTimer *timer = m_timers.take(handle)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    QHash<Handle, QTimer *> m_timers;
    Handle m_lastHandle = 0;
};

} // namespace

std::shared_ptr<OneShotScheduler> OneShotScheduler::qtTimers()
{
    return std::make_shared<QtOneShotScheduler>();
}
