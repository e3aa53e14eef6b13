/*
 * Checks which help topic a route opens and that the words used for topics on the wire stay fixed.
 * Route matching and wire conversion are independent of each other, and both answer with an empty
 * optional for unknown input.
 */
#include "models/help_content.h"

#include <gtest/gtest.h>

namespace {

TEST(RouteToHelpTopic, MatchesPrefixesOnlyAtSegmentBoundaries)
{
    using T = HelpTopic;
    struct Case
    {
        const char *route;
        std::optional<HelpTopic> expected;
    };
    // A prefix must end at a slash, a question mark or the end of the route: "/goals/abc" matches
    // and "/goalsx" does not. A hash is no boundary, so "/tasks#anchor" finds nothing. Parents do
    // not inherit from their children, so "/profile" stays empty.
    const Case cases[] = {
        { "/goals", T::GoalsStrategy },
        { "/goals/abc", T::GoalsStrategy },
        { "/goalsx", std::nullopt },
        { "/digest/42", T::CheckIns },
        { "/digests", T::CheckIns },
        { "/digestsx", std::nullopt },
        { "/broadcasts", std::nullopt },
        { "/broadcast/activity", T::Publishing },
        { "/profile/playbooks/library", T::Personalizing },
        { "/profile/research-context", T::Research },
        { "/profile", std::nullopt },
        { "/settings", std::nullopt },
        { "/settings/accounts?tab=x", T::Accounts },
        { "/tasks?view=board", T::Office },
        { "/tasks#anchor", std::nullopt },
        { "/team/member/7", T::TeamSupporters },
        { "/teams", std::nullopt },
        { "/Goals", std::nullopt },
        { "goals", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(routeToHelpTopic(QString::fromUtf8(c.route)), c.expected) << c.route;
}

TEST(HelpTopic, WireWordsAreTheExactMemberNames)
{
    EXPECT_EQ(help_topic::fromWire("checkIns"), HelpTopic::CheckIns);
    EXPECT_EQ(help_topic::fromWire("CheckIns"), std::nullopt);
    EXPECT_EQ(help_topic::fromWire(""), std::nullopt);
    // Round-trips the values from 0 through Accounts; an enumerator placed after Accounts would
    // escape this loop, so the bound must move with it.
    for (int i = 0; i <= static_cast<int>(HelpTopic::Accounts); ++i) {
        const auto topic = static_cast<HelpTopic>(i);
        EXPECT_EQ(help_topic::fromWire(help_topic::toWire(topic)), topic) << i;
    }
    EXPECT_EQ(help_topic::toWire(HelpTopic::TeamSupporters), "teamSupporters");
    EXPECT_EQ(help_topic::debugName(HelpTopic::GoalsStrategy), "HelpTopic.goalsStrategy");
    EXPECT_EQ(help_item_type::debugName(HelpItemType::HowTo), "HelpItemType.howTo");
    EXPECT_EQ(help_action_kind::debugName(HelpActionKind::SupporterPdf), "HelpActionKind.supporterPdf");
}

} // namespace
