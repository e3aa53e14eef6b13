// The dashboard layout model against the stand-in service: one load at a
// time, every change sent at once with the exact body, the newest change's
// answer or rollback alone reaching the screen, the refusal's sentence kept,
// going back to the seed, and a team switch dropping late answers.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "routes/dashboard_config_routes.h"
#include "services/dashboard/dashboard_config_service.h"
#include "view_models/dashboard_config_view_model.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using List = QList<WidgetCustomization>;

// The arguments run id, order, hidden, size, while the record itself is filled as id, size, order,
// hidden, so a mix-up between the two orders is easy. shape("c", 2, true) gives { "c", medium, 2,
// true }.
WidgetCustomization shape(
    const char *id, int order, bool hidden = false, WidgetSizeOption size = WidgetSizeOption::medium)
{
    return { QString::fromLatin1(id), size, order, hidden };
}

// Renders entries in list order without sorting by their order value, so a test sees both the
// position and the number: shape("c", 2, true) becomes "c:2h". The size is left out, so a test
// about sizes has to check it separately.
QStringList idsOf(const List &list)
{
    QStringList ids;
    for (const WidgetCustomization &entry : list)
        ids.append(entry.shapeId + ":" + QString::number(entry.order) + (entry.hidden ? "h" : ""));
    return ids;
}

// The message is spliced into the JSON text as it stands, so it must hold no quotes or
// backslashes, or the body would no longer parse and the sentence would be lost.
fake::Fault refusal(int status, const char *message, int delayMs = 0)
{
    fake::Fault fault;
    fault.status = status;
    fault.body = QByteArray(R"({"status":"error","message":")") + message + "\"}";
    fault.delayMs = delayMs;
    return fault;
}

class DashboardConfigModelTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installDashboardConfigRoutes(*service);
        // A small layout of three: a, b and a hidden c.
        serveLayout(List { shape("a", 0), shape("b", 1), shape("c", 2, true) });
    }

    void serveLayout(const List &list)
    {
        // The handler runs long after this call returns and the argument is often a temporary, so
        // the list is captured by value. Each GET answers with this copy, whatever was saved by
        // PATCH in between.
        service->route(fake::Host::Api, "GET", "/dashboard/config", [list](const fake::Request &) {
            QJsonArray entries;
            for (const WidgetCustomization &entry : list)
                entries.append(QJsonDocument::fromJson(ordered_json::writeOrderedJson(entry.toJson())).object());
            return fake::Response::json(QJsonObject { { "seedLayoutId", "seed" }, { "customizations", entries } });
        });
    }

    // Loads without force, so on a model that is already loaded it sends nothing. A test that
    // needs a fresh GET calls reset() first or uses load(true).
    void loaded() { testsupport::await(model.load()); }

    int count(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        // The comparison adds 1 or 0 per recorded request. The path must match in full, so a
        // DELETE on /dashboard/config/customizations is not counted under /dashboard/config.
        for (const fake::Request &request : service->requests())
            n += request.method == method && request.path == path;
        return n;
    }
    QByteArray lastPatch() const
    {
        // Walks back from the newest request, since a GET may have followed the PATCH. The signed
        // index lets an empty list start at -1 and skip the loop, which gives an empty body.
        for (qsizetype i = service->requests().size() - 1; i >= 0; --i)
            if (service->requests().at(i).method == "PATCH")
                return service->requests().at(i).body;
        return {};
    }

    // Built together with the fixture, so before SetUp stores the tokens and installs the routes.
    // The requests begin in the test bodies, once both are in place.
    DashboardConfigViewModel model { std::make_shared<DashboardConfigService>(client()) };
};

} // namespace

TEST_F(DashboardConfigModelTest, LoadsOnceUnlessForcedAndNeverTwiceAtATime)
{
    QSignalSpy notices(&model, &DashboardConfigViewModel::changed);
    // A QCoro task runs at once up to its first suspension, so the loading flag can be checked
    // straight after the call, before the event loop has turned.
    QCoro::Task<void> first = model.load();
    EXPECT_TRUE(model.isLoading());
    // Even a forced load must not start a second GET while one is running. Both tasks are awaited
    // before counting, so a late second request would show up.
    QCoro::Task<void> second = model.load(true);
    testsupport::await(std::move(first));
    testsupport::await(std::move(second));
    EXPECT_EQ(count("GET", "/dashboard/config"), 1);
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(idsOf(model.customizations()), QStringList({ "a:0", "b:1", "c:2h" }));
    // The count covers both calls together and is exact, so an extra signal raised by the
    // overlapping load would fail here.
    EXPECT_EQ(notices.size(), 2);

    // A plain load on a loaded model leaves the count at 1, and the forced one after it takes it
    // to 2.
    loaded();
    EXPECT_EQ(count("GET", "/dashboard/config"), 1);
    testsupport::await(model.load(true));
    EXPECT_EQ(count("GET", "/dashboard/config"), 2);
}

TEST_F(DashboardConfigModelTest, AFailedLoadKeepsThePreviousLayoutAndSaysWhy)
{
    loaded();
    // The fault is set after the first load, so there is a layout to keep. The next load must be
    // forced, because a plain one would not ask the server and would never meet the fault.
    service->fault(fake::Host::Api, "GET", "/dashboard/config", refusal(500, "Dashboard service is down"));
    testsupport::await(model.load(true));
    EXPECT_EQ(model.error(), QStringLiteral("Dashboard service is down"));
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(idsOf(model.customizations()), QStringList({ "a:0", "b:1", "c:2h" }));

    // A document that does not read is not a refusal: the caller hears it.
    service->route(fake::Host::Api, "GET", "/dashboard/config", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "customizations", 3 } });
    });
    // The 500 set earlier is used up by now: had it answered again, load() would have stored a
    // sentence instead of throwing.
    EXPECT_ANY_THROW(testsupport::await(model.load(true)));
    // The flag has to drop on the throwing path too. A running load holds back further ones, so a
    // flag left set could block later loads.
    EXPECT_FALSE(model.isLoading());
}

TEST_F(DashboardConfigModelTest, ChangesAreSentWithTheWholeNewList)
{
    // An added shape gets the highest order in the list plus one, and the hidden c counts: with
    // orders 0, 1 and 2 the next is 3, for a new d as well as for c or a. A shape already listed
    // keeps its place in the list, so in the third case a stays first in the body while carrying
    // order 3.
    const struct
    {
        const char *name;
        std::function<QCoro::Task<bool>(DashboardConfigViewModel &)> change;
        QByteArray body;
    } cases[] = {
        { "add a new shape", [](DashboardConfigViewModel &m) { return m.add("d"); },
            R"({"customizations":[{"shapeId":"a","size":"medium","order":0,"hidden":false},)"
            R"({"shapeId":"b","size":"medium","order":1,"hidden":false},)"
            R"({"shapeId":"c","size":"medium","order":2,"hidden":true},)"
            R"({"shapeId":"d","size":"medium","order":3,"hidden":false}]})" },
        { "add a hidden shape shows it last", [](DashboardConfigViewModel &m) { return m.add("c"); },
            R"({"customizations":[{"shapeId":"a","size":"medium","order":0,"hidden":false},)"
            R"({"shapeId":"b","size":"medium","order":1,"hidden":false},)"
            R"({"shapeId":"c","size":"medium","order":3,"hidden":false}]})" },
        { "add a shown shape moves it behind the others", [](DashboardConfigViewModel &m) { return m.add("a"); },
            R"({"customizations":[{"shapeId":"a","size":"medium","order":3,"hidden":false},)"
            R"({"shapeId":"b","size":"medium","order":1,"hidden":false},)"
            R"({"shapeId":"c","size":"medium","order":2,"hidden":true}]})" },
        { "remove", [](DashboardConfigViewModel &m) { return m.hide("b"); },
            R"({"customizations":[{"shapeId":"a","size":"medium","order":0,"hidden":false},)"
            R"({"shapeId":"b","size":"medium","order":1,"hidden":true},)"
            R"({"shapeId":"c","size":"medium","order":2,"hidden":true}]})" },
        { "resize", [](DashboardConfigViewModel &m) { return m.setSize("a", WidgetSizeOption::large); },
            R"({"customizations":[{"shapeId":"a","size":"large","order":0,"hidden":false},)"
            R"({"shapeId":"b","size":"medium","order":1,"hidden":false},)"
            R"({"shapeId":"c","size":"medium","order":2,"hidden":true}]})" },
        { "reorder b before a",
            [](DashboardConfigViewModel &m) {
                // The ids name just the visible shapes. The hidden c is not among them and is
                // numbered after them, so the result is b 0, a 1, c 2.
                return m.reorderVisible({ "b", "a" });
            },
            R"({"customizations":[{"shapeId":"b","size":"medium","order":0,"hidden":false},)"
            R"({"shapeId":"a","size":"medium","order":1,"hidden":false},)"
            R"({"shapeId":"c","size":"medium","order":2,"hidden":true}]})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, loaded() would send nothing and the case would start from the
        // previous case's result. The GET route still serves the original three entries, since
        // saving does not alter its copy.
        model.reset();
        loaded();
        EXPECT_TRUE(testsupport::await(c.change(model)));
        // Compared as raw bytes, so the order of the keys and of the entries is part of the check.
        EXPECT_EQ(lastPatch(), c.body);
        // The server's stored list is what shows.
        EXPECT_EQ(QJsonDocument::fromJson(
                      ordered_json::writeOrderedJson(DashboardConfig::customizationsBody(model.customizations()))),
            QJsonDocument::fromJson(c.body));
        EXPECT_FALSE(model.error().has_value());
    }
}

TEST_F(DashboardConfigModelTest, ChangesToAShapeNotListedSendNothing)
{
    loaded();
    // hide() and setSize() need an entry to change and return false without one, leaving the error
    // unset as nothing was refused. add() differs: an id not in the list is appended.
    EXPECT_FALSE(testsupport::await(model.hide("zzz")));
    EXPECT_FALSE(testsupport::await(model.setSize("zzz", WidgetSizeOption::small)));
    EXPECT_EQ(count("PATCH", "/dashboard/config"), 0);
    EXPECT_FALSE(model.error().has_value());
}

TEST_F(DashboardConfigModelTest, AddOnAnEmptyLayoutStartsAtOrderZero)
{
    // Replaces the three-entry route from SetUp. With no orders to take a highest from, the first
    // shape must get 0 and not 1.
    serveLayout({});
    loaded();
    EXPECT_TRUE(testsupport::await(model.add("tasks.overdue")));
    EXPECT_EQ(
        lastPatch(), R"({"customizations":[{"shapeId":"tasks.overdue","size":"medium","order":0,"hidden":false}]})");
}

TEST_F(DashboardConfigModelTest, ARefusedSaveShowsAtOnceThenRollsBackAndKeepsTheSentence)
{
    loaded();
    // The delay of 150 ms keeps the refusal outstanding while the changed list is checked. An
    // immediate answer would leave less certainty about which state was seen.
    service->fault(fake::Host::Api, "PATCH", "/dashboard/config",
        refusal(409, "Your dashboard was changed on another device", 150));
    // The task is held and not awaited yet: hide() has already changed the list and sent the
    // request by the time it suspends.
    QCoro::Task<bool> save = model.hide("a");
    // Shown before the server answered.
    EXPECT_EQ(idsOf(model.visibleCustomizations()), QStringList({ "b:1" }));
    EXPECT_FALSE(testsupport::await(std::move(save)));
    // The rollback restores the entry whole, with a shown again at order 0 in its old place.
    EXPECT_EQ(idsOf(model.customizations()), QStringList({ "a:0", "b:1", "c:2h" }));
    EXPECT_EQ(model.error(), QStringLiteral("Your dashboard was changed on another device"));
}

TEST_F(DashboardConfigModelTest, OnlyTheNewestOfOverlappingChangesDecides)
{
    {
        SCOPED_TRACE("first refused late, second accepted");
        loaded();
        // Held back for 300 ms so that the second change, sent later, is answered first.
        service->fault(fake::Host::Api, "PATCH", "/dashboard/config", refusal(500, "First failed", 300));
        QCoro::Task<bool> first = model.hide("a");
        // The second change may start only after the first PATCH has arrived. Otherwise the second
        // request could meet the refusal meant for the first.
        ASSERT_TRUE(testsupport::waitUntil([&] { return count("PATCH", "/dashboard/config") == 1; }));
        QCoro::Task<bool> second = model.setSize("b", WidgetSizeOption::small);
        EXPECT_TRUE(testsupport::await(std::move(second)));
        // The late refusal still makes its own task return false, but it neither rolls the list
        // back nor sets the error, because a newer change has been made since.
        EXPECT_FALSE(testsupport::await(std::move(first)));
        // The shape a stays hidden although its own save was refused: the second PATCH carried the
        // whole list, with a already hidden, and the server accepted that.
        EXPECT_EQ(idsOf(model.visibleCustomizations()), QStringList({ "b:1" }));
        EXPECT_EQ(model.findByShapeId("b")->size, WidgetSizeOption::small);
        EXPECT_FALSE(model.error().has_value());
    }
    {
        SCOPED_TRACE("first accepted late, second refused");
        model.reset();
        loaded();
        // The first block has left two PATCH requests in the record. Unless they are cleared, the
        // wait below for a count of exactly 1 could not succeed.
        service->clearRequests();
        service->fault(fake::Host::Api, "PATCH", "/dashboard/config", delayed(300));
        QCoro::Task<bool> first = model.hide("a");
        ASSERT_TRUE(testsupport::waitUntil([&] { return count("PATCH", "/dashboard/config") == 1; }));
        // Set once the first PATCH has arrived and taken the delayed answer, so this refusal falls
        // to the second.
        service->fault(fake::Host::Api, "PATCH", "/dashboard/config", refusal(409, "Second failed"));
        QCoro::Task<bool> second = model.hide("b");
        // The second change is refused while the first is still waiting. The rollback goes back to
        // the list from just before hide("b"), in which a is already hidden, and not to the list
        // last confirmed by the server.
        EXPECT_FALSE(testsupport::await(std::move(second)));
        // The first save reports its own success as true, yet its late answer leaves the error of
        // the newer change standing.
        EXPECT_TRUE(testsupport::await(std::move(first)));
        // The list just before the second change: the first still shows.
        EXPECT_EQ(idsOf(model.customizations()), QStringList({ "a:0h", "b:1", "c:2h" }));
        EXPECT_EQ(model.error(), QStringLiteral("Second failed"));
    }
}

TEST_F(DashboardConfigModelTest, ResetToSeedDeletesThenLoadsAgain)
{
    loaded();
    // Changed after the first load, so the single entry can reach the model only through the GET
    // that follows the DELETE.
    serveLayout(List { shape("seed.one", 0) });
    EXPECT_TRUE(testsupport::await(model.resetToSeed()));
    EXPECT_EQ(count("DELETE", "/dashboard/config/customizations"), 1);
    // One GET comes from loaded() and one from the reset.
    EXPECT_EQ(count("GET", "/dashboard/config"), 2);
    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(idsOf(model.customizations()), QStringList({ "seed.one:0" }));

    service->fault(fake::Host::Api, "DELETE", "/dashboard/config/customizations", refusal(500, "Reset is off"));
    // When the DELETE is refused, no reload follows: the GET count below stays at 2, and the
    // layout and its loaded state are kept.
    EXPECT_FALSE(testsupport::await(model.resetToSeed()));
    EXPECT_EQ(model.error(), QStringLiteral("Reset is off"));
    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(idsOf(model.customizations()), QStringList({ "seed.one:0" }));
    EXPECT_EQ(count("GET", "/dashboard/config"), 2);
}

TEST_F(DashboardConfigModelTest, ATeamSwitchDropsAnswersStillInFlight)
{
    loaded();
    service->fault(fake::Host::Api, "PATCH", "/dashboard/config", delayed(200));
    QCoro::Task<bool> save = model.hide("a");
    // Resetting while the PATCH is under way must cut its answer off from the model. Otherwise the
    // old team's list would appear in the emptied layout.
    model.reset();
    // The task still returns true, as the server did accept the save. The return value tells how
    // the request went, not whether its answer was shown.
    EXPECT_TRUE(testsupport::await(std::move(save)));
    EXPECT_TRUE(model.customizations().isEmpty());
    EXPECT_FALSE(model.isLoaded());

    // The same check for a load in flight. The model is not loaded after the reset above, so a
    // plain load() does send a GET.
    service->fault(fake::Host::Api, "GET", "/dashboard/config", delayed(200));
    QCoro::Task<void> load = model.load();
    model.reset();
    testsupport::await(std::move(load));
    EXPECT_TRUE(model.customizations().isEmpty());
    // Staying unloaded matters for the next team: a plain load() would send nothing if the dropped
    // answer had marked the model as loaded.
    EXPECT_FALSE(model.isLoaded());
}

TEST(DashboardConfigReorder, ListedShapesFirstTheRestBehindInTheirOrder)
{
    // Orders are handed out afresh from 0, first to the ids asked for and then to the rest by list
    // position, not by old order: a at 4 and b at 2 become a:0 and b:1. In the second case c takes
    // 0, x and the second c use up no number, a takes 1 and b is left with 2. In the third, b
    // takes 0 and a follows as one entry, hidden like its later record.
    const struct
    {
        const char *name;
        List list;
        QStringList ids;
        QStringList expected;
    } cases[] = {
        { "b then a, c hidden behind", { shape("a", 0), shape("b", 1), shape("c", 2, true) }, { "b", "a" },
            { "b:0", "a:1", "c:2h" } },
        { "an id repeated or unknown is skipped", { shape("a", 0), shape("b", 1), shape("c", 2) },
            { "c", "x", "c", "a" }, { "c:0", "a:1", "b:2" } },
        { "a shape listed twice keeps its later entry at its first place",
            { shape("a", 0), shape("b", 1), shape("a", 5, true) }, { "b" }, { "b:0", "a:1h" } },
        { "nothing listed renumbers in list order", { shape("a", 4), shape("b", 2) }, {}, { "a:0", "b:1" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(DashboardConfigViewModel::reordered(c.list, c.ids)), c.expected);
    }
}
