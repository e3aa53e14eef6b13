// The task list's cache: notifications, the child fetch and its guards.
#include "async_wait.h"
#include "providers/task_state_provider.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The title equals the id unless a test changes it, so a renamed copy can be told from the
// original.
Task task(const char *id, qint64 childCount = 0)
{
    Task made;
    made.id = QString::fromLatin1(id);
    made.title = made.id;
    made.childCount = childCount;
    return made;
}

// Hands out children when the test opens it; counts the fetches.
class Gate : public QObject
{
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }
    // Counts calls, not results: a fetch that is still held or that fails is included.
    int fetches = 0;
    QList<Task> children;
    bool fail = false;
    // Makes a fetch stop until open() is called. A signal sent before the fetch waits is lost, so
    // the load has to start first.
    bool waits = false;

    // The function captures this gate, so the gate must outlive the provider's use of it; the
    // tests declare the gate before the provider. Failure and children are read after the wait, so
    // a test can still change them while a fetch is held.
    TaskStateProvider::ChildrenFetcher fetcher()
    {
        return [this](QString) -> QCoro::Task<QList<Task>> {
            ++fetches;
            if (waits)
                co_await qCoro(this, &Gate::opened);
            if (fail)
                throw std::runtime_error("steps unreadable");
            co_return children;
        };
    }

Q_SIGNALS:
    void opened();
};

// Expanding an uncached parent gives three notifications, and each later toggle gives one: 3 + 1 +
// 1 = 5 at the end.
TEST(TaskStateProviderTest, ExpandingAnUncachedParentFetchesOnceAndNotifiesThrice)
{
    Gate gate;
    gate.children = { task("c1"), task("c2"), task("c3") };
    TaskStateProvider state(gate.fetcher());
    state.cacheTasks({ task("p", 5), task("q") });
    QSignalSpy changes(&state, &TaskStateProvider::changed);

    testsupport::await(state.toggleExpanded(QStringLiteral("p")));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(state.isExpanded(QStringLiteral("p")));
    EXPECT_FALSE(state.isLoadingChildren(QStringLiteral("p")));
    EXPECT_EQ(state.getCachedChildren(QStringLiteral("p"))->size(), 3);
    // The parent came with a count of 5, but three children were fetched, and the fetched number
    // replaces it.
    EXPECT_EQ(state.getCachedTask(QStringLiteral("p"))->childCount, 3);
    // Fetched children can also be looked up by their own ids, not just through the parent.
    EXPECT_TRUE(state.getCachedTask(QStringLiteral("c2")));

    // Collapsing keeps the children; expanding again fetches nothing.
    testsupport::await(state.toggleExpanded(QStringLiteral("p")));
    EXPECT_FALSE(state.isExpanded(QStringLiteral("p")));
    EXPECT_TRUE(state.getCachedChildren(QStringLiteral("p")));
    testsupport::await(state.toggleExpanded(QStringLiteral("p")));
    EXPECT_EQ(gate.fetches, 1);
    EXPECT_EQ(changes.count(), 5);
}

// Loading children for an unknown parent caches the children but does not invent the parent. An
// empty result is a cached result, distinct from never having loaded.
TEST(TaskStateProviderTest, AParentOutsideTheCacheStaysOutAndAnEmptyFetchIsKept)
{
    Gate gate;
    gate.children = { task("c1") };
    TaskStateProvider state(gate.fetcher());
    testsupport::await(state.loadChildren(QStringLiteral("absent")));
    EXPECT_FALSE(state.getCachedTask(QStringLiteral("absent")));
    EXPECT_TRUE(state.getCachedTask(QStringLiteral("c1")));

    gate.children = {};
    state.cacheTask(task("lonely", 4));
    testsupport::await(state.toggleExpanded(QStringLiteral("lonely")));
    EXPECT_EQ(state.getCachedTask(QStringLiteral("lonely"))->childCount, 0);
    ASSERT_TRUE(state.getCachedChildren(QStringLiteral("lonely")));
    EXPECT_TRUE(state.getCachedChildren(QStringLiteral("lonely"))->isEmpty());
    testsupport::await(state.toggleExpanded(QStringLiteral("lonely")));
    testsupport::await(state.toggleExpanded(QStringLiteral("lonely")));
    // One fetch for "absent" and one for "lonely": collapsing and expanding again found the empty
    // list and did not ask a second time.
    EXPECT_EQ(gate.fetches, 2);
}

TEST(TaskStateProviderTest, ASecondLoadWhileFetchingGivesWhatIsCachedWithoutFetching)
{
    Gate gate;
    gate.waits = true;
    gate.children = { task("c1"), task("c2") };
    TaskStateProvider state(gate.fetcher());
    // A QCoro task starts running when it is called, so the fetch is already waiting at the gate
    // and the loading mark is set before anything is awaited.
    QCoro::Task<QList<Task>> first = state.loadChildren(QStringLiteral("p"));
    EXPECT_TRUE(state.isLoadingChildren(QStringLiteral("p")));
    // Attached after the first load began, so it counts just what the second load and the
    // completion emit.
    QSignalSpy changes(&state, &TaskStateProvider::changed);

    // Nothing is cached for this parent yet, so the second caller gets an empty list at once
    // instead of joining the running fetch.
    EXPECT_TRUE(testsupport::await(state.loadChildren(QStringLiteral("p"))).isEmpty());
    EXPECT_EQ(gate.fetches, 1);
    EXPECT_EQ(changes.count(), 0);

    gate.open();
    // The task is move-only and has to be moved into the wait.
    EXPECT_EQ(testsupport::await(std::move(first)).size(), 2);
    EXPECT_FALSE(state.isLoadingChildren(QStringLiteral("p")));
    EXPECT_EQ(changes.count(), 1);
}

// The parent stays expanded after the error, yet no child list is stored, so the failure is not
// mistaken for a parent without children.
TEST(TaskStateProviderTest, AFailedFetchClearsTheLoadingMarkAndReachesTheCaller)
{
    Gate gate;
    gate.fail = true;
    TaskStateProvider state(gate.fetcher());
    QSignalSpy changes(&state, &TaskStateProvider::changed);
    EXPECT_THROW(testsupport::await(state.toggleExpanded(QStringLiteral("p"))), std::runtime_error);
    EXPECT_FALSE(state.isLoadingChildren(QStringLiteral("p")));
    EXPECT_TRUE(state.isExpanded(QStringLiteral("p")));
    EXPECT_FALSE(state.getCachedChildren(QStringLiteral("p")));
    EXPECT_EQ(changes.count(), 3);
}

// One call gives one notification, however many tasks it brings: the parent below enters with its
// two nested children, and each of the three is found by id.
TEST(TaskStateProviderTest, CachingAndResetNotifyOnce)
{
    TaskStateProvider state([](QString) -> QCoro::Task<QList<Task>> { co_return {}; });
    QSignalSpy changes(&state, &TaskStateProvider::changed);
    Task parent = task("p");
    parent.childTasks = { task("s1"), task("s2") };
    state.cacheTask(parent);
    EXPECT_EQ(changes.count(), 1);
    for (const char *id : { "p", "s1", "s2" })
        EXPECT_TRUE(state.getCachedTask(QLatin1String(id))) << id;

    Task renamed = task("s1");
    renamed.title = QStringLiteral("Renamed");
    state.cacheTasks({ renamed, task("t") });
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(state.getCachedTask(QStringLiteral("s1"))->title, QStringLiteral("Renamed"));

    testsupport::await(state.toggleExpanded(QStringLiteral("t")));
    state.reset();
    // Two from caching, three from expanding the uncached "t" and one from the reset make six.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_FALSE(state.getCachedTask(QStringLiteral("p")));
    EXPECT_FALSE(state.isExpanded(QStringLiteral("t")));
    EXPECT_FALSE(state.getCachedChildren(QStringLiteral("t")));
}

// The cache keeps each list it is handed and finds tasks in it by id: a
// task replaced by a later list, by one task or by a changed count reads as
// the newest, whichever list held it, and a list's every task replaced
// leaves the rest of the cache as it was.
TEST(TaskStateProviderTest, TheNewestCopyOfATaskIsFoundWhicheverListBroughtIt)
{
    Gate gate;
    gate.children = { task("c1"), task("c2") };
    TaskStateProvider state(gate.fetcher());
    const auto named = [](const char *id, const char *title, qint64 childCount = 0) {
        Task made = task(id, childCount);
        made.title = QString::fromLatin1(title);
        return made;
    };
    state.cacheTasks({ named("a", "a1"), named("b", "b1", 5), named("c", "c1") });
    // Every task of the first list replaced: the list goes, the tasks stay.
    state.cacheTasks({ named("a", "a2"), named("b", "b2", 5), named("c", "c2"), named("a", "a3") });
    // A single task also replaces a copy that came in a list.
    state.cacheTask(named("c", "c3"));
    testsupport::await(state.loadChildren(QStringLiteral("b")));
    // The second list names a twice and the later copy a3 wins. Loading the children of b lowers
    // its count from 5 to 2 but keeps the title b2.
    const std::pair<const char *, const char *> titles[]
        = { { "a", "a3" }, { "b", "b2" }, { "c", "c3" }, { "c1", "c1" }, { "c2", "c2" } };
    for (const auto &[id, title] : titles) {
        ASSERT_TRUE(state.getCachedTask(QLatin1String(id))) << id;
        EXPECT_EQ(state.getCachedTask(QLatin1String(id))->title, QLatin1String(title)) << id;
    }
    EXPECT_EQ(state.getCachedTask(QStringLiteral("b"))->childCount, 2);
    // An empty list must leave the cached tasks as they were.
    state.cacheTasks({});
    EXPECT_EQ(state.getCachedTask(QStringLiteral("a"))->title, QStringLiteral("a3"));
}

} // namespace

#include "task_state_provider_test.moc"
