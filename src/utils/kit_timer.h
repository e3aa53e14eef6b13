#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A one-shot timer the kit's timed behaviour (toast durations) runs on;
// tests install a factory of timers they fire by hand.
class KitTimer
{
public:
    virtual ~KitTimer() = default;
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;

    using Factory = std::function<std::unique_ptr<KitTimer>()>;
    static std::unique_ptr<KitTimer> create();
    // An empty factory restores the real timers.
    static void setFactory(Factory factory);
};
