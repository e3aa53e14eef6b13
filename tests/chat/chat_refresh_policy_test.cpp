// When an open chat reloads its transcript: a table of what happens to the
// screen (in order, with the clock moved before each) and the reloads asked.
#include "services/chat/chat_refresh_policy.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Some steps call the policy directly, Tick runs the callbacks it has scheduled, and the pairs
// Busy/Idle, ReaderAway/ReaderAtEnd and Behind/Front only change what the policy is told when it
// next asks.
enum class Step {
    Start, // the conversation loaded
    Stop,
    MarkFresh, // a turn went out
    Ask, // the screen asks for a reload
    Tick, // the chain's timer fires
    Resume,
    Background,
    Busy,
    Idle,
    ReaderAway,
    ReaderAtEnd,
    Behind, // the app is not in front when the chain ticks
    Front,
};

// The seconds are counted from the move before, not from the start of the case, so { S::Ask, 9 }
// asks nine seconds after whatever preceded it.
struct Move
{
    Step step;
    int afterSecs = 0;
};

// The expected reloads are the total over the whole case; a case cannot say which move caused
// them.
struct PolicyCase
{
    const char *name;
    std::vector<Move> moves;
    int reloads;
};

// Runs one case against a real policy whose clock, timer and screen state are plain fields here.
// The callbacks given to the policy capture this, so a run must stay where it was built and not be
// moved.
class RefreshPolicyRun
{
public:
    RefreshPolicyRun()
    {
        ChatRefreshPolicy::Deps deps;
        deps.now = [this] { return QDateTime::fromSecsSinceEpoch(m_clockSecs, Qt::UTC); };
        deps.intervalMs = 30000;
        deps.chatBusy = [this] { return m_busy; };
        deps.readerAway = [this] { return m_away; };
        deps.inForeground = [this] { return m_front; };
        // No real timer runs: the callback waits in m_pending until a Tick. The QPointer turns
        // null if the context object is destroyed first.
        deps.schedule = [this](int ms, QObject *context, std::function<void()> run) {
            m_scheduledMs.push_back(ms);
            m_pending.push_back({ QPointer<QObject>(context), std::move(run) });
        };
        m_policy = std::make_unique<ChatRefreshPolicy>(std::move(deps));
        QObject::connect(m_policy.get(), &ChatRefreshPolicy::reloadDue, [this] { ++m_reloads; });
    }

    void play(const Move &move)
    {
        // The clock moves before the step, so the policy already reads the new time when it is
        // called.
        m_clockSecs += move.afterSecs;
        switch (move.step) {
        case Step::Start:
            m_policy->start();
            break;
        case Step::Stop:
            m_policy->stop();
            break;
        case Step::MarkFresh:
            m_policy->markFresh();
            break;
        case Step::Ask:
            m_policy->refreshIfDue();
            break;
        case Step::Tick: {
            // Each pending tick runs once; a live chain schedules its next.
            std::vector<Pending> due;
            // A callback that schedules its successor pushes into m_pending. Taking the old
            // entries out first keeps this loop's iterators valid and leaves the successor for the
            // next Tick.
            due.swap(m_pending);
            for (Pending &pending : due)
                if (pending.context)
                    pending.run();
            break;
        }
        case Step::Resume:
            m_policy->appResumed();
            break;
        case Step::Background:
            m_policy->appBackgrounded();
            break;
        case Step::Busy:
            m_busy = true;
            break;
        case Step::Idle:
            m_busy = false;
            break;
        case Step::ReaderAway:
            m_away = true;
            break;
        case Step::ReaderAtEnd:
            m_away = false;
            break;
        case Step::Behind:
            m_front = false;
            break;
        case Step::Front:
            m_front = true;
            break;
        }
    }

    int reloads() const { return m_reloads; }
    const std::vector<int> &scheduledMs() const { return m_scheduledMs; }

private:
    struct Pending
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    qint64 m_clockSecs = 1'800'000'000;
    bool m_busy = false;
    bool m_away = false;
    bool m_front = true;
    int m_reloads = 0;
    std::vector<Pending> m_pending;
    // Keeps each delay asked for, also after its callback has run, so the test can check them at
    // the end.
    std::vector<int> m_scheduledMs;
    // Declared last, so it is destroyed first, while the fields its callbacks read still exist.
    std::unique_ptr<ChatRefreshPolicy> m_policy;
};

} // namespace

TEST(ChatRefreshPolicy, TriggersAndTheReloadsTheyAsk)
{
    using S = Step;
    // The ten-second gap includes its bound (9 is held, 10 reloads), while time away must exceed
    // thirty seconds (30 does nothing, 31 reloads). In the short trip after a long one, the second
    // return comes 21 seconds after the reload, past the gap, so only the 20 seconds away hold it
    // back. In the last case 35 seconds away would be enough, but the turn is just 5 seconds old.
    const PolicyCase cases[] = {
        { "asked on a screen never loaded", { { S::Ask } }, 1 },
        { "asked again within the gap", { { S::Ask }, { S::Ask, 9 } }, 1 },
        { "asked again at the gap", { { S::Ask }, { S::Ask, 10 } }, 2 },
        { "a load just done holds the next", { { S::Start }, { S::Ask, 5 } }, 0 },
        { "a load done a gap ago", { { S::Start }, { S::Ask, 10 } }, 1 },
        { "a send counts as fresh", { { S::Ask }, { S::MarkFresh, 20 }, { S::Ask, 5 } }, 1 },
        { "a busy chat", { { S::Busy }, { S::Ask } }, 0 },
        { "busy, then idle", { { S::Busy }, { S::Ask }, { S::Idle }, { S::Ask } }, 1 },
        { "the reader above the end is not moved", { { S::ReaderAway }, { S::Ask } }, 0 },
        // A skipped reload does not count as one: back at the end, the next ask reloads.
        { "a skip does not start the gap", { { S::ReaderAway }, { S::Ask }, { S::ReaderAtEnd }, { S::Ask } }, 1 },
        { "the chain reloads each interval in front", { { S::Start }, { S::Tick, 30 }, { S::Tick, 30 } }, 2 },
        { "behind, the chain waits and goes on",
            { { S::Start }, { S::Behind }, { S::Tick, 30 }, { S::Front }, { S::Tick, 30 } }, 1 },
        { "the chain skips what the rules skip", { { S::Start }, { S::Busy }, { S::Tick, 30 } }, 0 },
        { "a stopped chain", { { S::Start }, { S::Stop }, { S::Tick, 30 } }, 0 },
        { "a restart replaces the chain", { { S::Start }, { S::Start }, { S::Tick, 30 } }, 1 },
        { "back after more than half a minute away", { { S::Background }, { S::Resume, 31 } }, 1 },
        { "back after half a minute away", { { S::Background }, { S::Resume, 30 } }, 0 },
        { "back without having gone, long after opening", { { S::Resume, 31 } }, 1 },
        { "a short trip after a long one",
            { { S::Background }, { S::Resume, 31 }, { S::Background, 1 }, { S::Resume, 20 } }, 1 },
        { "back after long, but a turn just went out", { { S::Background }, { S::MarkFresh, 30 }, { S::Resume, 5 } },
            0 },
    };
    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, so no clock, flag or pending callback carries over.
        RefreshPolicyRun run;
        for (const Move &move : c.moves)
            run.play(move);
        EXPECT_EQ(run.reloads(), c.reloads);
        for (int ms : run.scheduledMs())
            EXPECT_EQ(ms, 30000);
    }
}
