// The tile over realistic module blobs: which face it shows, what it keeps
// when new data arrives, and what its controls do.
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/kit_motion.h"
#include "tile_test_support.h"
#include "widgets/dashboard/charts/chart_tween.h"
#include "widgets/dashboard/charts/mini_chart.h"
#include "widgets/dashboard/charts/trend_chart.h"
#include "widgets/dashboard/tile/preview_item_row.h"
#include "widgets/dashboard/tile/rich_tile_section_factory.h"
#include "widgets/dashboard/tile/tile_rules.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QApplication>
#include <QJsonArray>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tiletest::cardFrom;
using tiletest::json;

// Draws a marked label per section and counts what it was asked for.
class RecordingSections : public RichTileSectionFactory
{
public:
    // Returns a widget with a known object name, so a test can tell it from the tile's own
    // fallback row. The parent owns it.
    QWidget *createActionQueue(
        const RichTileSectionContext &context, const ActionQueue &queue, QWidget *parent) override
    {
        ++queues;
        // Points at the module state the tile passes in, not at a copy, so a test can compare its
        // address with the store's and write through it.
        lastState = context.state;
        auto *w = new QWidget(parent);
        w->setObjectName(QStringLiteral("installedQueue"));
        w->setProperty("items", int(queue.items.size()));
        return w;
    }
    QWidget *createMemoryReview(
        const RichTileSectionContext &, const QList<HomeWidgetPreviewItem> &, QWidget *) override
    {
        // The one test that installs this factory feeds it a card with just a queue, so the other
        // sections have nothing to draw.
        return nullptr;
    }
    QWidget *createTrackingHealth(
        const RichTileSectionContext &, const QList<HomeWidgetPreviewItem> &, QWidget *) override
    {
        return nullptr;
    }
    QWidget *createPlaybar(const RichTileSectionContext &, const HomeWidgetPlaybar &, QWidget *) override
    {
        return nullptr;
    }
    QWidget *createAudioProgress(const RichTileSectionContext &, const HomeWidgetPreviewItem &, QWidget *) override
    {
        return nullptr;
    }
    // Counts across rebuilds, so a refresh that builds the queue again adds one.
    int queues = 0;
    TileModuleState *lastState = nullptr;
};

// Gives the tests one state store and one parent widget. Tiles made in the same test share the
// store, which is what lets a second tile pick up what the first one left behind.
class WidgetTileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each test of the fixture, so a test that turns animations on does not change
        // the next one.
        KitMotion::setAnimationsEnabled(false);
        host = std::make_unique<QWidget>();
        host->resize(420, 900);
    }

    // The host owns the tile. A test may still delete it earlier, since a deleted child takes
    // itself off its parent's list.
    WidgetTile *tile(RichTileSectionFactory *sections = nullptr)
    {
        auto *t = new WidgetTile({ &store, sections, nullptr }, host.get());
        t->resize(400, 800);
        return t;
    }

    // Has to stay above host: members are destroyed in reverse order, so the tiles go with the
    // host while the store they point to still exists.
    TileStateStore store;
    std::unique_ptr<QWidget> host;
};

// Keeps the order of childKeys(), so comparing the result checks the order of the rows as well as
// which ones exist.
QStringList rowKeys(const WidgetTile *tile)
{
    QStringList keys;
    for (const QString &key : tile->childKeys()) {
        if (key.startsWith(QLatin1String("row-")))
            keys << key;
    }
    return keys;
}

// JSON values are copies, so a changed title has to be written back level by level: the item into
// the array, the array into the blob. The blob is taken by value and the caller's stays as it was.
// The index must be that of an existing item.
QJsonObject withRowTitle(QJsonObject blob, int index, const QString &title)
{
    QJsonArray items = blob.value(QStringLiteral("previewItems")).toArray();
    QJsonObject item = items.at(index).toObject();
    item.insert(QStringLiteral("title"), title);
    items.replace(index, item);
    blob.insert(QStringLiteral("previewItems"), items);
    return blob;
}

// The inbox card with another chart, and another subtitle, as a provider
// writes the module's new counts into it.
HomeWidget withVisual(const char *visual, const QString &subtitle = QStringLiteral("3 need a reply"))
{
    // The rest of the blob stays the same from call to call, so two cards made here differ in
    // nothing but the chart and the subtitle.
    QJsonObject blob = json(tiletest::kRichInbox);
    blob.insert(QStringLiteral("previewVisual"), json(visual));
    HomeWidget widget = cardFrom(QStringLiteral("inbox"), blob);
    widget.subtitle = subtitle;
    return widget;
}

// The points a chart draws at this moment, one list per line.
QList<QList<double>> drawnPoints(QWidget *chart)
{
    // A small chart has one line, which is wrapped so that both kinds can be compared in the same
    // form. Another widget, or null, gives an empty list and fails the comparison instead of
    // crashing.
    if (auto *mini = qobject_cast<MiniChart *>(chart))
        return { mini->shownValues() };
    if (auto *trend = qobject_cast<TrendChart *>(chart))
        return trend->shownPoints();
    return {};
}

// Tries the two chart classes in turn and gives null for another widget, so callers check the
// result before they use it.
ChartTween *tweenOf(QWidget *chart)
{
    if (auto *mini = qobject_cast<MiniChart *>(chart))
        return mini->tween();
    if (auto *trend = qobject_cast<TrendChart *>(chart))
        return trend->tween();
    return nullptr;
}

// Tiles change height as their data comes and on every layout of the page.
TEST_F(WidgetTileTest, ATilePaintedAtManyHeightsKeepsNoShadowOfEach)
{
    WidgetTile *t = tile();
    t->setWidget(cardFrom(QStringLiteral("inbox"), json(tiletest::kRichInbox)), {});
    // The count is static and may hold shadows from earlier tests, so the test looks at the growth
    // from here. Nothing has grabbed this tile yet.
    const qint64 before = BoxPainter::keptShadowBytes();
    // Heights 300 to 590 in steps of 10 make 30 different sizes.
    for (int height = 300; height < 600; height += 10) {
        t->resize(400, height);
        // Shadows are made while painting, so resizing alone would prove nothing; the grab paints
        // the tile without showing a window.
        t->grab();
    }
    // At most the shadows of the one copy of the card's look, not 30 of
    // them (2 MB each at these sizes).
    EXPECT_LE(BoxPainter::keptShadowBytes() - before, 1024 * 1024);
    delete t;
}

// Follows a blob to its face: rich with keyed children, or the plain fallback with none. The
// expected keys are compared as a list, so their order counts too.
TEST_F(WidgetTileTest, EachBlobGetsItsFace)
{
    struct Case
    {
        const char *name;
        const char *blob;
        WidgetTileSize size;
        bool rich;
        QStringList keys;
    };
    // The same inbox blob is rich at medium and plain at small. At small a queue is what makes the
    // tile rich, as the queue-only case shows. The section keys contain the id of the card, here
    // inbox.
    const Case cases[] = {
        { "empty module", "{}", WidgetTileSize::medium, false, {} },
        { "small pulse", tiletest::kSmallPulse, WidgetTileSize::small, false, {} },
        { "rich inbox, medium", tiletest::kRichInbox, WidgetTileSize::medium, true,
            { "visual", "row-m1", "row-m2", "row-m3", "footer", "analysis", "suggestions-inbox-3" } },
        { "rich inbox, small: no queue so plain", tiletest::kRichInbox, WidgetTileSize::small, false, {} },
        { "queue only, small", tiletest::kQueueOnly, WidgetTileSize::small, true, { "action-queue-inbox-2" } },
        { "malformed", tiletest::kMalformed, WidgetTileSize::large, false, {} },
    };
    for (const Case &c : cases) {
        WidgetTile *t = tile();
        WidgetTileOptions options;
        options.size = c.size;
        t->setWidget(cardFrom(QStringLiteral("inbox"), json(c.blob)), options);
        EXPECT_EQ(t->isRich(), c.rich) << c.name;
        // The two faces exclude each other, so a tile is expected to report exactly one of them.
        EXPECT_EQ(t->showsFallback(), !c.rich) << c.name;
        EXPECT_EQ(t->childKeys(), c.keys) << c.name;
        delete t;
    }
}

// setWidget compares the new data with the old child by child under their keys. The test holds on
// to the child pointers: the same pointer afterwards means the child was kept, another one that it
// was built again.
TEST_F(WidgetTileTest, NewDataForOneRowRebuildsThatRowOnly)
{
    WidgetTile *t = tile();
    const QJsonObject blob = json(tiletest::kRichInbox);
    t->setWidget(cardFrom(QStringLiteral("inbox"), blob), {});
    QHash<QString, QWidget *> before;
    for (const QString &key : t->childKeys())
        before.insert(key, t->childForKey(key));

    // Index 1 is the second preview item, whose key is row-m2. The return value is the number of
    // parts built.
    const int built
        = t->setWidget(cardFrom(QStringLiteral("inbox"), withRowTitle(blob, 1, QStringLiteral("Paid.pdf"))), {});
    EXPECT_EQ(built, 1);
    for (const QString &key : t->childKeys()) {
        if (key == QLatin1String("row-m2"))
            EXPECT_NE(t->childForKey(key), before.value(key));
        else
            EXPECT_EQ(t->childForKey(key), before.value(key)) << key.toStdString();
    }
    // The same data again builds nothing.
    EXPECT_EQ(t->setWidget(t->widget(), {}), 0);
}

// A tile set pairs cards with tiles by id. The test changes one module, then the options alone,
// then the list itself, and looks at which widgets survive each step.
TEST_F(WidgetTileTest, APageFedOneModuleLeavesItsNeighboursAlone)
{
    WidgetTileSet set(
        { &store, nullptr, nullptr }, host.get(), [](const HomeWidget &) { return WidgetTileOptions {}; });
    QList<HomeWidget> widgets;
    // Six cards with the same content and different ids, so a mix-up between tiles could only be
    // seen through the pointers and ids kept below.
    for (int i = 0; i < 6; ++i)
        widgets.append(cardFrom(QStringLiteral("mod%1").arg(i), json(tiletest::kRichInbox)));
    set.sync(widgets);
    QHash<QString, QWidget *> tiles;
    QHash<QString, QWidget *> rows;
    for (WidgetTile *t : set.tiles()) {
        tiles.insert(t->widget().id, t);
        rows.insert(t->widget().id, t->childForKey(QStringLiteral("row-m1")));
    }

    widgets[3]
        = cardFrom(QStringLiteral("mod3"), withRowTitle(json(tiletest::kRichInbox), 0, QStringLiteral("Dana (3)")));
    // The sum over the six tiles: one row in mod3 and nothing in the others.
    EXPECT_EQ(set.sync(widgets), 1);
    for (WidgetTile *t : set.tiles()) {
        const QString id = t->widget().id;
        // Even the changed module keeps its tile; just the row inside it is new.
        EXPECT_EQ(t, tiles.value(id)) << id.toStdString();
        if (id == QLatin1String("mod3"))
            EXPECT_NE(t->childForKey(QStringLiteral("row-m1")), rows.value(id));
        else
            EXPECT_EQ(t->childForKey(QStringLiteral("row-m1")), rows.value(id)) << id.toStdString();
    }

    // Options alone reach the tile too: the page marks one refreshing and
    // clears it again, with the same data.
    QString refreshingId = QStringLiteral("mod1");
    // Holds refreshingId by reference, so changing the variable between two syncs changes what the
    // set is told about the same cards.
    WidgetTileSet marked({ &store, nullptr, nullptr }, host.get(), [&refreshingId](const HomeWidget &widget) {
        WidgetTileOptions options;
        options.isRefreshing = widget.id == refreshingId;
        return options;
    });
    // Looks for the shade among the tile's descendants by object name. The id must have a tile, as
    // the result of tileFor is used unchecked.
    const auto shaded = [&marked](const char *id) {
        return marked.tileFor(QString::fromLatin1(id))->findChild<QWidget *>(QStringLiteral("refreshingShade"))
            != nullptr;
    };
    marked.sync(widgets);
    EXPECT_TRUE(shaded("mod1"));
    EXPECT_FALSE(shaded("mod2"));
    refreshingId.clear();
    // No part is built, since the data is equal, yet the shade has to be gone from the tile as
    // soon as sync returns.
    EXPECT_EQ(marked.sync(widgets), 0);
    EXPECT_FALSE(shaded("mod1"));

    // A module that goes away takes its tile with it; the order follows the list.
    widgets.removeAt(0);
    // The removal leaves mod1 to mod5, and the swap puts mod2 before mod1, which is the order
    // expected below.
    std::swap(widgets[0], widgets[1]);
    set.sync(widgets);
    QStringList order;
    for (WidgetTile *t : set.tiles())
        order << t->widget().id;
    EXPECT_EQ(order, (QStringList { "mod2", "mod1", "mod3", "mod4", "mod5" }));
    // Asking for a module that is no longer in the list gives null.
    EXPECT_EQ(set.tileFor(QStringLiteral("mod0")), nullptr);
}

// Puts a malformed card between two good ones. The damage must stay inside that one tile, and
// inside the tile it must stay with the bad entries.
TEST_F(WidgetTileTest, AMalformedBlobFallsBackAndLeavesThePageAlone)
{
    WidgetTileSet set(
        { &store, nullptr, nullptr }, host.get(), [](const HomeWidget &) { return WidgetTileOptions {}; });
    QList<HomeWidget> widgets { cardFrom(QStringLiteral("a"), json(tiletest::kRichInbox)),
        cardFrom(QStringLiteral("b"), json(tiletest::kRichInbox)),
        cardFrom(QStringLiteral("c"), json(tiletest::kRichInbox)) };
    set.sync(widgets);
    // Kept to show later that the neighbour's row is the very same widget, not an equal one built
    // again.
    QWidget *neighbourRow = set.tileFor(QStringLiteral("c"))->childForKey(QStringLiteral("row-m1"));

    widgets[1] = cardFrom(QStringLiteral("b"), json(tiletest::kMalformed));
    set.sync(widgets);
    EXPECT_TRUE(set.tileFor(QStringLiteral("b"))->showsFallback());
    EXPECT_TRUE(set.tileFor(QStringLiteral("a"))->isRich());
    EXPECT_EQ(set.tileFor(QStringLiteral("c"))->childForKey(QStringLiteral("row-m1")), neighbourRow);

    // Good rows beside bad ones are still shown.
    QJsonObject mixed = json(tiletest::kMalformed);
    // toArray gives an empty array if the value is not an array, so there is a list to append to
    // in either case.
    QJsonArray items = mixed.value(QStringLiteral("previewItems")).toArray();
    items.append(json(R"({"id": "ok", "title": "Still here"})"));
    mixed.insert(QStringLiteral("previewItems"), items);
    widgets[1] = cardFrom(QStringLiteral("b"), mixed);
    set.sync(widgets);
    // Equal to a list of one: the bad entries get no row, not an empty one.
    EXPECT_EQ(rowKeys(set.tileFor(QStringLiteral("b"))), QStringList { "row-ok" });
}

// What the user opened is kept in the store under the card and the row, not in the row widget.
// That is why it outlives a rebuilt row and even a deleted tile.
TEST_F(WidgetTileTest, OpenRowsSectionsAndSuggestionsSurviveRefreshes)
{
    WidgetTile *t = tile();
    const QJsonObject blob = json(tiletest::kRichInbox);
    WidgetTileOptions options;
    options.size = WidgetTileSize::large;
    t->setWidget(cardFrom(QStringLiteral("inbox"), blob), options);
    auto *row = qobject_cast<PreviewItemRow *>(t->childForKey(QStringLiteral("row-m2")));
    ASSERT_NE(row, nullptr);
    // A row without a disclosure has nothing to open, and the checks below would then say nothing.
    ASSERT_TRUE(row->hasDisclosure());
    row->toggleExpanded();

    // Every refresh changes the row's own data, so the row is built again.
    for (int i = 0; i < 10; ++i) {
        // The title runs from v0 to v9, so it differs on each pass. With equal data the row would
        // be kept and the test would not touch the stored state.
        t->setWidget(cardFrom(QStringLiteral("inbox"), withRowTitle(blob, 1, QStringLiteral("Invoice v%1.pdf").arg(i))),
            options);
        // Fetched again after each refresh, because the earlier pointer belongs to a row that has
        // been replaced.
        auto *rebuilt = qobject_cast<PreviewItemRow *>(t->childForKey(QStringLiteral("row-m2")));
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_TRUE(rebuilt->isExpanded()) << i;
    }
    // Another row starts closed.
    auto *other = qobject_cast<PreviewItemRow *>(t->childForKey(QStringLiteral("row-m1")));
    ASSERT_NE(other, nullptr);
    // The open state belongs to the row that was toggled, not to the card as a whole.
    EXPECT_FALSE(other->isExpanded());

    // Even a new tile over the same store starts from what the user opened.
    delete t;
    // The new tile shares nothing with the deleted one but the store and the card id, so an open
    // row can come from nowhere else.
    WidgetTile *fresh = tile();
    fresh->setWidget(cardFrom(QStringLiteral("inbox"), blob), options);
    EXPECT_TRUE(qobject_cast<PreviewItemRow *>(fresh->childForKey(QStringLiteral("row-m2")))->isExpanded());
}

// Checks the accordion: which titles appear, which section is open, and that the open index
// survives new data but is brought back into range when sections disappear.
TEST_F(WidgetTileTest, SectionedTileOpensOneSectionAtATimeAcrossRefreshes)
{
    WidgetTile *t = tile();
    WidgetTileOptions options;
    options.size = WidgetTileSize::large;
    options.sectioned = true;
    options.fillHeight = true;
    const QJsonObject blob = json(tiletest::kRichInbox);
    t->setWidget(cardFrom(QStringLiteral("inbox"), blob), options);
    EXPECT_EQ(t->sectionTitles(), (QStringList { "The data", "What I am seeing", "What I would do next" }));
    EXPECT_EQ(t->openSection(), 0);
    t->tapSection(1);
    EXPECT_EQ(t->openSection(), 1);
    // The open body scrolls inside what the three headers leave of the group.
    host->show();
    t->show();
    t->resize(420, 640);
    // Lets the pending layout run, so that the heights read below are those of the laid-out tile.
    QApplication::processEvents();
    auto *group = t->findChild<QWidget *>(QStringLiteral("tileSections"));
    auto *openBody = t->findChild<QScrollArea *>(QStringLiteral("openSectionBody"));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(openBody, nullptr);
    // Compared with the shared rule instead of a pixel number: the cap follows from the real
    // height of the group and its three headers.
    EXPECT_EQ(openBody->maximumHeight(), tilerules::openSectionBodyCap(group->height(), 3));
    EXPECT_LT(openBody->maximumHeight(), group->height());
    t->setWidget(cardFrom(QStringLiteral("inbox"), withRowTitle(blob, 0, QStringLiteral("Dana again"))), options);
    EXPECT_EQ(t->openSection(), 1);
    // Tapping the open section goes back to the first one. The first cannot be closed by a tap, so
    // the tile is not left without an open section.
    t->tapSection(1);
    EXPECT_EQ(t->openSection(), 0);
    t->tapSection(0);
    EXPECT_EQ(t->openSection(), 0);

    // A blank analysis has no section; an open index past the end goes back to the first.
    t->tapSection(2);
    // Section 2 is open at this point. A headline of two spaces with no bullets counts as blank,
    // and without suggestions the third section goes too. One section is left, index 2 lies past
    // the end, and 0 is opened.
    QJsonObject noAnalysis = blob;
    noAnalysis.insert(QStringLiteral("analysis"), json(R"({"headline": "  ", "bullets": []})"));
    noAnalysis.remove(QStringLiteral("suggestedActions"));
    t->setWidget(cardFrom(QStringLiteral("inbox"), noAnalysis), options);
    EXPECT_EQ(t->sectionTitles(), (QStringList { "The data" }));
    EXPECT_EQ(t->openSection(), 0);
}

// Runs the same queue card through an installed factory and through none, then uses the module
// state as a section would, to keep a draft while the queue widget is built again and again.
TEST_F(WidgetTileTest, InstalledSectionsDrawTheQueueAndGetTheModuleState)
{
    RecordingSections sections;
    WidgetTile *t = tile(&sections);
    WidgetTileOptions options;
    options.size = WidgetTileSize::small;
    t->setWidget(cardFrom(QStringLiteral("replies"), json(tiletest::kQueueOnly)), options);
    QWidget *queue = t->childForKey(QStringLiteral("action-queue-replies-2"));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->objectName(), QStringLiteral("installedQueue"));
    // Compares addresses: the factory gets the store's own state for this module, so what a
    // section writes there is found by the next one.
    EXPECT_EQ(sections.lastState, &store.stateFor(QStringLiteral("replies")));

    // Without a factory the queue is an honest plain row.
    WidgetTile *plain = tile();
    plain->setWidget(cardFrom(QStringLiteral("replies"), json(tiletest::kQueueOnly)), options);
    QWidget *fallback = plain->childForKey(QStringLiteral("action-queue-replies-2"));
    ASSERT_NE(fallback, nullptr);
    // The object name tells the tile's own plain row from the widget of the factory, under the
    // same key.
    EXPECT_EQ(fallback->objectName(), QStringLiteral("sectionFallback"));

    // A queue edit kept in the module state outlives ten refreshes.
    sections.lastState->slot<QString>(QStringLiteral("draft-pa1")) = QStringLiteral("Thursday 4pm?");
    // The nested queue object is changed and written back on each pass. The new text makes the
    // queue differ, so its section is rebuilt ten times.
    QJsonObject blob = json(tiletest::kQueueOnly);
    for (int i = 0; i < 10; ++i) {
        QJsonObject q = blob.value(QStringLiteral("actionQueue")).toObject();
        q.insert(QStringLiteral("synthesisOnEmpty"), QStringLiteral("refresh %1").arg(i));
        blob.insert(QStringLiteral("actionQueue"), q);
        t->setWidget(cardFrom(QStringLiteral("replies"), blob), options);
    }
    // One build for the first card and ten for the refreshes. The tile without a factory adds
    // nothing to the count.
    EXPECT_EQ(sections.queues, 11);
    // Read through the store rather than lastState, so the draft is shown to be kept under the
    // module's id.
    EXPECT_EQ(store.stateFor(QStringLiteral("replies")).slot<QString>(QStringLiteral("draft-pa1")),
        QStringLiteral("Thursday 4pm?"));
}

// The menu depends on the callbacks that are set and on whether the card may be dismissed; the
// area for the controls has a rule of its own.
TEST_F(WidgetTileTest, ControlsOnlyForWhatThePagePasses)
{
    struct Case
    {
        const char *name;
        bool dismissible;
        bool refresh;
        bool reorder;
        bool dismiss;
        QStringList menu;
        bool controls;
    };
    // A card that is not dismissible loses both dismiss entries even with onDismiss set. In the
    // last case the menu is empty, but a dismissible card keeps its control area all the same.
    const Case cases[] = {
        { "everything", true, true, true, true,
            { "Refresh widget", "Reorder dashboard", "Dismiss for now", "Remove from dashboard" }, true },
        { "not dismissible drops the dismiss items", false, true, false, true, { "Refresh widget" }, true },
        { "not dismissible and nothing else", false, false, false, true, {}, false },
        { "dismissible without callbacks keeps the area", true, false, false, false, {}, true },
    };
    for (const Case &c : cases) {
        HomeWidget widget = cardFrom(QStringLiteral("inbox"), json(tiletest::kSmallPulse));
        widget.isDismissible = c.dismissible;
        WidgetTileOptions options;
        options.size = WidgetTileSize::small;
        // A callback that is not wanted stays an empty function, which the tile takes as a missing
        // feature.
        if (c.refresh)
            options.onRefresh = [] {};
        if (c.reorder)
            options.onReorder = [] {};
        if (c.dismiss)
            options.onDismiss = [](bool) {};
        WidgetTile *t = tile();
        t->setWidget(widget, options);
        EXPECT_EQ(t->moreMenuLabels(), c.menu) << c.name;
        EXPECT_EQ(t->hasControls(), c.controls) << c.name;
        delete t;
    }
}

TEST_F(WidgetTileTest, MenuEntriesRunTheirCallbackOnce)
{
    // One log for the four callbacks, so it shows the order and any extra call as well.
    std::vector<std::string> calls;
    WidgetTileOptions options;
    options.onRefresh = [&] { calls.push_back("refresh"); };
    // One callback serves two menu entries, told apart by the flag: true for removing the card,
    // false for dismissing it for now.
    options.onDismiss = [&](bool persistent) { calls.push_back(persistent ? "remove" : "dismiss"); };
    options.onTap = [&] { calls.push_back("tap"); };
    options.onSizeChanged = [&](WidgetTileSize size) { calls.push_back("size " + debugName(size).toStdString()); };
    options.size = WidgetTileSize::medium;
    WidgetTile *t = tile();
    t->setWidget(cardFrom(QStringLiteral("inbox"), json(tiletest::kRichInbox)), options);
    t->chooseMoreMenuEntry(QStringLiteral("Remove from dashboard"));
    t->chooseMoreMenuEntry(QStringLiteral("Dismiss for now"));
    t->chooseMoreMenuEntry(QStringLiteral("Refresh widget"));
    t->pickSize(WidgetTileSize::medium); // the selected size does nothing
    t->pickSize(WidgetTileSize::large);
    // Three menu entries and one new size. Picking the current size adds nothing and no entry sets
    // off onTap, which would show here as a fifth call. Fatal, since the lines below index into
    // the log.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "remove");
    EXPECT_EQ(calls[1], "dismiss");
    EXPECT_EQ(calls[2], "refresh");
    // rfind from position 0 tests how the text starts. Together with the search for "large" it
    // leaves the exact form of debugName open.
    EXPECT_EQ(calls[3].rfind("size ", 0), 0u);
    EXPECT_NE(calls[3].find("large"), std::string::npos);
}

// Qt passes a mouse event that a widget ignores on to its parent, so a control that did not take
// its click would also set off the tap of the card around it.
TEST_F(WidgetTileTest, AControlTapDoesNotReachTheCard)
{
    int taps = 0;
    WidgetTileOptions options;
    options.size = WidgetTileSize::small;
    options.onTap = [&] { ++taps; };
    options.onRefresh = [] {};
    WidgetTile *t = tile();
    t->setWidget(cardFrom(QStringLiteral("inbox"), json(tiletest::kSmallPulse)), options);
    host->show();
    // The widgets need their final places on screen before a click can be aimed at their centre.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // Takes the last widget found below the controls, so the choice depends on the order in which
    // the controls are built.
    auto *more = t->findChild<QWidget *>(QStringLiteral("tileControls"))->findChildren<QWidget *>().last();
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    // The counterpart: a click on the title does reach the card, so the zero above does not come
    // from clicks being lost.
    QTest::mouseClick(t->findChild<QWidget *>(QStringLiteral("tileTitle")), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

// Two tiles for the same card, with and without a subtitle. The line must be missing altogether,
// not present and empty, and the tile must ask for less height.
TEST_F(WidgetTileTest, SmallFaceShowsNoEmptySubtitleLine)
{
    HomeWidget widget = cardFrom(QStringLiteral("inbox"), json(tiletest::kSmallPulse));
    WidgetTileOptions options;
    options.size = WidgetTileSize::small;
    WidgetTile *with = tile();
    with->setWidget(widget, options);
    // Resetting makes the subtitle absent, which is not the same as an empty string.
    widget.subtitle.reset();
    WidgetTile *without = tile();
    without->setWidget(widget, options);
    EXPECT_NE(with->findChild<QWidget *>(QStringLiteral("tileSubtitle")), nullptr);
    EXPECT_EQ(without->findChild<QWidget *>(QStringLiteral("tileSubtitle")), nullptr);
    EXPECT_LT(without->sizeHint().height(), with->sizeHint().height());
}

TEST_F(WidgetTileTest, SmallRichTileShowsRowsButNoChart)
{
    QJsonObject blob = json(tiletest::kRichInbox);
    // Borrows the queue from the other blob, because at small size the inbox without a queue would
    // show the plain face and have no rows to check.
    blob.insert(QStringLiteral("actionQueue"), json(tiletest::kQueueOnly).value(QStringLiteral("actionQueue")));
    WidgetTileOptions options;
    options.size = WidgetTileSize::small;
    WidgetTile *t = tile();
    t->setWidget(cardFrom(QStringLiteral("inbox"), blob), options);
    EXPECT_TRUE(t->isRich());
    EXPECT_EQ(t->childForKey(QStringLiteral("visual")), nullptr);
    // Searches the whole tile, so a chart drawn outside the keyed children would be found too.
    EXPECT_EQ(t->findChild<MiniChart *>(), nullptr);
    EXPECT_EQ(rowKeys(t), (QStringList { "row-m1", "row-m2", "row-m3" }));
    // The queue beats the suggestions.
    EXPECT_NE(t->childForKey(QStringLiteral("action-queue-inbox-2")), nullptr);
    EXPECT_EQ(t->childForKey(QStringLiteral("suggestions-inbox-3")), nullptr);
}

TEST_F(WidgetTileTest, SettingsButtonOnlyForANamedInstance)
{
    // The tile needs the settings service to be there before it can offer the button. Nothing is
    // saved in this test, so no request goes out.
    DioWidgetInstanceSettingsApi api { DioClient::instance() };
    struct Case
    {
        const char *blob;
        bool button;
    };
    // An empty id counts the same as a missing one: neither names an instance whose settings could
    // be changed.
    const Case cases[] = {
        { R"({"widgetInstanceId": "wi-7", "analysis": {}})", true },
        { R"({"widgetInstanceId": "", "analysis": {}})", false },
        { R"({"analysis": {}})", false },
    };
    for (const Case &c : cases) {
        HomeWidget widget = cardFrom(QStringLiteral("inbox"), json(c.blob));
        // buildWidgetMetadata keeps only preview keys; the instance keys come with the card.
        QJsonObject meta = widget.metadata.value_or(QJsonObject());
        const QJsonObject source = json(c.blob);
        // The key is copied if it is there, even when empty, so the second case tests an empty id
        // and the third a missing one.
        if (source.contains(QStringLiteral("widgetInstanceId")))
            meta.insert(QStringLiteral("widgetInstanceId"), source.value(QStringLiteral("widgetInstanceId")));
        widget.metadata = meta;
        // Made by hand because the fixture's helper passes null for the settings service.
        auto *t = new WidgetTile({ &store, nullptr, &api }, host.get());
        t->setWidget(widget, {});
        EXPECT_EQ(t->hasSettingsButton(), c.button) << c.blob;
        delete t;
    }
}

} // namespace

namespace {

// Changes the title and subtitle of a visible tile. Just the header may be replaced, the height
// must be right at once, and the drag handle, which belongs to the page, has to move over before
// the old header is destroyed.
TEST_F(WidgetTileTest, ANewSubtitleRebuildsTheHeaderAndKeepsTheBody)
{
    // Held weakly, so the test notices if the handle is deleted along with a header.
    QPointer<QWidget> handle = new QWidget;
    WidgetTileOptions options;
    options.dragHandle = handle.data();
    WidgetTile *t = tile();
    HomeWidget widget = cardFrom(QStringLiteral("inbox"), json(tiletest::kRichInbox));
    t->setWidget(widget, options);
    QHash<QString, QWidget *> before;
    for (const QString &key : t->childKeys())
        before.insert(key, t->childForKey(key));
    QWidget *data = t->findChild<QWidget *>(QStringLiteral("tileData"));
    QWidget *header = t->findChild<QWidget *>(QStringLiteral("tileHeader"));

    host->show();
    // isVisible is true for a child when its parents are shown as well, so the host has to be on
    // screen for the checks on the handle and the new header.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    const int height = t->heightForWidth(400);
    ASSERT_TRUE(handle->isVisible());

    widget.title = QStringLiteral("Inbox today");
    widget.subtitle = QStringLiteral("4 need a reply");
    // The header counts as one built part although two of its texts changed.
    EXPECT_EQ(t->setWidget(widget, options), 1);
    // At once, before the loop turns: a page laying the tile out now must
    // see it as tall as it will draw, or it moves the neighbours about.
    QWidget *newHeader = nullptr;
    // The old header may still be among the children, waiting for its deletion, so a plain
    // findChild could return it. The loop picks the one that is not the old header.
    for (QWidget *candidate : t->findChildren<QWidget *>(QStringLiteral("tileHeader")))
        newHeader = candidate != header ? candidate : newHeader;
    ASSERT_NE(newHeader, nullptr);
    // A child added to a parent that is already visible stays hidden until it is shown.
    EXPECT_TRUE(newHeader->isVisible());
    // An old header that still took part in the layout would make the tile too tall here.
    EXPECT_EQ(t->heightForWidth(400), height);
    // The page's drag handle moved into the new header's controls, shown.
    ASSERT_FALSE(handle.isNull());
    EXPECT_TRUE(newHeader->isAncestorOf(handle));
    // Giving a widget a new parent hides it, so the move has to show the handle again.
    EXPECT_TRUE(handle->isVisible());
    // Carries out waiting deletions without an event loop. The old header is gone after this, and
    // the checks below show that the body and its children did not go with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(t->findChild<QWidget *>(QStringLiteral("tileData")), data);
    for (const QString &key : t->childKeys())
        EXPECT_EQ(t->childForKey(key), before.value(key)) << key.toStdString();
    delete t;
    // The pointer is null if the handle went with the tile, and deleting null does nothing. If the
    // tile had let go of it, it is freed here.
    delete handle.data();
}

// When the kind stays the same, the chart widget is kept and moves from the values it shows to the
// new ones. The test steps the animation by hand and compares the points at the start, half way
// and at the end.
TEST_F(WidgetTileTest, AChartOfTheSameKindMovesToItsNewValuesInPlace)
{
    KitMotion::setAnimationsEnabled(true);
    struct Case
    {
        const char *name;
        const char *before;
        const char *after;
        QList<QList<double>> start;
        QList<QList<double>> halfway;
        QList<QList<double>> end;
    };
    // The fourth old value, 9, is repeated for the new fifth point; half way the values are the
    // means, such as (9 + 20) / 2 = 14.5. Trend lines are drawn relative to their first point: 10,
    // 20, 40 becomes 100, 200, 400. Half way to 100, 300, 200 instagram is at 100, 250, 300, while
    // facebook, absent before, stands at its final values from the start.
    const Case cases[] = {
        { "sparkline, one point longer: the new point grows out of the old last one",
            R"({"kind": "sparkline", "series": [4, 6, 5, 9]})", R"({"kind": "sparkline", "series": [8, 2, 5, 13, 20]})",
            { { 4, 6, 5, 9, 9 } }, { { 6, 4, 5, 11, 14.5 } }, { { 8, 2, 5, 13, 20 } } },
        { "trend lines follow their label, not their place; a new line appears in place",
            R"({"kind": "multiLine", "xAxisLabels": ["Mon", "Tue", "Wed"],
                "multiSeries": [{"label": "instagram", "points": [10, 20, 40]}]})",
            R"({"kind": "multiLine", "xAxisLabels": ["Mon", "Tue", "Wed"],
                "multiSeries": [{"label": "facebook", "points": [5, 5, 10]}, {"label": "instagram", "points": [10, 30, 20]}]})",
            { { 100, 100, 200 }, { 100, 200, 400 } }, { { 100, 100, 200 }, { 100, 250, 300 } },
            { { 100, 100, 200 }, { 100, 300, 200 } } },
    };
    for (const Case &c : cases) {
        WidgetTile *t = tile();
        t->setWidget(withVisual(c.before), {});
        QWidget *chart = t->childForKey(QStringLiteral("visual"));
        QWidget *data = t->findChild<QWidget *>(QStringLiteral("tileData"));
        ASSERT_NE(chart, nullptr) << c.name;

        // The subtitle changes too, so the header is rebuilt in the same call and the chart must
        // still be left in its place.
        t->setWidget(withVisual(c.after, QStringLiteral("5 need a reply")), {});
        EXPECT_EQ(t->childForKey(QStringLiteral("visual")), chart) << c.name;
        EXPECT_EQ(t->findChild<QWidget *>(QStringLiteral("tileData")), data) << c.name;
        ASSERT_NE(tweenOf(chart), nullptr) << c.name;
        EXPECT_EQ(tweenOf(chart)->animation()->duration(), 150) << c.name;
        // Linear, so half the time is exactly half the way and the halfway values can be compared
        // without a tolerance.
        EXPECT_EQ(tweenOf(chart)->animation()->easingCurve().type(), QEasingCurve::Linear) << c.name;
        // No event loop has run since the update, so the chart still stands at the start of its
        // move.
        EXPECT_EQ(drawnPoints(chart), c.start) << c.name;
        // Sets the time directly instead of waiting, which keeps the test independent of the speed
        // of the machine.
        tweenOf(chart)->animation()->setCurrentTime(75);
        EXPECT_EQ(drawnPoints(chart), c.halfway) << c.name;
        // Reaching the full duration also ends the animation, which is why it no longer counts as
        // running.
        tweenOf(chart)->animation()->setCurrentTime(150);
        EXPECT_EQ(drawnPoints(chart), c.end) << c.name;
        EXPECT_FALSE(tweenOf(chart)->isRunning()) << c.name;
        delete t;
    }
}

// Values of one kind cannot be moved into another, so the old widget must be replaced and
// destroyed. The cases go both ways between the charts, to a grid, and to no chart at all.
TEST_F(WidgetTileTest, AChartOfAnotherKindIsBuiltAgain)
{
    struct Case
    {
        const char *name;
        const char *before;
        const char *after;
        const char *className; // nullptr: no chart any more
    };
    const char *spark = R"({"kind": "sparkline", "series": [4, 6, 5, 9]})";
    const char *trend = R"({"kind": "multiLine", "xAxisLabels": ["Mon", "Tue"],
        "multiSeries": [{"label": "instagram", "points": [10, 20]}]})";
    // A sparkline needs more than the one value of the last case; with 7 alone the visual is left
    // out.
    const Case cases[] = {
        { "sparkline to trend", spark, trend, "TrendChart" },
        { "trend to sparkline", trend, spark, "MiniChart" },
        { "sparkline to stat grid", spark, R"({"kind": "statGrid", "stats": [{"label": "Open", "value": "4"}]})",
            "QWidget" },
        { "sparkline down to one value", spark, R"({"kind": "sparkline", "series": [7]})", nullptr },
    };
    for (const Case &c : cases) {
        WidgetTile *t = tile();
        t->setWidget(withVisual(c.before), {});
        // A weak pointer turns null when the widget is destroyed, which a plain pointer could not
        // tell.
        const QPointer<QWidget> chart = t->childForKey(QStringLiteral("visual"));
        ASSERT_FALSE(chart.isNull()) << c.name;
        t->setWidget(withVisual(c.after), {});
        QWidget *now = t->childForKey(QStringLiteral("visual"));
        EXPECT_NE(now, chart.data()) << c.name;
        if (c.className) {
            ASSERT_NE(now, nullptr) << c.name;
            // Asks for the class at run time, so it works for the stat grid as well, which reports
            // itself as a plain QWidget.
            EXPECT_STREQ(now->metaObject()->className(), c.className) << c.name;
        } else {
            EXPECT_EQ(now, nullptr) << c.name;
        }
        // Runs deletions that are still waiting, so the next check finds an old chart that was
        // merely hidden or taken out of the layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(chart.isNull()) << c.name;
        delete t;
    }
}

// Starts a move, stops it part of the way and deletes the tile, then lets events run to catch a
// step taken after the chart is gone.
TEST_F(WidgetTileTest, ATileDestroyedMidMoveLeavesNothingRunning)
{
    KitMotion::setAnimationsEnabled(true);
    WidgetTile *t = tile();
    t->setWidget(withVisual(R"({"kind": "sparkline", "series": [4, 6, 5, 9]})"), {});
    // The same kind with other values: this second card is what starts the move, the first one
    // just sets the chart up.
    t->setWidget(withVisual(R"({"kind": "sparkline", "series": [9, 5, 6, 4]})"), {});
    auto *chart = qobject_cast<MiniChart *>(t->childForKey(QStringLiteral("visual")));
    ASSERT_NE(chart, nullptr);
    const QPointer<QVariantAnimation> animation = chart->tween()->animation();
    // 60 of the 150 ms, so the move has begun and is not over; the next line makes sure of that.
    animation->setCurrentTime(60);
    ASSERT_TRUE(chart->tween()->isRunning());

    // The move goes with the chart: nothing is left running that would step
    // a dead chart on the animation timer's next tick.
    delete t;
    // Checked right after the delete, with no events in between: the animation has to go together
    // with the tile, not some time later.
    EXPECT_TRUE(animation.isNull());
    QCoreApplication::sendPostedEvents();
    // A timer tick still aimed at the deleted chart would come up here, inside this test.
    QCoreApplication::processEvents();
}

} // namespace
