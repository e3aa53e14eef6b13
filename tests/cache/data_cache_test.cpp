// The preference cache serves fresh entries at once, refreshes them behind
// the caller, and after a clear never lets a fetch that began earlier write
// the previous account's or team's reply back.
#include "services/cache/data_cache.h"
#include "services/logging/console_log_service.h"
#include "services/storage/preference_store.h"
#include "support/async_wait.h"

#include <QCoroSignal>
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
};

QCoro::Task<QJsonValue> runFetch(FakeFetch *fetch)
{
    ++fetch->calls;
    if (fetch->gate)
        co_await qCoro(fetch->gate.get(), &QTimer::timeout);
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

    QTemporaryDir dir;
    qint64 now = 1'700'000'000;
};

TEST_F(DataCacheTest, FirstCallWaitsThenFreshEntryIsServedAndRefreshedBehind)
{
    FakeFetch fetch { .value = QJsonObject { { "name", "Ana" } } };
    EXPECT_EQ(await(DataCache::getOrFetch("profile", via(fetch), 300)), fetch.value);
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_EQ(prefs().getString("profile_data"), R"({"name":"Ana"})");
    EXPECT_EQ(prefs().getInt("profile_data_time"), now);

    // Ten seconds later the stored value comes back before the fetch ends.
    now += 10;
    fetch.gate = std::make_shared<QTimer>();
    fetch.gate->setSingleShot(true);
    fetch.value = QJsonObject { { "name", "Ana B" } };
    EXPECT_EQ(await(DataCache::getOrFetch("profile", via(fetch), 300)), QJsonObject({ { "name", "Ana" } }));
    EXPECT_EQ(fetch.calls, 2);
    EXPECT_EQ(prefs().getInt("profile_data_time"), now - 10);

    fetch.gate->start(0);
    ASSERT_TRUE(waitUntil([&] { return prefs().getInt("profile_data_time") == now; }));
    EXPECT_EQ(prefs().getString("profile_data"), R"({"name":"Ana B"})");
}

TEST_F(DataCacheTest, AgeAtOrBeyondTtlForceRefreshAndHalfEntriesMakeTheCallerWait)
{
    struct Case
    {
        const char *name;
        qint64 age;
        bool force;
        bool dropTime;
        bool waits;
    };
    const Case cases[] = {
        { "299 s old", 299, false, false, false },
        { "300 s old", 300, false, false, true },
        { "forced while fresh", 1, true, false, true },
        { "no _data_time", 1, false, true, true },
    };
    for (const Case &c : cases) {
        prefs().setString("k_data", R"("old")");
        prefs().setInt("k_data_time", now - c.age);
        if (c.dropTime)
            prefs().remove("k_data_time");
        FakeFetch fetch { .value = QJsonValue("new") };
        const QJsonValue got = await(DataCache::getOrFetch("k", via(fetch), 300, c.force));
        EXPECT_EQ(got, QJsonValue(c.waits ? "new" : "old")) << c.name;
        if (c.waits) {
            EXPECT_EQ(prefs().getString("k_data"), R"("new")") << c.name;
            EXPECT_EQ(prefs().getInt("k_data_time"), now) << c.name;
        }
        ASSERT_TRUE(waitUntil([&] { return fetch.calls == 1; })) << c.name;
    }
}

TEST_F(DataCacheTest, UnchangedScalarKeepsItsTimeButListsAreStoredAgain)
{
    prefs().setString("n_data", "7");
    prefs().setInt("n_data_time", now - 5);
    FakeFetch same { .value = QJsonValue(7) };
    EXPECT_EQ(await(DataCache::getOrFetch("n", via(same), 300)), QJsonValue(7));
    // The background refresh had its answer at once and is over.
    ASSERT_EQ(same.calls, 1);
    EXPECT_EQ(prefs().getInt("n_data_time"), now - 5);

    prefs().setString("l_data", "[1,2]");
    prefs().setInt("l_data_time", now - 5);
    FakeFetch list;
    list.value = QJsonArray({ 1, 2 });
    await(DataCache::getOrFetch("l", via(list), 300));
    ASSERT_TRUE(waitUntil([&] { return prefs().getInt("l_data_time") == now; }));
}

TEST_F(DataCacheTest, BadCachedTextFailsUntilItAgesOutAndFailedFetchesStoreNothing)
{
    prefs().setString("p_data", "{not json");
    prefs().setInt("p_data_time", now - 1);
    FakeFetch fetch { .value = QJsonObject { { "ok", true } } };
    EXPECT_ANY_THROW(await(DataCache::getOrFetch("p", via(fetch), 300)));
    EXPECT_EQ(prefs().getString("p_data"), "{not json");

    now += 300;
    EXPECT_EQ(await(DataCache::getOrFetch("p", via(fetch), 300)), fetch.value);
    EXPECT_EQ(prefs().getString("p_data"), R"({"ok":true})");

    FakeFetch failing { .fail = true };
    EXPECT_ANY_THROW(await(DataCache::getOrFetch("q", via(failing), 300)));
    EXPECT_FALSE(prefs().contains("q_data"));
    EXPECT_FALSE(prefs().contains("q_data_time"));
}

TEST_F(DataCacheTest, FailedBackgroundRefreshIsOnlyLogged)
{
    prefs().setString("p_data", R"({"v":1})");
    prefs().setInt("p_data_time", now - 1);
    FakeFetch failing { .fail = true };
    EXPECT_EQ(await(DataCache::getOrFetch("p", via(failing), 300)), QJsonObject({ { "v", 1 } }));
    ASSERT_TRUE(waitUntil([] { return consoleHas("[DataCache] Background fetch failed: service unavailable"); }));
    EXPECT_EQ(prefs().getString("p_data"), R"({"v":1})");
    EXPECT_EQ(prefs().getInt("p_data_time"), now - 1);
}

TEST_F(DataCacheTest, ObjectCallersRefuseACachedValueOfAnotherKind)
{
    prefs().setString("profile_data", R"([1])");
    prefs().setInt("profile_data_time", now);
    FakeFetch fetch { .value = QJsonObject {} };
    EXPECT_ANY_THROW(await(DataCache::getOrFetchObject("profile", via(fetch), 300)));
}

TEST_F(DataCacheTest, ClearsTouchOnlyTheEntriesTheCacheWrote)
{
    FakeFetch fetch { .value = QJsonValue(1) };
    for (const char *key : { "team_tasks_1", "team_tasks_2", "all_user_tasks::u1", "profile" })
        await(DataCache::getOrFetch(key, via(fetch), 300));
    // Preferences that only look like cache entries, and the stored user.
    prefs().setString("user_data", "{}");
    prefs().setInt("user_data_time", 5);
    prefs().setString("vertical_onboarding_data", "keep");

    DataCache::clearByPrefix("team_tasks_");
    EXPECT_FALSE(prefs().contains("team_tasks_1_data"));
    EXPECT_FALSE(prefs().contains("team_tasks_2_data_time"));
    EXPECT_TRUE(prefs().contains("all_user_tasks::u1_data"));
    EXPECT_TRUE(consoleHas(R"([DataCache] Cleared 2 entries with prefix "team_tasks_")"));

    DataCache::clear("profile");
    EXPECT_FALSE(prefs().contains("profile_data"));
    EXPECT_TRUE(prefs().contains("all_user_tasks::u1_data_time"));

    DataCache::clearAll();
    EXPECT_FALSE(prefs().contains("all_user_tasks::u1_data"));
    EXPECT_FALSE(prefs().contains("all_user_tasks::u1_data_time"));
    EXPECT_TRUE(consoleHas("[DataCache] Cleared 2 cache entries"));
    EXPECT_EQ(prefs().getString("user_data"), "{}");
    EXPECT_EQ(prefs().getInt("user_data_time"), 5);
    EXPECT_EQ(prefs().getString("vertical_onboarding_data"), "keep");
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
        // The waiting caller still gets its answer; it is just not kept.
        EXPECT_EQ(got, QJsonValue(c.entryFresh ? "team A" : "team A, late")) << c.name;
        // Kept or not is decided before the caller gets its answer.
        EXPECT_FALSE(prefs().contains("team_members_raw_data")) << c.name;
        EXPECT_FALSE(prefs().contains("team_members_raw_data_time")) << c.name;
    }
}
