#include "async_wait.h"
#include "message_capture.h"
#include "utils/detached_task.h"
#include "utils/scope_exit.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <qcorotimer.h>
#include <stdexcept>

namespace {

QCoro::Task<int> later(int value, bool fail)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    if (fail)
        throw std::runtime_error("keyring locked");
    co_return value;
}

QCoro::Task<void> flagWhileRunning(bool *inFlight, bool fail)
{
    *inFlight = true;
    ScopeExit clear([inFlight] { *inFlight = false; });
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    if (fail)
        throw std::runtime_error("refresh failed");
}

} // namespace

// A detached task reports its result to a live context, drops it for a dead
// one, and logs what it threw instead of losing it.
TEST(DetachedTask, ResultFailureAndContext)
{
    const struct
    {
        const char *name;
        bool fail;
        bool contextDies;
        bool expectResult;
        bool expectLog;
    } cases[] = {
        { "succeeds", false, false, true, false },
        { "throws", true, false, false, true },
        { "context gone", false, true, false, false },
        { "throws after context gone", true, true, false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::MessageCapture log;
        auto context = std::make_unique<QObject>();
        int result = 0;
        bool finished = false;
        detachTask(later(7, c.fail), context.get(), "loading the page", [&](int value) { result = value; });
        // A second, plain detach to see when the first has surely run.
        detachTask(
            [](bool *finished) -> QCoro::Task<void> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(30));
                *finished = true;
            }(&finished),
            nullptr, "marker");
        if (c.contextDies)
            context.reset();
        ASSERT_TRUE(testsupport::waitUntil([&] { return finished; }));
        EXPECT_EQ(result, c.expectResult ? 7 : 0);
        EXPECT_EQ(log.anyStartsWith(QStringLiteral("[TASK] loading the page failed: keyring locked")), c.expectLog)
            << log.lines().join('\n').toStdString();
    }
}

TEST(ScopeExit, ClearsTheFlagOnEveryExit)
{
    for (bool fail : { false, true }) {
        bool inFlight = false;
        auto task = flagWhileRunning(&inFlight, fail);
        EXPECT_TRUE(inFlight);
        if (fail)
            EXPECT_THROW(testsupport::await(std::move(task)), std::runtime_error);
        else
            testsupport::await(std::move(task));
        EXPECT_FALSE(inFlight);
    }
}

// After a time-out the task is still running; when it ends it must write into
// an outcome that is still alive, not into the waiter's old stack frame (the
// sanitizer build sees such a write).
TEST(AsyncWait, TaskFinishingAfterTheTimeoutTouchesNothingDead)
{
    EXPECT_THROW(testsupport::await(later(1, false), std::chrono::milliseconds(0)), testsupport::WaitTimeout);
    // Fill the stack where the waiter's frame was, then let the task end.
    volatile char scribble[4096];
    for (std::size_t i = 0; i < sizeof scribble; ++i)
        scribble[i] = 0x5a;
    testsupport::passDeadline(std::chrono::milliseconds(5)); // the task's own wait has ended
    for (std::size_t i = 0; i < sizeof scribble; ++i)
        ASSERT_EQ(scribble[i], 0x5a);
}
