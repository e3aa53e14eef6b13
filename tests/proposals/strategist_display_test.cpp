// The strategist adapter: the onboarding proposal as the ratification card
// will show it.
#include "widgets/strategist_substrate/strategist_display.h"

#include <gtest/gtest.h>

// Checks two conversions: a number of minutes into a check-in sentence, and an onboarding proposal
// into the display that a ratification card takes. The second uses the first, since its cadence
// text comes from the aggregation window when that is positive and is a fixed sentence otherwise.
// The rows sit on both sides of each change of unit or wording.
TEST(StrategistDisplay, CadenceSentences)
{
    // The unit is chosen from the raw minutes and the value is then rounded, halves going up. Up
    // to 90 stays in minutes; 91 / 60 is 1.52 and gives 2 hours, and 150 / 60 is 2.5 and gives 3.
    // 1439 therefore reads 24 hours, not a day. 2159 / 1440 is just under 1.5 and stays "once a
    // day", while 2160 reaches 2 days. From 10080 on the unit is weeks, so 15120 is 1.5 and gives
    // 2.
    const QList<std::pair<qint64, QString>> cases {
        { 1, "I'll check in nearly real-time." },
        { 2, "I'll check in every 2 minutes." },
        { 60, "I'll check in every 60 minutes." },
        { 90, "I'll check in every 90 minutes." },
        { 91, "I'll check in every 2 hours." },
        { 150, "I'll check in every 3 hours." },
        { 1439, "I'll check in every 24 hours." },
        { 1440, "I'll check in once a day." },
        { 2159, "I'll check in once a day." },
        { 2160, "I'll check in every 2 days." },
        { 10079, "I'll check in every 7 days." },
        { 10080, "I'll check in weekly." },
        { 15120, "I'll check in every 2 weeks." },
    };
    for (const auto &[minutes, sentence] : cases)
        EXPECT_EQ(humanizeCadenceMinutes(minutes), sentence) << minutes;
}

TEST(StrategistDisplay, AdapterNotesGroupsAndFallbacks)
{
    const QString unset = "I'll set the cadence once we lock this in. You can always retune it from the Strategy page.";
    struct Case
    {
        const char *name;
        OnboardingStrategyProposalFields fields;
        QString headline, rationale, cadence;
        int groups, actions;
    };
    // Designated initialisers must follow the order in which the fields are declared, and a field
    // left out keeps its default. In the second row a window of 0 counts as unset, and the blank
    // reason, blank advisory and empty name list add neither a note nor a group.
    const QList<Case> cases {
        { "bare", { .narrative = "The play" }, "Here's the plan I'd run for you.", "The play", unset, 0, 0 },
        { "blank notes",
            { .aggregationWindowMinutes = 0,
                .competitionWarnings = { { .strategyId = "s", .reason = "  " } },
                .name = "Plan",
                .narrative = "N",
                .overlapAdvisory = QString("   "),
                .subjectNames = QStringList {} },
            "Plan", "N", unset, 0, 0 },
        { "three notes",
            { .aggregationWindowMinutes = -3,
                .competitionWarnings
                = { { .strategyId = "s1", .reason = " Clash A " }, { .strategyId = "s2", .reason = "Clash B" } },
                .narrative = "N",
                .overlapAdvisory = QString(" Overlaps "),
                .routineDescriptions = QStringList { "Post daily", "Reply" },
                .subjectNames = QStringList { " Acme ", "" } },
            "Here's the plan I'd run for you.", "Overlaps\n\nHeads-up: Clash A\n\nHeads-up: Clash B", unset, 1, 2 },
        { "cadence", { .aggregationWindowMinutes = 1, .name = "P" }, "P", "", "I'll check in nearly real-time.", 0, 0 },
    };
    for (const Case &c : cases) {
        const StrategyRatificationDisplay d = onboardingProposalToRatification(c.fields);
        EXPECT_EQ(d.headline, c.headline) << c.name;
        // Notes take the place of the narrative, so "N" is missing from the third row. The trimmed
        // advisory comes first, then one "Heads-up" paragraph for each warning in the given order,
        // with blank lines between.
        EXPECT_EQ(d.rationale, c.rationale) << c.name;
        EXPECT_EQ(d.cadenceText, c.cadence) << c.name;
        EXPECT_EQ(d.accountGroups.size(), c.groups) << c.name;
        // Each routine description becomes an action of its own, while the subject names share a
        // single group, hence 1 group and 2 actions in the third row.
        EXPECT_EQ(d.actions.size(), c.actions) << c.name;
        EXPECT_EQ(d.primaryLabel, "Lock it in");
        EXPECT_EQ(d.secondaryLabel, "Tweak something");
    }
    // Index 2 is the "three notes" row, so a row added above it would change what is checked here.
    const StrategyRatificationDisplay watched = onboardingProposalToRatification(cases[2].fields);
    const QList<RatificationAccount> accounts { { "keyword", " Acme " }, { "keyword", "" } };
    EXPECT_EQ(watched.accountGroups.first().label, "WHAT I'LL WATCH");
    EXPECT_EQ(watched.accountGroups.first().accounts, accounts); // names as given
}
