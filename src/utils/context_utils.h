#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// Navigation, actions and toasts that happen only while the screen that asked
// for them is still shown. A screen passes itself; once it is destroyed the
// QPointer is null and every call here does nothing.
namespace ContextUtils {

using ErrorAction = std::function<void(const std::exception &)>;

// Replaces the current location, through the installed navigator.
void safeNavigate(const QPointer<QObject> &context, const QString &location);

void safeExecute(const QPointer<QObject> &context, const std::function<void(QObject *)> &action);

// An error toast titled with the message, 4 s, no actions.
void safeShowSnackBar(const QPointer<QObject> &context, const QString &message);

// The operation's result, or nullopt when it failed. A failure reaches
// onError only while the screen is still shown; this task never throws.
template<typename T>
QCoro::Task<std::optional<T>> safeAsyncOperation(
    QPointer<QObject> context, QCoro::Task<T> operation, ErrorAction onError)
{
    try {
        co_return co_await std::move(operation);
    } catch (const std::exception &error) {
        if (context && onError)
            onError(error);
    } catch (...) {
        if (context && onError)
            onError(std::runtime_error("Unknown error"));
    }
    co_return std::nullopt;
}

} // namespace ContextUtils
