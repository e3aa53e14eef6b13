// The reply cache serves fresh entries at once, refreshes them behind
// the caller, and after a clear never lets a fetch that began earlier write
// the previous account's or team's reply back.
#include "services/cache/data_cache.h"
#include "services/cache/reply_store.h"
#include "services/logging/console_log_service.h"
#include "services/storage/preference_store.h"
#include "support/async_wait.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using testsupport::await;
using testsupport::waitUntil;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue &value, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}
QT_END_NAMESPACE

namespace {
// A fetch that counts its calls and can be held open until released.
struct FakeFetch
{
    int calls = 0;
    QJsonValue value;
    bool fail = false;
    std::shared_ptr<QTimer> gate; // when set, each fetch waits for it to fire
    int returned = 0; // fetches past the gate
};

QCoro::Task<QJsonValue> runFetch(FakeFetch *fetch)
{
    ++fetch->calls;
    if (fetch->gate)
        co_await qCoro(fetch->gate.get(), &QTimer::timeout);
    ++fetch->returned;
    if (fetch->fail)
        throw std::runtime_error("service unavailable");
    co_return QJsonValue(fetch->value);
}

DataCache::Fetch via(FakeFetch &fetch)
{
    return [&fetch] { return runFetch(&fetch); };
}

bool consoleHas(const QString &text)
{
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs()) {
        if (entry.message.contains(text))
            return true;
    }
    return false;
}
} // namespace

class DataCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        DataCache::setClockForTesting([this] { return now; });
        ConsoleLogService::instance().initialize();
        ConsoleLogService::instance().clear();
    }
    void TearDown() override { PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini")); }

    PreferenceStore &prefs() { return PreferenceStore::instance(); }
    static ReplyStore &replies() { return ReplyStore::instance(); }
    // What the cache holds for key: its value and when it was stored.
    static std::optional<QJsonValue> stored(const QString &key)
    {
        const std::optional<ReplyStore::Entry> entry = replies().read(key);
        return entry ? std::optional(entry->value) : std::nullopt;
    }
    static std::optional<qint64> storedAt(const QString &key)
    {
        const std::optional<ReplyStore::Entry> entry = replies().read(key);
        return entry ? std::optional(entry->storedAt) : std::nullopt;
    }

    QTemporaryDir dir;
    qint64 now = 1'700'000'000;
};

TEST_F(DataCacheTest, FirstCallWaitsThenFreshEntryIsServedAndRefreshedBehind)
{
    FakeFetch fetch { .value = QJsonObject { { "name", "Ana" } } };
    EXPECT_EQ(await(DataCache::getOrFetch("profile", via(fetch), 300)), fetch.value);
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_EQ(stored("profile"), fetch.value);
    EXPECT_EQ(storedAt("profile"), now);

    // Ten seconds later the stored value comes back before the fetch ends.
    now += 10;
    fetch.gate = std::make_shared<QTimer>();
    fetch.gate->setSingleShot(true);
    fetch.value = QJsonObject { { "name", "Ana B" } };
    EXPECT_EQ(await(DataCache::getOrFetch("profile", via(fetch), 300)), QJsonObject({ { "name", "Ana" } }));
    EXPECT_EQ(fetch.calls, 2);
    EXPECT_EQ(storedAt("profile"), now - 10);

    fetch.gate->start(0);
    ASSERT_TRUE(waitUntil([&] { return storedAt("profile") == now; }));
    EXPECT_EQ(stored("profile"), QJsonObject({ { "name", "Ana B" } }));
    // And so it reads after the write has landed.
    replies().flush();
    EXPECT_EQ(ReplyStore(replies().folder()).read("profile")->value, QJsonObject({ { "name", "Ana B" } }));
}

TEST_F(DataCacheTest, AgeAtOrBeyondTtlForceRefreshAndHalfEntriesMakeTheCallerWait)
{
    struct Case
    {
        const char *name;
        qint64 age;
        bool force;
        bool damaged;
        bool waits;
    };
    const Case cases[] = {
        { "299 s old", 299, false, false, false },
        { "300 s old", 300, false, false, true },
        { "forced while fresh", 1, true, false, true },
        { "file cut short", 1, false, true, true },
    };
    for (const Case &c : cases) {
        replies().write("k", QJsonValue("old"), now - c.age);
        if (c.damaged) {
            replies().flush();
            QFile file(replies().filePath("k"));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(file.size() - 1));
        }
        FakeFetch fetch { .value = QJsonValue("new") };
        const QJsonValue got = await(DataCache::getOrFetch("k", via(fetch), 300, c.force));
        EXPECT_EQ(got, QJsonValue(c.waits ? "new" : "old")) << c.name;
        if (c.waits) {
            EXPECT_EQ(stored("k"), QJsonValue("new")) << c.name;
            EXPECT_EQ(storedAt("k"), now) << c.name;
        }
        ASSERT_TRUE(waitUntil([&] { return fetch.calls == 1; })) << c.name;
    }
}

TEST_F(DataCacheTest, UnchangedScalarKeepsItsTimeButListsAreStoredAgain)
{
    replies().write("n", QJsonValue(7), now - 5);
    FakeFetch same { .value = QJsonValue(7) };
    EXPECT_EQ(await(DataCache::getOrFetch("n", via(same), 300)), QJsonValue(7));
    // The background refresh had its answer at once and is over.
    ASSERT_EQ(same.calls, 1);
    EXPECT_EQ(storedAt("n"), now - 5);

    replies().write("l", QJsonArray({ 1, 2 }), now - 5);
    FakeFetch list;
    list.value = QJsonArray({ 1, 2 });
    await(DataCache::getOrFetch("l", via(list), 300));
    ASSERT_TRUE(waitUntil([&] { return storedAt("l") == now; }));
}

TEST_F(DataCacheTest, FailedFetchesStoreNothing)
{
    FakeFetch failing { .fail = true };
    EXPECT_ANY_THROW(await(DataCache::getOrFetch("q", via(failing), 300)));
    replies().flush();
    EXPECT_FALSE(stored("q"));
    EXPECT_TRUE(replies().keys().isEmpty());
}

TEST_F(DataCacheTest, FailedBackgroundRefreshIsOnlyLogged)
{
    replies().write("p", QJsonObject { { "v", 1 } }, now - 1);
    FakeFetch failing { .fail = true };
    EXPECT_EQ(await(DataCache::getOrFetch("p", via(failing), 300)), QJsonObject({ { "v", 1 } }));
    ASSERT_TRUE(waitUntil([] { return consoleHas("[DataCache] Background fetch failed: service unavailable"); }));
    EXPECT_EQ(stored("p"), QJsonObject({ { "v", 1 } }));
    EXPECT_EQ(storedAt("p"), now - 1);
}

TEST_F(DataCacheTest, ObjectCallersRefuseACachedValueOfAnotherKind)
{
    replies().write("profile", QJsonArray { 1 }, now);
    FakeFetch fetch { .value = QJsonObject {} };
    EXPECT_ANY_THROW(await(DataCache::getOrFetchObject("profile", via(fetch), 300)));
}

TEST_F(DataCacheTest, ClearsTakeTheirEntriesAndLeaveThePreferencesAlone)
{
    FakeFetch fetch { .value = QJsonValue(1) };
    for (const char *key : { "team_tasks_1", "team_tasks_2", "all_user_tasks::u1", "profile" })
        await(DataCache::getOrFetch(key, via(fetch), 300));
    // One entry still on its way to the disk when the clears come.
    replies().flush();
    replies().write("team_tasks_3", QJsonValue(3), now);
    prefs().setString("user_data", "{}");
    prefs().setString("vertical_onboarding_data", "keep");

    DataCache::clearByPrefix("team_tasks_");
    for (const char *key : { "team_tasks_1", "team_tasks_2", "team_tasks_3" })
        EXPECT_FALSE(stored(key)) << key;
    EXPECT_TRUE(stored("all_user_tasks::u1"));
    EXPECT_TRUE(consoleHas(R"([DataCache] Cleared 3 entries with prefix "team_tasks_")"));

    DataCache::clear("profile");
    EXPECT_FALSE(stored("profile"));
    EXPECT_TRUE(stored("all_user_tasks::u1"));

    DataCache::clearAll();
    EXPECT_TRUE(replies().keys().isEmpty());
    EXPECT_TRUE(consoleHas("[DataCache] Cleared 1 cache entries"));
    replies().flush();
    EXPECT_TRUE(QDir(replies().folder()).isEmpty());
    EXPECT_EQ(prefs().getString("user_data"), "{}");
    EXPECT_EQ(prefs().getString("vertical_onboarding_data"), "keep");
}

TEST_F(DataCacheTest, RepliesTheOldPreferenceFileHeldAreDroppedFromItOnceAndEveryOtherValueKept)
{
    // As the file was left by a build that kept the replies in it.
    prefs().setString("data_cache_keys", R"(["all_user_tasks::u1","profile","user"])");
    prefs().setString("all_user_tasks::u1_data", R"([{"id":"t1"}])");
    prefs().setInt("all_user_tasks::u1_data_time", now - 1);
    prefs().setString("profile_data", R"({"name":"Ana"})");
    prefs().setInt("profile_data_time", now - 1);
    prefs().setString("user_data", R"({"id":"u1"})");
    prefs().setString("theme_mode", "dark");
    prefs().setString("vertical_onboarding_data", "keep");

    // Nothing of it is served: the cache starts empty.
    FakeFetch fetch { .value = QJsonObject { { "name", "Ana B" } } };
    EXPECT_EQ(await(DataCache::getOrFetch("profile", via(fetch), 300)), fetch.value);
    EXPECT_EQ(fetch.calls, 1);

    QStringList left = prefs().keys();
    left.sort();
    EXPECT_EQ(left, QStringList({ "theme_mode", "user_data", "vertical_onboarding_data" }));
    EXPECT_EQ(prefs().getString("user_data"), R"({"id":"u1"})");
}

TEST_F(DataCacheTest, FetchThatBeganBeforeAClearNeverWritesBack)
{
    struct Case
    {
        const char *name;
        bool entryFresh; // background refresh vs a caller waiting
        std::function<void()> clear;
    };
    const Case cases[] = {
        { "background refresh, clearAll", true, [] { DataCache::clearAll(); } },
        { "background refresh, clear(key)", true, [] { DataCache::clear("team_members_raw"); } },
        { "background refresh, clearByPrefix", true, [] { DataCache::clearByPrefix("team_"); } },
        { "waiting caller, clearAll", false, [] { DataCache::clearAll(); } },
    };
    for (const Case &c : cases) {
        if (c.entryFresh) {
            FakeFetch seed { .value = QJsonValue("team A") };
            await(DataCache::getOrFetch("team_members_raw", via(seed), 300));
        }
        FakeFetch slow { .value = QJsonValue("team A, late") };
        slow.gate = std::make_shared<QTimer>();
        slow.gate->setSingleShot(true);
        auto task = DataCache::getOrFetch("team_members_raw", via(slow), 300);
        ASSERT_EQ(slow.calls, 1) << c.name;
        c.clear();
        slow.gate->start(0);
        const QJsonValue got = await(std::move(task));
        // A refresh behind the caller comes back too, before its fetch goes
        // out of scope with this case.
        ASSERT_TRUE(waitUntil([&slow] { return slow.returned == slow.calls; })) << c.name;
        // The waiting caller still gets its answer; it is just not kept.
        EXPECT_EQ(got, QJsonValue(c.entryFresh ? "team A" : "team A, late")) << c.name;
        // Kept or not is decided before the caller gets its answer.
        EXPECT_FALSE(stored("team_members_raw")) << c.name;
        replies().flush();
        EXPECT_FALSE(ReplyStore(replies().folder()).read("team_members_raw")) << c.name;
    }
}
