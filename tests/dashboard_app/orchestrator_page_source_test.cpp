// The dashboard page over the real adapter, orchestrator and configuration
// model, against the stand-in over loopback: the first stream fills the
// page, a broken-off stream keeps the tiles, layout changes (from the
// sheets or a drop on the page) reach the configuration service as the
// exact PATCH, a tile refresh asks for a resync, and the breadcrumb follows
// the focused subject.
#include "live_dashboard.h"
#include "recording_ui_seams.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "theme/ui/modal_host.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/dashboard/config/reorder_widgets_sheet.h"
#include "widgets/dashboard/config/widget_catalog_drawer.h"
#include "widgets/dashboard/tile/widget_settings_sheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

using testsupport::waitUntil;

namespace {

using OrchestratorPageSourceTest = LiveDashboardTest;

// Looks through every open modal for a child of type T; the last match wins, and null means no
// open modal holds one. The tests use it both to reach a panel and, polled until null, to see that
// it has closed.
template<typename T> T *openPanel()
{
    T *found = nullptr;
    for (ModalOverlay *overlay : ModalHost::instance().openModals())
        if (auto *panel = overlay->findChild<T *>())
            found = panel;
    return found;
}

TEST_F(OrchestratorPageSourceTest, FirstStreamPutsEveryModuleOnThePageAndTheShownPageHoldsTheWatch)
{
    openAndSettle();
    // Every streamed module has its card, none of them twice; the layout's
    // hidden shape stays off.
    QStringList modules;
    // Card ids are not module ids, so each is mapped through its provider. The check comes before
    // the append, so a second card of the same module fails here.
    for (const QString &id : shownIds()) {
        const QString module = orchestrator->providerRegistry().providerFor(id)->moduleId();
        EXPECT_FALSE(modules.contains(module)) << id.toStdString();
        modules.append(module);
    }
    // Checks both directions at once: reviews_queue must be absent although it was streamed, and
    // every other module must be present.
    for (const auto &module : stand->modules)
        EXPECT_EQ(modules.contains(module.module), module.module != "reviews_queue") << module.module.toStdString();
    // The layout's order leads: its first shape is the first card.
    EXPECT_TRUE(shownIds().first().startsWith("today_briefing"));
    EXPECT_TRUE(source->holdsFreshnessWatch());
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 1);
    // The watch count goes 1, 0, 1 as the page is hidden and shown. It is back at 1 before the
    // teardown below, so the final 0 shows that destroying page and source releases the watch too.
    page->hide();
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 0);
    page->show();
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 1);
    // The page was built on a reference to the source, so it has to go first.
    page.reset();
    source.reset();
    EXPECT_EQ(orchestrator->freshnessWatchCount(), 0);
}

TEST_F(OrchestratorPageSourceTest, OnlyAUserWithAWorkspaceOfTheirOwnSeesEveryCardOutsideATeam)
{
    // No team selected: the session decides. Someone without a workspace of
    // their own (a supporter) does not get the cards that need a permission.
    for (const bool own : { true, false }) {
        SCOPED_TRACE(own ? "own workspace" : "no own workspace");
        SessionContext context;
        context.userId = QStringLiteral("user-1");
        context.hasOwnWorkspace = own;
        // Must be set before openAndSettle(), because open() copies the session function into the
        // source's dependencies. The context is captured by value, so the function does not depend
        // on this loop's local.
        session = [context] { return std::optional<SessionContext>(context); };
        openAndSettle();
        bool tasks = false;
        bool calendar = false;
        for (const QString &id : shownIds()) {
            // These prefixes match card ids, which differ from the layout's shape ids: the
            // calendar card starts with "calendar_" while its shape is "calendar.upcoming".
            tasks |= id.startsWith("tasks");
            calendar |= id.startsWith("calendar_");
        }
        EXPECT_EQ(tasks, own);
        EXPECT_EQ(calendar, own);
        EXPECT_TRUE(shownIds().first().startsWith("today_briefing")) << "cards anyone may see stay";
        // The next round calls open(), which replaces the source before the page. Without this
        // reset the old page would outlive the source it refers to.
        page.reset();
        source.reset();
    }
}

TEST_F(OrchestratorPageSourceTest, WithoutASessionContextThePageSaysSoAndLoadsNothing)
{
    // The function is set but answers with no context, which is the failure under test. The page
    // is then opened with plain open(), since openAndSettle() would wait for a live stream and a
    // loaded layout that are not expected here.
    session = [] { return std::optional<SessionContext>(); };
    open();
    ASSERT_TRUE(waitUntil([this] { return source->sessionFailure().has_value(); }));
    page->flush();
    EXPECT_EQ(*source->sessionFailure(), "Unable to load session");
    EXPECT_FALSE(source->isResolvingSession());
    bool said = false;
    for (const QLabel *label : page->currentView()->findChildren<QLabel *>())
        said |= label->text() == QStringLiteral("Unable to load session");
    EXPECT_TRUE(said);
    // Covers the configuration as well as the stream: no request at all may go below /dashboard/.
    for (const fake::Request &request : service->requests())
        EXPECT_FALSE(request.path.startsWith("/dashboard/")) << request.path.toStdString();
}

TEST_F(OrchestratorPageSourceTest, ABrokenOffStreamKeepsTheTilesAndShowsTheBanner)
{
    openAndSettle();
    const QStringList before = shownIds();
    EXPECT_FALSE(page->streamBanner()->isVisible());
    // Set after the first stream has settled, so the tiles are already there and it is the refresh
    // that breaks off.
    stand->dropAfter = 3;
    source->refreshAll();
    ASSERT_TRUE(waitUntil([this] { return source->streamState() == DashboardPageSource::StreamState::dropped; }));
    page->flush();
    // The lists are compared whole, so a tile that changed its place would fail as well as one
    // that went missing.
    EXPECT_EQ(shownIds(), before);
    EXPECT_TRUE(page->streamBanner()->isVisible());
}

TEST_F(OrchestratorPageSourceTest, LayoutChangesReachTheServiceAsTheExactPatch)
{
    openAndSettle();
    // The id comes from the streamed data, so it is looked up by prefix. An empty string means no
    // tasks card was shown and stops the test below.
    const QString tasksCard = [this] {
        for (const QString &id : shownIds())
            if (id.startsWith("tasks"))
                return id;
        return QString();
    }();
    ASSERT_FALSE(tasksCard.isEmpty());

    // The cases run in order on one page, and each builds on the layout the one before it left.
    // The second body therefore still has tasks.overdue at 0 and the digest at 1, and differs from
    // the first in a single hidden flag.
    struct Case
    {
        const char *name;
        std::function<void()> act;
        QByteArray body;
    };
    const Case cases[] = {
        { "reorder",
            [this] {
                // Two shapes are named but the PATCH carries all six: the named ones take orders 0
                // and 1, the others follow at 2 to 5, and the hidden reviews_queue.replies keeps
                // its entry and stays hidden.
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
        // Waits for the answer as well as the request, so the next case starts from a settled
        // layout. With sent at 0 it waits for one PATCH, with sent at 1 for two.
        ASSERT_TRUE(waitUntil([&] { return patches().size() == sent + 1 && !config->isLoading(); })) << c.name;
        // Compared as raw bytes, so the order of the keys and the spacing count too.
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
    // Rules out two cases: -1, where no tasks card was found, and 0, where the card is already
    // first and a drop at 0 would prove nothing.
    ASSERT_GT(tasks, 0);
    const QString moved = shownIds().at(tasks);
    // Both arguments are positions in the shown order, not ids; the card's id is kept in moved to
    // find it again afterwards.
    ASSERT_TRUE(page->moveTile(int(tasks), 0));
    ASSERT_TRUE(waitUntil([&] { return patches().size() == 1 && !config->isLoading(); }));
    // The layout model's answer keeps the order the drop made.
    const QJsonArray sent = QJsonDocument::fromJson(patches().first()).object().value("customizations").toArray();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().toObject().value("shapeId").toString(), "tasks.overdue");
    EXPECT_EQ(sent.first().toObject().value("order").toInt(), 0);
    // Streams everything again, so the order checked last has to survive a refresh and is not just
    // what the drop left on the page.
    source->refreshAll();
    ASSERT_TRUE(waitUntil([this] { return source->streamState() == DashboardPageSource::StreamState::live; }));
    page->flush();
    EXPECT_EQ(shownIds().first(), moved);
}

TEST_F(OrchestratorPageSourceTest, EditWidgetsOpensTheCatalogueWhoseChangesStreamEveryModuleAgain)
{
    openAndSettle();
    // Matches the full stream's exact path, so the re-read of a single module, which goes to
    // /dashboard/refresh/, is not counted.
    const auto streams = [this] {
        qsizetype count = 0;
        for (const fake::Request &request : service->requests())
            count += request.method == "GET" && request.path == "/dashboard/stream";
        return count;
    };
    source->editRequested();
    WidgetCatalogDrawer *drawer = openPanel<WidgetCatalogDrawer>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(openPanel<ReorderWidgetsSheet>(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !drawer->isLoading(); }));
    // Taken once the drawer has loaded and just before the toggle, so the one extra stream
    // expected below belongs to the change.
    const qsizetype before = streams();
    // reviews_queue.replies is the shape the layout hides, so switching it on is a real change
    // that has to be sent.
    const auto hidden = std::find_if(drawer->entries().cbegin(), drawer->entries().cend(),
        [](const CatalogEntry &entry) { return entry.shapeId == "reviews_queue.replies"; });
    ASSERT_NE(hidden, drawer->entries().cend());
    drawer->toggle(*hidden, true);
    ASSERT_TRUE(waitUntil([&] { return patches().size() == 1 && !config->isLoading(); }));
    // Not a re-read of the held modules: the whole stream again.
    ASSERT_TRUE(waitUntil([&] { return streams() == before + 1; }));
    closeModal(drawer);
    // Closing is not taken to be immediate: the drawer is polled until it is gone, so it cannot be
    // mistaken for a panel opened by the next request.
    ASSERT_TRUE(waitUntil([] { return openPanel<WidgetCatalogDrawer>() == nullptr; }));

    source->reorderSheetRequested();
    ReorderWidgetsSheet *sheet = openPanel<ReorderWidgetsSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(openPanel<WidgetCatalogDrawer>(), nullptr);
    closeModal(sheet);
    ASSERT_TRUE(waitUntil([] { return openPanel<ReorderWidgetsSheet>() == nullptr; }));
}

TEST_F(OrchestratorPageSourceTest, AnInstancesSettingsSheetSendsWhatChangedAndKeepsTheEditsOnAFailure)
{
    openAndSettle();
    page->setViewMode(DashboardViewMode::grid);
    page->flush();
    WidgetTile *tile = nullptr;
    for (const QString &id : shownIds())
        if (id.startsWith("vendor_health"))
            tile = page->tileFor(id);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->hasSettingsButton());
    // Collects the list afresh on each call, so the waits below see requests as they arrive.
    const auto sent = [this] {
        QList<fake::Request> found;
        for (const fake::Request &request : service->requests())
            if (request.method == "PATCH" && request.path.startsWith("/dashboard/widget-instance/"))
                found.append(request);
        return found;
    };

    // The second save is expected to succeed with nothing reset in between, so this fault must
    // answer a single request.
    service->fault(fake::Host::Api, "PATCH", "/dashboard/widget-instance/:id",
        { .status = 500, .body = R"({"message": "The assistant is busy"})" });
    tile->pressSettings();
    WidgetSettingsSheet *sheet = openPanel<WidgetSettingsSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->focusEditor()->toPlainText(), "Price changes on flour and semolina");
    // The outer spaces are deliberate: after the failure the editor must still hold the text
    // exactly as typed, while the request that goes through carries it trimmed.
    sheet->focusEditor()->setPlainText("  Flour prices only ");
    sheet->save();
    // The request is recorded before its answer is handled, so isSaving() is awaited too; the
    // error text is read after that.
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 1 && !sheet->isSaving(); }));
    EXPECT_EQ(sheet->errorText(), "The assistant is busy");
    EXPECT_EQ(openPanel<WidgetSettingsSheet>(), sheet); // still open, with the edit
    EXPECT_EQ(sheet->focusEditor()->toPlainText(), "  Flour prices only ");

    sheet->save();
    ASSERT_TRUE(waitUntil([&] { return openPanel<WidgetSettingsSheet>() == nullptr; }));
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent().last().path, "/dashboard/widget-instance/wi-harlow-grain");
    // The whole object is compared, so an unchanged setting sent along with the focus would fail.
    EXPECT_EQ(QJsonDocument::fromJson(sent().last().body).object(),
        QJsonObject({ { "synthesisFocus", "Flour prices only" } }));
}

TEST_F(OrchestratorPageSourceTest, TheSetupLabReplacesThePageAndThePitchOpensInTheSidePanel)
{
    RecordingNavigator recorder;
    ArtifactPanelController sidePanel(DioClient::instance());
    // Both pointers are set before the page opens, because open() copies them into the source's
    // dependencies and a later change would not reach it.
    navigator = &recorder;
    panel = &sidePanel;
    openAndSettle();
    source->openSetupLab();
    // The recorder keeps the two kinds of navigation apart: the lab must show up as a replaced
    // location, with nothing pushed.
    EXPECT_EQ(recorder.locations, (QStringList { "/_dev/onboarding-lab" }));
    EXPECT_TRUE(recorder.pushed.isEmpty());

    source->openPitchDocument();
    // Ends on a document or an error, whichever comes first, so a failed load is reported with its
    // message by the next assertion and not as a timeout.
    ASSERT_TRUE(waitUntil([&] { return sidePanel.openDocument().has_value() || sidePanel.error(); }));
    ASSERT_TRUE(sidePanel.openDocument().has_value()) << sidePanel.error().value_or(QString()).toStdString();
    EXPECT_EQ(sidePanel.openDocument()->title, "Why Dunmir");
    EXPECT_EQ(sidePanel.openDocument()->format, DocumentFormat::Markdown);
    bool asked = false;
    for (const fake::Request &request : service->requests())
        asked |= request.path == "/demo/pitch-document"
            && request.query.queryItemValue(QStringLiteral("format")) == QStringLiteral("md");
    EXPECT_TRUE(asked);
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
    // The first round sets no fault, the second makes the resync answer 500. Both must end in the
    // same two requests.
    for (const std::optional<int> failure : { std::optional<int>(), std::optional<int>(500) }) {
        SCOPED_TRACE(failure ? "resync fails" : "resync answers");
        // Drops the requests of the opening and of the round before, so the exact list compared
        // below holds this round's alone.
        service->clearRequests();
        if (failure)
            service->fault(fake::Host::Api, "POST", "/dashboard/widgets/:shape/resync", { .status = failure });
        source->refreshModule(card, QStringLiteral("tasks.overdue"));
        // Checked before the event loop runs again, so the state has to be set by the call itself
        // and not by an answer.
        EXPECT_TRUE(source->isRefreshing(card)) << "the shade shows at once";
        ASSERT_TRUE(waitUntil([&] { return !source->isRefreshing(card); }));
        QStringList asked;
        for (const fake::Request &request : service->requests())
            if (request.path.startsWith("/dashboard/widgets/") || request.path.startsWith("/dashboard/refresh/"))
                asked.append(QString::fromLatin1(request.method) + ' ' + request.path);
        // The order matters: the resync, addressed by shape, comes before the re-read, addressed
        // by module. In the second round this shows that a failed resync does not stop the
        // re-read.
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
    ScopeContextViewModel scope { DioClient::instance() };
    // Installed before the page opens, so the scope model is in place when the source and the page
    // are built.
    ScopeContextViewModel::install(&scope);
    openAndSettle();
    EXPECT_FALSE(page->breadcrumb()->isVisible());
    // The subjects are loaded before one is chosen: the current subject is set by id alone, while
    // the breadcrumb shows the name that came with the list.
    testsupport::await(scope.loadAvailable());
    testsupport::await(scope.setCurrent(QStringLiteral("subject-1")));
    EXPECT_TRUE(page->breadcrumb()->isVisible());
    EXPECT_EQ(page->breadcrumbText()->text(), QStringLiteral("Focused on Harbour district"));
    // The breadcrumb is checked directly, but the orchestrator's scope is polled, as it may follow
    // later.
    ASSERT_TRUE(waitUntil([this] { return orchestrator->currentScope() == QStringLiteral("subject-1"); }));

    // Clicks the breadcrumb's own button, so the clear runs the way a user starts it; the subject,
    // the breadcrumb and the orchestrator's scope must all follow.
    page->breadcrumb()->findChild<QPushButton *>()->click();
    ASSERT_TRUE(waitUntil([&] { return !scope.currentSubjectId(); }));
    EXPECT_FALSE(page->breadcrumb()->isVisible());
    ASSERT_TRUE(waitUntil([this] { return !orchestrator->currentScope(); }));
    // The model is a local of this test, so the installed pointer is cleared before it goes out of
    // scope and later tests do not find it.
    ScopeContextViewModel::install(nullptr);
}

} // namespace
