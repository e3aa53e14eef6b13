/*
 * Pins how dashboard JSON becomes typed values and how those values are written back. Most tests
 * parse a raw string through object(), check single fields and, where output matters, compare the
 * exact text from written(), which makes key order and omitted keys part of the contract. Two
 * kinds of bad input are kept apart: an unknown word falls back to a default or to no value, while
 * a wrong JSON type usually throws JsonShapeError. The tests share no state, so they can run in
 * any order.
 */
#include "json_text.h"
#include "models/dashboard/dashboard_config.h"
#include "models/dashboard/widget_spec.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

TEST(DashboardConfig, ParsesTheSeedAndCustomizationsAndWritesThemBack)
{
    // The second entry carries an unknown size, "tiny", which must come back as "medium" rather
    // than fail the parse. The first has a fractional order and no hidden flag: 3.9 is cut to 3,
    // not rounded to 4, and hidden becomes false.
    const DashboardConfig config = DashboardConfig::fromJson(object(R"({
        "seedLayoutId": "founder-default",
        "customizations": [{"shapeId": "generic.subject-pulse", "size": "large", "order": 3.9},
                           {"shapeId": "office.tasks", "size": "tiny", "order": 1, "hidden": true}]
    })"));
    EXPECT_EQ(config.seedLayoutId, "founder-default");
    ASSERT_EQ(config.customizations.size(), 2);
    EXPECT_EQ(config.customizations[0].order, 3);
    EXPECT_FALSE(config.customizations[0].hidden);
    // The body holds the customizations alone, without seedLayoutId. Entries stay in list order
    // even though their order values are 3 and then 1, and hidden is written out even where the
    // input left it out.
    EXPECT_EQ(written(DashboardConfig::customizationsBody(config.customizations)),
        R"({"customizations":[{"shapeId":"generic.subject-pulse","size":"large","order":3,"hidden":false},)"
        R"({"shapeId":"office.tasks","size":"medium","order":1,"hidden":true}]})");
    expectRoundTrip<WidgetCustomization>(R"({"shapeId": "a.b", "size": "small", "order": -2, "hidden": true})");
}

TEST(DashboardConfig, MissingOrNullCustomizationsAreEmpty)
{
    EXPECT_TRUE(DashboardConfig::fromJson(object(R"({"seedLayoutId": "s"})")).customizations.isEmpty());
    EXPECT_TRUE(
        DashboardConfig::fromJson(object(R"({"seedLayoutId": "s", "customizations": null})")).customizations.isEmpty());
}

TEST(DashboardConfig, DocumentsThatCannotBeReadAreALoadFailure)
{
    // Every row breaks one rule: seedLayoutId missing or not a string, customizations not a list,
    // an entry that is no object, shapeId or order missing, order or hidden given as text. One bad
    // entry fails the whole document instead of being skipped.
    const char *bad[] = {
        R"({})",
        R"({"seedLayoutId": 4})",
        R"({"seedLayoutId": "s", "customizations": {}})",
        R"({"seedLayoutId": "s", "customizations": ["a.b"]})",
        R"({"seedLayoutId": "s", "customizations": [{"order": 1}]})",
        R"({"seedLayoutId": "s", "customizations": [{"shapeId": "a.b"}]})",
        R"({"seedLayoutId": "s", "customizations": [{"shapeId": "a.b", "order": "1"}]})",
        R"({"seedLayoutId": "s", "customizations": [{"shapeId": "a.b", "order": 1, "hidden": "no"}]})",
    };
    for (const char *json : bad)
        EXPECT_THROW(DashboardConfig::fromJson(object(json)), JsonShapeError) << json;
}

TEST(WidgetCustomization, SizeWordsReadExactlyElseMedium)
{
    struct Case
    {
        const char *word;
        WidgetSizeOption size;
    };
    // Matching is case-sensitive. "Small" is the telling row, since a reader that ignored case
    // would answer small; "MEDIUM" gives medium either way.
    const Case cases[] = { { "small", WidgetSizeOption::small }, { "large", WidgetSizeOption::large },
        { "medium", WidgetSizeOption::medium }, { "MEDIUM", WidgetSizeOption::medium },
        { "Small", WidgetSizeOption::medium }, { "xl", WidgetSizeOption::medium } };
    for (const Case &c : cases)
        EXPECT_EQ(widgetSizeOptionFromWire(QString::fromLatin1(c.word)), c.size) << c.word;
    EXPECT_EQ(widgetSizeOptionFromWire(std::nullopt), WidgetSizeOption::medium);

    // Only shapeId and order are given, the two keys an entry can't do without; size takes its
    // default, medium. copyWith then replaces the one field named in the initializer and carries
    // the others over.
    const WidgetCustomization base = WidgetCustomization::fromJson(object(R"({"shapeId": "a.b", "order": 2})"));
    const WidgetCustomization moved = base.copyWith({ .order = 5 });
    EXPECT_EQ(moved.order, 5);
    EXPECT_EQ(moved.size, WidgetSizeOption::medium);
    EXPECT_EQ(moved.shapeId, "a.b");
}

TEST(CatalogEntry, DefaultsGroupsAndMatches)
{
    // One sparse entry covers several rules. The missing title takes the shapeId, "Operating"
    // falls to general because group words are case-sensitive, and the scalars 3 and true in
    // matches become the strings "3" and "true".
    const CatalogEntry entry = CatalogEntry::fromJson(
        object(R"({"shapeId": "watch.mentions", "group": "Operating", "matches": ["news", 3, null, true]})"));
    EXPECT_EQ(entry.title, "watch.mentions");
    EXPECT_EQ(entry.group, CatalogGroup::general);
    // A null match is dropped instead of being shown as "null".
    EXPECT_EQ(entry.matches, (QStringList { "news", "3", "true" }));
    EXPECT_EQ(catalogGroupFromWire(QStringLiteral("watching")), CatalogGroup::watching);
    // The lower-case word is recognised here, and a null title is accepted just as a missing one
    // is.
    EXPECT_EQ(CatalogEntry::fromJson(object(R"({"shapeId": "a", "title": null, "group": "operating"})")).group,
        CatalogGroup::operating);
    // A title can't stand in for a missing shapeId. A bare string isn't taken as a one-element
    // matches list, and the number 1 isn't taken as a boolean.
    EXPECT_THROW(CatalogEntry::fromJson(object(R"({"title": "No shape"})")), JsonShapeError);
    EXPECT_THROW(CatalogEntry::fromJson(object(R"({"shapeId": "a", "matches": "news"})")), JsonShapeError);
    EXPECT_THROW(CatalogEntry::fromJson(object(R"({"shapeId": "a", "alreadyOnDashboard": 1})")), JsonShapeError);
}

TEST(DashboardViewMode, StoredWordsCycleAndTooltips)
{
    // Nothing stored and a word in the wrong case both lead to briefing, so stored words have to
    // match exactly.
    EXPECT_EQ(dashboardViewModeFromStored(std::nullopt), DashboardViewMode::briefing);
    EXPECT_EQ(dashboardViewModeFromStored(QStringLiteral("Grid")), DashboardViewMode::briefing);
    EXPECT_EQ(dashboardViewModeFromStored(QStringLiteral("list")), DashboardViewMode::list);
    EXPECT_EQ(nextViewMode(DashboardViewMode::list), DashboardViewMode::briefing);
    // Each tooltip names the mode the switch leads to, not the current one. Together they spell
    // out the cycle briefing, grid, list and back to briefing, so a change to nextViewMode has to
    // be matched in the tooltips.
    EXPECT_EQ(viewModeSwitchTooltip(DashboardViewMode::briefing), "Switch to Grid view");
    EXPECT_EQ(viewModeSwitchTooltip(DashboardViewMode::grid), "Switch to List view");
    EXPECT_EQ(viewModeSwitchTooltip(DashboardViewMode::list), "Switch to Briefing view");
}

TEST(WidgetSpec, RoundTripsAndDefaults)
{
    // "LARGE" and 2.6 are written back as "large" and 2, so this round trip can only hold between
    // parsed values, not against the input text.
    expectRoundTrip<WidgetSpec>(R"({"shapeId": "generic.subject-pulse", "subjectId": "s1", "synthesisFocus": "reach",
                                    "actionPolicy": "no ads", "size": "LARGE", "order": 2.6, "updatesWidgetId": "w9"})");
    // An empty object is a valid spec. The four string keys are written even when empty, whereas
    // size, order and updatesWidgetId disappear when unset.
    const WidgetSpec empty = WidgetSpec::fromJson(object("{}"));
    EXPECT_EQ(written(empty.toJson()),
        R"({"shapeId":"generic.subject-pulse","subjectId":"","synthesisFocus":"","actionPolicy":""})");
    // The spaces around the shapeId are kept, since only a wholly blank one is replaced by the
    // default. The numeric subjectId 42 becomes the string "42".
    const WidgetSpec full = WidgetSpec::fromJson(
        object(R"({"shapeId": " social.reach ", "subjectId": 42, "size": "LARGE", "order": 2.6})"));
    EXPECT_EQ(written(full.toJson()),
        R"({"shapeId":" social.reach ","subjectId":"42","synthesisFocus":"",)"
        R"("actionPolicy":"","size":"large","order":2})");
}

TEST(WidgetSpec, LenientAndStrictKeys)
{
    EXPECT_EQ(WidgetSpec::fromJson(object(R"({"shapeId": "   "})")).shapeId, "generic.subject-pulse");
    // An unknown size leaves the field empty here instead of turning into medium as in
    // WidgetCustomization, and toJson then drops the key.
    EXPECT_FALSE(WidgetSpec::fromJson(object(R"({"size": "xl"})")).size);
    EXPECT_FALSE(WidgetSpec::fromJson(object(R"({"size": "xl"})")).toJson().contains("size"));
    // A string order is ignored, although the same value in a WidgetCustomization fails the parse.
    EXPECT_FALSE(WidgetSpec::fromJson(object(R"({"order": "2"})")).order);
    EXPECT_EQ(WidgetSpec::fromJson(object(R"({"actionPolicy": null})")).actionPolicy, "");
    // shapeId is strict about its type where subjectId is not: the number 1 throws here, while 42
    // is converted there.
    for (const char *bad : { R"({"shapeId": 1})", R"({"size": 2})", R"({"updatesWidgetId": []})" })
        EXPECT_THROW(WidgetSpec::fromJson(object(bad)), JsonShapeError) << bad;

    // This reader ignores case, and a missing or unknown word means create.
    EXPECT_EQ(widgetProposalDispositionFromWire(QStringLiteral("Update")), WidgetProposalDisposition::update);
    EXPECT_EQ(widgetProposalDispositionFromWire(std::nullopt), WidgetProposalDisposition::create);
    EXPECT_EQ(widgetProposalDispositionFromWire(QStringLiteral("refresh")), WidgetProposalDisposition::create);
}

TEST(WidgetSpec, CopyWithCannotClearASize)
{
    // A field left out of the copyWith argument means keep the old value, so changing actionPolicy
    // leaves size at small. A size can be replaced by another one, as the last check shows.
    const WidgetSpec spec = WidgetSpec::fromJson(object(R"({"size": "small", "synthesisFocus": "f"})"));
    const WidgetSpec edited = spec.copyWith({ .actionPolicy = QStringLiteral("quiet") });
    EXPECT_EQ(edited.size, WidgetSize::small);
    EXPECT_EQ(edited.synthesisFocus, "f");
    EXPECT_EQ(edited.actionPolicy, "quiet");
    EXPECT_EQ(spec.copyWith({ .size = WidgetSize::large }).size, WidgetSize::large);
}

TEST(WidgetSpecWords, EveryWordBothWaysInAnyCase)
{
    // The lambda settles toWire on WidgetSize, since the bare name also serves other enumerations.
    // The last two arguments are words outside the set, the empty one included, and the answer
    // expected for them: no value rather than a default.
    expectWireWords<WidgetSize>(
        { { WidgetSize::small, "small" }, { WidgetSize::medium, "medium" }, { WidgetSize::large, "large" } },
        [](WidgetSize size) { return toWire(size); }, widgetSizeFromWire, { "huge", "" }, std::nullopt);
    EXPECT_EQ(widgetSizeFromWire(QStringLiteral("LaRgE")), WidgetSize::large);
    EXPECT_EQ(debugName(WidgetProposalDisposition::update), "WidgetProposalDisposition.update");
    EXPECT_EQ(debugName(WidgetProposalDisposition::create), "WidgetProposalDisposition.create");
}
