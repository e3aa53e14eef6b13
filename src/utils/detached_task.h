#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QPointer>
#include <exception>
#include <functional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcTasks)

namespace detail {
// Logs what a detached task threw, so no failure disappears silently.
void reportDetachedFailure(const char *what, const std::exception_ptr &error);
} // namespace detail

// Starts `task` on purpose without waiting for it. What it throws is logged
// under `what`; `onDone` runs with its result only while `context` lives.
// This is the one way to start a task that nobody awaits: a bare call (an
// error where tasks are [[nodiscard]]) or a QCoro::connect hides the exception.
template<typename T, typename OnDone>
void detachTask(QCoro::Task<T> task, const QObject *context, const char *what, OnDone onDone)
{
    // Captures nothing: the frame holds all it needs once the lambda is gone.
    const auto run
        = [](QCoro::Task<T> task, QPointer<const QObject> guard, const char *what, OnDone onDone) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                if (guard)
                    onDone();
            } else {
                T value = co_await std::move(task);
                if (guard)
                    onDone(std::move(value));
            }
        } catch (...) {
            detail::reportDetachedFailure(what, std::current_exception());
        }
    };
    // The one task dropped on purpose: it catches what the task throws.
    (void)run(std::move(task), QPointer<const QObject>(context), what, std::move(onDone));
}

template<typename T> void detachTask(QCoro::Task<T> task, const QObject *context, const char *what)
{
    if constexpr (std::is_void_v<T>)
        detachTask(std::move(task), context, what, [] {});
    else
        detachTask(std::move(task), context, what, [](T &&) {});
}
