#pragma once

#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/kit_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// What a page has of something it loads: nothing yet, the load running, a
// failure to show with Retry, an answer with nothing in it, or the answer.
enum class ResourceState { Idle, Loading, Error, Empty, Ready };

// Why a load failed, decided by the reply's status code (never by its text).
enum class ResourceErrorKind { Network, NotFound, Conflict, SignIn, Forbidden, Server, BadReply, Other };

struct ResourceError
{
    ResourceErrorKind kind = ResourceErrorKind::Other;
    std::optional<int> status;
    // The friendly title and sentence; a 4xx reply's own "message" is the sentence.
    QString title;
    QString message;
    FriendlyErrorCta cta = FriendlyErrorCta::Retry;

    // subject: what was loaded ("your notes"), for the title.
    static ResourceError of(const std::exception_ptr &error, const std::optional<QString> &subject = std::nullopt);
    static ResourceErrorKind kindOf(const FailureDetails &failure);
    FriendlyError friendly() const { return { title, message, cta, std::nullopt }; }

    bool operator==(const ResourceError &) const = default;
};

// The part of a resource the page frame and the templates draw from; the
// value lives in the typed Resource below. changed() is emitted only when
// the state, the error, the value or the refreshing flag really changed.
class ResourceBase : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // What the error title names ("I had trouble loading <subject>").
        std::optional<QString> subject;
        // Asked before every load and poll: false leaves the resource Idle
        // (a page without its session, a blank id) and stops its polling.
        std::function<bool()> precondition;
        // Zero: no polling. Otherwise a reload runs this long after each
        // answer, while keepPolling (on the typed resource) says so.
        std::chrono::milliseconds pollInterval { 0 };
    };

    explicit ResourceBase(Options options, QObject *parent = nullptr);
    ~ResourceBase() override;

    ResourceState state() const { return m_state; }
    const std::optional<ResourceError> &error() const { return m_error; }
    // A reload or poll runs while the last answer stays shown.
    bool isRefreshing() const { return m_refreshing; }
    bool isPolling() const;

    // Starts over: the value is dropped and the state is Loading.
    void load();
    // Asks again and keeps what is shown until the answer comes; a failure
    // then replaces it with the error (a failed load is never shown as data).
    void reload();
    // The error view's Retry: the same as load().
    void retry() { load(); }
    // Stops polling and drops the answers still on their way.
    void stop();

signals:
    void changed();

protected:
    // Starts the typed load for the sequence number; the typed resource
    // calls finish() or fail() with the same number.
    virtual void startLoad(quint64 sequence) = 0;
    virtual void dropValue() = 0;
    // Whether the answer just applied wants another poll.
    virtual bool wantsPoll() const = 0;

    bool isCurrent(quint64 sequence) const { return sequence == m_sequence; }
    quint64 currentSequence() const { return m_sequence; }
    // Applies an answer of the current sequence; valueChanged tells whether
    // the value differs from the one shown.
    void finish(quint64 sequence, bool empty, bool valueChanged);
    void fail(quint64 sequence, const std::exception_ptr &error);
    // Shows a value set by hand: drops the loads on their way, keeps polling off.
    void settle(bool empty, bool valueChanged);
    // Shows a failure already put into words (a model's own) as fail()
    // does: drops the loads on their way, keeps polling off.
    void settleFailed(ResourceError error);

private:
    void begin(bool keepShown);
    void schedulePoll();
    void stopPolling();
    void setState(ResourceState state, std::optional<ResourceError> error, bool refreshing, bool force);

    Options m_options;
    ResourceState m_state = ResourceState::Idle;
    std::optional<ResourceError> m_error;
    bool m_refreshing = false;
    quint64 m_sequence = 0;
    // Made once and reused: a poll's reload runs inside its callback.
    std::unique_ptr<KitTimer> m_pollTimer;
    bool m_pollScheduled = false;
};

// Runs then once, after the page's own handlers of the resource's next
// settled moment (an answer or a failure, nothing on its way), or at once
// when nothing is on its way: what a page does after a re-read it started,
// such as giving a control back. Nothing runs once context is gone.
void onceSettled(ResourceBase *resource, QObject *context, std::function<void()> then);

// Until nothing of the resource is on its way (its load or reload answered
// or failed), or the resource is gone. A resource that goes lets the wait go
// on from the event loop, never inside its destructor: a coroutine waiting
// here for a page's resource ends when the page closes, and finds the page
// gone.
QCoro::Task<void> untilSettled(QPointer<ResourceBase> resource);

// Tells one wait of untilSettled to go on.
class ResourceWaiter : public QObject
{
    Q_OBJECT

signals:
    void goOn();
};

// A read whose refusal of kind Refusal is an answer (a user without goals
// yet has no plan, not a failure): the refusal reads as no value.
template<typename Refusal, typename T> QCoro::Task<std::optional<T>> noValueOn(QCoro::Task<T> read)
{
    try {
        co_return co_await std::move(read);
    } catch (const Refusal &) {
        co_return std::nullopt;
    }
}

namespace resource_detail {
template<typename T, typename = void> struct HasIsEmpty : std::false_type
{
};
template<typename T> struct HasIsEmpty<T, std::void_t<decltype(std::declval<const T &>().isEmpty())>> : std::true_type
{
};
template<typename T, typename = void> struct HasEquality : std::false_type
{
};
template<typename T>
struct HasEquality<T, std::void_t<decltype(std::declval<const T &>() == std::declval<const T &>())>> : std::true_type
{
};
} // namespace resource_detail

// One thing a page loads, without widgets: load, reload, poll and retry,
// where only the newest answer applies (every load is numbered and an older
// answer arriving late is dropped).
template<typename T> class Resource : public ResourceBase
{
public:
    using Loader = std::function<QCoro::Task<T>()>;

    struct TypedOptions
    {
        Options base;
        // Whether an answer counts as empty; by default isEmpty() where T has one.
        std::function<bool(const T &)> isEmpty;
        // Whether to poll again after this answer; by default while polling is on.
        std::function<bool(const T &)> keepPolling;
    };

    explicit Resource(Loader loader, TypedOptions options = {}, QObject *parent = nullptr)
        : ResourceBase(options.base, parent)
        , m_loader(std::move(loader))
        , m_isEmpty(std::move(options.isEmpty))
        , m_keepPolling(std::move(options.keepPolling))
    { }

    const std::optional<T> &value() const { return m_value; }

    // Takes a value the page got otherwise (the record a save answered
    // with), as if it had been loaded; loads on their way are dropped.
    void setValue(T value)
    {
        const bool changedValue = !sameAs(value);
        m_value = std::move(value);
        settle(emptyValue(*m_value), changedValue);
    }

protected:
    void startLoad(quint64 sequence) override
    {
        QPointer<Resource> self(this);
        detachTask(run(m_loader, self, sequence), this, "loading a page's resource");
    }
    void dropValue() override { m_value.reset(); }
    bool wantsPoll() const override { return m_value && (!m_keepPolling || m_keepPolling(*m_value)); }

private:
    static QCoro::Task<void> run(Loader loader, QPointer<Resource> self, quint64 sequence)
    {
        std::exception_ptr failure;
        std::optional<T> answer;
        try {
            answer = co_await loader();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !self->isCurrent(sequence))
            co_return;
        if (failure) {
            self->m_value.reset();
            self->fail(sequence, failure);
            co_return;
        }
        const bool changedValue = !self->sameAs(*answer);
        self->m_value = std::move(answer);
        self->finish(sequence, self->emptyValue(*self->m_value), changedValue);
    }

    bool emptyValue(const T &value) const
    {
        if (m_isEmpty)
            return m_isEmpty(value);
        if constexpr (resource_detail::HasIsEmpty<T>::value)
            return value.isEmpty();
        else
            return false;
    }

    bool sameAs(const T &value) const
    {
        if constexpr (resource_detail::HasEquality<T>::value)
            return m_value && *m_value == value;
        else
            return false;
    }

    Loader m_loader;
    std::function<bool(const T &)> m_isEmpty;
    std::function<bool(const T &)> m_keepPolling;
    std::optional<T> m_value;
};
