#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

using namespace std::chrono_literals;

// How long a wait for something that must happen may take before the test
// fails. It costs nothing when the thing happens, so it is sized for a
// sanitizer build on two loaded cores, where a stream of two dozen modules
// through the page took over five seconds. A wait for something that must
// not happen passes its own, short time-out.
inline constexpr std::chrono::milliseconds kPositiveWait = 30s;

// Thrown when a task or condition does not finish in time.
struct WaitTimeout : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

namespace wait_detail {
template<typename T> struct TaskOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

// The outcome is shared with the driver: after a time-out the task may still
// finish later, and must then write into something that is still alive.
template<typename T> QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline QCoro::Task<void> driveVoid(QCoro::Task<void> task, std::shared_ptr<TaskOutcome<bool>> outcome)
{
    try {
        co_await std::move(task);
        outcome->value = true;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline void spinUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // ">=": a zero time-out fails before any event runs, so a task that
        // sleeps cannot finish first when the thread is preempted here.
        if (clock.elapsed() >= timeout.count())
            throw WaitTimeout("timed out waiting");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}
} // namespace wait_detail

// Runs the event loop until the task finishes; rethrows what it threw.
template<typename T> T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = kPositiveWait)
{
    auto outcome = std::make_shared<wait_detail::TaskOutcome<T>>();
    auto driver = wait_detail::drive<T>(std::move(task), outcome);
    wait_detail::spinUntil([&] { return outcome->done; }, timeout);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}

inline void await(QCoro::Task<void> task, std::chrono::milliseconds timeout = kPositiveWait)
{
    auto outcome = std::make_shared<wait_detail::TaskOutcome<bool>>();
    auto driver = wait_detail::driveVoid(std::move(task), outcome);
    wait_detail::spinUntil([&] { return outcome->done; }, timeout);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

// Runs the event loop until the condition holds; false on time-out.
inline bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = kPositiveWait)
{
    try {
        wait_detail::spinUntil(condition, timeout);
        return true;
    } catch (const WaitTimeout &) {
        return false;
    }
}

// Runs the event loop until a precise timer started now for a little more
// than `interval` has fired. A timer of the code under test started earlier
// for `interval` is due before it (coarse timers run at most 5 % late), and a
// thread's timers fire in the order they fall due, so a check after this sees
// what that timer did: the barrier for "the deadline passed and nothing
// happened", where a plain wait would pass on a machine too slow to get there.
inline void passDeadline(std::chrono::milliseconds interval)
{
    bool fired = false;
    QTimer barrier;
    barrier.setSingleShot(true);
    barrier.setTimerType(Qt::PreciseTimer);
    QObject::connect(&barrier, &QTimer::timeout, [&fired] { fired = true; });
    barrier.start(interval + interval / 20 + 5ms);
    while (!fired)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the event loop for a while. Not for "nothing else happens" checks
// (scripts/check-test-waits rejects those): wait for a later event instead.
inline void spinFor(std::chrono::milliseconds duration)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

} // namespace testsupport
