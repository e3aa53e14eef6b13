// What the user does on the page itself and what it tells others: the
// grid's spacing, drag to reorder, the screen context it registers, the
// digest player, the focus breadcrumb and the dark theme's background.
#include "async_wait.h"
#include "page_test_support.h"
#include "pages/dashboard/dashboard_briefing_view.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/dashboard_tile_drag.h"
#include "pages/dashboard/dashboard_view_parts.h"
#include "pages/dashboard/digest_audio_player.h"
#include "services/http/dio_client.h"
#include "state/screen_context_registry.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"

#include <QCoroSignal>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace std::chrono_literals;
using pagetest::card;
using pagetest::FakePageSource;

// Drives a real DashboardPage over a fake source, and a DigestAudioPlayer over a sink that records
// what it is asked. The page fixture's open() builds a page from what the source holds at that
// moment, so a test sets the cards and the stored view first; later changes reach the page through
// the source's signals or its own methods, usually followed by flush(). The audio fixture's make()
// hands the sink to the player and keeps a raw pointer to inspect it, and a gate object holds back
// address fetches so that replies can be made to come late.
QStringList shownIdsOf(const QList<HomeWidget> &widgets)
{
    QStringList out;
    for (const HomeWidget &widget : widgets)
        out.append(widget.id);
    return out;
}

// A player of addresses that plays nothing: it loads at once with a length
// of one minute, and tells what it was asked.
class AddressSink : public AudioPlaybackSink
{
public:
    QStringList opened;
    int pauses = 0;
    QList<std::chrono::milliseconds> seeks;
    // Moves only through seek(); playing doesn't advance it, so positions in the tests are exact.
    std::chrono::milliseconds at { 0 };

    // Nothing is awaited here, so the load is finished by the time the call returns. The state
    // turns Ready before the length is handed back.
    QCoro::Task<std::optional<std::chrono::milliseconds>> open(QString path) override
    {
        opened.append(path);
        setState(State::Ready);
        co_return std::chrono::milliseconds(60000);
    }
    void setVolume(double) override { }
    void play() override { setState(State::Playing); }
    void stop() override { setState(State::Idle); }
    // A pause goes back to Ready, not to Idle as stop() does, so the clip counts as still loaded
    // and play() can resume it.
    void pause() override
    {
        ++pauses;
        setState(State::Ready);
    }
    void seek(std::chrono::milliseconds position) override
    {
        seeks.append(position);
        at = position;
    }
    std::optional<std::chrono::milliseconds> position() const override { return at; }
    // Called by a test to act out the clip's end. It leaves the recorded position alone, so a
    // player that reports zero afterwards has done that itself.
    void finish() { setState(State::Completed); }
};

// Gives each test a source with the same four cards and at most one open page, which open()
// replaces.
class PageActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        // The registry is reached through a static function and shared by the whole process, so
        // entries left by an earlier test would show up in this one.
        ScreenContextRegistry::dashboard().clearAll();
        // The order of these calls is the order shown: inbox 0, tasks 1, sales 2, news 3. The move
        // and context tests count on these indexes.
        source.put(card("inbox", "Inbox", pagetest::kInbox));
        source.put(card("tasks", "Tasks", pagetest::kTasks));
        source.put(card("sales", "Sales", pagetest::kSales));
        source.put(card("news", "News", pagetest::kNews));
    }
    void TearDown() override { page.reset(); }

    // Each call replaces the page, so a reference from an earlier call dangles afterwards. The new
    // page is built before the old one is destroyed, and both exist for a moment.
    DashboardPage &open(int width = 1200, int height = 900)
    {
        page = std::make_unique<DashboardPage>(source, DioClient::instance());
        page->resize(width, height);
        page->show();
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->flush();
        QCoreApplication::processEvents();
        return *page;
    }

    FakePageSource source;
    // Declared after the source, which it is built on, so that it is destroyed first.
    std::unique_ptr<DashboardPage> page;
};

TEST_F(PageActionsTest, GridCardsStandTheGapApartWhateverTheirSize)
{
    // Small tiles are where a shadow's room, counted twice, showed as a gap
    // three times the intended one.
    for (const char *blob : { R"({"shapeId": "a.one"})", pagetest::kTasks })
        for (int i = 0; i < 6; ++i)
            source.put(card(QStringLiteral("extra%1%2").arg(int(blob == pagetest::kTasks)).arg(i), "Extra", blob));
    // The view has to be stored before open(), which builds the page.
    source.stored = QStringLiteral("grid");
    DashboardPage &p = open(1280);
    // Sixteen tiles can't fit in one row of three, so the last one leaving the top shows that the
    // layout has run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.gridTiles().last()->y() > 0; }));
    // A tile is larger than its visible card by this margin, kept for the shadow. The distances
    // are measured between cards, so it is taken off each rectangle.
    const QMargins room = WidgetTile::cardRoom();
    // Keyed by the tile's x in a sorted map, so the loop below visits the columns from left to
    // right; the check between neighbouring columns relies on that.
    std::map<int, QList<QRect>> columns;
    for (WidgetTile *tile : p.gridTiles())
        columns[tile->x()].append(tile->geometry().marginsRemoved(room));
    ASSERT_EQ(columns.size(), 3u);
    QList<int> lefts;
    QList<int> rights;
    for (auto &[x, cards] : columns) {
        // The page's tile order need not run down a column, so the cards are sorted by height
        // before neighbours are compared.
        std::sort(cards.begin(), cards.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a card ending
        // at 99 and the next starting at 124 leave 24 rows between them. right() works the same
        // way below.
        for (int i = 1; i < cards.size(); ++i)
            EXPECT_EQ(cards.at(i).top() - cards.at(i - 1).bottom() - 1, 24) << "column at " << x << ", card " << i;
        lefts.append(cards.first().left());
        rights.append(cards.first().right());
    }
    EXPECT_EQ(lefts.first(), 24);
    for (int i = 1; i < lefts.size(); ++i)
        EXPECT_EQ(lefts.at(i) - rights.at(i - 1) - 1, 24) << "between columns " << i - 1 << " and " << i;
}

TEST_F(PageActionsTest, ADropMovesTheTileBeforeItsTargetAndSavesTheOrderOfShapes)
{
    struct Case
    {
        int from;
        int to;
        QStringList shown; // empty: refused
    };
    // In the first row inbox is taken out and put before sales. The refused moves are a tile onto
    // itself, index 4 just past the last of four tiles, and a negative index.
    const Case cases[] = {
        { 0, 2, { "tasks", "inbox", "sales", "news" } },
        { 3, 1, { "inbox", "news", "tasks", "sales" } },
        { 2, 2, {} },
        { 4, 0, {} },
        { -1, 1, {} },
    };
    // The saved order names shapes, not card ids, so the expected ids are translated through this
    // table.
    const QHash<QString, QString> shapes { { "inbox", "comms.inbox-queue" }, { "tasks", "work.tasks" },
        { "sales", "shop.sales-pulse" }, { "news", "watch.news-watch" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.from).arg(c.to).toStdString());
        // The source outlives the page of each case, so saves from the case before must go. Each
        // row starts from the original card order again.
        source.reorders.clear();
        source.stored = QStringLiteral("grid");
        DashboardPage &p = open();
        const QStringList before = shownIdsOf(p.widgets());
        EXPECT_EQ(p.moveTile(c.from, c.to), !c.shown.isEmpty());
        if (c.shown.isEmpty()) {
            EXPECT_EQ(shownIdsOf(p.widgets()), before);
            EXPECT_TRUE(source.reorders.isEmpty());
            continue;
        }
        EXPECT_EQ(shownIdsOf(p.widgets()), c.shown);
        QStringList shapeIds;
        for (const QString &id : c.shown)
            shapeIds.append(shapes.value(id));
        // Comparing with a list of one list checks two things: the move was saved once, and the
        // save held the complete order, not just the moved shape.
        EXPECT_EQ(source.reorders, QList<QStringList> { shapeIds });
        QList<WidgetTile *> tiles = p.gridTiles();
        QStringList tileOrder;
        for (WidgetTile *tile : tiles)
            tileOrder.append(tile->widget().id);
        EXPECT_EQ(tileOrder, c.shown) << "the grid follows the new order";
    }
}

TEST_F(PageActionsTest, OnlyGridAndListTilesCarryAGripAndOnlyThisPagesGripIsADrag)
{
    source.stored = QStringLiteral("grid");
    DashboardPage &p = open();
    auto *grip = p.tileFor(QStringLiteral("news"))->findChild<DashboardDragHandle *>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisibleTo(p.tileFor(QStringLiteral("news"))));
    EXPECT_EQ(grip->toolTip(), QStringLiteral("Drag to reorder"));
    EXPECT_TRUE(p.tileFor(QStringLiteral("news"))->acceptDrops());

    // A second page of the same kind, whose grip offers the same data format. Only the widget that
    // started the drag tells the two pages apart.
    FakePageSource otherSource;
    otherSource.put(card("inbox", "Inbox", pagetest::kInbox));
    otherSource.stored = QStringLiteral("grid");
    DashboardPage other(otherSource, DioClient::instance());
    other.resize(1200, 900);
    other.flush();
    auto *foreignGrip = other.tileFor(QStringLiteral("inbox"))->findChild<DashboardDragHandle *>();
    ASSERT_NE(foreignGrip, nullptr);

    QMimeData tile;
    // The payload is the dragged tile's index written as text.
    tile.setData(QLatin1String(DashboardDragHandle::kMimeType), "3");
    QMimeData text;
    text.setText(QStringLiteral("3"));
    QMimeData garbage;
    garbage.setData(QLatin1String(DashboardDragHandle::kMimeType), "three");
    struct Case
    {
        const char *name;
        const QObject *source;
        const QMimeData *mime;
        int index;
    };
    // An index comes back only when the grip belongs to this page, the format is the tile format
    // and the text is a number; otherwise -1. A null source is what Qt reports for a drag begun in
    // another application.
    const Case cases[] = {
        { "this page's grip", grip, &tile, 3 },
        { "another page's grip", foreignGrip, &tile, -1 },
        { "from outside the application", nullptr, &tile, -1 },
        { "plain text", grip, &text, -1 },
        { "not a number", grip, &garbage, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DashboardDragHandle::draggedIndex(c.source, c.mime, &p), c.index) << c.name;

    p.setViewMode(DashboardViewMode::briefing);
    p.flush();
    p.briefing()->toggleExpanded(QStringLiteral("inbox"));
    QCoreApplication::processEvents();
    for (WidgetTile *tile : p.briefing()->findChildren<WidgetTile *>())
        EXPECT_EQ(tile->findChild<DashboardDragHandle *>(), nullptr) << "the briefing's tiles are not dragged";
}

TEST_F(PageActionsTest, TheScreenContextListsWhatIsShownInItsOrderAndEndsWithThePage)
{
    // The card has no shape, so it is listed under its id. Of its two preview items the bare 7
    // isn't an object and doesn't count, and 4.9 is cut to 4, which makes 5.
    source.put(card("remainder", "More news", R"({"previewItems": [{"id": "r1", "title": "One"}, 7],
        "previewRemainder": 4.9})"));
    DashboardPage &p = open();
    const std::optional<ScreenSnapshot> shown = ScreenContextRegistry::dashboard().snapshot();
    ASSERT_TRUE(shown);
    QStringList keys;
    for (const ScreenSnapshotModule &module : shown->modules)
        keys.append(module.moduleId);
    // Under the shape when the card names one, else under its id.
    EXPECT_EQ(
        keys, (QStringList { "comms.inbox-queue", "work.tasks", "shop.sales-pulse", "watch.news-watch", "remainder" }));
    EXPECT_EQ(shown->modules.first().title, QStringLiteral("Inbox"));
    EXPECT_EQ(shown->modules.first().itemCount, 2);
    EXPECT_EQ(shown->modules.first().summary, QStringLiteral("Updated this morning"));
    EXPECT_EQ(shown->modules.first().envelope.value(QStringLiteral("shapeId")).toString(), "comms.inbox-queue");
    EXPECT_EQ(shown->modules.last().itemCount, 1 + 4) << "map entries only, the remainder truncated";

    p.setViewMode(DashboardViewMode::grid);
    p.flush();
    // The fifth card goes to the front. The snapshot taken before is a copy, so the registry is
    // asked again to see the new order.
    ASSERT_TRUE(p.moveTile(4, 0));
    EXPECT_EQ(ScreenContextRegistry::dashboard().snapshot()->modules.first().moduleId, QStringLiteral("remainder"));

    // The fake keeps the order and the cards apart, so both must lose the card before the signal
    // makes the page read again.
    source.order.removeAll(QStringLiteral("tasks"));
    source.cards.remove(QStringLiteral("tasks"));
    emit source.modulesReset();
    p.flush();
    const std::optional<ScreenSnapshot> after = ScreenContextRegistry::dashboard().snapshot();
    ASSERT_TRUE(after);
    for (const ScreenSnapshotModule &module : after->modules)
        EXPECT_NE(module.moduleId, QStringLiteral("work.tasks")) << "a card that went is not left behind";

    // Destroying the page must withdraw its context, or the registry would go on describing a
    // screen that is gone.
    page.reset();
    EXPECT_TRUE(ScreenContextRegistry::dashboard().isEmpty());
}

TEST_F(PageActionsTest, TheBreadcrumbNamesTheFocusedSubjectAndClearsIt)
{
    DashboardPage &p = open();
    EXPECT_FALSE(p.breadcrumb()->isVisible());
    source.focused = QStringLiteral("Harbor Co");
    // Setting the field tells nobody, so the signal is sent by hand. The checks follow without
    // running the event loop, so the page has to react within the emit.
    emit source.focusChanged();
    EXPECT_TRUE(p.breadcrumb()->isVisible());
    EXPECT_EQ(p.breadcrumbText()->text(), QStringLiteral("Focused on Harbor Co"));
    auto *clear = p.breadcrumb()->findChild<QPushButton *>();
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_EQ(source.clearFocusCalls, 1);
    EXPECT_FALSE(p.breadcrumb()->isVisible());
}

TEST_F(PageActionsTest, TheDarkThemeTakesThePageBackgroundAlong)
{
    // The controller holds a pointer to the provider, so the provider is declared first and
    // destroyed last.
    ThemeProvider provider;
    ThemeController controller(&provider);
    source.stored = QStringLiteral("grid");
    // Each turn opens a page in one theme, switches while it is open and switches back, so both
    // directions are covered for a new page and for an open one.
    for (const bool dark : { false, true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        controller.apply(dark);
        DashboardPage &p = open();
        QCoreApplication::processEvents();
        const QImage shot = p.grab().toImage();
        // The bottom-left corner: page background, below and beside every tile.
        EXPECT_EQ(QColor(shot.pixel(4, shot.height() - 4)).rgb(), AppTheme::bg().rgb());
        // A switch while the page is open repaints it in the new theme.
        controller.apply(!dark);
        QCoreApplication::processEvents();
        EXPECT_EQ(QColor(p.grab().toImage().pixel(4, shot.height() - 4)).rgb(), AppTheme::bg().rgb());
        // The breadcrumb's pill follows too.
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return p.breadcrumbText()->styleSheet().contains(dashparts::rgba(AppTheme::subtleOverlay(0.06))); }));
        // And the tiles' cards keep their padding: the room for a shadow
        // goes with the shadow (the dark card has none).
        WidgetTile *tile = p.gridTiles().first();
        const QWidget *header = tile->findChild<QWidget *>(QStringLiteral("tileHeader"));
        ASSERT_NE(header, nullptr);
        // Grabbing on each try makes the page lay out and paint before the position is read. The
        // room is asked for anew because it depends on the theme; the 14 is the card's own
        // padding, which must stay the same in both.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            p.grab();
            return header->mapTo(tile, QPoint(0, 0)).y() == WidgetTile::cardRoom().top() + 14;
        })) << header->mapTo(tile, QPoint(0, 0)).y();
        controller.apply(dark);
    }
    // The theme's colours are read through static functions, so what is set here carries over to
    // the next test.
    controller.apply(false);
}

TEST_F(PageActionsTest, APageGetsOneDigestPlayerWhenItsSourceOffersOne)
{
    EXPECT_EQ(open().audioPlayer(), nullptr);
    // The player is looked for on a freshly opened page, since the first one was built while the
    // source offered none.
    source.makePlayer = [] { return std::make_unique<AddressSink>(); };
    EXPECT_NE(open().audioPlayer(), nullptr);
}

// The digest player over a sink and an address fetch the test answers.
class DigestAudioTest : public ::testing::Test
{
protected:
    // Without the audioPlayable flag the item stands for a row that has no audio to play.
    static HomeWidgetPreviewItem item(const char *id, bool playable = true)
    {
        HomeWidgetPreviewItem row;
        row.id = QString::fromLatin1(id);
        row.title = QStringLiteral("Digest");
        if (playable)
            row.meta = QJsonObject { { QStringLiteral("audioPlayable"), true } };
        return row;
    }

    void make()
    {
        auto owned = std::make_unique<AddressSink>();
        // Taken before ownership moves to the player. It is valid only until the next make(),
        // which replaces the player and the sink with it.
        sink = owned.get();
        player = std::make_unique<DigestAudioPlayer>(std::move(owned), [this](QString id) -> QCoro::Task<QUrl> {
            asked.append(id);
            // While hold is set, a fetch stops here until the gate's name changes, which lets a
            // test press a second item before the first address arrives.
            if (hold)
                co_await qCoro(&gate, &QObject::objectNameChanged);
            // An id missing from the table throws, as does one with an empty address, so the
            // player meets a failed fetch as an exception.
            const auto it = answers.constFind(id);
            if (it == answers.constEnd() || it->isEmpty())
                throw std::runtime_error("No audioUrl in response");
            co_return QUrl(*it);
        });
    }

    QHash<QString, QString> answers { { "x", "https://cdn.example.test/x.mp3" },
        { "y", "https://cdn.example.test/y.mp3" } };
    QStringList asked;
    bool hold = false;
    // A plain QObject is enough as a gate: its objectNameChanged signal serves, with no signal
    // class of its own.
    QObject gate;
    AddressSink *sink = nullptr;
    std::unique_ptr<DigestAudioPlayer> player;
};

TEST_F(DigestAudioTest, ThePressedItemPlaysAndPressingItAgainPausesAndResumes)
{
    make();
    player->toggle(item("x"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->isPlaying(); }));
    EXPECT_EQ(sink->opened, QStringList { "https://cdn.example.test/x.mp3" });
    // A copy of the state at this moment, with its callbacks. The same callback pauses now and
    // resumes later, because the player decides by what it is doing when called.
    const WidgetTileAudioState playing = player->state();
    EXPECT_EQ(playing.activeId, QStringLiteral("x"));
    EXPECT_EQ(playing.duration, 60000ms);
    EXPECT_FALSE(playing.loading);

    playing.onToggle(item("x"));
    EXPECT_EQ(sink->pauses, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->activeId(), QStringLiteral("x"));
    player->state().onToggle(item("x"));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(asked, QStringList { "x" }) << "the loaded item is not fetched again";

    player->state().onSeek(30000ms);
    EXPECT_EQ(sink->seeks, QList<std::chrono::milliseconds> { 30000ms });
    EXPECT_EQ(player->state().position, 30000ms);

    // The sink still stands at 30 seconds here, so the zero position below shows that the player
    // cleared its state at the end.
    sink->finish();
    EXPECT_EQ(player->activeId(), std::nullopt);
    EXPECT_EQ(player->state().position, 0ms);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(DigestAudioTest, TheItemPressedLastWinsAndFailuresClearTheState)
{
    struct Case
    {
        const char *name;
        QStringList presses;
        QStringList opened;
        std::optional<QString> active;
    };
    // In the first row both fetches are waiting when y is pressed, and though both then answer,
    // only y's address is opened. "none" is fetched but fails, which ends the loading and leaves
    // nothing active. "mute" isn't marked playable and opens nothing.
    const Case cases[] = {
        { "y pressed before x's address came", { "x", "y" }, { "https://cdn.example.test/y.mp3" }, "y" },
        { "a reply without an address", { "none" }, {}, std::nullopt },
        { "not playable", { "mute" }, {}, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // Set before the presses, so that each fetch they start has to wait.
        hold = true;
        make();
        for (const QString &press : c.presses) {
            player->toggle(item(press.toLatin1().constData(), press != QLatin1String("mute")));
            if (press != QLatin1String("mute"))
                EXPECT_TRUE(player->isLoading()) << "loading shows at once";
        }
        // Clearing the flag only lets later fetches straight through; those already waiting need
        // the change of name on the next line. Qt sends that signal only when the name really
        // differs, so a dot is added each time.
        hold = false;
        gate.setObjectName(gate.objectName() + QLatin1Char('.')); // every held fetch answers
        QCoreApplication::processEvents();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !player->isLoading(); }));
        EXPECT_EQ(sink->opened, c.opened);
        EXPECT_EQ(player->activeId(), c.active);
        EXPECT_EQ(player->isPlaying(), c.active.has_value());
    }
}

} // namespace
