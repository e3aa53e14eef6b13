#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>
#include <tuple>
#include <type_traits>

namespace signalwait {
// Where a wait's endings meet: the first one settles it, the others are
// ignored. It lives in the waiting frame, so whatever an ending posts to it
// goes with the frame.
class Relay : public QObject
{
    Q_OBJECT
public:
    void settle(bool arrived);
    bool isSettled() const { return m_done; }

signals:
    void settled(bool arrived);

private:
    bool m_done = false;
};

template<typename Signal> struct Arguments;
template<typename Class, typename Result, typename... Args> struct Arguments<Result (Class::*)(Args...)>
{
    using Tuple = std::tuple<std::remove_cvref_t<Args>...>;
};
} // namespace signalwait

// The first `signal` that `sender` sends, with its arguments; none when the
// sender is destroyed first or `limit` passes (a negative limit waits with
// no limit). The library's own wait listens on the sender itself and queues
// each call there: a signal sent twice in one turn of the event loop (a
// dialog finished twice), or once in the limit's own turn, ran its second
// queued call into the ended wait's freed frame, and a sender destroyed
// meanwhile left the wait hanging for ever. Here every ending goes through a
// relay that dies with the wait, and the first one holds.
template<typename Sender, typename Signal>
QCoro::Task<std::optional<typename signalwait::Arguments<Signal>::Tuple>> firstSignal(
    Sender *sender, Signal signal, std::chrono::milliseconds limit = std::chrono::milliseconds(-1))
{
    using Tuple = typename signalwait::Arguments<Signal>::Tuple;
    std::optional<Tuple> arrived;
    if (!sender)
        co_return arrived;
    signalwait::Relay relay;
    QObject::connect(sender, signal, &relay, [&relay, &arrived](auto... args) {
        if (!relay.isSettled())
            arrived.emplace(args...);
        relay.settle(true);
    });
    QObject::connect(sender, &QObject::destroyed, &relay, [&relay] { relay.settle(false); });
    QTimer timer(&relay);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &relay, [&relay] { relay.settle(false); });
    if (limit.count() >= 0)
        timer.start(limit);
    co_await qCoro(&relay, &signalwait::Relay::settled);
    co_return arrived;
}

// Whether `sender` sent `signal` before `limit` passed (see firstSignal).
template<typename Sender, typename Signal>
QCoro::Task<bool> signalWithin(Sender *sender, Signal signal, std::chrono::milliseconds limit)
{
    const auto arrived = co_await firstSignal(sender, signal, limit);
    co_return arrived.has_value();
}
