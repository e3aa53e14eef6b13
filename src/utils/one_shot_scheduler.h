#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

// Runs a callback once after a delay, on the thread's event loop. The seam
// for holders whose timing is part of their behaviour (a poll schedule, a
// load cap), so tests can drive time instead of waiting for it.
class OneShotScheduler
{
public:
    using Handle = quint64;

    virtual ~OneShotScheduler() = default;
    virtual Handle schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Nothing happens for a handle that already ran or was cancelled.
    virtual void cancel(Handle handle) = 0;

    // Backed by single-shot QTimers.
    static std::shared_ptr<OneShotScheduler> qtTimers();
};
