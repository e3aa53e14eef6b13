// The ratification card: its sections, one open at a time, the buttons'
// layout by width, and one activation per burst of presses.
#include "theme/ui/button.h"
#include "widgets/strategist_substrate/strategy_ratification_primitive.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Builds ratification displays with or without groups and actions, then checks the sections made
// from them and the card's response to toggles, presses and width. Cadence and rationale are
// filled in every display, which is why those two sections appear in both table rows. The caller
// drives the busy state: a pressed primary button stays spent until a new display is set with the
// busy flag cleared.
StrategyRatificationDisplay display(bool groups, bool actions)
{
    StrategyRatificationDisplay d;
    d.headline = "Grow footfall";
    d.summary = "More visits on weekdays.";
    d.cadenceText = "I'll check in hourly.";
    d.rationale = "Weekday promos worked before.";
    if (groups)
        d.accountGroups = { { "WHAT I'LL WATCH", { { "keyword", "Acme" }, { "keyword", "Acme Café" } } },
            { "OTHERS", { { "keyword", "Rival" } } } };
    if (actions)
        d.actions = { { "Post every morning" }, { "Reply to reviews" }, { "Send a weekly digest" } };
    return d;
}
} // namespace

TEST(StrategyRatificationPrimitive, SectionsAndCounts)
{
    struct Case
    {
        const char *name;
        bool groups, actions;
        QStringList titles;
        QList<std::optional<qsizetype>> counts;
    };
    // The tracking count adds up the accounts of all groups, here 2 + 1 = 3, not the number of
    // groups. An empty optional marks a section that carries no count, which differs from a count
    // of 0.
    const QList<Case> cases {
        { "bare", false, false, { "How often I will check", "Why I think this will work" }, { {}, {} } },
        { "everything", true, true,
            { "What I will track for you", "How often I will check", "What I will do", "Why I think this will work" },
            { 3, {}, 3, {} } },
    };
    for (const Case &c : cases) {
        const auto sections = StrategyRatificationPrimitive::sectionsFor(display(c.groups, c.actions));
        QStringList titles;
        QList<std::optional<qsizetype>> counts;
        for (const auto &section : sections) {
            titles << section.title;
            counts << section.count;
        }
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_EQ(counts, c.counts) << c.name;
    }
    StrategyRatificationDisplay emptyGroup = display(false, false);
    emptyGroup.accountGroups = { { "WHAT I'LL WATCH", {} } };
    // A group without accounts must not put a 0 beside the first title, so the count is absent.
    EXPECT_EQ(StrategyRatificationPrimitive::sectionsFor(emptyGroup).first().count, std::nullopt);
}

TEST(StrategyRatificationPrimitive, OneSectionOpenAtATime)
{
    StrategyRatificationPrimitive card(display(true, true));
    // The first section is open from the start, so the toggle that follows closes it and leaves
    // none open.
    EXPECT_TRUE(card.isSectionOpen(0));
    card.toggleSection(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(card.isSectionOpen(i));
    card.toggleSection(2);
    EXPECT_TRUE(card.isSectionOpen(2));
    EXPECT_FALSE(card.isSectionOpen(0));
    card.toggleSection(3);
    card.setDisplay(display(false, false)); // fewer sections: index 3 is past the end
    // The open index 3 no longer exists after the change to two sections. The card then shows both
    // closed and does not fall back to opening the first.
    EXPECT_FALSE(card.isSectionOpen(0));
    EXPECT_FALSE(card.isSectionOpen(1));
}

TEST(StrategyRatificationPrimitive, ABurstOfPressesActivatesOnce)
{
    int locks = 0, tweaks = 0;
    StrategyRatificationDisplay d = display(false, false);
    d.onPrimary = [&locks] { ++locks; };
    d.onSecondary = [&tweaks] { ++tweaks; };
    StrategyRatificationPrimitive card(d);
    // The three presses run back to back, with no event loop turn and no new display in between,
    // so the card itself has to refuse the second and third.
    card.primaryButton()->press();
    card.primaryButton()->press();
    card.primaryButton()->press();
    EXPECT_EQ(locks, 1);
    // The buttons are spent separately: the secondary one still works after the primary has fired.
    card.secondaryButton()->press();
    EXPECT_EQ(tweaks, 1);

    d.busy = true;
    // The busy display silences both buttons, although its callbacks are still set.
    card.setDisplay(d);
    card.primaryButton()->press();
    card.secondaryButton()->press();
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(tweaks, 1);

    d.busy = false; // the activation failed; the caller offers it again
    card.setDisplay(d);
    card.primaryButton()->press();
    EXPECT_EQ(locks, 2);
}

TEST(StrategyRatificationPrimitive, ButtonsStackBelowTheExpandedWidth)
{
    StrategyRatificationPrimitive card(display(false, false));
    card.resize(1000, 600);
    card.show();
    // A hidden widget receives its resize event only when it is shown, and layout work is posted
    // to the event queue, so events are processed before the arrangement is read. The widths 1000
    // and 500 lie on either side of the switch.
    QApplication::processEvents();
    EXPECT_FALSE(card.buttonsStacked());
    card.resize(500, 600);
    QApplication::processEvents();
    EXPECT_TRUE(card.buttonsStacked());
}
