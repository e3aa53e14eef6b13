/*
 * Covers how MenuCounts reads the counts of a reply and answers for them by key. Replies are
 * parsed as OrderedJson because the per-provider list must keep the order in which its keys
 * arrived. Counts are strict about type, while the provider map is lenient and simply drops what
 * it can't use.
 */
#include "json_text.h"
#include "models/menu_counts.h"

#include <gtest/gtest.h>

namespace {
// The reply as the bus reads it: parsed keeping the order of its keys.
OrderedJson ordered(const char *text)
{
    return OrderedJson::parse(text);
}
} // namespace

TEST(MenuCounts, ReadsEveryCountTruncated)
{
    // 12.9 is cut to 12 and a null count reads as 0. Among the providers, 1.5 becomes 1 and "two"
    // is left out without failing the parse.
    const MenuCounts counts = MenuCounts::fromJson(ordered(R"({
        "playbooks": 1, "operatesSubjects": 2, "goals": 3, "strategies": 4, "decisions": 5, "competitors": 6,
        "routines": 7, "sequences": 8, "projects": 9, "notificationsUnread": 10, "broadcastsPending": 11,
        "tasks": 12.9, "notes": 13, "documents": 14, "team": 15, "contacts": 16, "supporters": 17, "leaders": null,
        "inputStreamsByProvider": {"x": 1.5, "rss": "two", "gmail": 3}
    })"));
    const char *keys[] = { "playbooks", "operatesSubjects", "goals", "strategies", "decisions", "competitors",
        "routines", "sequences", "projects", "notificationsUnread", "broadcastsPending", "tasks", "notes", "documents",
        "team", "contacts", "supporters", "leaders" };
    // Paired with keys by index, so both arrays must grow together.
    const int expected[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0 };
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(counts.byKey(QString::fromLatin1(keys[i])), expected[i]) << keys[i];
    // Kept in the reply's order, not sorted by provider.
    EXPECT_EQ(counts.inputStreamsByProvider, (QList<QPair<QString, int>> { { "x", 1 }, { "gmail", 3 } }));
}

TEST(MenuCounts, DecisionsFallBackToMandatesOnlyWhenMissingOrNull)
{
    struct Case
    {
        const char *json;
        int decisions;
    };
    // A zero is a real answer and must not trigger the fallback, hence the row where decisions is
    // 0 and mandates is 4.
    const Case cases[] = {
        { R"({"mandates": 4})", 4 },
        { R"({"decisions": null, "mandates": 4})", 4 },
        { R"({"decisions": 0, "mandates": 4})", 0 },
        { R"({"decisions": 2.9})", 2 },
        { R"({})", 0 },
    };
    for (const Case &c : cases) {
        const MenuCounts counts = MenuCounts::fromJson(ordered(c.json));
        EXPECT_EQ(counts.decisions, c.decisions) << c.json;
        // "mandates" remains usable as a lookup key, and it answers with the resolved decisions,
        // even when the reply had no mandates.
        EXPECT_EQ(counts.byKey(QStringLiteral("mandates")), c.decisions) << c.json;
    }
}

TEST(MenuCounts, UnknownKeysAnswerZeroAndBadCountsFailTheParse)
{
    const MenuCounts counts = MenuCounts::fromJson(ordered(R"({"tasks": 3, "inputStreamsByProvider": []})"));
    // Lookup is case-sensitive, and a key that holds no single count answers 0 instead of failing.
    EXPECT_EQ(counts.byKey(QStringLiteral("Tasks")), 0);
    EXPECT_EQ(counts.byKey(QStringLiteral("inputStreamsByProvider")), 0);
    EXPECT_TRUE(counts.inputStreamsByProvider.isEmpty());
    EXPECT_TRUE(MenuCounts() == MenuCounts::fromJson(OrderedJson::object()));
    // The fallback value is type-checked as well: with decisions null, a boolean mandates still
    // throws.
    for (const char *bad : { R"({"tasks": "3"})", R"({"goals": [1]})", R"({"decisions": null, "mandates": true})" })
        EXPECT_THROW(MenuCounts::fromJson(ordered(bad)), JsonShapeError) << bad;
}
