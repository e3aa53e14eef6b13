// The dashboard page over the real adapter, orchestrator and configuration
// model, against the stand-in over loopback: the first stream fills the
// page, a broken-off stream keeps the tiles, and layout changes reach the
// configuration service as the exact PATCH.
#include "live_dashboard.h"

#include <QLabel>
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

} // namespace
