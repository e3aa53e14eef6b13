// The dashboard's own sections inside a rich tile made by the page's tile
// set: the queue card and the memory review list are the real widgets, and
// what the user did in them outlives the module's refreshes.
#include "async_wait.h"
#include "models/dashboard/widget_metadata.h"
#include "sections_fixture.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "widgets/dashboard/sections/action_queue_card.h"
#include "widgets/dashboard/sections/dashboard_section_factory.h"
#include "widgets/dashboard/sections/review_sections.h"
#include "widgets/dashboard/sections/review_sheets.h"
#include "widgets/dashboard/tile/preview_item_row.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QPlainTextEdit>

namespace {

// Serves as the widget's id, as the key for tileFor and store.forget, and as part of the queue
// card's child key, so lookups fail if these drift apart. moduleBlob spells the same string out in
// shapeId and module.
const QString kModule = QStringLiteral("replies");

// Has no phase, options or recipient, unlike draftedItem. Edit on such a row opens a route instead
// of an editor inside the card.
QJsonObject legacyItem(const QString &id)
{
    return { { "id", id }, { "source", "Maya Ortiz" }, { "context", "Asked about Saturday opening" },
        { "draft", "Thanks for the note!" }, { "contextStatus", "sufficient" },
        { "sourceTimestamp", "2026-03-01T10:00:00Z" } };
}

// A drafted item is edited in place: its Edit opens a text field that starts with this draft. The
// refresh test repeats the draft text at the start of its expected string, so change both
// together.
QJsonObject draftedItem(const QString &id)
{
    return { { "id", id }, { "source", "Northside Bikes" }, { "phase", "drafted" },
        { "situation", "Supplier invoice is overdue" }, { "chosenChannel", "email" },
        { "options",
            QJsonArray { QJsonObject { { "channel", "email" }, { "artifactKind", "email" }, { "label", "Email" } } } },
        { "draft", "Hi Sam, a gentle nudge on invoice 2231." }, { "draftSubject", "Invoice 2231" },
        { "recipientName", "Sam" }, { "recipientEmail", "sam@northside.example" },
        { "sourceTimestamp", "2026-03-01T10:00:00Z" } };
}

QJsonObject capture(const QString &id, const QString &title, const QString &content)
{
    return { { "id", id }, { "title", title }, { "subtitle", "From Tuesday's chat" },
        { "meta", QJsonObject { { "content", content }, { "subjectName", "Maya Ortiz" } } } };
}

// A module blob as the stream sends it: a queue and memory captures.
QJsonObject moduleBlob(const QJsonArray &queueItems, const QJsonArray &captures, const QString &synthesis)
{
    return { { "shapeId", "replies" }, { "module", "replies" }, { "supportedSizes", QJsonArray { "medium", "large" } },
        { "actionQueue", QJsonObject { { "items", queueItems }, { "synthesisOnEmpty", synthesis } } },
        { "pendingMemoryCaptures", captures } };
}

HomeWidget cardFrom(const QJsonObject &blob)
{
    HomeWidget widget;
    widget.id = kModule;
    widget.title = QStringLiteral("Replies");
    widget.color = 0xFF3D7BD9;
    widget.icon = 0xE0BE;
    widget.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    widget.metadata = buildWidgetMetadata(blob);
    return widget;
}

// The argument becomes the content of m2, not its subtitle, which capture() fixes. m1 is the same
// on each call, so a test can change the blob without touching the entry it has handled.
QJsonArray twoCaptures(const QString &secondSubtitle = QStringLiteral("Allergic to nuts"))
{
    return { capture("m1", "Prefers e-mail", "Maya prefers e-mail to calls"),
        capture("m2", "Allergies", secondSubtitle) };
}

// Returns null while no open modal holds the sheet, so a test can poll it with waitUntil before
// using the result.
MemoryReviewSheet *openMemorySheet()
{
    for (ModalOverlay *overlay : ModalHost::instance().openModals())
        if (auto *found = overlay->findChild<MemoryReviewSheet *>())
            return found;
    return nullptr;
}

class TileSectionsTest : public SectionsTest
{
protected:
    void SetUp() override
    {
        SectionsTest::SetUp();
        // The page's tile set over the dashboard's own sections.
        tiles = std::make_unique<WidgetTileSet>(
            WidgetTileServices { &store, &sections, nullptr }, window.get(), [this](const HomeWidget &) {
                WidgetTileOptions options;
                options.size = WidgetTileSize::large;
                // The callback just counts and pushes no new data. A test plays the refresh itself
                // by calling show() with another blob.
                options.onRefresh = [this] { ++refreshes; };
                options.onOpenRoute = [this](const QString &route) { routes.append(route); };
                return options;
            });
    }

    void TearDown() override
    {
        // The tile set was given raw pointers to store, sections and the window, so it goes first,
        // before the base class tears its own part down.
        tiles.reset();
        SectionsTest::TearDown();
    }

    // Syncs the page to this one card and returns its tile. The tile joins the layout just when it
    // is not visible yet, so repeated calls leave a shown tile where it is, while a tile made
    // after an empty sync is added afresh.
    WidgetTile *show(const QJsonObject &blob)
    {
        tiles->sync({ cardFrom(blob) });
        WidgetTile *tile = tiles->tileFor(kModule);
        if (tile && !tile->isVisible()) {
            column->addWidget(tile);
            tile->show();
        }
        return tile;
    }

    // The child key contains the number of items, so the caller must pass the count of the blob
    // last shown: two items give action-queue-replies-2. A child of another type comes back as
    // null from qobject_cast.
    static ActionQueueCard *queueCard(WidgetTile *tile, int items)
    {
        return qobject_cast<ActionQueueCard *>(
            tile->childForKey(QStringLiteral("action-queue-%1-%2").arg(kModule).arg(items)));
    }

    static ReviewSection *memorySection(WidgetTile *tile)
    {
        return qobject_cast<ReviewSection *>(tile->childForKey(QStringLiteral("memory-review")));
    }

    // store and sections are declared before tiles, which points at both. Members are destroyed in
    // reverse order, so the two outlive the tile set even without the reset in TearDown.
    TileStateStore store;
    DashboardSectionFactory sections { client() };
    std::unique_ptr<WidgetTileSet> tiles;
    int refreshes = 0;
    QStringList routes;
};

} // namespace

TEST_F(TileSectionsTest, ARichTileDrawsTheRealQueueAndReviewSections)
{
    WidgetTile *tile = show(moduleBlob({ legacyItem("l-1"), draftedItem("d-1") }, twoCaptures(), "All caught up."));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->isRich());
    ActionQueueCard *card = queueCard(tile, 2);
    ASSERT_TRUE(card) << tile->childKeys().join(',').toStdString();
    EXPECT_EQ(card->shownIds(), QStringList({ "l-1", "d-1" }));

    ReviewSection *section = memorySection(tile);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->shownIds(), QStringList({ "m1", "m2" }));
    // Each entry is the tile's preview row in the widget's own colour.
    auto *row = section->entry("m1")->findChild<PreviewItemRow *>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->item().title, "Prefers e-mail");

    // A legacy row's Edit goes to the pending-action page through the tile.
    QTest::mouseClick(
        card->row("l-1")->findChild<TapArea *>(QStringLiteral("queue-row-header")), Qt::LeftButton, {}, QPoint(40, 10));
    actionLabelled(card, "Edit")->press();
    EXPECT_EQ(routes, QStringList({ "/pending-action/l-1" }));
}

TEST_F(TileSectionsTest, AQueueEditSurvivesTenRefreshesOfItsModule)
{
    answer("POST", "/pending-actions/:id/approve");
    WidgetTile *tile = show(moduleBlob({ legacyItem("l-1"), draftedItem("d-1") }, {}, "All caught up."));
    ActionQueueCard *card = queueCard(tile, 2);
    ASSERT_TRUE(card);
    auto *header = card->row("d-1")->findChild<TapArea *>(QStringLiteral("queue-row-header"));
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    actionLabelled(card, "Edit")->press();
    auto *field = card->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"));
    ASSERT_TRUE(field);
    // The keys must land behind the existing draft, otherwise the text would not equal the
    // expected string below.
    field->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(field->textEdit(), " Thanks, Sam!");
    const QString typed = QStringLiteral("Hi Sam, a gentle nudge on invoice 2231. Thanks, Sam!");

    int items = 2;
    for (int refresh = 0; refresh < 10; ++refresh) {
        SCOPED_TRACE(refresh);
        // Every refresh changes the queue, so the tile draws a new card; on
        // odd ones a new item arrives as well.
        QJsonArray queue { legacyItem("l-1"), draftedItem("d-1") };
        if (refresh % 2 == 1)
            queue.append(legacyItem(QStringLiteral("new-%1").arg(refresh)));
        // The child key follows the item count, 2 on even rounds and 3 on odd ones. The last round
        // is 9, so Send below is pressed on a card with three items.
        items = int(queue.size());
        // Round 0 has the same two items as the first blob; the number in the synthesis text is
        // what makes it differ.
        tile = show(moduleBlob(queue, {}, QStringLiteral("All caught up (%1).").arg(refresh)));
        ActionQueueCard *shown = queueCard(tile, items);
        ASSERT_TRUE(shown);
        // No header click or Edit comes before this lookup: the open row and its editing mode must
        // return with the new card, not just the text.
        auto *editor = shown->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"));
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), typed);
    }
    actionLabelled(queueCard(tile, items), "Send")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return lastTo("/pending-actions/d-1/approve") != nullptr; }));
    // The whole body is compared: the edited text goes out with the chosen channel, and neither
    // subject nor recipient is sent along.
    EXPECT_EQ(lastTo("/pending-actions/d-1/approve")->json(),
        QJsonObject({ { "chosenChannel", "email" }, { "draftText", typed } }));
}

TEST_F(TileSectionsTest, AHandledMemoryRowDoesNotComeBackOnRefresh)
{
    answer("POST", "/pending-actions/:id/approve");
    WidgetTile *tile = show(moduleBlob({ legacyItem("l-1") }, twoCaptures(), ""));
    ReviewSection *section = memorySection(tile);
    ASSERT_TRUE(section);
    QTest::keyClick(section->entry("m1"), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return openMemorySheet(); }));
    openMemorySheet()->save();
    // The refresh callback marks the end of the save. As it just counts, no new blob has arrived
    // yet, and m1 must already have left the section on screen.
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes == 1; }));
    EXPECT_EQ(requestsTo("/pending-actions/m1/approve"), 1);
    EXPECT_EQ(section->shownIds(), QStringList({ "m2" }));

    for (int refresh = 0; refresh < 10; ++refresh) {
        SCOPED_TRACE(refresh);
        // The stream still lists the capture until the service catches up;
        // the other entry changes, so the section is drawn anew.
        tile = show(moduleBlob({ legacyItem("l-1") }, twoCaptures(QStringLiteral("Nuts, v%1").arg(refresh)), ""));
        // Looked up again in each round, because a redraw may replace the widget and leave the
        // earlier pointer dangling.
        ReviewSection *redrawn = memorySection(tile);
        ASSERT_TRUE(redrawn);
        EXPECT_EQ(redrawn->shownIds(), QStringList({ "m2" }));
    }
    // A module taken off the page forgets what was decided in it.
    store.forget(kModule);
    // The empty list takes the module off the page, so the next show() brings it in as new. With
    // its state forgotten before that, the handled m1 is listed again.
    tiles->sync({});
    tile = show(moduleBlob({ legacyItem("l-1") }, twoCaptures(), ""));
    ASSERT_TRUE(memorySection(tile));
    EXPECT_EQ(memorySection(tile)->shownIds(), QStringList({ "m1", "m2" }));
}
