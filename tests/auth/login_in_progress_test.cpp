// The sign-in mark the router reads: it ends on every way out of a sign-in.
#include "async_wait.h"
#include "state/auth_state.h"

#include <QCoroTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace testsupport;

namespace {
// Names the point where signIn leaves: at its end, before its first suspension, or after it has
// resumed.
enum class Ending { Returns, ThrowsBeforeAwait, ThrowsAfterAwait };

// Stands in for a page's sign-in coroutine: marks the sign-in, routes
// (an await), and may fail on the way.
QCoro::Task<void> signIn(Ending ending, bool *markedWhileRouting)
{
    // Lives in the coroutine frame, so it is destroyed when the body returns or throws, and stays
    // alive while the coroutine is suspended.
    const LoginInProgressGuard inProgress;
    AuthState::instance().setAuthenticated(true);
    if (ending == Ending::ThrowsBeforeAwait)
        throw std::runtime_error("session fetch failed");
    // A real suspension: the mark is read after the event loop has run, not in the same call that
    // set it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    *markedWhileRouting = AuthState::instance().loginInProgress();
    if (ending == Ending::ThrowsAfterAwait)
        throw std::runtime_error("post-auth navigation failed");
}
} // namespace

// An exception in the coroutine body is kept in the task and rethrown to whoever awaits it, so
// both throwing endings surface through await.
TEST(LoginInProgressTest, MarkEndsHoweverTheSignInEnds)
{
    struct Case
    {
        const char *name;
        Ending ending;
        bool throws;
    };
    const Case cases[] = {
        { "routes and returns", Ending::Returns, false },
        { "throws before routing", Ending::ThrowsBeforeAwait, true },
        { "throws while routing", Ending::ThrowsAfterAwait, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so neither the mark nor the authenticated flag can carry over
        // from the previous one.
        AuthState state;
        AuthState::install(&state);
        bool marked = false;
        if (c.throws)
            EXPECT_THROW(await(signIn(c.ending, &marked)), std::runtime_error);
        else
            EXPECT_NO_THROW(await(signIn(c.ending, &marked)));
        // ThrowsBeforeAwait leaves before the assignment, so marked keeps its initial false; the
        // other two endings have read the mark by then.
        EXPECT_EQ(marked, c.ending != Ending::ThrowsBeforeAwait);
        EXPECT_FALSE(AuthState::instance().loginInProgress());
        EXPECT_TRUE(AuthState::instance().isAuthenticated());
    }
}

TEST(LoginInProgressTest, OverlappingSignInsKeepTheMarkUntilTheLastEnds)
{
    // Held in an optional so that reset() can end the guard in the middle of the test.
    std::optional<LoginInProgressGuard> first;
    first.emplace();
    {
        const LoginInProgressGuard second;
        EXPECT_TRUE(AuthState::instance().loginInProgress());
    }
    // The inner guard is gone but first still holds the mark, so ending one guard must not clear
    // it for the others.
    EXPECT_TRUE(AuthState::instance().loginInProgress());
    first.reset();
    EXPECT_FALSE(AuthState::instance().loginInProgress());
}

TEST(LoginInProgressTest, TheMarkStaysOnTheStateTheSignInBeganOn)
{
    AuthState::install(nullptr);
    // With nothing installed, instance() answers with the shared state; its address is kept for
    // the comparison further down.
    AuthState *const shared = &AuthState::instance();
    auto first = std::make_unique<AuthState>();
    AuthState::install(first.get());
    std::optional<LoginInProgressGuard> inProgress;
    inProgress.emplace();
    AuthState second;
    AuthState::install(&second);
    EXPECT_FALSE(AuthState::instance().loginInProgress()) << "a newly installed state starts unmarked";
    // second is installed by now, yet the guard has to release first, the state it marked when it
    // was created.
    inProgress.reset();
    EXPECT_FALSE(first->loginInProgress());

    // A guard that outlives its state ends without touching another.
    AuthState::install(first.get());
    inProgress.emplace();
    // Destroys the state while the guard on it is still alive.
    first.reset();
    EXPECT_EQ(&AuthState::instance(), shared) << "the shared state answers once the installed one is gone";
    AuthState::install(&second);
    LoginInProgressGuard other;
    // If this reset acted on the installed state, it would take away the mark that other holds on
    // second, and the next check would fail.
    inProgress.reset();
    EXPECT_TRUE(second.loginInProgress());
}
