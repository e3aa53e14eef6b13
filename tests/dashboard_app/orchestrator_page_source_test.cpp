// The dashboard page over the real adapter, orchestrator and configuration
// model, against the stand-in over loopback: the first stream fills the
// page, a broken-off stream keeps the tiles, layout changes (from the
// sheets or a drop on the page) reach the configuration service as the
// exact PATCH, a tile refresh asks for a resync, and the breadcrumb follows
// the focused subject.
#include "live_dashboard.h"
#include "view_models/scope_context_view_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <functional>

using testsupport::waitUntil;

namespace {

using OrchestratorPageSourceTest = LiveDashboardTest;

TEST_F(OrchestratorPageSourceTest, FirstStreamPutsEveryModuleOnThePageAndTheShownPageHoldsTheWatch)
{
    openAndSettle();
    // Every streamed module has its card, none of them twice; the layout's
    // hidden shape stays off.
    QStringList modules;
    for (const QString &id : shownIds()) {
        const QString module = orchestrator->providerRegistry().providerFor(id)->moduleId();
        EXPECT_FALSE(modules.contains(module)) << id.toStdString();
        modules.append(module);
    }
    for (const auto &module : stand->modules)
        EXPECT_EQ(modules.contains(module.module), module.module != "reviews_queue") << module.module.toStdString();
    // The layout's order leads: its first shape is the first card.
    EXPECT_TRUE(shownIds().first().startsWith("today_briefing"));
    EXPECT_TRUE(source->holdsFreshnessWatch());
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 1);
    page->hide();
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 0);
    page->show();
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 1);
    page.reset();
    source.reset();
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 0);
}

TEST_F(OrchestratorPageSourceTest, ABrokenOffStreamKeepsTheTilesAndShowsTheBanner)
{
    openAndSettle();
    const QStringList before = shownIds();
    EXPECT_FALSE(page->streamBanner()->isVisible());
    stand->dropAfter = 3;
    source->refreshAll();
    ASSERT_TRUE(waitUntil([this] { return source->streamState() == DashboardPageSource::StreamState::dropped; }));
    page->flush();
    EXPECT_EQ(shownIds(), before);
    EXPECT_TRUE(page->streamBanner()->isVisible());
}

TEST_F(OrchestratorPageSourceTest, LayoutChangesReachTheServiceAsTheExactPatch)
{
    openAndSettle();
    const QString tasksCard = [this] {
        for (const QString &id : shownIds())
            if (id.startsWith("tasks"))
                return id;
        return QString();
    }();
    ASSERT_FALSE(tasksCard.isEmpty());

    struct Case
    {
        const char *name;
        std::function<void()> act;
        QByteArray body;
    };
    const Case cases[] = {
        { "reorder",
            [this] {
                source->reorderRequested({ "tasks.overdue", "today_briefing.digest" });
            },
            R"({"customizations":[{"shapeId":"tasks.overdue","size":"medium","order":0,"hidden":false},)"
            R"({"shapeId":"today_briefing.digest","size":"large","order":1,"hidden":false},)"
            R"({"shapeId":"inbox_queue.triage","size":"medium","order":2,"hidden":false},)"
            R"({"shapeId":"calendar.upcoming","size":"small","order":3,"hidden":false},)"
            R"({"shapeId":"analytics.engagement","size":"medium","order":4,"hidden":false},)"
            R"({"shapeId":"reviews_queue.replies","size":"small","order":5,"hidden":true}]})" },
        { "remove from dashboard", [this, tasksCard] { source->dismissModule(tasksCard, true); },
            R"({"customizations":[{"shapeId":"tasks.overdue","size":"medium","order":0,"hidden":true},)"
            R"({"shapeId":"today_briefing.digest","size":"large","order":1,"hidden":false},)"
            R"({"shapeId":"inbox_queue.triage","size":"medium","order":2,"hidden":false},)"
            R"({"shapeId":"calendar.upcoming","size":"small","order":3,"hidden":false},)"
            R"({"shapeId":"analytics.engagement","size":"medium","order":4,"hidden":false},)"
            R"({"shapeId":"reviews_queue.replies","size":"small","order":5,"hidden":true}]})" },
    };
    qsizetype sent = 0;
    for (const Case &c : cases) {
        c.act();
        ASSERT_TRUE(waitUntil([&] { return patches().size() == sent + 1 && !config->isLoading(); })) << c.name;
        EXPECT_EQ(patches().at(sent), c.body) << c.name;
        ++sent;
    }
    // The removed card leaves the page once the layout has it hidden.
    ASSERT_TRUE(waitUntil([&] {
        page->flush();
        return !shownIds().contains(tasksCard);
    }));
}

TEST_F(OrchestratorPageSourceTest, ADropOnThePageReachesTheLayoutServiceAndStays)
{
    openAndSettle();
    page->setViewMode(DashboardViewMode::grid);
    page->flush();
    qsizetype tasks = -1;
    for (qsizetype i = 0; i < shownIds().size() && tasks < 0; ++i)
        if (shownIds().at(i).startsWith("tasks"))
            tasks = i;
    ASSERT_GT(tasks, 0);
    const QString moved = shownIds().at(tasks);
    ASSERT_TRUE(page->moveTile(int(tasks), 0));
    ASSERT_TRUE(waitUntil([&] { return patches().size() == 1 && !config->isLoading(); }));
    // The layout model's answer keeps the order the drop made.
    const QJsonArray sent = QJsonDocument::fromJson(patches().first()).object().value("customizations").toArray();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().toObject().value("shapeId").toString(), "tasks.overdue");
    EXPECT_EQ(sent.first().toObject().value("order").toInt(), 0);
    source->refreshAll();
    ASSERT_TRUE(waitUntil([this] { return source->streamState() == DashboardPageSource::StreamState::live; }));
    page->flush();
    EXPECT_EQ(shownIds().first(), moved);
}

TEST_F(OrchestratorPageSourceTest, ATileRefreshAsksForAResyncFirstAndStreamsTheModuleEvenWhenItFails)
{
    openAndSettle();
    const QString card = [this] {
        for (const QString &id : shownIds())
            if (id.startsWith("tasks"))
                return id;
        return QString();
    }();
    ASSERT_FALSE(card.isEmpty());
    for (const std::optional<int> failure : { std::optional<int>(), std::optional<int>(500) }) {
        SCOPED_TRACE(failure ? "resync fails" : "resync answers");
        service->clearRequests();
        if (failure)
            service->fault(fake::Host::Api, "POST", "/dashboard/widgets/:shape/resync", { .status = failure });
        source->refreshModule(card, QStringLiteral("tasks.overdue"));
        EXPECT_TRUE(source->isRefreshing(card)) << "the shade shows at once";
        ASSERT_TRUE(waitUntil([&] { return !source->isRefreshing(card); }));
        QStringList asked;
        for (const fake::Request &request : service->requests())
            if (request.path.startsWith("/dashboard/widgets/") || request.path.startsWith("/dashboard/refresh/"))
                asked.append(QString::fromLatin1(request.method) + ' ' + request.path);
        EXPECT_EQ(
            asked, (QStringList { "POST /dashboard/widgets/tasks.overdue/resync", "GET /dashboard/refresh/tasks" }));
    }
}

TEST_F(OrchestratorPageSourceTest, TheBreadcrumbFollowsTheFocusedSubjectAndItsClearGoesBackToTheWorkspace)
{
    service->route(fake::Host::Api, "GET", "/user/operates-subjects", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data",
            QJsonArray { QJsonObject {
                { "id", "subject-1" }, { "name", "Harbour district" }, { "category", "district" } } } } });
    });
    ScopeContextViewModel scope;
    ScopeContextViewModel::install(&scope);
    openAndSettle();
    EXPECT_FALSE(page->breadcrumb()->isVisible());
    testsupport::await(scope.loadAvailable());
    testsupport::await(scope.setCurrent(QStringLiteral("subject-1")));
    EXPECT_TRUE(page->breadcrumb()->isVisible());
    EXPECT_EQ(page->breadcrumbText()->text(), QStringLiteral("Focused on Harbour district"));
    ASSERT_TRUE(waitUntil([this] { return orchestrator->currentScope() == QStringLiteral("subject-1"); }));

    page->breadcrumb()->findChild<QPushButton *>()->click();
    ASSERT_TRUE(waitUntil([&] { return !scope.currentSubjectId(); }));
    EXPECT_FALSE(page->breadcrumb()->isVisible());
    ASSERT_TRUE(waitUntil([this] { return !orchestrator->currentScope(); }));
    ScopeContextViewModel::install(nullptr);
}

} // namespace
