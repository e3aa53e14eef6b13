/*
 * Puts a factory behind KitTimer whose timers count down by hand instead of by the clock. Each
 * Timer joins the shared list when built and leaves it when destroyed; start and stop only set
 * fields, and advance runs the callbacks. The timers must go before this object, because their
 * destructor reaches it through owner.
 */
#pragma once

#include "utils/kit_timer.h"

#include <QList>
#include <chrono>
#include <functional>
#include <memory>

// The kit's timers, fired by hand: `advance` moves time on and every
// running timer that runs out fires, so timed behaviour needs no waiting.
class ManualKitTimers
{
public:
    struct Timer : KitTimer
    {
        explicit Timer(ManualKitTimers *owner)
            : owner(owner)
        {
            owner->timers.append(this);
        }
        ~Timer() override { owner->timers.removeAll(this); }
        void start(std::chrono::milliseconds interval, std::function<void()> fn) override
        {
            remaining = interval;
            lastInterval = interval;
            onTimeout = std::move(fn);
            running = true;
        }
        void stop() override { running = false; }
        ManualKitTimers *owner;
        std::chrono::milliseconds remaining { 0 };
        std::chrono::milliseconds lastInterval { 0 };
        std::function<void()> onTimeout;
        bool running = false;
    };

    ManualKitTimers()
    {
        KitTimer::setFactory([this] { return std::make_unique<Timer>(this); });
    }
    ~ManualKitTimers() { KitTimer::setFactory({}); }
    ManualKitTimers(const ManualKitTimers &) = delete;
    ManualKitTimers &operator=(const ManualKitTimers &) = delete;

    void advance(std::chrono::milliseconds by)
    {
        // Walks a copy because a callback may create or destroy timers; a destroyed one fails the
        // contains check before it is dereferenced.
        const QList<Timer *> now = timers;
        for (Timer *t : now) {
            if (!timers.contains(t) || !t->running)
                continue;
            // With 300 ms left, advance(200) leaves 100 and a second one fires, once however far
            // it overshoots.
            t->remaining -= by;
            if (t->remaining.count() <= 0) {
                // Cleared first so the callback can start this timer again; the copied fn survives
                // that restart.
                t->running = false;
                auto fn = t->onTimeout;
                fn();
            }
        }
    }

    int running() const
    {
        int n = 0;
        for (const Timer *t : timers)
            n += t->running ? 1 : 0;
        return n;
    }

    QList<Timer *> timers;
};
