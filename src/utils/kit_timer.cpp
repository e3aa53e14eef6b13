/*
 * Hands out one-shot timers: Qt-backed ones by default, or whatever an installed factory makes;
 * the registered callback clears that factory.
 */
#include "utils/kit_timer.h"

#include "utils/process_wide.h"

#include <QTimer>

namespace {
KitTimer::Factory g_factory;
const ProcessWide::Registrar kTimerReset("KitTimer.factory", [] { g_factory = nullptr; });

class QtKitTimer : public KitTimer
{
public:
    QtKitTimer() { m_timer.setSingleShot(true); }
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        // Drops the previous callback; without this a restarted timer would run the old and the
        // new one on a single timeout.
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
} // namespace

std::unique_ptr<KitTimer> KitTimer::create()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<QtKitTimer>();
}

void KitTimer::setFactory(Factory factory)
{
    g_factory = std::move(factory);
}
