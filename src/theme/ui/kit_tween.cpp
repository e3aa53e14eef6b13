/*
 * Steps a value along an easing curve, arming the timer again after each unfinished frame and
 * handing the value to a callback. start() resets the state and delivers the first value before it
 * returns; frame() then adds a fixed 16 ms each time instead of reading a clock. m_serial goes up
 * with each start() and stop(), which tells frame() whether a callback changed the run under it.
 */
#include "theme/ui/kit_tween.h"

#include "utils/kit_timer.h"

#include <algorithm>
#include <chrono>

KitTween::KitTween(QObject *parent)
    : QObject(parent)
    , m_timer(KitTimer::create())
{ }

KitTween::~KitTween() = default;

void KitTween::start(Run run, std::function<void(double)> onValue, std::function<void()> onDone)
{
    m_timer->stop();
    ++m_serial;
    m_run = std::move(run);
    m_onValue = std::move(onValue);
    m_onDone = std::move(onDone);
    m_elapsed = 0;
    m_forward = true;
    m_value = m_run.from;
    // A repeating run of no length would never leave its first frame.
    if (m_run.durationMs <= 0 && !m_run.repeat) {
        m_running = false;
        m_value = m_run.to;
        if (m_onValue)
            m_onValue(m_value);
        if (m_onDone)
            m_onDone();
        return;
    }
    // Never below one frame, so frame() cannot divide by zero. A linear 40 ms run has frames at
    // 16, 32 and 40 ms: progress 0.4, 0.8 and 1.
    m_run.durationMs = std::max(m_run.durationMs, kFrameMs);
    m_running = true;
    if (m_onValue)
        m_onValue(m_value);
    m_timer->start(std::chrono::milliseconds(kFrameMs), [this] { frame(); });
}

void KitTween::stop()
{
    ++m_serial;
    m_timer->stop();
    m_running = false;
}

void KitTween::frame()
{
    if (!m_running)
        return;
    m_elapsed = std::min(m_elapsed + kFrameMs, m_run.durationMs);
    const double progress = double(m_elapsed) / double(m_run.durationMs);
    // The way back reads the same curve in reverse: a quarter into that leg it is read at 0.75.
    const double eased = m_run.curve.valueForProgress(m_forward ? progress : 1.0 - progress);
    m_value = m_run.from + (m_run.to - m_run.from) * eased;
    const bool legDone = m_elapsed >= m_run.durationMs;
    if (legDone && m_run.repeat) {
        m_forward = !m_forward;
        m_elapsed = 0;
    }
    // The next frame is armed before the callbacks run, so a stop() from onValue cancels it.
    const bool finished = legDone && !m_run.repeat;
    if (finished)
        m_running = false;
    else
        m_timer->start(std::chrono::milliseconds(kFrameMs), [this] { frame(); });
    // The callbacks may stop or restart this tween.
    const quint64 serial = m_serial;
    if (m_onValue)
        m_onValue(m_value);
    if (finished && serial == m_serial && m_onDone) {
        // Called through a copy, since onDone may call start(), which replaces m_onDone.
        const std::function<void()> done = m_onDone;
        done();
    }
}
