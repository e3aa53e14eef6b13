// What a tile decides before it draws: body, rows, leading marks, chips,
// relative times and section summaries.
#include "tile_test_support.h"
#include "widgets/dashboard/tile/tile_rules.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using tiletest::cardFrom;
using tiletest::json;

// Runs each blob through the same path as a card and checks the three parts of the choice
// together. Small and medium tiles take three rows and large ones seven, unless `maxItems` says
// otherwise. The visual is ruled out at small only. What makes a tile rich also depends on size:
// at small, rows and stats are not enough and a queue is needed.
TEST(TileBodyChoice, SizeAndTheFourFactsPickTheBody)
{
    struct Case
    {
        const char *name;
        const char *blob;
        WidgetTileSize size;
        // Empty means the size alone sets the number of rows.
        std::optional<int> maxItems;
        // In order: whether the body is rich, how many rows it may show, and whether the visual
        // may be drawn. The last can be true for a plain body.
        tilerules::BodyChoice choice;
    };
    // Presence and content are judged differently per fact. An analysis map counts even when
    // empty, but a stat grid without stats does not. A synthesis of one space counts as a queue
    // because it is not trimmed here, while an empty text does not.
    const Case cases[] = {
        { "nothing to preview, medium", R"({"shapeId": "x"})", WidgetTileSize::medium, {}, { false, 3, true } },
        { "empty analysis map counts, medium", R"({"analysis": {}})", WidgetTileSize::medium, {}, { true, 3, true } },
        { "rows and stats but no queue stay small", R"({"previewItems": [{"id": "a", "title": "A"}],
            "previewVisual": {"kind": "statGrid", "stats": [{"label": "Open", "value": 3}]}})",
            WidgetTileSize::small, {}, { false, 3, false } },
        { "same widget at medium is rich", R"({"previewItems": [{"id": "a", "title": "A"}],
            "previewVisual": {"kind": "statGrid", "stats": [{"label": "Open", "value": 3}]}})",
            WidgetTileSize::medium, {}, { true, 3, true } },
        { "a stat grid without stats is no fact", R"({"previewVisual": {"kind": "statGrid", "stats": []}})",
            WidgetTileSize::large, {}, { false, 7, true } },
        { "small with a queue is rich without the visual", tiletest::kQueueOnly, WidgetTileSize::small, {},
            { true, 3, false } },
        { "a blank synthesis counts as a queue", R"({"actionQueue": {"items": [], "synthesisOnEmpty": " "}})",
            WidgetTileSize::small, {}, { true, 3, false } },
        { "an empty synthesis does not", R"({"actionQueue": {"items": [], "synthesisOnEmpty": ""}})",
            WidgetTileSize::small, {}, { false, 3, false } },
        { "large takes seven rows", tiletest::kRichInbox, WidgetTileSize::large, {}, { true, 7, true } },
        { "maxItems overrides", tiletest::kRichInbox, WidgetTileSize::large, 2, { true, 2, true } },
        { "malformed blob keeps the plain face", tiletest::kMalformed, WidgetTileSize::large, {}, { false, 7, true } },
    };
    for (const Case &c : cases) {
        const HomeWidget widget = cardFrom(QStringLiteral("w"), json(c.blob));
        EXPECT_EQ(tilerules::chooseBody(widget, c.size, c.maxItems), c.choice) << c.name;
    }
}

// Repeated ids are dropped before the limit applies, and the first one keeps its place. The rest
// is the sender's remainder plus the distinct rows that did not fit. With a, b, a, c, a remainder
// of 4 and a limit of 2, a and b are shown, c is cut, and 4 + 1 = 5 are left out. The second "a"
// is not counted.
TEST(TileRowSelection, DuplicatesDropAndTheFooterCountsTheRest)
{
    QList<HomeWidgetPreviewItem> items;
    for (const char *id : { "a", "b", "a", "c" })
        items.append({ QString::fromLatin1(id), QString::fromLatin1(id).toUpper() });
    struct Case
    {
        int remainder;
        int limit;
        QStringList shown;
        int leftOut;
    };
    const Case cases[] = {
        { 4, 3, { "a", "b", "c" }, 4 },
        { 4, 2, { "a", "b" }, 5 },
        { 0, 3, { "a", "b", "c" }, 0 },
        { 0, 7, { "a", "b", "c" }, 0 },
    };
    for (const Case &c : cases) {
        const auto selection = tilerules::selectRows(items, c.remainder, c.limit);
        QStringList ids;
        for (const auto &item : selection.shown)
            ids << item.id;
        EXPECT_EQ(ids, c.shown) << c.limit;
        EXPECT_EQ(selection.leftOut, c.leftOut) << c.limit;
    }
}

// A row can match several rules at once, so the order decides. A marker wins over audio, and audio
// wins over the platform icon, but only if the caller has an audio state. When nothing matches,
// the result is a dot, the same kind a marker gives, so this table cannot tell the two apart; the
// next test does.
TEST(PreviewRowLeading, FirstMatchingRuleWins)
{
    using tilerules::LeadingKind;
    struct Case
    {
        const char *name;
        const char *item;
        bool hasAudio;
        LeadingKind kind;
        QString detail; // asset, extension, or "MON/DAY"
    };
    // Dates are read in UTC: 01:30 on 6 March at +03:00 is 22:30 on 5 March, hence 3/5. For files,
    // a `processed` of false still earns the badge while the text "yes" does not, so the type
    // matters and not the value alone. The extension is what follows the last dot: ".env" gives
    // ENV, "notes." gives nothing, and the six letters of "backup" are too long for a badge.
    const Case cases[] = {
        { "marker beats audio",
            R"({"id": "1", "title": "t", "marker": {"tone": "critical"}, "meta": {"audioPlayable": true}})", true,
            LeadingKind::dot, {} },
        { "audio with an audio state", R"({"id": "1", "title": "t", "meta": {"audioPlayable": true, "platform": "x"}})",
            true, LeadingKind::audio, {} },
        { "audio without an audio state falls through",
            R"({"id": "1", "title": "t", "meta": {"audioPlayable": true, "platform": "x"}})", false,
            LeadingKind::sourceIcon, "assets/icons/x.svg" },
        { "source", R"({"id": "1", "title": "t", "meta": {"source": "NEW_NEWS"}})", false, LeadingKind::sourceIcon,
            "assets/icons/newspaper.svg" },
        { "source compared exactly", R"({"id": "1", "title": "t", "meta": {"source": "new_news"}})", false,
            LeadingKind::dot, {} },
        { "platform in lower case", R"({"id": "1", "title": "t", "meta": {"platform": "linkedin"}})", false,
            LeadingKind::sourceIcon, "assets/icons/linkedin.svg" },
        { "reddit is no platform", R"({"id": "1", "title": "t", "meta": {"platform": "reddit"}})", false,
            LeadingKind::dot, {} },
        { "meeting with a UTC time gives its UTC date", R"({"id": "1", "title": "t", "meta": {"eventType": "meeting"},
            "trailing": {"kind": "time", "value": "2026-03-05T23:30:00Z"}})",
            false, LeadingKind::dateChip, "3/5" },
        { "offset time keeps its UTC date", R"({"id": "1", "title": "t", "meta": {"eventType": "call"},
            "trailing": {"kind": "time", "value": "2026-03-06T01:30:00+03:00"}})",
            false, LeadingKind::dateChip, "3/5" },
        { "a word is no date", R"({"id": "1", "title": "t", "meta": {"eventType": "meeting"},
            "trailing": {"kind": "time", "value": "soon"}})",
            false, LeadingKind::dot, {} },
        { "processed pdf", R"({"id": "1", "title": "report.pdf", "meta": {"processed": false}})", false,
            LeadingKind::fileBadge, "PDF" },
        { "long extension", R"({"id": "1", "title": "minutes.backup", "meta": {"processed": true}})", false,
            LeadingKind::dot, {} },
        { "dot file", R"({"id": "1", "title": ".env", "meta": {"processed": false}})", false, LeadingKind::fileBadge,
            "ENV" },
        { "trailing dot", R"({"id": "1", "title": "notes.", "meta": {"processed": false}})", false, LeadingKind::dot,
            {} },
        { "processed must be a flag", R"({"id": "1", "title": "report.pdf", "meta": {"processed": "yes"}})", false,
            LeadingKind::dot, {} },
    };
    for (const Case &c : cases) {
        const auto item = HomeWidgetPreviewItem::fromJson(json(c.item));
        // The audio flag is passed in rather than read from the item, so the same item can give
        // either an audio mark or an icon.
        const tilerules::Leading leading = tilerules::resolveLeading(item, c.hasAudio);
        EXPECT_EQ(leading.kind, c.kind) << c.name;
        // `detail` is compared only with the field that belongs to the kind. For dots and audio it
        // is empty and the kind is the whole check.
        if (c.kind == LeadingKind::sourceIcon)
            EXPECT_EQ(leading.asset, c.detail) << c.name;
        if (c.kind == LeadingKind::fileBadge)
            EXPECT_EQ(leading.extension, c.detail) << c.name;
        if (c.kind == LeadingKind::dateChip)
            EXPECT_EQ(QStringLiteral("%1/%2").arg(leading.month).arg(leading.day), c.detail) << c.name;
    }
}

// Without a marker the dot gets its colour from the priority, and from the trailing tone only when
// no priority is set.
TEST(PreviewRowLeading, FallbackDotTakesPriorityThenTrailingTone)
{
    struct Case
    {
        const char *item;
        PreviewTone tone;
        // Tells a dot that was made up from one the item asked for. A neutral marker and a neutral
        // fallback have the same tone, so the tone cannot show it.
        bool fallback;
    };
    // The first case carries both sources: "urgent" gives critical and beats the trailing info
    // tone. An unknown priority such as "someday" ends up neutral.
    const Case cases[] = {
        { R"({"id": "1", "title": "t", "meta": {"priority": "urgent"}, "trailing": {"kind": "badge", "value": "x", "tone": "info"}})",
            PreviewTone::critical, true },
        { R"({"id": "1", "title": "t", "meta": {"priority": "medium"}})", PreviewTone::warning, true },
        { R"({"id": "1", "title": "t", "meta": {"priority": "low"}})", PreviewTone::success, true },
        { R"({"id": "1", "title": "t", "meta": {"priority": "someday"}})", PreviewTone::neutral, true },
        { R"({"id": "1", "title": "t", "trailing": {"kind": "badge", "value": "x", "tone": "info"}})",
            PreviewTone::info, true },
        { R"({"id": "1", "title": "t", "marker": {"tone": "neutral"}})", PreviewTone::neutral, false },
    };
    for (const Case &c : cases) {
        const auto leading = tilerules::resolveLeading(HomeWidgetPreviewItem::fromJson(json(c.item)), false);
        EXPECT_EQ(leading.tone, c.tone) << c.item;
        EXPECT_EQ(leading.fallback, c.fallback) << c.item;
    }
}

// The zone is process-wide state, so this test changes it, repeats the same lookup in each zone
// and puts the old value back at the end.
TEST(PreviewRowDateChip, ReadsTheSameDateInAnyLocalZone)
{
    const QByteArray saved = qgetenv("TZ");
    for (const char *zone : { "Pacific/Auckland", "America/Los_Angeles", "UTC" }) {
        qputenv("TZ", zone);
        // Setting the variable is not enough; the C library takes up the new zone when tzset()
        // runs.
        tzset();
        const auto item
            = HomeWidgetPreviewItem::fromJson(json(R"({"id": "1", "title": "t", "meta": {"eventType": "meeting"},
            "trailing": {"kind": "time", "value": "2026-03-05T10:00:00Z"}})"));
        const auto leading = tilerules::resolveLeading(item, false);
        EXPECT_EQ(leading.kind, tilerules::LeadingKind::dateChip) << zone;
        EXPECT_EQ(leading.month, 3) << zone;
        EXPECT_EQ(leading.day, 5) << zone;
        // `rgba()` gives the value as 0xAARRGGBB, so the leading FF means opaque.
        EXPECT_EQ(leading.accent.rgba(), 0xFFD97548u) << zone;
    }
    // An empty TZ would read as UTC and not as the system's own zone, so a variable that was not
    // set is removed rather than set to empty.
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // Needed after either branch, or the last zone of the loop would stay in force for later
    // tests.
    tzset();
}

// Each unit begins exactly at its boundary, and the remainder is cut off: 3599 seconds are 59
// minutes, not an hour. A month is 30 days, so 29 days and 23 hours still read "in 29d". Under a
// minute the two sides differ: the past says "just now", while zero and the future say "now".
TEST(PreviewRowRelativeTime, BoundariesTruncateTowardZero)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case
    {
        qint64 seconds;
        const char *text;
    };
    const Case cases[] = {
        { -1, "just now" },
        { -59, "just now" },
        { -60, "1m ago" },
        { -3599, "59m ago" },
        { -3600, "1h ago" },
        { -86400, "1d ago" },
        { -2592000, "1mo ago" },
        { 0, "now" },
        { 59, "now" },
        { 60, "in 1m" },
        { 3600, "in 1h" },
        { 29 * 86400 + 23 * 3600, "in 29d" },
        { 30 * 86400, "in 1mo" },
    };
    // The same `now` is used to build the moment and to measure from it, so the distance is exact
    // however long the test takes.
    for (const Case &c : cases)
        EXPECT_EQ(tilerules::relativeTime(now.addSecs(c.seconds), now), QString::fromLatin1(c.text)) << c.seconds;
    // Fractions of a second do not round a past moment into the next unit.
    EXPECT_EQ(tilerules::relativeTime(now.addMSecs(-59'900), now), QStringLiteral("just now"));
}

// Only the kind "time" is interpreted. The same timestamp in a badge stays as sent, and a time
// that cannot be parsed, such as "tomorrow", is shown as its own text. Numbers keep no padding
// zeros, so 12 does not become 12.0. A missing value gives empty text, and the row then draws no
// chip.
TEST(PreviewRowTrailing, ValuesReadAsSent)
{
    // Two minutes after the 11:58 in the table, which is where "2m ago" comes from.
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case
    {
        const char *trailing;
        const char *text;
    };
    const Case cases[] = {
        { R"({"kind": "count", "value": 12})", "12" },
        { R"({"kind": "delta", "value": 0.25})", "0.25" },
        { R"({"kind": "delta", "value": -1.5})", "-1.5" },
        { R"({"kind": "status", "value": true})", "true" },
        { R"({"kind": "badge", "value": "new"})", "new" },
        { R"({"kind": "badge"})", "" },
        { R"({"kind": "time", "value": "2026-03-01T11:58:00Z"})", "2m ago" },
        { R"({"kind": "time", "value": "tomorrow"})", "tomorrow" },
        { R"({"kind": "badge", "value": "2026-03-01T11:58:00Z"})", "2026-03-01T11:58:00Z" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            tilerules::formatTrailing(PreviewItemTrailing::fromJson(json(c.trailing)), now), QString::fromUtf8(c.text))
            << c.trailing;
}

TEST(TileAssets, OnlyBundledRelativeAssetsLoad)
{
    // Starting with "assets/" is required but not enough. The path may not climb with "..",
    // contain an empty segment as in "assets//icons.svg", or use a backslash. Absolute paths,
    // drive letters and the empty text fail as well.
    const std::pair<const char *, bool> cases[] = {
        { "assets/icons/calendar.svg", true },
        { "assets/velmorin/logo.svg", true },
        { "/etc/passwd", false },
        { "assets/../../secret.svg", false },
        { "assets//icons.svg", false },
        { "C:/x.svg", false },
        { "assets/icons\\x.svg", false },
        { "icons/calendar.svg", false },
        { "", false },
    };
    for (const auto &[path, ok] : cases)
        EXPECT_EQ(tilerules::isBundledAsset(QString::fromLatin1(path)), ok) << path;
}

TEST(TileSections, ClosedSummariesReadAsTheUserExpects)
{
    // No value at all for zero, so a caller can leave the summary out instead of showing "0
    // items". One item needs the singular.
    EXPECT_EQ(tilerules::dataSummary(0), std::nullopt);
    EXPECT_EQ(tilerules::dataSummary(1), QStringLiteral("1 item"));
    EXPECT_EQ(tilerules::dataSummary(4), QStringLiteral("4 items"));

    // The initialiser lists the bullets first and the headline second. A headline is trimmed and
    // preferred; if only spaces remain, the first bullet takes over, and without bullets there is
    // no summary.
    EXPECT_EQ(tilerules::analysisSummary({ { QStringLiteral("first") }, QStringLiteral("  Headline ") }),
        QStringLiteral("Headline"));
    EXPECT_EQ(
        tilerules::analysisSummary({ { QStringLiteral("first") }, QStringLiteral("  ") }), QStringLiteral("first"));
    EXPECT_EQ(tilerules::analysisSummary({ {}, QStringLiteral("  ") }), std::nullopt);
    // Stricter than the choice of body, where the mere presence of an analysis map makes a medium
    // tile rich. A blank headline without bullets is no content here.
    EXPECT_FALSE(tilerules::analysisHasContent({ {}, QStringLiteral(" ") }));

    ActionQueue queue;
    queue.synthesisOnEmpty = QStringLiteral("  All caught up  ");
    EXPECT_EQ(tilerules::queueSummary(queue), QStringLiteral("All caught up"));
    // The synthesis is still set at this point, so this also shows that waiting items take
    // precedence over it.
    queue.items = { ActionItem {}, ActionItem {}, ActionItem {} };
    EXPECT_EQ(tilerules::queueSummary(queue), QStringLiteral("3 to review"));

    // Shows the first title and counts the others: three actions give 3 - 1 = 2 more. A single
    // action gets no suffix.
    const QList<SuggestedAction> three { { QStringLiteral("A") }, { QStringLiteral("B") }, { QStringLiteral("C") } };
    EXPECT_EQ(tilerules::suggestionsSummary(three), QStringLiteral("A  ·  +2 more"));
    EXPECT_EQ(tilerules::suggestionsSummary(three.mid(0, 1)), QStringLiteral("A"));
}

// Arguments are the open section and the tapped one. Tapping another section opens it; tapping the
// open one falls back to section 0. Tapping section 0 while it is open changes nothing, so some
// section stays open.
TEST(TileSections, TappingTheOpenSectionGoesBackToTheFirst)
{
    EXPECT_EQ(tilerules::nextOpenSection(0, 1), 1);
    EXPECT_EQ(tilerules::nextOpenSection(1, 1), 0);
    EXPECT_EQ(tilerules::nextOpenSection(0, 0), 0);
    EXPECT_EQ(tilerules::nextOpenSection(2, 1), 1);
}

// Each header takes 56, so three of them in 600 leave 600 - 168 = 432. The lower bound of 120
// applies first and the group's own height last: 250 - 168 = 82 is raised to 120, but a group of
// 100 gets 100. Swapping those two steps would let the body outgrow its group.
TEST(TileSections, TheOpenBodyTakesWhatTheHeadersLeaveWithinItsBounds)
{
    const struct
    {
        int group, sections, cap;
    } cases[] = {
        { 600, 3, 432 }, // what three headers leave
        { 600, 1, 544 },
        { 250, 3, 120 }, // never below 120 ...
        { 100, 2, 100 }, // ... unless the whole group is smaller
        { 0, 3, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(tilerules::openSectionBodyCap(c.group, c.sections), c.cap) << c.group << " " << c.sections;
}

TEST(TileVisual, StatGridShapeAndDrawableKinds)
{
    // Makes `n` distinct stats; only their number matters to the shape.
    const auto stats = [](int n) {
        QList<HomeWidgetStat> out;
        for (int i = 0; i < n; ++i)
            out.append({ QString::number(i), QString::number(i) });
        return out;
    };
    // Rows hold two stats and the grid stops at four, so 5 gives the same shape as 4. The drawn
    // grid in the visual tests follows the same pattern.
    const std::pair<int, QList<int>> shapes[]
        = { { 1, { 1 } }, { 2, { 2 } }, { 3, { 2, 1 } }, { 4, { 2, 2 } }, { 5, { 2, 2 } } };
    for (const auto &[n, rows] : shapes) {
        QList<int> sizes;
        for (const auto &row : tilerules::statGridRows(stats(n)))
            sizes.append(int(row.size()));
        EXPECT_EQ(sizes, rows) << n << " stats";
    }

    struct Case
    {
        const char *visual;
        bool drawable;
    };
    // The kind and its data both have to fit. Two points with one axis label cannot be drawn, but
    // with two labels they can. A stream needs its `embedUrl`, and a poster picture alone does not
    // replace it. Donuts and bars are refused whatever they carry.
    const Case cases[] = {
        { R"({"kind": "sparkline", "series": [1]})", false },
        { R"({"kind": "sparkline", "series": [1, 2]})", true },
        { R"({"kind": "multiLine", "multiSeries": [{"label": "x", "points": [1, 2]}], "xAxisLabels": ["Mon"]})",
            false },
        { R"({"kind": "multiLine", "multiSeries": [{"label": "x", "points": [1, 2]}], "xAxisLabels": ["Mon", "Tue"]})",
            true },
        { R"({"kind": "donut", "series": [1, 2, 3]})", false },
        { R"({"kind": "bars", "series": [1, 2, 3]})", false },
        { R"({"kind": "stream", "posterUrl": "https://cdn.example.com/p.jpg"})", false },
        { R"({"kind": "stream", "embedUrl": "https://video.example.com/live"})", true },
        { R"({"kind": "statGrid", "stats": []})", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(tilerules::visualIsDrawable(HomeWidgetPreviewVisual::fromJson(json(c.visual))), c.drawable)
            << c.visual;
}

} // namespace
