// The roster over loopback against the stand-in: counters from the members
// loaded so far, a tap opens the member's profile, a failed load is an
// error with Retry and never an empty team.
#include "async_wait.h"
#include "pages/team/team_page.h"
#include "team_pages_fixture.h"
#include "theme/ui/elegant/friendly_error_view.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class TeamPageTest : public TeamPagesTest
{
protected:
    TeamPage *open() { return show(new TeamPage(context)); }
};

} // namespace

TEST_F(TeamPageTest, CountsTheLoadedMembersByExactRoleAndOpensAProfile)
{
    TeamPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 4; }));
    // The three roles add up to the total: 1 + 2 + 1 = 4.
    const QList<QPair<QString, int>> expected { { "Total", 4 }, { "Admins", 1 }, { "Members", 2 }, { "Viewers", 1 } };
    EXPECT_EQ(page->counters(), expected);
    // The first request is the one to check, since it is the load made on opening: page 1, at most
    // 20 members.
    const fake::Request asked = service->requests(fake::Host::Api, "/teams/members").first();
    EXPECT_EQ(asked.query.queryItemValue("limit"), "20");
    EXPECT_EQ(asked.query.queryItemValue("page"), "1");
    EXPECT_TRUE(shows(page, QStringLiteral("Amara Okafor")));
    EXPECT_TRUE(shows(page, QStringLiteral("PRIMARY")));

    // Index 1 is the second card, which belongs to "user-member". value() gives nullptr when there
    // are fewer cards, which the next line reports instead of reading out of range.
    QWidget *card = page->findChildren<QWidget *>(QStringLiteral("teamMemberCard")).value(1);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(waitUntil([this] { return navigator.pushed.contains(QStringLiteral("/team/member/user-member")); }));
}

TEST_F(TeamPageTest, AFailedLoadIsAnErrorWithRetryNotAnEmptyTeam)
{
    // Set before the page is opened, because opening it starts the load. The fault does not
    // outlast that load: the reload at the end gets the four members.
    service->fault(fake::Host::Api, "GET", "/teams/members",
        fake::Fault { 500, R"({"status":"error","message":"The roster is resting"})" });
    TeamPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "Failed to load team members");
    EXPECT_FALSE(shows(page, QStringLiteral("No team members")));
    page->reload();
    EXPECT_TRUE(waitUntil([page] { return page->items().size() == 4; }));
}
