#pragma once

// Benches that talk to the stand-in service over loopback: the client's
// hosts pointed at it, and a signed-in session it accepts.

#include "config/env_config.h"
#include "fake_service.h"
#include "services/storage/memory_secure_store.h"

#include <QDateTime>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>

namespace benchsupport {

inline void useStandIn(const fake::FakeService &service)
{
    EnvConfig::overrideHostsForTesting({ service.baseUrl(fake::Host::Api), service.baseUrl(fake::Host::Auth),
        service.baseUrl(fake::Host::Ai), service.baseUrl(fake::Host::Sm) });
}

enum class RefreshToken { With, Without };

// The stand-in's bench token, a day from expiry, in a store in memory.
inline void signIn(RefreshToken refresh = RefreshToken::With)
{
    auto store = std::make_unique<MemorySecureStore>();
    store->set(SecureKeys::kAccessToken, "bench-token");
    if (refresh == RefreshToken::With)
        store->set(SecureKeys::kRefreshToken, "bench-refresh");
    store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000));
    SecureStore::setInstance(std::move(store));
}

// The stand-in on a thread of its own, so its work is not counted as the
// client's. `install` adds its routes on that thread before it starts.
class StandInThread
{
public:
    explicit StandInThread(const std::function<void(fake::FakeService &)> &install)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        blockOnItsThread([&] {
            m_service = new fake::FakeService;
            install(*m_service);
            m_started = m_service->startEphemeral();
        });
    }
    ~StandInThread() { stop(); }
    StandInThread(const StandInThread &) = delete;
    StandInThread &operator=(const StandInThread &) = delete;

    bool started() const { return m_started; }
    fake::FakeService &service() const { return *m_service; }

    // Runs `work` on the service's thread and waits for it.
    void onItsThread(const std::function<void(fake::FakeService &)> &work)
    {
        blockOnItsThread([&] { work(*m_service); });
    }

    // Ends the service on its thread, then the thread.
    void stop()
    {
        if (!m_thread.isRunning())
            return;
        blockOnItsThread([this] { delete std::exchange(m_service, nullptr); });
        m_thread.quit();
        m_thread.wait();
    }

private:
    void blockOnItsThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    fake::FakeService *m_service = nullptr;
    bool m_started = false;
};

} // namespace benchsupport
