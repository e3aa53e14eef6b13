/*
 * Checks the text rules of the updates pages through small tables of cases: a JSON object goes
 * through the parser into an update, and the rule's answer is compared with the expected text. The
 * date and summary rules take plain values instead. Nothing here needs a service or a window, so a
 * failing row points at the rule or at the parsing of its keys.
 */
#include "pages/updates/update_rules.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

SocialUpdate updateOf(const QJsonObject &json)
{
    // Building updates through the parser means the cases also fix which JSON keys feed each rule.
    return SocialUpdate::fromJson(json);
}

TEST(UpdateRules, ThePlatformIsNamedByTheFeedsWordBeforeTheContentType)
{
    struct Case
    {
        QJsonObject item;
        const char *name;
        const char *iconKey;
        // A key without an icon of its own: the article's.
        const char *icon;
    };
    // A known platform word beats the source: "twitter" with "Quay Times" is still "X (Twitter)".
    // With an unknown word the source wins, as for "mastodon", and without a source the word
    // itself is shown. The icon key keeps the case as sent, while the icon path ignores it.
    const Case cases[] = {
        { { { "platform", "news" } }, "News", "newspaper", "assets/icons/newspaper.svg" },
        { { { "platform", "newspaper" } }, "News", "newspaper", "assets/icons/newspaper.svg" },
        { { { "platform", "X" } }, "X (Twitter)", "X", "assets/icons/x.svg" },
        { { { "platform", "twitter" }, { "source", "Quay Times" } }, "X (Twitter)", "twitter", "assets/icons/x.svg" },
        { { { "platform", "YouTube" } }, "YouTube", "YouTube", "assets/icons/youtube.svg" },
        // No stamped word: the content type.
        { {}, "Article", "TEXT", "assets/icons/article.svg" },
        { { { "source", "Quay Times" } }, "Quay Times", "TEXT", "assets/icons/article.svg" },
        { { { "platform", "linkedin" } }, "linkedin", "linkedin", "assets/icons/linkedin.svg" },
        { { { "platform", "mastodon" }, { "source", "Harbour Blog" } }, "Harbour Blog", "mastodon",
            "assets/icons/article.svg" },
    };
    for (const Case &c : cases) {
        const SocialUpdate update = updateOf(c.item);
        EXPECT_EQ(updaterules::platformDisplayName(update), c.name) << c.name;
        EXPECT_EQ(updaterules::platformIconKey(update), c.iconKey) << c.name;
        EXPECT_EQ(updaterules::platformIconPath(update), c.icon) << c.name;
    }
}

TEST(UpdateRules, TheStoryCarriesTheRatingToOneDecimalAndTheReasonWhenGiven)
{
    struct Case
    {
        QJsonObject item;
        const char *markdown;
    };
    // One decimal, padded and rounded: 8 gives 8.0 and 7.456 gives 7.5. A missing score or an
    // empty reason leaves out its whole section, heading included.
    const Case cases[] = {
        { { { "content", "Stalls open." }, { "relevanceScore", 8 } },
            "Stalls open.\n\n**Relevance Rating**: 8.0/10\n\n" },
        { { { "content", "Stalls open." }, { "relevanceScore", 7.456 }, { "relevanceReason", "Near you" } },
            "Stalls open.\n\n**Relevance Rating**: 7.5/10\n\n**Why This Matters**: Near you\n\n" },
        { { { "content", "Stalls open." }, { "relevanceReason", "" } }, "Stalls open.\n\n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(updaterules::markdownContent(updateOf(c.item)), c.markdown);
}

TEST(UpdateRules, TheDateFilterReadsDayFirstAndAsksForTheChosenDay)
{
    struct Case
    {
        std::optional<QDate> day;
        const char *text;
        std::optional<QString> query;
    };
    // 5 March tells day-first from month-first, since swapping the two would still give a valid
    // date.
    const Case cases[] = {
        { std::nullopt, "All Dates", std::nullopt },
        { QDate(2025, 3, 5), "05/03/2025", QStringLiteral("2025-03-05") },
        { QDate(2024, 12, 31), "31/12/2024", QStringLiteral("2024-12-31") },
        { QDate(2020, 1, 1), "01/01/2020", QStringLiteral("2020-01-01") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(updaterules::dateFilterText(c.day), c.text);
        EXPECT_EQ(updaterules::dateQuery(c.day), c.query) << c.text;
    }
    // This optional holds a value, so it takes a different route from the std::nullopt row above.
    EXPECT_EQ(updaterules::dateQuery(QDate()), std::nullopt) << "an invalid day is no filter";
}

TEST(UpdateRules, TheSummaryCountsTheTabsUpdates)
{
    EXPECT_EQ(updaterules::listSummary(1, "Reddit"), "1 Reddit update");
    EXPECT_EQ(updaterules::listSummary(2, "Reddit"), "2 Reddit updates");
    EXPECT_EQ(updaterules::listSummary(12, "All"), "12 All updates");
    EXPECT_EQ(updaterules::tabLabel("youtube"), "YouTube");
    // An unrecognised tab key falls back to the label of the "all" tab.
    EXPECT_EQ(updaterules::tabLabel("unknown"), "All");
}

} // namespace
