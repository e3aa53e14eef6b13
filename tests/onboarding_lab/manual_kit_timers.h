#pragma once

#include "utils/kit_timer.h"

#include <QList>
#include <chrono>
#include <functional>
#include <memory>

// Kit timers a test fires by hand: each created timer is listed while it
// lives, with the interval it was last started for.
struct ManualKitTimers
{
    struct Timer : KitTimer
    {
        explicit Timer(ManualKitTimers *owner)
            : owner(owner)
        {
            owner->live.append(this);
        }
        ~Timer() override { owner->live.removeAll(this); }
        void start(std::chrono::milliseconds value, std::function<void()> fn) override
        {
            interval = value;
            onTimeout = std::move(fn);
            running = true;
        }
        void stop() override { running = false; }

        ManualKitTimers *owner;
        std::chrono::milliseconds interval { 0 };
        std::function<void()> onTimeout;
        bool running = false;
    };

    ManualKitTimers()
    {
        KitTimer::setFactory([this] { return std::make_unique<Timer>(this); });
    }
    ~ManualKitTimers() { KitTimer::setFactory({}); }

    // The running timer started for that interval, if any.
    Timer *running(std::chrono::milliseconds interval) const
    {
        for (Timer *timer : live) {
            if (timer->running && timer->interval == interval)
                return timer;
        }
        return nullptr;
    }
    // Fires it; false when no such timer runs.
    bool fire(std::chrono::milliseconds interval)
    {
        Timer *timer = running(interval);
        if (!timer)
            return false;
        timer->running = false;
        timer->onTimeout();
        return true;
    }

    QList<Timer *> live;
};
