#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace form_submit_detail {
// What turns a request's result into the banner text.
template<typename T> struct Settle
{
    using type = std::function<std::optional<QString>(T)>;
};
template<> struct Settle<void>
{
    using type = std::function<std::optional<QString>()>;
};
} // namespace form_submit_detail

// The busy flag and the banner text of one form (a sign-in form, a
// FormPage), and the one way its requests run: a submit while another runs
// is dropped, the banner clears as a request starts, and once the form is
// gone nothing of it is touched.
class FormSubmitState
{
public:
    // The banner text of a request that threw.
    using FailureText = std::function<QString(const std::exception_ptr &)>;
    template<typename T> using Settle = typename form_submit_detail::Settle<T>::type;

    // owner is the form's widget, which holds this state; changed redraws
    // the form after every change of the flag or the text.
    FormSubmitState(QObject *owner, std::function<void()> changed);

    bool isBusy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    // A check's verdict before any request: shown (or cleared) at once.
    void setError(std::optional<QString> text);

    // Runs the request start() begins. settle turns its result into the
    // banner text (none: it went through) and may move the form on; a throw
    // becomes failure's text. Neither runs once the form is gone.
    template<typename T>
    QCoro::Task<void> submit(std::function<QCoro::Task<T>()> start, Settle<T> settle, FailureText failure);

    // "An error occurred: " and what the service said, or a plain sentence:
    // an exception's own text is for the log, never for the banner.
    static QString errorOccurred(const std::exception_ptr &error);

private:
    void begin();
    void finish(std::optional<QString> error);

    QPointer<QObject> m_owner;
    std::function<void()> m_changed;
    bool m_busy = false;
    std::optional<QString> m_error;
};

template<typename T>
QCoro::Task<void> FormSubmitState::submit(std::function<QCoro::Task<T>()> start, Settle<T> settle, FailureText failure)
{
    if (m_busy)
        co_return;
    // This state lives in the form: after the await it is reached only
    // through a form that still exists.
    const QPointer<QObject> owner = m_owner;
    begin();
    std::optional<QString> error;
    if constexpr (std::is_void_v<T>) {
        bool answered = false;
        try {
            QCoro::Task<void> request = start();
            co_await std::move(request);
            answered = true;
        } catch (...) {
            error = failure(std::current_exception());
        }
        if (!owner)
            co_return;
        if (answered)
            error = settle();
    } else {
        std::optional<T> result;
        try {
            QCoro::Task<T> request = start();
            result = co_await std::move(request);
        } catch (...) {
            error = failure(std::current_exception());
        }
        if (!owner)
            co_return;
        if (result)
            error = settle(std::move(*result));
    }
    finish(std::move(error));
}
