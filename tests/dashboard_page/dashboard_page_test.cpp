// The page over an in-memory source: views, identity-kept tiles, stream
// states, the expanded module view with its reports, the compact carousel.
#include "async_wait.h"
#include "page_test_support.h"
#include "pages/dashboard/dashboard_briefing_view.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/dashboard_page_chrome.h"
#include "pages/dashboard/mobile_widget_carousel.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/zoom_provider.h"
#include "theme/zoom_scope.h"
#include "widgets/dashboard/config/add_widget_dialog.h"
#include "widgets/dashboard/sections/action_queue_card.h"
#include "widgets/dashboard/sections/review_sections.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using pagetest::card;
using pagetest::FakePageSource;
using State = DashboardPageSource::StreamState;

// Counts the paint events sent to the object it is installed on. Events sent to that object's
// child widgets do not pass through it. Handing it a parent ties its lifetime to that parent, so a
// counter parented to a tile needs no separate cleanup.
class PaintCounter : public QObject
{
public:
    using QObject::QObject;
    int paints = 0;

protected:
    // Returning false lets the event travel on to the watched widget, which therefore still paints
    // as usual. Returning true would swallow every event and leave the tile blank.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Matches the whole text, so a label that merely contains it does not count. isVisibleTo(window)
// looks at the hidden flags between label and window, so a label inside a hidden container is
// passed over even though findChildren returns it. The root is dereferenced at once and must not
// be null.
bool hasLabel(const QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(root->window()))
            return true;
    }
    return false;
}

// Gives each test a fresh source and no page yet. A test first arranges the source, then calls
// open(), so what it sets is already there when the page is constructed.
class DashboardPageTest : public ::testing::Test
{
protected:
    // Fills the source in a fixed order that later checks depend on: inbox is the first grid tile
    // and carousel card 1 of 4, tasks the second. Animations are switched off through a static
    // setting, before any widget exists.
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        source.put(card("inbox", "Inbox", pagetest::kInbox));
        source.put(card("tasks", "Tasks", pagetest::kTasks));
        source.put(card("sales", "Sales", pagetest::kSales));
        source.put(card("news", "News", pagetest::kNews));
    }

    // Builds and shows the page, then flushes it so that the caller can read views and tiles
    // straight away. The default width gives the wide layout; the carousel tests pass 420. The
    // exposure check has to be an EXPECT, because an ASSERT in a function that returns a value
    // does not compile.
    DashboardPage &open(int width = 1200, int height = 900)
    {
        page = std::make_unique<DashboardPage>(source, DioClient::instance());
        page->resize(width, height);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->flush();
        return *page;
    }

    // Declared before the page so that it is destroyed after it. The page is handed this source by
    // reference, and swapping the two members would leave it with a dead one during its own
    // destruction.
    FakePageSource source;
    std::unique_ptr<DashboardPage> page;
};

// Walks the whole cycle briefing, grid, list, briefing and compares object addresses rather than
// contents, which shows that the views are switched and not built anew.
TEST_F(DashboardPageTest, ViewsCycleAndKeepTheirState)
{
    source.stored = QStringLiteral("sideways"); // unknown word: briefing
    DashboardPage &p = open();
    ASSERT_EQ(p.viewMode(), DashboardViewMode::briefing);
    EXPECT_EQ(p.currentView(), p.briefing());
    EXPECT_EQ(p.viewModeButton()->toolTip(), QStringLiteral("Switch to Grid view"));
    p.briefing()->toggleExpanded(QStringLiteral("inbox"));
    ExpandedModuleView *expanded = p.briefing()->expandedView();
    ASSERT_NE(expanded, nullptr);
    expanded->tab(dashrules::BriefingTimeWindow::lastWeek)->click();

    p.viewModeButton()->click();
    EXPECT_EQ(p.viewMode(), DashboardViewMode::grid);
    // findChild returns the first tile it meets, so this checks two things at once: that the grid
    // really holds the tiles, and that inbox comes first.
    EXPECT_EQ(p.currentView()->findChild<WidgetTile *>(), p.tileFor(QStringLiteral("inbox")));
    const QList<WidgetTile *> gridTiles = p.gridTiles();
    ASSERT_EQ(gridTiles.size(), 4);
    p.viewModeButton()->click();
    EXPECT_EQ(p.viewMode(), DashboardViewMode::list);
    EXPECT_EQ(p.gridTiles(), gridTiles); // the same tile objects, one column
    // Equal x positions mean the first two tiles stand in one column. The new geometry may arrive
    // only with a later layout pass, hence the wait in place of a direct comparison.
    ASSERT_TRUE(testsupport::waitUntil([&] { return gridTiles.at(0)->x() == gridTiles.at(1)->x(); }));
    p.viewModeButton()->click();
    EXPECT_EQ(p.viewMode(), DashboardViewMode::briefing);
    // The open row, its tab and its loads survived the round.
    EXPECT_EQ(p.briefing()->expandedView(), expanded);
    EXPECT_EQ(expanded->active(), dashrules::BriefingTimeWindow::lastWeek);
    // Three presses store three words. The unknown word read at the start is not replaced in
    // storage merely by opening the page, or a fourth entry would come first.
    EXPECT_EQ(source.storedWords, (QStringList { "grid", "list", "briefing" }));
    p.setViewMode(DashboardViewMode::briefing); // already shown: nothing stored
    EXPECT_EQ(source.storedWords.size(), 3);
}

// Counts columns as the number of distinct x positions among the tiles. With four tiles in three
// columns one position occurs twice, and the set holds three values.
TEST_F(DashboardPageTest, GridPlacesTilesInColumnsByWidth)
{
    source.stored = QStringLiteral("grid");
    DashboardPage &p = open(1200);
    QCoreApplication::processEvents();
    QSet<int> columns;
    for (WidgetTile *tile : p.gridTiles())
        columns.insert(tile->x());
    EXPECT_EQ(columns.size(), 3);
    // Only the width changes. The same four tiles now have to share two x positions, which makes
    // two rows of two or an equivalent split.
    p.resize(800, 900);
    QCoreApplication::processEvents();
    columns.clear();
    for (WidgetTile *tile : p.gridTiles())
        columns.insert(tile->x());
    EXPECT_EQ(columns.size(), 2);
}

TEST_F(DashboardPageTest, NewDataForOneModuleRebuildsOnlyItsTile)
{
    source.stored = QStringLiteral("grid");
    DashboardPage &p = open();
    // Lets the paints still pending from opening the page run before the counters are installed.
    // Otherwise they would be counted as repaints caused by the new data.
    QCoreApplication::processEvents();
    const QList<WidgetTile *> before = p.gridTiles();
    QList<PaintCounter *> counters;
    QList<QWidget *> rows;
    for (WidgetTile *tile : before) {
        auto *counter = new PaintCounter(tile);
        tile->installEventFilter(counter);
        counters.append(counter);
        // Remembers the address of one child row in each tile. A tile that was rebuilt with the
        // same content would look alike, but the row under this key would be another object.
        rows.append(tile->childForKey(QStringLiteral("row-m1")));
    }
    HomeWidget tasks = card("tasks", "Tasks", pagetest::kTasks);
    tasks.title = QStringLiteral("Tasks due");
    // The index is taken before the update, so it refers to the same position in the list of
    // tiles, counters and rows.
    const qsizetype changed = before.indexOf(p.tileFor(QStringLiteral("tasks")));
    ASSERT_GE(changed, 0);
    source.put(tasks);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return counters.at(changed)->paints > 0; })); // the changed tile is on screen
    // Once the changed tile has painted, the remaining events are handled too. A stray repaint of
    // a neighbour gets its chance to be counted before the zero checks below.
    QCoreApplication::processEvents();

    // The tile that changed is also kept: it takes on the new title as the same object, in the
    // same place, and is not replaced.
    EXPECT_EQ(p.gridTiles(), before);
    EXPECT_EQ(p.tileFor(QStringLiteral("tasks"))->widget().title, QStringLiteral("Tasks due"));
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before.at(i)->widget().id == QLatin1String("tasks"))
            continue;
        EXPECT_EQ(counters.at(i)->paints, 0) << before.at(i)->widget().id.toStdString();
        EXPECT_EQ(before.at(i)->childForKey(QStringLiteral("row-m1")), rows.at(i));
    }
}

// One module whose content cannot be used must not cost the others their tiles. The broken one
// still takes its place in the grid, which makes five tiles from the four of the fixture plus this
// one.
TEST_F(DashboardPageTest, MalformedModuleShowsOnlyItsTilesFallback)
{
    source.stored = QStringLiteral("grid");
    source.put(card("broken", "Broken", pagetest::kMalformed));
    DashboardPage &p = open();
    ASSERT_NE(p.tileFor(QStringLiteral("broken")), nullptr);
    EXPECT_TRUE(p.tileFor(QStringLiteral("broken"))->showsFallback());
    EXPECT_FALSE(p.tileFor(QStringLiteral("inbox"))->showsFallback());
    EXPECT_EQ(p.gridTiles().size(), 5);
}

// Runs one open page through live, dropped, live and failed. A dropped stream puts a banner over
// content that stays, while a failed one shows an error text within the current view.
TEST_F(DashboardPageTest, StreamStatesDecideBannerAndViews)
{
    source.stored = QStringLiteral("grid");
    DashboardPage &p = open();
    EXPECT_FALSE(p.streamBanner()->isVisibleTo(&p));
    const QList<WidgetTile *> tiles = p.gridTiles();

    source.setState(State::dropped);
    p.flush();
    EXPECT_TRUE(p.streamBanner()->isVisibleTo(&p));
    EXPECT_TRUE(p.streamBanner()->text().contains(QStringLiteral("connection dropped")));
    EXPECT_EQ(p.gridTiles(), tiles); // the page keeps its tiles
    EXPECT_EQ(p.currentView()->findChild<WidgetTile *>(), tiles.at(0));
    // Presses the button inside the banner itself, so the path from the banner to the source's
    // full refresh is covered and not just the banner's text.
    p.findChild<QWidget *>(QStringLiteral("streamBanner"))->findChild<QPushButton *>()->click();
    EXPECT_EQ(source.refreshAllCalls, 1);

    source.setState(State::live);
    p.flush();
    EXPECT_FALSE(p.streamBanner()->isVisibleTo(&p));

    // The message is set before the state, so that it is in place when the page reacts to the
    // failure and builds its error text.
    source.error = QStringLiteral("Server unavailable");
    source.setState(State::failed);
    p.flush();
    EXPECT_EQ(p.currentView()->findChild<QLabel *>(QStringLiteral("dashboardErrorText"))->text(),
        QStringLiteral("Server unavailable"));
}

TEST_F(DashboardPageTest, TheSessionContextComesBeforeAnyTile)
{
    // The tiles are there; the session decides whether they may show.
    source.resolvingSession = true;
    DashboardPage &p = open();
    EXPECT_TRUE(hasLabel(p.currentView(), QStringLiteral("Compiling insights")));
    // Assigning the session fields does not tell the page anything. The setState and flush that
    // follow make it look at them again, which is why live is announced here although the modules
    // themselves have not changed.
    source.resolvingSession = false;
    source.sessionError = QStringLiteral("Unable to load session");
    source.setState(State::live);
    p.flush();
    EXPECT_TRUE(hasLabel(p.currentView(), QStringLiteral("Unable to load session")));
    // The stream is live and four modules are present, yet the session error still wins over the
    // briefing. It gives way once the error is reset and the state announced again.
    EXPECT_NE(p.currentView(), p.briefing());
    source.sessionError.reset();
    source.setState(State::live);
    p.flush();
    EXPECT_EQ(p.currentView(), p.briefing());
}

TEST_F(DashboardPageTest, LoadingWithoutModulesCompilesAndEmptyIsQuiet)
{
    // Both the order and the cards are emptied, undoing what SetUp put in. The state is assigned
    // directly because there is no page yet that would have to be told.
    source.order.clear();
    source.cards.clear();
    source.state = State::loading;
    DashboardPage &p = open();
    EXPECT_EQ(p.currentView()->objectName(), QStringLiteral("dashboardCompiling"));
    // While loading, the refresh button is disabled and spins, so a second refresh cannot be
    // started with a click.
    EXPECT_FALSE(p.refreshButton()->isEnabled());
    EXPECT_EQ(p.refreshButton()->toolTip(), QStringLiteral("Refreshing\u2026"));
    EXPECT_TRUE(p.refreshButton()->isSpinning());
    source.setState(State::live);
    p.flush();
    EXPECT_EQ(p.currentView()->objectName(), QStringLiteral("dashboardEmpty"));
    EXPECT_TRUE(p.refreshButton()->isEnabled());
    EXPECT_FALSE(p.refreshButton()->isSpinning());
    // Stopping is not enough: the icon has to return to angle 0, or it would rest tilted wherever
    // the spin happened to end.
    EXPECT_EQ(p.refreshButton()->angle(), 0);
}

// Covers the keyboard path in two views. Return expands a briefing row within the page, but on a
// grid tile it asks the source to open the module.
TEST_F(DashboardPageTest, EnterOpensARowOrAFocusedTileAndEscapeCloses)
{
    DashboardPage &p = open();
    BriefingRailRow *row = p.briefing()->railRow(QStringLiteral("tasks"));
    ASSERT_NE(row, nullptr);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_EQ(p.briefing()->expandedId(), QStringLiteral("tasks"));
    ExpandedModuleView *view = p.briefing()->expandedView();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(qobject_cast<WidgetTile *>(view->todayTile()), nullptr); // Today shows the module's tile
    // Escape goes to whichever widget holds the focus after the row has opened, as a real key
    // press would. This also proves that expanding leaves the focus somewhere from which Escape
    // still reaches the briefing.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(p.briefing()->expandedId());
    EXPECT_EQ(p.briefing()->expandedView(), nullptr);

    p.setViewMode(DashboardViewMode::grid);
    WidgetTile *tile = p.tileFor(QStringLiteral("sales"));
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Return);
    EXPECT_EQ(source.opened, (QStringList { "sales" }));
}

TEST_F(DashboardPageTest, TheBriefingsTodayTileDrawsTheDashboardsOwnSections)
{
    // Without the page's section factory the expanded module's tile would
    // show one plain line per section instead of the working widgets.
    source.put(card("replies", "Replies", pagetest::kReplies));
    DashboardPage &p = open();
    ASSERT_EQ(p.viewMode(), DashboardViewMode::briefing);
    p.briefing()->toggleExpanded(QStringLiteral("replies"));
    ASSERT_NE(p.briefing()->expandedView(), nullptr);
    auto *today = qobject_cast<WidgetTile *>(p.briefing()->expandedView()->todayTile());
    ASSERT_NE(today, nullptr);
    EXPECT_NE(qobject_cast<ActionQueueCard *>(today->childForKey(QStringLiteral("action-queue-replies-1"))), nullptr);
    EXPECT_NE(qobject_cast<ReviewSection *>(today->childForKey(QStringLiteral("memory-review"))), nullptr);
    EXPECT_NE(qobject_cast<ReviewSection *>(today->childForKey(QStringLiteral("tracking-health"))), nullptr);
}

TEST_F(DashboardPageTest, AddOpensTheChatEditTheCatalogueAndTheCarouselTheReorderSheet)
{
    DashboardPage &p = open();
    // Searches the open modals afresh on each call and returns null when none of them holds the
    // dialog. The same helper therefore finds the dialog and later tells that it has gone.
    const auto openDialog = [] {
        AddWidgetDialog *found = nullptr;
        for (ModalOverlay *overlay : ModalHost::instance().openModals())
            if (auto *dialog = overlay->findChild<AddWidgetDialog *>())
                found = dialog;
        return found;
    };
    ASSERT_EQ(p.addButton()->toolTip(), QStringLiteral("Add a widget"));
    QTest::mouseClick(p.addButton(), Qt::LeftButton);
    AddWidgetDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(source.editCalls, 0);
    EXPECT_EQ(source.refreshAllCalls, 0); // nothing until it closes
    dialog->done();
    // Closing may take a few turns of the event loop, so the test waits for the overlay to leave
    // the list before it counts refreshes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return openDialog() == nullptr; }));
    EXPECT_EQ(source.refreshAllCalls, 1); // a full refresh, so a new widget shows up

    p.editButton()->click();
    EXPECT_EQ(source.editCalls, 1);
    EXPECT_EQ(source.reorderSheetCalls, 0);
    EXPECT_EQ(openDialog(), nullptr);

    // Narrowing the open page swaps the view for the carousel without building a new page. The
    // tile's menu there offers the reorder entry, which must reach its own call and leave the edit
    // count at 1.
    p.resize(480, 800);
    page->flush();
    ASSERT_EQ(p.currentView(), p.carousel());
    WidgetTile *tile = p.carousel()->currentTile();
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->moreMenuLabels().contains(QStringLiteral("Reorder dashboard")));
    tile->chooseMoreMenuEntry(QStringLiteral("Reorder dashboard"));
    EXPECT_EQ(source.reorderSheetCalls, 1);
    EXPECT_EQ(source.editCalls, 1);
}

TEST_F(DashboardPageTest, TheOverflowMenuOffersTheDemoEntriesAndEachReachesTheSource)
{
    source.demo = true;
    DashboardPage &p = open();
    // A menu used earlier may still be among the window's children, so visibility decides which
    // one was just opened. The pointer is fetched again for each press instead of being kept.
    const auto openMenu = [&]() -> ElegantPopupMenu * {
        p.overflowButton()->click();
        for (auto *found : p.window()->findChildren<ElegantPopupMenu *>())
            if (found->isVisible())
                return found;
        return nullptr;
    };
    ElegantPopupMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (int i = 0; i < menu->rowCount(); ++i)
        labels.append(menu->rowLabel(i));
    // The exact order matters beyond the wording, because the clicks below pick rows 1 and 2 by
    // index, counted from 0.
    EXPECT_EQ(labels, (QStringList { "Reset to default", "See how setup works", "Why Dunmir" }));
    // Clicks the middle of the row's rectangle, so the menu's own mapping from position to row is
    // tested together with the action behind it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center());
    EXPECT_EQ(source.setupLabCalls, 1);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center());
    EXPECT_EQ(source.pitchCalls, 1);

    // Leaving the demonstration workspace takes its entry away at the next press.
    source.demo = false;
    // Reads the entries by their value words while the page stays open. The demo flag was merely
    // assigned, so the list has to be worked out at the time of the call and not kept from the
    // start.
    QStringList values;
    for (const dashrules::OverflowEntry &entry : p.overflowEntries())
        values.append(entry.value);
    EXPECT_FALSE(values.contains(QStringLiteral("why-dunmir")));
    EXPECT_EQ(values.first(), QStringLiteral("reset"));
}

// Checks positions in the list of keys, not pixels. The expected order is hero, the needs label,
// inbox, tasks, the watching label, then sales and news; the order between the last two is left
// open.
TEST_F(DashboardPageTest, BriefingGroupsRowsAndDimsTheHero)
{
    DashboardPage &p = open();
    const QStringList keys = p.briefing()->keys();
    // Inbox's warning action makes it the hero; its row stays, dimmed.
    EXPECT_EQ(keys.first(), QStringLiteral("hero"));
    EXPECT_TRUE(p.briefing()->railRow(QStringLiteral("inbox"))->property("dimmed").toBool());
    EXPECT_FALSE(p.briefing()->railRow(QStringLiteral("tasks"))->property("dimmed").toBool());
    const auto at = [&](const char *key) { return keys.indexOf(QString::fromUtf8(key)); };
    EXPECT_LT(at("label:needs"), at("row:inbox"));
    EXPECT_LT(at("row:tasks"), at("label:watching"));
    EXPECT_LT(at("label:watching"), at("row:sales"));
    EXPECT_LT(at("label:watching"), at("row:news"));
    EXPECT_TRUE(hasLabel(p.briefing()->heroCard(), QStringLiteral("Reply to Dana")));
}

// The page affects a bar it does not own, and the test looks at the bar before, during and after
// the page's life.
TEST_F(DashboardPageTest, TheShellBarOverTheDashboardLeavesOutTheConversationListToggle)
{
    DesktopMainPaneTopBar topBar(AuthService::instance());
    const auto shownActions = [&topBar] {
        // Rebuilds the bar at once, so the names read next reflect the present page and not a
        // rebuild still waiting in the event loop.
        topBar.rebuildNow();
        QStringList names;
        for (const QWidget *action : topBar.actionWidgets())
            names.append(action->objectName());
        return names;
    };
    ASSERT_TRUE(shownActions().contains(QStringLiteral("middleColumnToggle")));
    open();
    EXPECT_EQ(shownActions(), QStringList { QStringLiteral("helpAction") });
    EXPECT_FALSE(PageChromeRegistry::instance().current().title);
    // Destroying the page is the step under test: its influence on the bar has to end with it,
    // without any further call.
    page.reset();
    EXPECT_TRUE(shownActions().contains(QStringLiteral("middleColumnToggle"))); // the next page has it back
}

TEST_F(DashboardPageTest, AClickAnywhereOnABriefingRowOpensAndClosesIt)
{
    DashboardPage &p = open();
    // Each click lands on a part of the row as a user aims at it; the row is
    // rebuilt after each, so it is looked up again.
    const struct
    {
        // Name of the child label to click; an empty string means the row itself. The four clicks
        // alternate: text opens, text closes, count opens, bare row closes. Each expected value
        // depends on the click before it, so the entries cannot be reordered freely.
        const char *part;
        bool opensAfter;
    } clicks[] = { { "railText", true }, { "railText", false }, { "railCount", true }, { "", false } };
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.part);
        BriefingRailRow *row = p.briefing()->railRow(QStringLiteral("inbox"));
        ASSERT_NE(row, nullptr);
        QWidget *target
            = *click.part ? static_cast<QWidget *>(row->findChild<QLabel *>(QString::fromUtf8(click.part))) : row;
        ASSERT_NE(target, nullptr);
        // Aims two pixels from the left edge at half height, so the click falls on the chosen part
        // even when its text is short.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, target->height() / 2));
        EXPECT_EQ(p.briefing()->expandedId().has_value(), click.opensAfter);
    }
}

TEST_F(DashboardPageTest, TabMarksEachToolbarButtonItReaches)
{
    DashboardPage &p = open();
    // Tab moves the focus, and focusWidget() reports it, for the active window. Without the
    // activation the key presses below would have no reliable starting point.
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.addButton()->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> buttons { p.editButton(), p.viewModeButton(), p.refreshButton(), p.overflowButton() };
    for (QWidget *button : buttons) {
        SCOPED_TRACE(button->toolTip().toStdString());
        // The picture is taken before Tab reaches the button. Comparing it with one taken
        // afterwards shows that the focus is visible, whatever form the mark takes.
        const QImage resting = button->grab().toImage();
        // The key goes to the current holder of the focus, so each round continues from the last.
        // The list of buttons is therefore also the required Tab order, starting after the add
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button);
        EXPECT_NE(button->grab().toImage(), resting);
    }
}

TEST_F(DashboardPageTest, CtrlEqualsGrowsTheBriefingsTextIconsAndRoomTogether)
{
    // The zoom is remembered: a file of this test's own, so no stored value
    // from elsewhere starts it off 1.0 and no step here outlives the test.
    QTemporaryDir preferences;
    PreferenceStore::instance().setFileForTesting(preferences.filePath(QStringLiteral("prefs.ini")));
    // Built after the preference file has been redirected, so it starts from the empty test file.
    // The scope is declared later still and is destroyed first, while the provider it was given is
    // alive.
    ZoomProvider zoom;
    ZoomScope scope;
    scope.setProvider(&zoom);
    // The scope owns the page, as the shell's main pane does.
    auto *dashboard = new DashboardPage(source, DioClient::instance());
    scope.setContent(dashboard);
    scope.resize(1200, 900);
    scope.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    dashboard->flush();
    QCoreApplication::processEvents();

    struct Measure
    {
        int title;
        int icon;
        int rowText;
        int rowHeight;
        int button;
    };
    // Measures the live widgets anew on each call, since a zoom step may rebuild them. A missing
    // widget yields 0 and fails a comparison instead of crashing. The row text goes through
    // QFontInfo because QFont::pixelSize() is -1 for a font sized in points.
    const auto measure = [dashboard] {
        const QWidget *hero = dashboard->briefing()->heroCard();
        const BriefingRailRow *row = dashboard->briefing()->railRow(QStringLiteral("tasks"));
        const auto *title = hero ? hero->findChild<QLabel *>(QStringLiteral("heroTitle")) : nullptr;
        const auto *icon = row ? row->findChild<QLabel *>(QStringLiteral("railIcon")) : nullptr;
        const auto *text = row ? row->findChild<QLabel *>(QStringLiteral("railText")) : nullptr;
        return Measure { title ? title->font().pixelSize() : 0, icon ? icon->font().pixelSize() : 0,
            text ? QFontInfo(text->font()).pixelSize() : 0, row ? row->height() : 0, dashboard->editButton()->width() };
    };
    const Measure before = measure();
    ASSERT_EQ(before.title, 22);
    ASSERT_EQ(before.button, 34);

    QTest::keyClick(dashboard, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_DOUBLE_EQ(zoom.zoom(), 1.1);
    // The zoom value changes at once, but the row's height follows with the layout, so the other
    // sizes are read after it has grown.
    ASSERT_TRUE(testsupport::waitUntil([&] { return measure().rowHeight > before.rowHeight; }));
    const Measure zoomed = measure();
    EXPECT_EQ(zoomed.title, 24); // 22 × 1.1
    EXPECT_EQ(zoomed.icon, qRound(before.icon * 1.1));
    EXPECT_EQ(zoomed.rowText, qRound(before.rowText * 1.1));
    // 34 × 1.1 is 37.4, which becomes 37 whole pixels.
    EXPECT_EQ(zoomed.button, 37);
    // The row grows with its text and its padding, not by its text alone.
    EXPECT_GE(zoomed.rowHeight, qFloor(before.rowHeight * 1.1) - 1);

    // Ctrl+0 goes back to the start, and the sizes must match the first measurement exactly.
    // Scaling the already rounded sizes back and forth could drift by a pixel.
    QTest::keyClick(dashboard, Qt::Key_0, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return measure().rowHeight == before.rowHeight; }));
    EXPECT_EQ(measure().title, 22);
    EXPECT_EQ(measure().button, 34);
}

// Adds helpers for the reports of an expanded module. It inherits the four modules and the source,
// so reports are put into the source before or after expand(), as the case needs.
class PeriodReportTest : public DashboardPageTest
{
protected:
    // Opens a new page and expands the given module. The id must belong to a row of the briefing,
    // because the resulting view is dereferenced without a check.
    ExpandedModuleView &expand(const QString &id)
    {
        open();
        p().briefing()->toggleExpanded(id);
        return *p().briefing()->expandedView();
    }
    DashboardPage &p() { return *page; }
    static PeriodActivityReport report(PeriodReportScope scope, const char *content)
    {
        PeriodActivityReport r;
        r.status = PeriodReportStatus::ready;
        r.scope = scope;
        r.content = QString::fromUtf8(content);
        // Seven days and one minute ago. The extra minute keeps the age clearly past the one week
        // mark, so the text reads 1 week and does not hover at the boundary with six days.
        r.generatedAt = QDateTime::currentDateTimeUtc().addSecs(-7 * 86400 - 60);
        return r;
    }
};

TEST_F(PeriodReportTest, TodayNeverFetchesAndAWindowIsFetchedOnce)
{
    source.reports.insert(QStringLiteral("yesterday"), report(PeriodReportScope::module, "Quiet day."));
    ExpandedModuleView &view = expand(QStringLiteral("tasks"));
    view.choose(dashrules::BriefingTimeWindow::today);
    EXPECT_TRUE(source.reportCalls.isEmpty());
    view.choose(dashrules::BriefingTimeWindow::yesterday);
    ASSERT_TRUE(testsupport::waitUntil([&] { return hasLabel(view.reportCard(), QStringLiteral("Quiet day.")); }));
    view.choose(dashrules::BriefingTimeWindow::yesterday);
    // Each call is recorded as window, module and subject, joined by bars. This one names a module
    // and leaves the subject empty. Choosing yesterday twice gives one entry, so the second choice
    // is served by what was already loaded.
    EXPECT_EQ(source.reportCalls, (QStringList { "yesterday|tasks|" }));
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("For Overdue tasks")));
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("Compiled 1 week ago")));
}

TEST_F(PeriodReportTest, ErrorShowsRetryAndATapFetchesAgain)
{
    // Holds the answers back until release(), which makes the loading state last long enough to be
    // seen. Without it the shimmer could be gone before the check.
    source.holdReports = true;
    ExpandedModuleView &view = expand(QStringLiteral("tasks"));
    view.choose(dashrules::BriefingTimeWindow::lastMonth);
    EXPECT_FALSE(view.reportCard()->findChildren<ShimmerLoader *>().isEmpty());
    source.release(); // no report for the window: a network failure
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.reportCard() && view.reportCard()->isRetryable(); }));
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("Couldn't load this report. Tap to retry.")));
    // The report is supplied after the failure and before the tap, so the second request succeeds
    // where the first did not. The failed result must not be remembered as the window's answer.
    source.reports.insert(
        QStringLiteral("last_month"), report(PeriodReportScope::global, "• Two launches\n• One refund"));
    QTest::mouseClick(view.reportCard(), Qt::LeftButton);
    EXPECT_FALSE(view.reportCard()->findChildren<ShimmerLoader *>().isEmpty());
    source.release();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return hasLabel(view.reportCard(), QStringLiteral("Your overall activity")); }));
    EXPECT_EQ(source.reportCalls.size(), 2);
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("This is your overall activity, not just Overdue tasks.")));
    // Both lines begin with the mark, so each becomes a label of its own, with the mark followed
    // by two spaces instead of one.
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("\u2022  Two launches")));
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("\u2022  One refund")));
}

// The same 404 is read in two ways. For a module tied to a subject it means there was nothing to
// report; for a plain module it is a failure that can be retried.
TEST_F(PeriodReportTest, NotFoundIsEmptyOnlyForASubject)
{
    source.reports.insert(QStringLiteral("last_week"), 404);
    ExpandedModuleView &subjectView = expand(QStringLiteral("news"));
    subjectView.choose(dashrules::BriefingTimeWindow::lastWeek);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return hasLabel(subjectView.reportCard(), dashrules::windowEmptyText(dashrules::BriefingTimeWindow::lastWeek));
    }));
    // Here the module part is empty and the subject is filled, the reverse of the request made for
    // tasks.
    EXPECT_EQ(source.reportCalls, (QStringList { "last_week||subj-7" }));

    page->briefing()->toggleExpanded(QStringLiteral("tasks"));
    // Expanding another row replaces the view, so it is fetched again and the earlier reference is
    // not used from here on.
    ExpandedModuleView *moduleView = page->briefing()->expandedView();
    moduleView->choose(dashrules::BriefingTimeWindow::lastWeek);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return moduleView->reportCard() && moduleView->reportCard()->isRetryable(); }));
}

TEST_F(PeriodReportTest, SubjectReportWithoutNameFallsBackToTheWidgetsSubject)
{
    source.reports.insert(QStringLiteral("yesterday"), report(PeriodReportScope::subject, "• Shipped\nno mark"));
    ExpandedModuleView &view = expand(QStringLiteral("news"));
    view.choose(dashrules::BriefingTimeWindow::yesterday);
    // The report carries no subject name, since the helper does not set one, and the card takes
    // the name from the widget.
    ASSERT_TRUE(testsupport::waitUntil([&] { return hasLabel(view.reportCard(), QStringLiteral("For Harbor Co")); }));
    // One line without the mark: the content stays one paragraph.
    EXPECT_TRUE(hasLabel(view.reportCard(), QStringLiteral("• Shipped\nno mark")));
}

TEST_F(DashboardPageTest, CompactWidthShowsTheCarousel)
{
    DashboardPage &p = open(420, 800);
    ASSERT_EQ(p.currentView(), p.carousel());
    MobileWidgetCarousel *carousel = p.carousel();
    EXPECT_EQ(carousel->headerText(), QStringLiteral("INSIGHTS  \u00B7  1 / 4"));
    EXPECT_FALSE(carousel->previousShown());
    EXPECT_TRUE(carousel->nextShown());
    ASSERT_NE(carousel->currentTile(), nullptr);
    EXPECT_EQ(carousel->currentTile()->widget().id, p.widgets().at(0).id);
    // Three presses lead from card 1 to card 4 of 4, where the next arrow disappears. The header
    // counts from 1 while the list of widgets counts from 0.
    QTest::keyClick(carousel, Qt::Key_Right);
    QTest::keyClick(carousel, Qt::Key_Right);
    QTest::keyClick(carousel, Qt::Key_Right);
    EXPECT_EQ(carousel->headerText(), QStringLiteral("INSIGHTS  \u00B7  4 / 4"));
    EXPECT_TRUE(carousel->previousShown());
    EXPECT_FALSE(carousel->nextShown());

    // The list shrinks under the last page: it moves to the new last one.
    source.order = { "inbox", "tasks" };
    // Changing the order is silent until this signal announces it. The carousel stood at index 3,
    // and with two modules left the highest index is 1, shown as 2 / 2. The cards of the other two
    // are still stored, so the order alone decides what is shown.
    emit source.modulesReset();
    p.flush();
    EXPECT_EQ(carousel->headerText(), QStringLiteral("INSIGHTS  \u00B7  2 / 2"));
    EXPECT_EQ(carousel->currentTile()->widget().id, p.widgets().at(1).id);

    // Wide again: back to the view.
    p.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.currentView(), p.briefing());
}

// The compact carousel hears from the page that the module stream runs, and
// which card is on its way out after a dismiss.
TEST_F(DashboardPageTest, CarouselSaysRefreshingWhileStreamingAndFadesADismissedCard)
{
    // Loading with modules present reads as refreshing and keeps the cards. The same state without
    // modules gives the compiling placeholder instead.
    source.state = State::loading;
    source.streaming = true;
    DashboardPage &p = open(420, 800);
    MobileWidgetCarousel *carousel = p.carousel();
    ASSERT_EQ(p.currentView(), carousel);
    EXPECT_EQ(carousel->headerText(), QStringLiteral("REFRESHING  \u00B7  1 / 4"));
    EXPECT_TRUE(carousel->isBreathing());
    source.streaming = false;
    source.setState(State::live);
    p.flush();
    EXPECT_EQ(carousel->headerText(), QStringLiteral("INSIGHTS  \u00B7  1 / 4"));
    EXPECT_FALSE(carousel->isBreathing());

    // Pairs a menu entry with the record expected from the source, the module id and the kind of
    // dismissal. The second pair names tasks because inbox has left the list by then and tasks has
    // moved up to the front.
    const std::pair<const char *, const char *> dismisses[]
        = { { "Dismiss for now", "inbox|now" }, { "Remove from dashboard", "tasks|remove" } };
    for (const auto &[entry, asked] : dismisses) {
        SCOPED_TRACE(entry);
        WidgetTile *tile = carousel->currentTile();
        ASSERT_NE(tile, nullptr);
        const QString id = tile->widget().id;
        // The count is taken before the entry is chosen, so the checks can tell a dismissal still
        // held back by the fade from one already passed on.
        const qsizetype before = source.dismissals.size();
        tile->chooseMoreMenuEntry(QString::fromLatin1(entry));
        // First it fades; the source hears of it once the fade is over.
        p.flush();
        EXPECT_TRUE(carousel->currentTile()->isDimmed());
        EXPECT_EQ(source.dismissals.size(), before);
        ASSERT_TRUE(testsupport::waitUntil([&] { return source.dismissals.size() == before + 1; }));
        EXPECT_EQ(source.dismissals.last(), QString::fromLatin1(asked));
        p.flush();
        // The source may or may not have dropped the module by itself. If it is still listed, the
        // test removes it and announces the change, so both ways end with the next card in front
        // and undimmed.
        if (source.order.contains(id)) {
            // Still shown (the layout change comes later): no longer faded.
            source.order.removeAll(id);
            emit source.modulesReset();
            p.flush();
        }
        ASSERT_NE(carousel->currentTile(), nullptr);
        EXPECT_NE(carousel->currentTile()->widget().id, id);
        EXPECT_FALSE(carousel->currentTile()->isDimmed());
    }
}

// A removal the layout refuses leaves the module in the source's order: once
// the fade is over the card is shown again as it was, not left dimmed, and
// a second removal is asked for again.
TEST_F(DashboardPageTest, ACardWhoseRemovalTheLayoutRefusesComesBackAfterTheFade)
{
    DashboardPage &p = open(420, 800);
    MobileWidgetCarousel *carousel = p.carousel();
    ASSERT_EQ(p.currentView(), carousel);
    const QString id = carousel->currentTile()->widget().id;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        carousel->currentTile()->chooseMoreMenuEntry(QStringLiteral("Remove from dashboard"));
        p.flush();
        ASSERT_TRUE(carousel->currentTile()->isDimmed());
        // Exactly one more request per attempt. On the second round this proves that the first
        // refusal did not leave the card marked as already being removed.
        ASSERT_TRUE(testsupport::waitUntil([&] { return source.dismissals.size() == attempt; }));
        EXPECT_EQ(source.dismissals.last(), id + QStringLiteral("|remove"));
        p.flush();
        ASSERT_NE(carousel->currentTile(), nullptr);
        EXPECT_EQ(carousel->currentTile()->widget().id, id);
        EXPECT_FALSE(carousel->currentTile()->isDimmed()) << "the refused card stays faded";
        EXPECT_EQ(carousel->headerText(), QStringLiteral("INSIGHTS  \u00B7  1 / 4"));
    }
}

// Starts with nothing to show and then brings in a single card, so the placeholder has to give way
// to a tile within the same carousel.
TEST_F(DashboardPageTest, CarouselCompilesAndBreathesWhileLoading)
{
    source.order.clear();
    source.cards.clear();
    source.state = State::loading;
    DashboardPage &p = open(420, 800);
    ASSERT_EQ(p.currentView(), p.carousel());
    EXPECT_TRUE(p.carousel()->showsPlaceholder());
    EXPECT_EQ(p.carousel()->headerText(), QStringLiteral("COMPILING INSIGHTS  \u2026"));
    EXPECT_FALSE(p.carousel()->previousShown());
    EXPECT_FALSE(p.carousel()->nextShown());
    EXPECT_TRUE(p.carousel()->isBreathing());
    // The card is added before the state turns live, so the flush below goes straight from the
    // placeholder to the tile without passing through an empty dashboard.
    source.put(card("tasks", "Tasks", pagetest::kTasks));
    source.setState(State::live);
    p.flush();
    EXPECT_FALSE(p.carousel()->showsPlaceholder());
    EXPECT_FALSE(p.carousel()->isBreathing());
    EXPECT_EQ(p.carousel()->currentTile()->widget().id, QStringLiteral("tasks"));
    EXPECT_EQ(p.carousel()->headerText(), QStringLiteral("INSIGHTS  \u00B7  1 / 1"));
}

} // namespace
