// The menu counters over loopback: one fetch for many callers, the reply
// shapes it accepts, failures, and the entity changes that refetch.
#include "auth/session_fixture.h"
#include "services/menu_counts_bus.h"
#include "state/entity_refresh_bus.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using testsupport::await;

namespace {
struct CountsTest : SessionTest
{
    void SetUp() override { SessionTest::SetUp(); }
    void TearDown() override { SessionTest::TearDown(); }
    // A bus of the test's own; a case that needs a fresh one makes another.
    MenuCountsBus &bus() const { return *ownBus; }
    void serve(const QJsonObject &reply, int delayMs = 0)
    {
        service->route(fake::Host::Api, "GET", "/dashboard/menu-counts", [reply, delayMs](const fake::Request &) {
            fake::Response response = fake::Response::json(reply);
            response.delayMs = delayMs;
            return response;
        });
    }
    int calls() const { return service->count(fake::Host::Api, "/dashboard/menu-counts"); }
    bool idle() const { return !bus().loading(); }

    std::unique_ptr<MenuCountsBus> ownBus = std::make_unique<MenuCountsBus>();
};
} // namespace

TEST_F(CountsTest, ReplyShapes)
{
    struct Case
    {
        const char *name;
        QJsonObject reply;
        bool loaded;
        int goals;
        int routines;
        int notifications;
    };
    const Case cases[] = {
        { "ok", QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "goals", 3 }, { "routines", 2.0 } } } },
            true, 3, 2, 1 },
        { "other status word", QJsonObject { { "status", "success" }, { "data", QJsonObject { { "goals", 3 } } } },
            false, 0, 0, 0 },
        { "data not an object", QJsonObject { { "status", "ok" }, { "data", QJsonArray { 1 } } }, false, 0, 0, 0 },
        { "no data", QJsonObject { { "status", "ok" } }, false, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        ownBus = std::make_unique<MenuCountsBus>();
        serve(c.reply);
        QSignalSpy changed(&bus(), &MenuCountsBus::changed);
        await(bus().refresh());
        EXPECT_EQ(bus().loaded(), c.loaded) << c.name;
        EXPECT_EQ(bus().counts().goals, c.goals) << c.name;
        EXPECT_EQ(bus().counts().routines, c.routines) << c.name;
        EXPECT_EQ(bus().counts().tasks, 0) << c.name;
        EXPECT_EQ(changed.count(), c.notifications) << c.name;
    }
}

TEST_F(CountsTest, ProvidersKeepTheOrderOfTheReplyBytes)
{
    // Sent as text: a Qt JSON object would sort the keys before they left.
    const QByteArray reply
        = R"({"status":"ok","data":{"inputStreamsByProvider":{"x":1,"rss":"two","gmail":3},"tasks":2}})";
    service->route(fake::Host::Api, "GET", "/dashboard/menu-counts",
        [reply](const fake::Request &) { return fake::Response::text(reply, 200, "application/json"); });
    await(bus().refresh());
    ASSERT_TRUE(bus().loaded());
    EXPECT_EQ(bus().counts().inputStreamsByProvider, (QList<QPair<QString, int>> { { "x", 1 }, { "gmail", 3 } }));
    EXPECT_EQ(bus().counts().tasks, 2);
}

TEST_F(CountsTest, TwoScreensAtStartSendOneRequest)
{
    serve(QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "tasks", 3 } } } }, 50);
    bus().ensureLoaded();
    bus().ensureLoaded();
    ASSERT_TRUE(testsupport::waitUntil([this] { return bus().loaded() && idle(); }));
    bus().ensureLoaded();
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(bus().counts().byKey("tasks"), 3);
}

TEST_F(CountsTest, FailuresKeepTheCounts)
{
    // A first failure stops screens waiting, with everything at zero.
    service->fault(fake::Host::Api, "GET", "/dashboard/menu-counts", [] {
        fake::Fault f;
        f.status = 500;
        return f;
    }());
    QSignalSpy changed(&bus(), &MenuCountsBus::changed);
    await(bus().refresh());
    EXPECT_TRUE(bus().loaded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(bus().counts(), MenuCounts());

    serve(QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "tasks", 4 } } } });
    await(bus().refresh());
    ASSERT_EQ(bus().counts().tasks, 4);

    // A later failure, or a count of the wrong kind, changes nothing and
    // tells no one.
    changed.clear();
    service->fault(fake::Host::Api, "GET", "/dashboard/menu-counts", [] {
        fake::Fault f;
        f.status = 500;
        return f;
    }());
    await(bus().refresh());
    serve(QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "tasks", "many" } } } });
    await(bus().refresh());
    EXPECT_EQ(bus().counts().tasks, 4);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(CountsTest, EntityChangesRefetchAndAChangeDuringAFetchIsNotLost)
{
    int tasks = 1;
    service->route(fake::Host::Api, "GET", "/dashboard/menu-counts", [&tasks](const fake::Request &) {
        fake::Response response
            = fake::Response::json(QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "tasks", tasks } } } });
        response.delayMs = 40;
        return response;
    });
    EntityRefreshBus &entities = EntityRefreshBus::instance();
    const int base = entities.goals() + entities.sourceAdapters() + entities.subjects();
    // The test's bus listens from when it was made, as the menu's does from
    // its first use.

    // Three changes in a row: the first starts a fetch, the other two land
    // while it runs and queue exactly one more, which sees the later state.
    entities.notifyGoalsChanged();
    tasks = 2;
    entities.notifySubjectsChanged();
    entities.notifyGoalsChanged();
    EXPECT_EQ(bus().seenEntityVersion(), base + 3);
    ASSERT_TRUE(testsupport::waitUntil([this] { return calls() == 2 && idle(); }));
    EXPECT_EQ(bus().counts().tasks, 2);

    // A plain refresh asked for during a fetch is still dropped.
    QCoro::Task<void> running = bus().refresh();
    await(bus().refresh());
    await(std::move(running));
    EXPECT_EQ(calls(), 3);
}
