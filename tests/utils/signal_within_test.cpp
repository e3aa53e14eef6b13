#include "async_wait.h"
#include "utils/signal_within.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

class Pinger : public QObject
{
    Q_OBJECT
signals:
    void ping();
    void value(int n);
};

void runPostedCalls()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// A timed wait ends once, by whichever of its two endings comes first, and
// nothing it set up runs after it ended: not a signal that came in the same
// turn as the limit (its queued call once ran into the ended wait's freed
// frame), nor one sent later. A sender destroyed meanwhile ends the wait
// when the limit passes instead of leaving it hanging.
TEST(SignalWithin, EndsOnceByTheFirstEnding)
{
    enum class Case { SignalFirst, LimitFirst, SameTurn, SenderGone };
    const struct
    {
        const char *name;
        Case what;
        bool arrived;
    } cases[] = {
        { "the signal before the limit", Case::SignalFirst, true },
        { "the limit before the signal", Case::LimitFirst, false },
        { "the signal in the limit's own turn", Case::SameTurn, true },
        { "the sender destroyed while waiting", Case::SenderGone, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = std::make_unique<Pinger>();
        QPointer<Pinger> alive(sender.get());
        // Started before the wait's own limit, so that in the same turn the
        // signal is sent first and the limit then passes.
        QTimer sendInTurn;
        sendInTurn.setSingleShot(true);
        QObject::connect(&sendInTurn, &QTimer::timeout, sender.get(), &Pinger::ping);
        if (c.what == Case::SameTurn)
            sendInTurn.start(0);
        if (c.what == Case::SignalFirst)
            QTimer::singleShot(0, sender.get(), &Pinger::ping);

        const auto limit = (c.what == Case::SignalFirst) ? 1h : 0ms;
        auto wait = signalWithin(sender.get(), &Pinger::ping, limit);
        if (c.what == Case::SenderGone)
            sender.reset();
        EXPECT_EQ(testsupport::await(std::move(wait)), c.arrived);

        runPostedCalls();
        if (alive) {
            emit alive->ping();
            runPostedCalls();
        }
    }
}

// A signal sent twice in one turn (a dialog finished twice) answers with the
// first one's arguments, and the second one's queued call goes nowhere; a
// sender destroyed while an unlimited wait waits ends it with nothing.
TEST(SignalWithin, TheFirstOfTwoHoldsAndASenderGoneEndsAnUnlimitedWait)
{
    Pinger sender;
    auto twice = firstSignal(&sender, &Pinger::value);
    emit sender.value(1);
    emit sender.value(2);
    const auto first = testsupport::await(std::move(twice));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(std::get<0>(*first), 1);
    runPostedCalls();

    auto doomed = std::make_unique<Pinger>();
    auto orphaned = firstSignal(doomed.get(), &Pinger::value);
    doomed.reset();
    EXPECT_FALSE(testsupport::await(std::move(orphaned)).has_value());
    runPostedCalls();
}

#include "signal_within_test.moc"
