/*
 * Checks the path of a home card's preview data, from the raw card JSON to typed records and back
 * to text. buildWidgetMetadata first picks the usable keys out of a card, and the
 * HomeWidgetPreview views then read a widget's metadata and give lists, numbers or optional
 * records. The records' own fromJson raises JsonShapeError on a broken rule, whereas the views
 * turn such a failure into a skipped row or an absent value. The tests therefore call both levels,
 * and many are tables whose failure message prints the input. Written text is compared whole,
 * which also pins key order and number format.
 */
#include "json_text.h"
#include "models/dashboard/home_widget_preview.h"
#include "models/dashboard/widget_metadata.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

namespace {
// The views take a whole HomeWidget and not bare JSON, so this wraps the metadata text in a card
// with a fixed id.
HomeWidget withMetadata(const char *metadata)
{
    HomeWidget widget;
    widget.id = QStringLiteral("digest_today");
    widget.metadata = object(metadata);
    return widget;
}

// Parses and writes in one step. Each instance has the same plain signature whatever the Record,
// so a table can hold pointers to several of them.
template<typename Record> std::string rewritten(const char *text)
{
    return written(Record::fromJson(object(text)).toJson());
}
} // namespace

TEST(BuildWidgetMetadata, CopiesPreviewKeysOnlyWhenTheirTypeIsRight)
{
    // Seven keys fall away here. Six have the wrong type for their name: module,
    // pendingMemoryCaptures, trackingHealthCount, previewVisual, analysis and actionPolicy. The
    // seventh, openTasks, is not among the copied keys even though its number is well formed.
    // Values are copied unchanged, so previewRemainder stays 2.5 at this stage and is cut to a
    // whole number later, by the view.
    const std::optional<QJsonObject> metadata = buildWidgetMetadata(object(R"({
        "shapeId": "generic.subject-pulse", "module": 7,
        "previewItems": [], "previewRemainder": 2.5, "pendingMemoryCaptures": {},
        "trackingHealthCount": "3", "supportedSizes": ["large"], "previewVisual": [],
        "actionQueue": {"items": []}, "analysis": "text", "supportsResync": false,
        "widgetInstanceId": "wi-7", "synthesisFocus": "late deliveries", "actionPolicy": 3,
        "openTasks": 12
    })"));
    // Stops the test here if there is no value, because the next check dereferences the optional.
    ASSERT_TRUE(metadata);
    // The instance's settings come along for the tile's settings sheet.
    EXPECT_EQ(QJsonDocument(*metadata).toJson(QJsonDocument::Compact).toStdString(),
        R"({"actionQueue":{"items":[]},"previewItems":[],"previewRemainder":2.5,)"
        R"("shapeId":"generic.subject-pulse","supportedSizes":["large"],"supportsResync":false,)"
        R"("synthesisFocus":"late deliveries","widgetInstanceId":"wi-7"})");
}

TEST(BuildWidgetMetadata, GivesNoneWhenNothingIsCopied)
{
    // No card, a card with no copied key, and a card whose copied keys all have the wrong type
    // give the same answer: no metadata at all, not an empty object. A string "true" does not
    // count as a boolean, nor "2" as a number.
    EXPECT_FALSE(buildWidgetMetadata(std::nullopt));
    EXPECT_FALSE(buildWidgetMetadata(object(R"({"openTasks": 3})")));
    EXPECT_FALSE(buildWidgetMetadata(
        object(R"({"previewRemainder": "2", "supportsResync": "true", "playbar": [], "module": null})")));
}

TEST(HomeWidgetPreviewItem, RoundTripsDocumentedRows)
{
    // The first row is the smallest one that parses, with id and title alone. The second fills the
    // optional parts, including an expansion with a text, a meter and a rows block.
    const char *rows[] = {
        R"({"id": "a", "title": "A"})",
        R"({"id": "t1", "title": "Call back", "subtitle": "today", "icon": "svg:assets/icons/phone.svg",
            "accent": "blue", "route": "/tasks/t1", "trailing": {"kind": "time", "value": "2026-01-02T10:00:00Z",
            "tone": "warning"}, "marker": {"tone": "critical"}, "meta": {"priority": "HIGH", "minutesSilent": 40},
            "expansion": {"blocks": [{"kind": "text", "label": "Why", "value": "Overdue"},
                {"kind": "meter", "label": "Done", "value": 0.4, "tone": "success"},
                {"kind": "rows", "items": [{"title": "Step", "icon": "work", "marker": {"tone": "info"},
                                            "subtitle": "next"}]}]}})",
    };
    for (const char *row : rows)
        expectRoundTrip<HomeWidgetPreviewItem>(row);
}

TEST(PreviewRecords, WriteEveryKeyInTheWireOrderWhateverOrderTheyCameIn)
{
    struct Case
    {
        // Points at the rewritten instance for the record type under test, so one loop can serve
        // three types.
        std::string (*rewrite)(const char *);
        const char *json;
        const char *written;
    };
    // The inputs list their keys in a scrambled order, so a writer that merely echoed the input
    // would fail. The order also depends on the record: a preview item starts with id and title
    // and puts marker before icon, while an item inside a rows block starts with icon and marker
    // and then gives title and subtitle.
    const Case cases[] = {
        { rewritten<HomeWidgetPreviewItem>,
            R"({"meta": {"k": "v"}, "expansion": {"blocks": [{"kind": "rows", "items": [{"subtitle": "next",
                "title": "Step", "marker": {"tone": "info"}, "icon": "work"}]}]}, "route": "/r", "accent": "blue",
                "icon": "svg:x", "marker": {"tone": "critical"}, "trailing": {"tone": "warning", "value": "2h",
                "kind": "time"}, "subtitle": "s", "title": "T", "id": "i"})",
            R"({"id":"i","title":"T","subtitle":"s","trailing":{"kind":"time","value":"2h","tone":"warning"},)"
            R"("marker":{"tone":"critical"},"icon":"svg:x","accent":"blue","route":"/r","expansion":{"blocks":)"
            R"([{"kind":"rows","items":[{"icon":"work","marker":{"tone":"info"},"title":"Step","subtitle":"next"}]}]},)"
            R"("meta":{"k":"v"}})" },
        { rewritten<HomeWidgetPreviewVisual>,
            R"({"stats": [{"tone": "success", "delta": "+2", "value": "12", "label": "Open"}],
                "overlayMetrics": [{"tone": "info", "value": "120", "label": "Viewers"}], "caption": "C",
                "posterUrl": "https://e.example/p", "embedUrl": "https://e.example/s", "tone": "critical",
                "labels": ["a"], "xAxisLabels": ["Mon"], "multiSeries": [{"points": [2.5], "label": "L"}],
                "series": [1.5], "kind": "stream"})",
            R"({"kind":"stream","series":[1.5],"multiSeries":[{"label":"L","points":[2.5]}],"xAxisLabels":["Mon"],)"
            R"("labels":["a"],"tone":"critical","embedUrl":"https://e.example/s","posterUrl":"https://e.example/p",)"
            R"("caption":"C","overlayMetrics":[{"label":"Viewers","value":"120","tone":"info"}],)"
            R"("stats":[{"label":"Open","value":"12","delta":"+2","tone":"success"}]})" },
        { rewritten<SuggestedAction>,
            R"({"route": "/stock", "actionLabel": "Order", "tone": "warning", "description": "Four left",
                "title": "Restock"})",
            R"({"title":"Restock","description":"Four left","tone":"warning","actionLabel":"Order","route":"/stock"})" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rewrite(c.json), c.written) << c.json;
}

TEST(HomeWidgetPreviewItem, MissingOptionalPartsAndLenientSubRecords)
{
    // Sub-records differ in how strict they are. A marker or expansion of the wrong shape is
    // dropped and the row survives. A trailing object with an unknown kind is kept and takes the
    // badge kind and the neutral tone, but a trailing that is not an object fails the whole row,
    // as the next test shows.
    const HomeWidgetPreviewItem row = HomeWidgetPreviewItem::fromJson(
        object(R"({"id": "a", "title": "A", "marker": "critical", "expansion": [1], "trailing": {"kind": "clock"},
                   "subtitle": null})"));
    EXPECT_FALSE(row.marker);
    EXPECT_FALSE(row.expansion);
    EXPECT_FALSE(row.subtitle);
    ASSERT_TRUE(row.trailing);
    EXPECT_EQ(row.trailing->kind, PreviewTrailingKind::badge);
    EXPECT_EQ(row.trailing->tone, PreviewTone::neutral);
    // The value has no default of its own: it stays a JSON null and is written as null, unlike the
    // absent marker and subtitle, whose keys are left out.
    EXPECT_TRUE(row.trailing->value.isNull());
    EXPECT_EQ(
        written(row.toJson()), R"({"id":"a","title":"A","trailing":{"kind":"badge","value":null,"tone":"neutral"}})");
}

TEST(HomeWidgetPreviewItem, RowsThatBreakARuleCannotBeParsed)
{
    // Both id and title belong to a valid row, and a key that is present with the wrong type is an
    // error even when the key is optional. The last two show that errors deep inside an expansion
    // block reach the row: a numeric kind or label is not skipped in the way an unknown kind is.
    const char *bad[] = {
        R"({"title": "no id"})",
        R"({"id": 7, "title": "numeric id"})",
        R"({"id": "a", "title": "A", "trailing": "soon"})",
        R"({"id": "a", "title": "A", "meta": []})",
        R"({"id": "a", "title": "A", "route": 5})",
        R"({"id": "a", "title": "A", "expansion": {"blocks": [{"kind": 3}]}})",
        R"({"id": "a", "title": "A", "expansion": {"blocks": [{"kind": "text", "label": 1, "value": "v"}]}})",
    };
    for (const char *row : bad)
        EXPECT_THROW(HomeWidgetPreviewItem::fromJson(object(row)), JsonShapeError) << row;
}

TEST(WidgetItemExpansion, KeepsOnlyUsableBlocksAndWritesTheMeterAsADecimal)
{
    // Of six entries the meter alone survives. The chart kind is unknown, the text block has no
    // label and a numeric value, "x" is not an object, the rows block has no list of items, and
    // the last kind is null. These are skipped without an error.
    const WidgetItemExpansion expansion = WidgetItemExpansion::fromJson(object(
        R"({"blocks": [{"kind": "meter", "label": "Done", "value": 3}, {"kind": "chart"}, {"kind": "text", "value": 5},
                       "x", {"kind": "rows", "items": "none"}, {"kind": null}]})"));
    // The whole number 3 is written as 3.0, and the missing tone is filled in as neutral.
    EXPECT_EQ(
        written(expansion.toJson()), R"({"blocks":[{"kind":"meter","label":"Done","value":3.0,"tone":"neutral"}]})");
    EXPECT_FALSE(expansion.isEmpty());
    // Blocks that are not a list count as no blocks, so the result is empty and nothing is raised.
    EXPECT_TRUE(WidgetItemExpansion::fromJson(object(R"({"blocks": {}})")).isEmpty());
}

TEST(PreviewEnumerations, MatchNamesExactlyWithTheirFallbacks)
{
    // Matching is case-sensitive: "Warning" is as unknown as a missing name. Each enumeration has
    // its own fallback, neutral for tones, badge for trailing kinds and small for tile sizes.
    EXPECT_EQ(previewToneFromName(QStringLiteral("warning")), PreviewTone::warning);
    EXPECT_EQ(previewToneFromName(QStringLiteral("Warning")), PreviewTone::neutral);
    EXPECT_EQ(previewToneFromName(std::nullopt), PreviewTone::neutral);
    EXPECT_EQ(previewTrailingKindFromName(QStringLiteral("delta")), PreviewTrailingKind::delta);
    EXPECT_EQ(previewTrailingKindFromName(QStringLiteral("Delta")), PreviewTrailingKind::badge);
    EXPECT_EQ(widgetTileSizeFromName(QStringLiteral("Large")), WidgetTileSize::small);
    EXPECT_EQ(debugName(PreviewTone::critical), "PreviewTone.critical");
}

TEST(HomeWidgetPreview, ListViewsSkipNonObjectsAndBrokenRows)
{
    // Of the five previewItems, 1 and "x" are not objects and "b" has no title, so "a" and "c"
    // remain in their original order. One bad row does not cost the list its good ones.
    // trackingHealth holds a single object where a list is expected, and so gives no rows.
    const HomeWidget widget = withMetadata(R"({
        "previewItems": [1, {"id": "a", "title": "A"}, "x", {"id": "b"}, {"id": "c", "title": "C"}],
        "trackingHealth": {"id": "a", "title": "A"},
        "pendingMemoryCaptures": [{"id": "m", "title": "Remember"}],
        "suggestedActions": [{"title": "Review", "tone": "info"}, {"route": 5}, {}]
    })");
    const QList<HomeWidgetPreviewItem> rows = HomeWidgetPreview::previewItems(widget);
    // The indexing below needs two rows, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[1].id, "c");
    EXPECT_TRUE(HomeWidgetPreview::trackingHealth(widget).isEmpty());
    EXPECT_EQ(HomeWidgetPreview::pendingMemoryCaptures(widget).size(), 1);

    const QList<SuggestedAction> actions = HomeWidgetPreview::suggestedActions(widget);
    // The action with a numeric route is dropped, but the empty object is kept, since an action
    // has no required key. It takes the label "Open" and an empty title.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].tone, PreviewTone::info);
    EXPECT_EQ(actions[1].actionLabel, "Open");
    EXPECT_EQ(actions[1].title, "");
    // A missing description is left out of the text, while a missing route is written as an empty
    // string.
    EXPECT_EQ(written(actions[0].toJson()), R"({"title":"Review","tone":"info","actionLabel":"Open","route":""})");
}

TEST(HomeWidgetPreview, ViewsOfACardWithoutMetadataAreEmpty)
{
    // A new widget has no metadata set. Callers can use the views without checking for it first:
    // lists are empty, the remainder is 0, records are absent, and the sizes still hold small.
    HomeWidget widget;
    EXPECT_TRUE(HomeWidgetPreview::previewItems(widget).isEmpty());
    EXPECT_EQ(HomeWidgetPreview::previewRemainder(widget), 0);
    EXPECT_FALSE(HomeWidgetPreview::analysis(widget));
    EXPECT_FALSE(HomeWidgetPreview::playbar(widget));
    EXPECT_FALSE(HomeWidgetPreview::previewVisual(widget));
    EXPECT_FALSE(HomeWidgetPreview::actionQueue(widget));
    EXPECT_EQ(HomeWidgetPreview::supportedSizes(widget), QList<WidgetTileSize> { WidgetTileSize::small });
}

TEST(HomeWidgetPreview, PreviewRemainderTruncatesNumbersOnly)
{
    struct Case
    {
        const char *metadata;
        int expected;
    };
    // The fraction is cut toward zero, so -1.5 gives -1 where rounding down would give -2. A
    // numeric string counts as no number and gives 0. The value 1e300 is far outside int and is
    // held at the largest int; converting it directly would be undefined behaviour in C++.
    const Case cases[] = {
        { R"({"previewRemainder": 2.9})", 2 },
        { R"({"previewRemainder": 2})", 2 },
        { R"({"previewRemainder": -1.5})", -1 },
        { R"({"previewRemainder": "3"})", 0 },
        { R"({"previewRemainder": 1e300})", std::numeric_limits<int>::max() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomeWidgetPreview::previewRemainder(withMetadata(c.metadata)), c.expected) << c.metadata;
}

TEST(HomeWidgetPreview, SupportedSizesCollapseDuplicatesAndAreNeverEmpty)
{
    using S = WidgetTileSize;
    struct Case
    {
        const char *metadata;
        QList<S> expected;
    };
    // An unknown word becomes small, while an entry that is not a string is skipped. In the first
    // case "huge" turns into small and the second "large" is a duplicate, leaving large then small
    // in order of first appearance. In the second case the 2 disappears. A value that is not a
    // list is treated like an empty one.
    const Case cases[] = {
        { R"({"supportedSizes": ["large", "huge", "large"]})", { S::large, S::small } },
        { R"({"supportedSizes": ["medium", 2, "small"]})", { S::medium, S::small } },
        { R"({"supportedSizes": []})", { S::small } },
        { R"({"supportedSizes": "large"})", { S::small } },
        // No usable word at all: drawn small rather than with no size.
        { R"({"supportedSizes": [1, 2]})", { S::small } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomeWidgetPreview::supportedSizes(withMetadata(c.metadata)), c.expected) << c.metadata;
}

TEST(HomeWidgetPreview, AnalysisAndPlaybarDefaultsAndBadShapes)
{
    // The number among the bullets is skipped and the strings keep their order. An empty playbar
    // object still counts as a playbar, with default texts and no audio ready, so presence depends
    // on the object and not on its contents.
    const HomeWidget widget = withMetadata(R"({
        "analysis": {"headline": "Quiet week", "bullets": ["a", 2, "b"], "source": "model"},
        "playbar": {}
    })");
    const auto analysis = HomeWidgetPreview::analysis(widget);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->bullets, (QStringList { "a", "b" }));
    EXPECT_EQ(analysis->headline, "Quiet week");
    const auto playbar = HomeWidgetPreview::playbar(widget);
    ASSERT_TRUE(playbar);
    EXPECT_EQ(playbar->digestId, "");
    EXPECT_EQ(playbar->title, "Audio summary");
    EXPECT_FALSE(playbar->audioReady);

    // One field of the wrong type makes the whole record absent. The views return no value here
    // instead of letting an exception through to the caller.
    const HomeWidget bad = withMetadata(R"({"analysis": {"generatedAt": 5}, "playbar": {"durationMs": "long"}})");
    EXPECT_FALSE(HomeWidgetPreview::analysis(bad));
    EXPECT_FALSE(HomeWidgetPreview::playbar(bad));
}

TEST(HomeWidgetPreviewVisual, RoundTripsEachKind)
{
    // Between them the inputs cover the empty visual and five kinds, with stat values given as
    // numbers and as a boolean as well as text deltas.
    const char *visuals[] = {
        R"({})",
        R"({"kind": "sparkline", "series": [1, 2.5, 4], "tone": "success"})",
        R"({"kind": "multiLine", "multiSeries": [{"label": "Reach", "points": [1, 2]}], "xAxisLabels": ["Mon", "Tue"]})",
        R"({"kind": "donut", "labels": ["a"], "series": [0.5]})",
        R"({"kind": "stream", "embedUrl": "https://live.example/s/1", "posterUrl": "http://img.example/p.jpg",
            "caption": "Live", "overlayMetrics": [{"label": "Viewers", "value": 120, "tone": "info"}]})",
        R"({"kind": "statGrid", "stats": [{"label": "Open", "value": 12, "delta": "+2"}, {"value": true}]})",
    };
    for (const char *visual : visuals)
        expectRoundTrip<HomeWidgetPreviewVisual>(visual);
}

TEST(HomeWidgetPreviewVisual, DefaultsAndWrittenForm)
{
    // Kind and tone are written even when the input had neither, while the other parts appear in
    // the text only if they hold something to write.
    const HomeWidgetPreviewVisual empty = HomeWidgetPreviewVisual::fromJson(object("{}"));
    EXPECT_EQ(written(empty.toJson()), R"({"kind":"sparkline","tone":"neutral"})");
    EXPECT_FALSE(empty.xAxisLabels);
    EXPECT_FALSE(empty.embedUrl);

    // The kind must match by case too: "statgrid" is not statGrid and falls back to sparkline.
    EXPECT_EQ(HomeWidgetPreviewVisual::fromJson(object(R"({"kind": "statgrid"})")).kind, WidgetVisualKind::sparkline);

    // Series come back as decimals; an empty axis is kept, an empty series is not.
    const HomeWidgetPreviewVisual chart
        = HomeWidgetPreviewVisual::fromJson(object(R"({"series": [1, 2.5], "xAxisLabels": [], "labels": null})"));
    EXPECT_EQ(written(chart.toJson()), R"({"kind":"sparkline","series":[1.0,2.5],"xAxisLabels":[],"tone":"neutral"})");
    EXPECT_EQ(written(HomeWidgetPreviewVisual::fromJson(object(R"({"series": []})")).toJson()),
        R"({"kind":"sparkline","tone":"neutral"})");

    // The "x" is skipped, which leaves three stats. Their values are kept as text: 12 becomes "12"
    // without a decimal point, null becomes an empty string, and 2.5 stays "2.5". A missing label
    // reads as empty.
    const HomeWidgetPreviewVisual grid = HomeWidgetPreviewVisual::fromJson(
        object(R"({"stats": [{"label": "Open", "value": 12}, "x", {"value": null}, {"value": 2.5}]})"));
    ASSERT_EQ(grid.stats.size(), 3);
    EXPECT_EQ(grid.stats[0].value, "12");
    EXPECT_EQ(grid.stats[1].label, "");
    EXPECT_EQ(grid.stats[1].value, "");
    EXPECT_EQ(grid.stats[2].value, "2.5");
}

TEST(HomeWidgetPreviewVisual, KeepsOnlyWebAddressesForTheStreamAndPoster)
{
    struct Case
    {
        const char *url;
        bool kept;
    };
    // An address is kept when its scheme is http or https, in either case of letters. Other
    // schemes, relative paths and the empty string leave the field absent without failing the
    // visual.
    const Case cases[] = {
        { "https://live.example/watch?v=1", true },
        { "HTTP://live.example/", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "velmorin-auth://callback", false },
        { "/relative/path", false },
        { "", false },
    };
    for (const Case &c : cases) {
        // The address goes into both fields at once, so the stream and the poster are held to the
        // same rule.
        QJsonObject json;
        json.insert("embedUrl", QString::fromLatin1(c.url));
        json.insert("posterUrl", QString::fromLatin1(c.url));
        const HomeWidgetPreviewVisual visual = HomeWidgetPreviewVisual::fromJson(json);
        EXPECT_EQ(visual.embedUrl.has_value(), c.kept) << c.url;
        EXPECT_EQ(visual.posterUrl.has_value(), c.kept) << c.url;
    }
}

TEST(HomeWidgetPreviewVisual, ABadElementMakesTheVisualAbsent)
{
    // A wrong element inside a list of plain values, such as "2" in a series or null among the
    // points, is not skipped but discards the visual. Dropping it quietly would shift the later
    // points against their axis labels. A line without points is also an error.
    const char *bad[] = {
        R"({"previewVisual": {"series": [1, "2"]}})",
        R"({"previewVisual": {"xAxisLabels": ["Mon", 2]}})",
        R"({"previewVisual": {"caption": 3}})",
        R"({"previewVisual": {"kind": ["stream"]}})",
        R"({"previewVisual": {"multiSeries": [{"label": "a"}]}})",
        R"({"previewVisual": {"multiSeries": [{"label": "a", "points": [1, null]}]}})",
    };
    for (const char *metadata : bad)
        EXPECT_FALSE(HomeWidgetPreview::previewVisual(withMetadata(metadata))) << metadata;

    // By contrast, an entry of multiSeries that is not an object is skipped: the 7 goes and the
    // line labelled "a" stays.
    const auto visual = HomeWidgetPreview::previewVisual(
        withMetadata(R"({"previewVisual": {"kind": "multiLine", "multiSeries": [7, {"label": "a", "points": [1]}]}})"));
    ASSERT_TRUE(visual);
    EXPECT_EQ(visual->kind, WidgetVisualKind::multiLine);
    ASSERT_EQ(visual->multiSeries.size(), 1);
}

TEST(PreviewToneWords, EveryWordBothWaysAndTheFallbacks)
{
    // A generic lambda is needed because toWire is overloaded, and an overloaded name cannot be
    // passed as a value without choosing one type.
    const auto write = [](auto value) { return toWire(value); };
    expectWireWords<PreviewTone>(
        { { PreviewTone::neutral, "neutral" }, { PreviewTone::warning, "warning" },
            { PreviewTone::critical, "critical" }, { PreviewTone::success, "success" }, { PreviewTone::info, "info" } },
        write, previewToneFromName, { "Info", "danger" }, PreviewTone::neutral);
    // The lambda gives the size reader the same optional argument that previewToneFromName takes,
    // and turns a missing name into empty text.
    expectWireWords<WidgetTileSize>(
        { { WidgetTileSize::small, "small" }, { WidgetTileSize::medium, "medium" },
            { WidgetTileSize::large, "large" } },
        write, [](const std::optional<QString> &name) { return widgetTileSizeFromName(name.value_or(QString())); },
        { "Medium", "huge" }, WidgetTileSize::small);
}
