#include "async_wait.h"
#include "message_capture.h"
#include "services/auth/account_data_clearers.h"
#include "services/cache/widget_cache_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono;
using testsupport::await;

namespace {

CacheTime at(const char *isoUtc)
{
    return *parseCacheTime(QString::fromLatin1(isoUtc));
}

// A service over a throwaway box file with a clock the test moves.
class WidgetCacheTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("boxes.sqlite")); }
    std::unique_ptr<WidgetCacheService> makeService()
    {
        return std::make_unique<WidgetCacheService>(path(), [this] { return now; });
    }
    // Writes a raw value straight into a box, as an older or damaged file
    // could hold it.
    void putRaw(const char *box, const QString &key, const QString &value)
    {
        SqliteBoxStore store(path());
        store.open();
        store.openBox(QString::fromLatin1(box));
        store.put(QString::fromLatin1(box), key, value);
    }
    std::optional<QString> getRaw(const char *box, const QString &key)
    {
        SqliteBoxStore store(path());
        store.open();
        store.openBox(QString::fromLatin1(box));
        return store.get(QString::fromLatin1(box), key);
    }

    QTemporaryDir dir;
    CacheTime now = at("2026-03-05T10:00:00Z");
};

TEST_F(WidgetCacheTest, TimeToLiveByModuleKeyEndsStrictlyAfterItsLastMicrosecond)
{
    struct Case
    {
        const char *key;
        int seconds;
    };
    const Case cases[]
        = { { "tasks", 300 }, { "supporters", 300 }, { "conversations", 300 }, { "team", 600 }, { "calendar", 600 },
              { "documents", 600 }, { "analytics", 900 }, { "digest", 1800 }, { "Tasks", 600 }, { "weather", 600 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        now = at("2026-03-05T10:00:00Z");
        auto service = makeService();
        await(service->saveModuleData(
            key, QJsonObject { { QStringLiteral("n"), 1 } }, QDateTime::currentDateTimeUtc(), QStringLiteral("h")));

        const QJsonObject stored = QJsonDocument::fromJson(getRaw("widget_cache", key)->toUtf8()).object();
        EXPECT_EQ(stored.value(QStringLiteral("ttlMinutes")).toInteger(), c.seconds / 60);
        // Stored as UTC, so a clock change or a DST shift cannot move the expiry.
        EXPECT_EQ(stored.value(QStringLiteral("cachedAt")).toString(), QStringLiteral("2026-03-05T10:00:00.000Z"));

        now += seconds(c.seconds);
        EXPECT_TRUE(await(service->getAllValidModules()).contains(key));
        EXPECT_EQ(await(service->getModuleHash(key)), QStringLiteral("h"));
        now += microseconds(1);
        EXPECT_EQ(await(service->getModuleHash(key)), std::nullopt);
        EXPECT_TRUE(getRaw("widget_cache", key).has_value()) << "getModuleHash must not delete";
        EXPECT_FALSE(await(service->getAllValidModules()).contains(key));
        EXPECT_FALSE(getRaw("widget_cache", key).has_value()) << "listing deletes the expired entry";
    }
}

TEST_F(WidgetCacheTest, EachScopeReadsOnlyItsOwnModulesAndEachModuleKeepsItsTimeToLive)
{
    // The same module ids under the whole workspace and two subjects, each
    // with its own content; "digest" lives 30 min, "tasks" 5 min.
    const std::optional<QString> scopes[] = { std::nullopt, QStringLiteral("subj-1"), QStringLiteral("subj-2") };
    auto service = makeService();
    for (const std::optional<QString> &scope : scopes)
        for (const char *module : { "tasks", "digest" })
            await(service->saveModuleData(QString::fromLatin1(module),
                QJsonObject { { QStringLiteral("owner"), scope.value_or(QStringLiteral("workspace")) } }, {},
                scope.value_or(QStringLiteral("workspace")) + QLatin1Char('-') + QLatin1String(module), scope));

    struct Case
    {
        const char *name;
        seconds later;
        QStringList modules;
    };
    const Case cases[] = {
        { "at once", seconds(0), { "digest", "tasks" } },
        { "after the task module's time", seconds(301), { "digest" } },
        { "after the digest's time", seconds(1801), {} },
    };
    const CacheTime saved = now;
    for (const Case &c : cases) {
        now = saved + c.later;
        for (const std::optional<QString> &scope : scopes) {
            const QString owner = scope.value_or(QStringLiteral("workspace"));
            SCOPED_TRACE(std::string(c.name) + " / " + owner.toStdString());
            const QMap<QString, QJsonObject> modules = await(service->getAllValidModules(scope));
            EXPECT_EQ(modules.keys(), c.modules);
            for (const QJsonObject &data : modules)
                EXPECT_EQ(data.value(QStringLiteral("owner")).toString(), owner) << "another scope's entry";
            for (const QString &module : { QStringLiteral("tasks"), QStringLiteral("digest") })
                EXPECT_EQ(await(service->getModuleHash(module, scope)),
                    c.modules.contains(module) ? std::optional<QString>(owner + QLatin1Char('-') + module)
                                               : std::nullopt);
        }
    }
}

TEST_F(WidgetCacheTest, StoredEntriesAreReadOrDiscardedByTheirShape)
{
    const QString data = QStringLiteral(R"("data":{"items":[1,2]})");
    const QString cached = QStringLiteral(R"("cachedAt":"2026-03-05T09:59:00.000Z")");
    const QString ttl = QStringLiteral(R"("ttlMinutes":10)");
    struct Case
    {
        const char *name;
        QString json;
        bool readable;
        QString hash;
    };
    const Case cases[] = {
        { "complete",
            QStringLiteral("{%1,%2,%3,\"hash\":\"abc\",\"computedAt\":\"2026-03-05T09:58:00Z\"}")
                .arg(data, cached, ttl),
            true, QStringLiteral("abc") },
        { "no hash, no computedAt", QStringLiteral("{%1,%2,%3}").arg(data, cached, ttl), true, QString() },
        { "null hash", QStringLiteral("{%1,%2,%3,\"hash\":null}").arg(data, cached, ttl), true, QString() },
        { "older local time without zone",
            QStringLiteral("{%1,\"cachedAt\":\"%2\",%3}")
                .arg(data,
                    QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)
                        .addSecs(-60)
                        .toLocalTime()
                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                    ttl),
            true, QString() },
        { "no ttlMinutes", QStringLiteral("{%1,%2}").arg(data, cached), false, {} },
        { "fractional ttlMinutes", QStringLiteral("{%1,%2,\"ttlMinutes\":10.5}").arg(data, cached), false, {} },
        { "ttlMinutes as text", QStringLiteral("{%1,%2,\"ttlMinutes\":\"10\"}").arg(data, cached), false, {} },
        { "no cachedAt", QStringLiteral("{%1,%2}").arg(data, ttl), false, {} },
        { "unparsable cachedAt", QStringLiteral("{%1,\"cachedAt\":\"yesterday\",%2}").arg(data, ttl), false, {} },
        { "no data", QStringLiteral("{%1,%2}").arg(cached, ttl), false, {} },
        { "data as a list", QStringLiteral("{\"data\":[1],%1,%2}").arg(cached, ttl), false, {} },
        { "not JSON", QStringLiteral("{\"data\":"), false, {} },
        { "a JSON list", QStringLiteral("[1,2]"), false, {} },
    };
    now = at("2026-03-05T10:00:00Z");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putRaw("widget_cache", QStringLiteral("m"), c.json);
        auto service = makeService();
        EXPECT_EQ(await(service->getModuleHash(QStringLiteral("m"))),
            c.readable ? std::optional<QString>(c.hash) : std::nullopt);
        const auto modules = await(service->getAllValidModules());
        EXPECT_EQ(modules.contains(QStringLiteral("m")), c.readable);
        if (c.readable) {
            EXPECT_EQ(
                modules.value(QStringLiteral("m")).value(QStringLiteral("items")).toArray(), (QJsonArray { 1, 2 }));
        }
        EXPECT_EQ(getRaw("widget_cache", QStringLiteral("m")).has_value(), c.readable);
    }
}

TEST(CacheEntryTest, ComputedAtFallsBackToCachedAtAndRoundTrips)
{
    const QJsonObject minimal { { QStringLiteral("data"), QJsonObject {} },
        { QStringLiteral("cachedAt"), QStringLiteral("2026-03-05T10:00:00.000250Z") },
        { QStringLiteral("ttlMinutes"), 5 } };
    const CacheEntry entry = CacheEntry::fromJson(minimal);
    EXPECT_EQ(entry.computedAt, QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(entry.cachedAt, at("2026-03-05T10:00:00Z") + microseconds(250));
    EXPECT_EQ(entry.hash, QString());

    const QJsonObject written = entry.toJson();
    EXPECT_EQ(written.keys(), (QStringList { "cachedAt", "computedAt", "data", "hash", "ttlMinutes" }));
    EXPECT_EQ(written.value(QStringLiteral("cachedAt")).toString(), QStringLiteral("2026-03-05T10:00:00.000250Z"));
    EXPECT_EQ(written.value(QStringLiteral("computedAt")).toString(), QStringLiteral("2026-03-05T10:00:00.000Z"));
    const CacheEntry again = CacheEntry::fromJson(written);
    EXPECT_EQ(again.cachedAt, entry.cachedAt);
    EXPECT_EQ(again.ttl, minutes(5));
}

TEST_F(WidgetCacheTest, SavingTwiceKeepsOnlyTheSecondAndDataOutlivesTheInstance)
{
    testsupport::MessageCapture log;
    {
        auto service = makeService();
        await(service->saveModuleData(
            QStringLiteral("tasks"), QJsonObject { { QStringLiteral("v"), 1 } }, {}, QStringLiteral("h1")));
        await(service->saveModuleData(
            QStringLiteral("tasks"), QJsonObject { { QStringLiteral("v"), 2 } }, {}, QStringLiteral("h2")));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("[WidgetCacheService] ✅ Initialized with 0 cached modules")));
    EXPECT_TRUE(log.contains(QStringLiteral("[WidgetCacheService] 💾 Saved tasks (TTL: 5min, hash: h2)")));

    auto reopened = makeService();
    const auto modules = await(reopened->getAllValidModules());
    EXPECT_TRUE(log.contains(QStringLiteral("[WidgetCacheService] ✅ Initialized with 1 cached modules")));
    EXPECT_TRUE(log.contains(QStringLiteral("[WidgetCacheService] 📦 Loaded 1 valid modules from cache")));
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(modules.value(QStringLiteral("tasks")), (QJsonObject { { QStringLiteral("v"), 2 } }));
    EXPECT_EQ(await(reopened->getModuleHash(QStringLiteral("tasks"))), QStringLiteral("h2"));
}

TEST_F(WidgetCacheTest, DismissalsKeepTheirHashAndSurviveClearAll)
{
    auto service = makeService();
    await(service->saveModuleData(QStringLiteral("tasks"), QJsonObject {}, {}, QStringLiteral("h")));
    await(service->addDismissedWidget(QStringLiteral("tasks_overdue"), QStringLiteral("h")));
    await(service->addDismissedWidget(QStringLiteral("calendar_next"), std::nullopt));
    await(service->addDismissedWidget(QStringLiteral("gone"), QStringLiteral("x")));
    await(service->removeDismissedWidget(QStringLiteral("gone")));
    putRaw("dismissed_widgets", QStringLiteral("damaged"), QStringLiteral("not json"));
    putRaw("dismissed_widgets", QStringLiteral("numeric"), QStringLiteral(R"({"contentHash":7})"));

    await(service->clearAll());

    EXPECT_TRUE(await(service->getAllValidModules()).isEmpty());
    const QHash<QString, QString> expected { { QStringLiteral("tasks_overdue"), QStringLiteral("h") },
        { QStringLiteral("calendar_next"), QString() }, { QStringLiteral("damaged"), QString() },
        { QStringLiteral("numeric"), QString() } };
    EXPECT_EQ(await(service->getDismissedWidgetsWithHashes()), expected);
    const QJsonObject record
        = QJsonDocument::fromJson(getRaw("dismissed_widgets", QStringLiteral("calendar_next"))->toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("contentHash")), QJsonValue(QString()));
}

// Only a file SQLite itself finds damaged is thrown away. A sound file that
// cannot be opened right now (another connection holds it locked) is kept
// with what it holds, and the failure reaches the caller.
TEST_F(WidgetCacheTest, OnlyAFileSqliteFindsDamagedIsDiscarded)
{
    struct Case
    {
        const char *name;
        // Prepares the file; what it returns lives while the store opens.
        std::function<std::shared_ptr<void>()> prepare;
        bool discarded;
    };
    const auto writeBytes = [](const QString &path, qint64 offset, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const QList<Case> cases {
        { "not a database",
            [&] {
                writeBytes(path(), 0, QByteArray(8192, '\x5a'));
                return std::shared_ptr<void>();
            },
            true },
        { "a database with a damaged table",
            [&] {
                putRaw("widget_cache", QStringLiteral("old"), QString(20000, QLatin1Char('v')));
                // Page 1 (the header and the schema) stays; the pages after it
                // are scribbled over.
                writeBytes(path(), 4096, QByteArray(8192, '\x5a'));
                return std::shared_ptr<void>();
            },
            true },
        { "a sound database locked by another connection",
            [this]() -> std::shared_ptr<void> {
                putRaw("widget_cache", QStringLiteral("old"), QStringLiteral("kept"));
                const QString name = QStringLiteral("lock_holder");
                {
                    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                    holder.setDatabaseName(path());
                    EXPECT_TRUE(holder.open());
                    QSqlQuery query(holder);
                    EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
                    EXPECT_TRUE(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
                    EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM widget_cache")));
                }
                return std::shared_ptr<void>(nullptr, [name](void *) {
                    QSqlDatabase::database(name, false).close();
                    QSqlDatabase::removeDatabase(name);
                });
            },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            QFile::remove(path() + suffix);
        testsupport::MessageCapture log;
        {
            std::shared_ptr<void> held = c.prepare();
            SqliteBoxStore store(path());
            if (c.discarded) {
                store.open();
                store.openBox(QStringLiteral("widget_cache"));
                EXPECT_EQ(store.count(QStringLiteral("widget_cache")), 0);
            } else {
                EXPECT_THROW(store.open(), BoxStoreError);
            }
        }
        EXPECT_EQ(log.anyStartsWith(QStringLiteral("[BoxStore] ⚠️ Discarding unreadable cache file ")), c.discarded);
        if (!c.discarded)
            EXPECT_EQ(getRaw("widget_cache", QStringLiteral("old")), QStringLiteral("kept"));
        // The file is usable again afterwards, whichever way it went.
        auto service = makeService();
        await(service->saveModuleData(QStringLiteral("team"), QJsonObject { { QStringLiteral("a"), true } }, {}, {}));
        EXPECT_EQ(await(makeService()->getAllValidModules()).size(), 1);
    }
}

TEST_F(WidgetCacheTest, AStoreThatCannotBeOpenedReachesTheCaller)
{
    // A folder where the file should be cannot be opened nor discarded.
    ASSERT_TRUE(QDir().mkpath(path()));
    auto service = makeService();
    EXPECT_THROW(await(service->initialize()), BoxStoreError);
    EXPECT_FALSE(service->isInitialized());
}

TEST(WidgetCacheSignOut, SignOutEmptiesBothBoxesOfTheDefaultFile)
{
    WidgetCacheService service; // the default file, in the test's throwaway home
    await(service.saveModuleData(
        QStringLiteral("tasks"), QJsonObject { { QStringLiteral("private"), 1 } }, {}, QStringLiteral("h")));
    await(service.addDismissedWidget(QStringLiteral("w"), QStringLiteral("h")));

    // Sign-out runs the registered account-data clearers.
    await(AccountDataClearers::runAll());

    EXPECT_TRUE(await(service.getAllValidModules()).isEmpty());
    EXPECT_TRUE(await(service.getDismissedWidgetsWithHashes()).isEmpty());
}

// When this binary is started as the child of the test below, it saves
// module after module until it is killed, reporting each save that returned,
// and never runs the tests.
class ChildWriterEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString target = qEnvironmentVariable("VELMORIN_CACHE_CHILD_DB");
        if (target.isEmpty())
            return;
        WidgetCacheService service(target);
        QTextStream out(stdout);
        const QString blob(64 * 1024, QLatin1Char('x'));
        for (int i = 0; i < 200000; ++i) {
            await(service.saveModuleData(QStringLiteral("m%1").arg(i % 4),
                QJsonObject { { QStringLiteral("seq"), i }, { QStringLiteral("blob"), blob } }, {},
                QString::number(i)));
            out << "saved " << i << Qt::endl;
        }
        std::_Exit(0);
    }
};
[[maybe_unused]] ::testing::Environment *const childWriter
    = ::testing::AddGlobalTestEnvironment(new ChildWriterEnvironment);

TEST(WidgetCacheCrash, ACacheWriterKilledMidWriteLosesNothingCommitted)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("boxes.sqlite"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORIN_CACHE_CHILD_DB"), db);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForStarted());

    QHash<QString, int> lastSaved;
    int saves = 0;
    QByteArray pending;
    auto drain = [&] {
        pending += child.readAllStandardOutput();
        int newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline).trimmed();
            pending.remove(0, newline + 1);
            if (line.startsWith("saved ")) {
                const int seq = line.mid(6).toInt();
                lastSaved[QStringLiteral("m%1").arg(seq % 4)] = seq;
                ++saves;
            }
        }
    };
    // Every module committed twice, and the child goes on writing: the kill
    // lands on a write under way. A loaded disk makes each save slow, so
    // the wait is the usual one for what must happen.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        drain();
        return saves >= 8;
    })) << child.readAllStandardError().toStdString();
    child.kill(); // SIGKILL: no clean-up, whatever write is under way is cut off
    ASSERT_TRUE(child.waitForFinished());
    drain();

    WidgetCacheService service(db);
    const auto modules = await(service.getAllValidModules());
    ASSERT_EQ(modules.size(), 4);
    for (auto it = lastSaved.cbegin(); it != lastSaved.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonObject data = modules.value(it.key());
        // The save in flight may or may not have committed; no reported one is lost.
        EXPECT_GE(data.value(QStringLiteral("seq")).toInt(), it.value());
        EXPECT_EQ(data.value(QStringLiteral("blob")).toString().size(), 64 * 1024);
        EXPECT_EQ(await(service.getModuleHash(it.key())), QString::number(data.value(QStringLiteral("seq")).toInt()));
    }
}

} // namespace
