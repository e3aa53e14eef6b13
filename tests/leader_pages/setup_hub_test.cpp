/*
 * Checks which rows the setup page lists, in which order and with which counts, and which route a
 * row pushes when it is activated. The plain tests call the page's static functions with hand-made
 * counts and a permission callback, so they need no page object. The fixture tests open a real
 * page, wait until a telling row is visible, then press its tiles and read the routes the
 * navigator recorded. Rows are found by label or accessible name, so changing a label breaks these
 * tests even when the route stays the same.
 */
#include "leader_fixture.h"
#include "pages/settings/setup_hub_page.h"
#include "services/menu_counts_bus.h"
#include "shell/menu_columns.h"
#include "theme/ui/elegant/elegant_list_section_card.h"

#include <QJsonArray>

using namespace testsupport;

namespace {

// Joins the rows of every section with this label. A section that is missing and one that has no
// rows both give an empty list, so a caller who cares about the difference has to look for the
// heading itself.
QStringList labelsOf(const QList<MenuSection> &sections, const QString &section)
{
    QStringList labels;
    for (const MenuSection &s : sections)
        if (s.label == section)
            for (const MenuItem &item : s.items)
                labels.append(item.label);
    return labels;
}

TEST(SetupHubSections, TheListHoldsTheSetupColumnsSectionsAndTheirRowsInOrder)
{
    const QList<MenuSection> sections
        = MobileSetupPage::visibleSections(true, MenuCounts {}, [](const QString &) { return true; });
    // The wide window's setup column, so a compact window reaches the same
    // pages: the Personalize hub, the watched subjects and sources, the trackers.
    const QList<std::pair<QString, QStringList>> expected {
        { "WHAT I KNOW ABOUT YOU",
            { "Personalize", "Your priorities", "About You", "Playbooks", "Memory", "Connected Accounts" } },
        { "WHAT I MAKE", { "What I can make" } },
        { "WHAT MATTERS TO YOU", { "Goals", "Strategies", "Decisions" } },
        { "WHAT I AM DOING FOR YOU", { "Scheduled check-ins", "Follow-up plans", "Projects" } },
        { "WHAT I AM TRACKING", { "What you run", "Competitors", "Things I'm watching", "Sources I'm watching" } },
        { "TRACKERS", { "News feeds", "Twitter", "YouTube", "Facebook pages", "Instagram", "Reddit" } },
        { "YOUR CONFIGURATIONS",
            { "Brand Kit", "WhatsApp Templates", "Email Templates", "SMS Templates", "Voice Templates" } },
        { "A FEW TIPS FOR YOU", { "Prompts", "How-tos" } },
        { "ARCHIVED", { "Relevance", "Tweet", "LinkedIn", "Poster", "Video", "Meme" } },
    };
    // Stops the test on a length mismatch, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(sections.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sections.at(i).label, expected.at(i).first);
        // The rows are looked up by heading, not by position, so the line above is what pins the
        // order of the sections; this one pins the order of the rows inside one.
        EXPECT_EQ(labelsOf(sections, expected.at(i).first), expected.at(i).second)
            << expected.at(i).first.toStdString();
    }
}

TEST(SetupHubSections, PermissionsNarrowRowsAndDropEmptySections)
{
    const MenuCounts none;
    struct Case
    {
        const char *name;
        QStringList granted;
        // Makes the callback say yes to whatever is asked, so the granted list no longer matters.
        bool everything;
        // An empty list here expects the heading to be gone as well, not just its rows.
        QStringList configurations;
    };
    const Case cases[] = {
        { "own workspace", {}, true,
            { "Brand Kit", "WhatsApp Templates", "Email Templates", "SMS Templates", "Voice Templates" } },
        { "brand kit only", { "brand_kit_view" }, false, { "Brand Kit" } },
        { "neither", {}, false, {} },
    };
    for (const Case &c : cases) {
        // In the second case only brand_kit_view gets a yes, so the four template rows drop out
        // and "Brand Kit" is left alone. In the third no row is left and the section goes too.
        const QList<MenuSection> sections = MobileSetupPage::visibleSections(
            true, none, [&c](const QString &p) { return c.everything || c.granted.contains(p); });
        EXPECT_EQ(labelsOf(sections, QStringLiteral("YOUR CONFIGURATIONS")), c.configurations) << c.name;
        // labelsOf cannot tell a dropped section from a bare heading, so the headings are searched
        // separately.
        bool hasSection = false;
        for (const MenuSection &s : sections)
            hasSection = hasSection || s.label == QLatin1String("YOUR CONFIGURATIONS");
        EXPECT_EQ(hasSection, !c.configurations.isEmpty()) << c.name;
    }
}

TEST(SetupHubSections, WatchedSourcesFollowTheProviderOrderAndSkipUnknownWords)
{
    MenuCounts counts;
    // Email has the higher count and would also come first by name, yet it is expected after
    // Reddit, so neither count nor alphabet may decide the order.
    counts.inputStreamsByProvider = { { QStringLiteral("reddit"), 2 }, { QStringLiteral("twitter"), 0 },
        { QStringLiteral("email"), 5 }, { QStringLiteral("carrier_pigeon"), 3 } };
    const QList<MenuSection> sections
        = MobileSetupPage::visibleSections(true, counts, [](const QString &) { return true; });
    const QStringList tracking = labelsOf(sections, QStringLiteral("WHAT I AM TRACKING"));
    // The start position below is size minus 2, which must not become negative.
    ASSERT_GE(tracking.size(), 2);
    // Only the tail is compared, because the fixed rows of the section come before the watched
    // sources.
    EXPECT_EQ(tracking.mid(tracking.size() - 2), (QStringList { "Reddit", "Email" }));
    // The same counts with a first argument of false must add no Reddit row. The filter matches
    // parts of a label, so a longer label containing the word would fail this too.
    EXPECT_TRUE(labelsOf(MobileSetupPage::visibleSections(false, counts, [](const QString &) { return true; }),
        QStringLiteral("WHAT I AM TRACKING"))
                    .filter(QStringLiteral("Reddit"))
                    .isEmpty());

    MenuItem decisions;
    decisions.countKey = QStringLiteral("decisions");
    // A count that was never filled in gives no value at all. Once it is 4, the same item gives 4,
    // so the badge follows the key and needs nothing else from the item.
    EXPECT_EQ(MobileSetupPage::badgeOf(decisions, counts), std::nullopt);
    counts.decisions = 4;
    EXPECT_EQ(MobileSetupPage::badgeOf(decisions, counts), 4);
}

// A suite name of its own is needed because gtest does not allow TEST and TEST_F in the same
// suite.
class SetupHubPageTest : public LeaderPagesTest
{
};

TEST_F(SetupHubPageTest, BadgesAndWatchedSourcesArriveWithTheCountsAndARowOpensItsPage)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/dashboard/menu-counts"), [](const fake::Request &) {
        // The "mandates" figure is the one the Decisions row must show. Strategies has no entry,
        // so its badge must read 0.
        return fake::Response::json(QJsonObject { { "status", "ok" },
            { "data",
                QJsonObject { { "goals", 3 }, { "mandates", 2 },
                    { "inputStreamsByProvider", QJsonObject { { "reddit", 2 }, { "email", 5 } } } } } });
    });
    auto *page = open(new MobileSetupPage(context, counts));
    // Gives the first match in child order. isVisibleTo asks whether the tile would show if the
    // page did, so the answer does not depend on the window being on screen.
    const auto tile = [page](const QString &title) -> ElegantListRowTile * {
        for (ElegantListRowTile *t : page->findChildren<ElegantListRowTile *>())
            if (t->accessibleName() == title && t->isVisibleTo(page))
                return t;
        return nullptr;
    };
    // No fixed row is called just "Email", so this tile proves that the counts have arrived.
    ASSERT_TRUE(waitUntil([&tile] { return tile(QStringLiteral("Email")) != nullptr; }));
    const auto badge = [&tile](const QString &title) {
        // Call this only for a title that has a visible tile. A tile without a chip counts as 0.
        const MenuCountChip *chip = tile(title)->findChild<MenuCountChip *>();
        return chip ? chip->count() : 0;
    };
    EXPECT_EQ(badge(QStringLiteral("Reddit")), 2);
    EXPECT_EQ(badge(QStringLiteral("Email")), 5);
    EXPECT_EQ(badge(QStringLiteral("Decisions")), 2);
    EXPECT_EQ(badge(QStringLiteral("Strategies")), 0);
    // The first "Reddit" is the watched source, the second the tracker.
    QTest::keyClick(tile(QStringLiteral("Reddit")), Qt::Key_Space);
    // Comparing the whole list also proves that one key press pushed one route.
    EXPECT_EQ(navigator.pushed, QStringList { QStringLiteral("/input-streams?provider=reddit") });
    const struct
    {
        const char *row;
        const char *route;
    } reached[] = {
        { "Personalize", "/profile" },
        { "Things I'm watching", "/subjects" },
        { "Sources I'm watching", "/input-streams" },
    };
    for (const auto &row : reached) {
        ElegantListRowTile *shownRow = tile(QLatin1String(row.row));
        ASSERT_TRUE(shownRow) << row.row;
        QTest::mouseClick(shownRow, Qt::LeftButton, {}, shownRow->rect().center());
        EXPECT_EQ(navigator.pushed.last(), QLatin1String(row.route));
    }
    ElegantListRowTile *tracker = nullptr;
    // Tiles are told apart by pointer: whatever shares the name but is not the first visible match
    // is the tracker.
    for (ElegantListRowTile *t : page->findChildren<ElegantListRowTile *>())
        if (t->accessibleName() == QLatin1String("Reddit") && t != tile(QStringLiteral("Reddit")))
            tracker = t;
    ASSERT_TRUE(tracker);
    QTest::mouseClick(tracker, Qt::LeftButton, {}, tracker->rect().center());
    EXPECT_EQ(navigator.pushed.last(), QStringLiteral("/profile/track/reddit"));
}

TEST_F(SetupHubPageTest, EachGatedRowShowsAndOpensOnlyWithItsOwnPermission)
{
    struct Row
    {
        const char *permission;
        const char *label;
        const char *route;
    };
    const Row rows[] = {
        { "social_media_view", "Competitors", "/profile/competitors" },
        { "research_view", "About You", "/profile/research-context" },
        { "playbook_view", "Playbooks", "/profile/playbooks" },
        { "memory_view", "Memory", "/profile/memory" },
        { "skill_usage", "What I can make", "/profile/what-i-make" },
        { "goals_view", "Goals", "/goals" },
        { "strategies_view", "Strategies", "/strategies" },
        { "mandates_view", "Decisions", "/decisions" },
        { "brand_kit_view", "Brand Kit", "/profile/brand-kit" },
        { "messaging_view", "WhatsApp Templates", "/configurations/whatsapp-templates" },
        { "messaging_view", "Voice Templates", "/configurations/voice-templates" },
        { "prompts_view", "Relevance", "/profile/instructions/relevancePrompt" },
        { "content_management", "Meme", "/profile/instructions/memeCreationPrompt" },
    };
    // Holds the empty entry plus each permission once. The 13 rows name 12 permissions, as
    // messaging_view covers two, which makes 13 rounds.
    QStringList grants { QString() };
    for (const Row &row : rows)
        if (!grants.contains(QLatin1String(row.permission)))
            grants.append(QLatin1String(row.permission));
    for (const QString &grant : grants) {
        SCOPED_TRACE(grant.isEmpty() ? "no permission" : grant.toStdString());
        // The loop variable hides the fixture's method of the same name, so this-> is required.
        this->grant(grant.isEmpty() ? QStringList {} : QStringList { grant });
        // Without this, a click that pushes nothing could pass on a route left from the round
        // before.
        navigator.pushed.clear();
        auto *page = open(new MobileSetupPage(context, counts));
        const auto tile = [page](const QString &title) -> ElegantListRowTile * {
            for (ElegantListRowTile *t : page->findChildren<ElegantListRowTile *>())
                if (t->accessibleName() == title && t->isVisibleTo(page))
                    return t;
            return nullptr;
        };
        // This row is expected in the round without permissions too, so it can signal that the
        // list is built.
        ASSERT_TRUE(waitUntil([&tile] { return tile(QStringLiteral("Connected Accounts")) != nullptr; }));
        for (const Row &row : rows) {
            // All 13 rows are checked in each round: with messaging_view two must show and the
            // other eleven must be absent.
            const bool granted = grant == QLatin1String(row.permission);
            ElegantListRowTile *shown = tile(QLatin1String(row.label));
            EXPECT_EQ(shown != nullptr, granted) << row.label;
            if (!granted || !shown)
                continue;
            QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
            ASSERT_FALSE(navigator.pushed.isEmpty()) << row.label;
            EXPECT_EQ(navigator.pushed.last(), QLatin1String(row.route));
        }
        // What no permission gates stays for every member.
        EXPECT_TRUE(tile(QStringLiteral("Projects")));
        delete page;
    }
}

} // namespace
