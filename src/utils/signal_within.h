#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace signalwait {
// Where a timed wait's two endings meet: the first one settles it, the other
// is ignored. It lives in the waiting frame, so whatever either ending posts
// to it goes with the frame.
class Relay : public QObject
{
    Q_OBJECT
public:
    void settle(bool arrived);

signals:
    void settled(bool arrived);

private:
    bool m_done = false;
};
} // namespace signalwait

// Waits until `sender` sends `signal` or `limit` passes, and says whether
// the signal came. The library's own timed wait listens on the sender
// itself: when the signal and the limit came in the same turn of the event
// loop, the signal's queued call still ran after the wait had ended and its
// frame was gone. Here both endings go through a relay that dies with the
// wait, and a sender destroyed meanwhile ends it when the limit passes.
template<typename Sender, typename Signal>
QCoro::Task<bool> signalWithin(Sender *sender, Signal signal, std::chrono::milliseconds limit)
{
    signalwait::Relay relay;
    QObject::connect(sender, signal, &relay, [&relay] { relay.settle(true); });
    QTimer timer(&relay);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &relay, [&relay] { relay.settle(false); });
    timer.start(limit);
    const bool arrived = co_await qCoro(&relay, &signalwait::Relay::settled);
    co_return arrived;
}
