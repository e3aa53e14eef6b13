// The page's decisions on plain records: order, size, moves, the briefing's
// module ids, colours, hero and rails, goals, report times, carousel rows.
#include "page_test_support.h"
#include "pages/dashboard/dashboard_rules.h"

#include <gtest/gtest.h>

namespace {

using pagetest::card;

// Builds small card and layout records in memory and compares what the dashrules functions return
// with literal values, without opening a page. Cards made here take their id as title and carry
// metadata only when a shape is given; a layout entry refers to a card by that same shape, and
// results are flattened to id lists so a failed order prints readably. Most tests are tables of
// cases run through one loop, so a new rule is usually a new row. Times are measured from fixed
// moments, not from the clock.
HomeWidget bare(const QString &id, const QString &shapeId = {})
{
    HomeWidget widget;
    widget.id = id;
    widget.title = id;
    if (!shapeId.isEmpty())
        widget.metadata = QJsonObject { { QStringLiteral("shapeId"), shapeId } };
    return widget;
}

QStringList ids(const QList<HomeWidget> &widgets)
{
    QStringList out;
    for (const HomeWidget &w : widgets)
        out.append(w.id);
    return out;
}

// The order and the shape are what most callers care about; the defaults describe a visible entry
// of medium size.
WidgetCustomization custom(
    const QString &shape, int order, bool hidden = false, WidgetSizeOption size = WidgetSizeOption::medium)
{
    WidgetCustomization c;
    c.shapeId = shape;
    c.order = order;
    c.hidden = hidden;
    c.size = size;
    return c;
}

TEST(DashboardOrder, PinsAnalyticsAndConversationsUntilTheLayoutLoads)
{
    // The pinned cards stand behind "tasks" on purpose, so the expected order can't come from
    // leaving the list alone. Only "analytics-main" is lifted to the front; "analytics-second"
    // keeps its place after "tasks".
    const QList<HomeWidget> incoming { bare("tasks"), bare("conversations-1"), bare("analytics-main"),
        bare("analytics-second") };
    const auto byMetadata = [](const HomeWidget &w) { return dashrules::metadataShapeId(w); };
    // std::nullopt stands for a layout that has not loaded.
    EXPECT_EQ(ids(dashrules::orderForRender(incoming, std::nullopt, byMetadata)),
        (QStringList { "analytics-main", "conversations-1", "tasks", "analytics-second" }));
}

TEST(DashboardOrder, FollowsTheLayoutDroppingHiddenShapesAndKeepingUnconfiguredLast)
{
    const QList<HomeWidget> incoming { bare("a", "A"), bare("analytics", "B"), bare("c", "C"), bare("d", "D"),
        bare("e") };
    // The entries are listed out of sequence so that the result has to come from their order
    // values: B (0) precedes A (2), and C (1) is dropped as hidden. D has a shape the layout
    // doesn't know and "e" has no shape; both follow in incoming order.
    const QList<WidgetCustomization> layout { custom("A", 2), custom("B", 0), custom("C", 1, true) };
    const auto byMetadata = [](const HomeWidget &w) { return dashrules::metadataShapeId(w); };
    EXPECT_EQ(
        ids(dashrules::orderForRender(incoming, layout, byMetadata)), (QStringList { "analytics", "a", "d", "e" }));
}

TEST(DashboardSize, ConfiguredSizeOnlyWhenTheCardSupportsIt)
{
    // Starting from a card with a shape guarantees that metadata is set before it is dereferenced.
    // A null argument leaves the supportedSizes key out altogether, which is a different case from
    // a short list.
    const auto sized = [](const char *sizes) {
        HomeWidget w = bare("w", "S");
        QJsonObject meta = *w.metadata;
        // The list is wrapped under "s" because the helper's result is read as a JSON object, so a
        // bare array has to sit under some key.
        if (sizes)
            meta.insert(QStringLiteral("supportedSizes"), pagetest::json(sizes).value(QStringLiteral("s")));
        w.metadata = meta;
        return w;
    };
    struct Case
    {
        const char *sizes;
        std::optional<WidgetSizeOption> configured;
        WidgetTileSize expected;
    };
    // A configured large that the card can't show becomes medium if medium is listed and small if
    // only small is. A card that names no sizes gets small even when large is configured. With all
    // three sizes and no layout the answer is medium.
    const Case cases[] = {
        { R"({"s": ["small", "medium"]})", WidgetSizeOption::large, WidgetTileSize::medium },
        { R"({"s": ["small"]})", WidgetSizeOption::large, WidgetTileSize::small },
        { nullptr, WidgetSizeOption::large, WidgetTileSize::small },
        { R"({"s": ["small", "medium", "large"]})", WidgetSizeOption::large, WidgetTileSize::large },
        { R"({"s": ["small", "medium", "large"]})", WidgetSizeOption::small, WidgetTileSize::small },
        { R"({"s": ["small", "medium", "large"]})", std::nullopt, WidgetTileSize::medium },
    };
    for (const Case &c : cases) {
        std::optional<QList<WidgetCustomization>> layout;
        // Without a configured size the layout stays std::nullopt, so the last row tests a layout
        // not loaded, not an entry with a default size.
        if (c.configured)
            layout = QList<WidgetCustomization> { custom("S", 0, false, *c.configured) };
        EXPECT_EQ(dashrules::sizeFor(sized(c.sizes), QStringLiteral("S"), layout), c.expected)
            << (c.sizes ? c.sizes : "none");
    }
}

TEST(DashboardMove, DroppedTileLandsBeforeItsTarget)
{
    struct Case
    {
        int from;
        int to;
        QStringList expected;
    };
    // Moving 0 to 2 takes out "1" and puts it before "3", so it ends at index 1, not 2, because
    // the tiles behind it shifted up. Moving 3 to 1 has no such shift, and "4" ends at index 1.
    const Case cases[] = {
        { 0, 2, { "2", "1", "3", "4" } },
        { 3, 1, { "1", "4", "2", "3" } },
        { 2, 2, { "1", "2", "3", "4" } },
    };
    for (const Case &c : cases) {
        // moveTile changes the list in place, so each case needs a fresh one.
        QList<HomeWidget> widgets { bare("1"), bare("2"), bare("3"), bare("4") };
        // The return value tells whether anything moved; dropping a tile on itself gives false and
        // leaves the order alone.
        EXPECT_EQ(dashrules::moveTile(widgets, c.from, c.to), c.from != c.to);
        EXPECT_EQ(ids(widgets), c.expected) << c.from << "->" << c.to;
    }
}

TEST(DashboardGrid, ColumnsByWidth)
{
    // The pairs sit on both sides of each limit: 1000 still gives three columns and 999 two, 640
    // still two and 639 one.
    const std::pair<int, int> cases[] = { { 1400, 3 }, { 1000, 3 }, { 999, 2 }, { 640, 2 }, { 639, 1 }, { 300, 1 } };
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(dashrules::gridColumns(width), columns) << width;
}

TEST(BriefingModules, ModuleIdFromTheShapesLastPartWithUnderscores)
{
    // Only the text after the last dot counts, and its hyphens become underscores. A card without
    // a shape falls back to its id, which keeps its hyphen.
    EXPECT_EQ(dashrules::moduleIdOf(bare("x", "party.watch.news-watch")), QStringLiteral("news_watch"));
    EXPECT_EQ(dashrules::moduleIdOf(bare("x", "tasks")), QStringLiteral("tasks"));
    EXPECT_EQ(dashrules::moduleIdOf(bare("widget-id")), QStringLiteral("widget-id"));
}

TEST(BriefingModules, ColoursProbeTheNextFreeSlotAndShareWithinAModule)
{
    // Find two ids with the same home slot.
    QString first = QStringLiteral("m0");
    QString clash;
    // Starting at 1 keeps "m0" from being found as its own clash, and the bound ends the search if
    // no id shares the slot.
    for (int i = 1; i < 500 && clash.isEmpty(); ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        if (dashrules::paletteHash(id) % 12 == dashrules::paletteHash(first) % 12)
            clash = id;
    }
    ASSERT_FALSE(clash.isEmpty());
    const int home = int(dashrules::paletteHash(first) % 12);
    // The first id comes twice: its second card must reuse the module's colour instead of taking
    // another slot.
    const auto colors = dashrules::assignModuleColors({ bare(first), bare(clash), bare(first) });
    EXPECT_EQ(colors.value(first), dashrules::paletteColor(home));
    // The modulo wraps the probe, so a home slot of 11 moves on to slot 0.
    EXPECT_EQ(colors.value(clash), dashrules::paletteColor((home + 1) % 12));
    // Code points: "ab" hashes as 97 * 31 + 98.
    EXPECT_EQ(dashrules::paletteHash(QStringLiteral("ab")), 97u * 31u + 98u);
    // This character is two UTF-16 units in a QString but one code point. Hashing unit by unit
    // would give another number, which would change the colours of ids that contain such
    // characters.
    EXPECT_EQ(dashrules::paletteHash(QString::fromUcs4(U"\U0001F600")), 0x1F600u);
}

TEST(BriefingHero, CriticalBeatsWarningBeatsAnalysisBeatsQueue)
{
    const auto withAction = [](const QString &id, const char *tone) {
        HomeWidget w = bare(id);
        // The byte array behind constData() is a temporary that lives until the end of this
        // statement, long enough for the JSON to be parsed from it.
        w.metadata = buildWidgetMetadata(
            pagetest::json(QStringLiteral(R"({"suggestedActions": [{"title": "Act", "tone": "%1"}]})")
                               .arg(tone)
                               .toUtf8()
                               .constData()));
        return w;
    };
    const HomeWidget queue = card("q", "Queue", R"({"actionQueue": {"items": [{"id": "p1", "source": "email"}]}})");
    const HomeWidget analysis
        = card("an", "Analysis", R"({"analysis": {"headline": "h"}, "previewItems": [{"id": "i", "title": "t"}]})");
    struct Case
    {
        QList<HomeWidget> widgets;
        int hero;
    };
    // The hero is an index into the list, or -1 when no card qualifies; a neutral action doesn't.
    // In the first row two cards are critical and the earlier one wins, although a warning stands
    // before both.
    const Case cases[] = {
        { { withAction("w", "warning"), withAction("c1", "critical"), withAction("c2", "critical") }, 1 },
        { { queue, analysis, withAction("w", "warning") }, 2 },
        { { queue, analysis }, 1 },
        { { queue }, 0 },
        { { bare("plain"), withAction("n", "neutral") }, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(dashrules::pickHero(c.widgets), c.hero) << ids(c.widgets).join(',').toStdString();
}

TEST(BriefingRails, EntryCountsLabelAndDetail)
{
    const auto inbox = dashrules::railEntryFor(card("inbox", "Inbox", pagetest::kInbox));
    // The entry is optional, so this stops the test before the lines below dereference an empty
    // one.
    ASSERT_TRUE(inbox);
    EXPECT_EQ(inbox->count, 2);
    EXPECT_EQ(inbox->label, QStringLiteral("Emails ready for your decision"));
    EXPECT_EQ(inbox->detail, QStringLiteral("Replies are slower this week"));
    const auto sales = dashrules::railEntryFor(card("sales", "Sales", pagetest::kSales));
    ASSERT_TRUE(sales);
    // A count of zero still gives an entry, unlike the card below that has nothing but a shape.
    EXPECT_EQ(sales->count, 0);
    EXPECT_EQ(sales->label, QStringLiteral("Sales"));
    EXPECT_FALSE(dashrules::railEntryFor(card("empty", "Empty", R"({"shapeId": "x"})")));
    EXPECT_TRUE(dashrules::isQueueModule(QStringLiteral("tasks")));
    EXPECT_FALSE(dashrules::isQueueModule(QStringLiteral("news_watch")));
}

TEST(BriefingGoals, StatusAndHorizon)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    struct Case
    {
        const char *meta;
        QString label;
        std::optional<QString> horizon;
    };
    // At noon on the 10th, 22:00 the same day is "today" and 18:00 on the 11th is "1d to go",
    // though it is 30 hours away. A deadline two days and two hours past is "overdue 2d". A status
    // that isn't text reads as "Active", as a missing one does, and an unreadable date gives no
    // horizon.
    const Case cases[] = {
        { R"({"status": "off_pace", "horizonEnd": "2026-03-10T22:00:00"})", "Behind pace", QStringLiteral("today") },
        { R"({"horizonEnd": "2026-03-11T18:00:00"})", "Active", QStringLiteral("1d to go") },
        { R"({"status": "paused", "horizonEnd": "2026-03-08T10:00:00"})", "", QStringLiteral("overdue 2d") },
        { R"({"status": 4, "horizonEnd": "soon"})", "Active", std::nullopt },
    };
    for (const Case &c : cases) {
        const QJsonObject meta = pagetest::json(c.meta);
        EXPECT_EQ(dashrules::goalStatus(meta).label, c.label) << c.meta;
        EXPECT_EQ(dashrules::horizonLabel(meta, now), c.horizon) << c.meta;
    }
    EXPECT_FALSE(dashrules::goalStatus(pagetest::json(R"({"status": "paused"})")).color.isValid());
}

TEST(PeriodReport, RelativeTimes)
{
    // In UTC no change of summer time can fall between the two moments, so the seconds below are
    // exact.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Units are cut down, not rounded up: 29 days make 4 weeks. The limits matter most: 59 and 60
    // seconds, and 364 days as "12 months ago" against 365 as a year. The negative value is a time
    // one hour ahead, which reads as "just now".
    const std::pair<qint64, const char *> cases[] = {
        { 59, "just now" },
        { -3600, "just now" },
        { 60, "1 minute ago" },
        { 7200, "2 hours ago" },
        { 7 * 86400, "1 week ago" },
        { 29 * 86400, "4 weeks ago" },
        { 364 * 86400, "12 months ago" },
        { 365 * 86400, "1 year ago" },
    };
    for (const auto &[secondsAgo, text] : cases)
        EXPECT_EQ(dashrules::relativeTime(now.addSecs(-secondsAgo), now), QString::fromUtf8(text)) << secondsAgo;
}

TEST(Carousel, RowsForHeightAndHeaderText)
{
    // The flags cost rows as well as the height: 600 with both set gives 2, fewer than the 4 that
    // 500 gives with neither.
    EXPECT_EQ(dashrules::carouselRowsForHeight(600, true, true), 2);
    EXPECT_EQ(dashrules::carouselRowsForHeight(1000, false, false), 8);
    EXPECT_EQ(dashrules::carouselRowsForHeight(500, false, false), 4);
    EXPECT_EQ(dashrules::carouselRowsForHeight(300, true, false), 2);
    // With a total of zero an ellipsis takes the place of the counter. The position is passed
    // counting from one and printed as it is.
    EXPECT_EQ(dashrules::carouselHeaderText(true, false, 0, 0), QStringLiteral("COMPILING INSIGHTS  \u2026"));
    EXPECT_EQ(dashrules::carouselHeaderText(false, true, 2, 5), QStringLiteral("REFRESHING  \u00B7  2 / 5"));
    EXPECT_EQ(dashrules::carouselHeaderText(false, false, 1, 1), QStringLiteral("INSIGHTS  \u00B7  1 / 1"));
}

TEST(DashboardOverflow, EntriesFollowTheWorkspaceAndTheBuild)
{
    using Entry = dashrules::OverflowEntry;
    const Entry reset { "reset", "Reset to default" };
    const Entry lab { "setup-lab", "See how setup works" };
    const Entry why { "why-dunmir", "Why Dunmir" };
    struct Case
    {
        bool demo;
        bool production;
        QList<Entry> entries;
    };
    // All four combinations are listed. A demo workspace gets the full menu in either build, while
    // elsewhere the build alone decides whether the lab entry joins the reset.
    const Case cases[] = {
        { false, true, { reset } },
        { false, false, { reset, lab } },
        { true, true, { reset, lab, why } },
        { true, false, { reset, lab, why } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(dashrules::overflowEntries(c.demo, c.production), c.entries)
            << "demo " << c.demo << ", production " << c.production;
}

} // namespace
