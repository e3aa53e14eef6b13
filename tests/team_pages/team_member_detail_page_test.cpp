// The member profile over loopback against the stand-in: the grants by area,
// the task counts, "Edit" to the editor, and an id that cannot be a
// member's sends nothing and says the member cannot be found; the shown
// member is told to the assistant on its own route only.
#include "async_wait.h"
#include "pages/team/team_member_detail_page.h"
#include "pages/team/team_member_record.h"
#include "services/team_service.h"
#include "state/active_screen_context.h"
#include "team_pages_fixture.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/responsive_card_grid.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class TeamMemberDetailPageTest : public TeamPagesTest
{
protected:
    TeamMemberDetailPage *open(const QString &id) { return show(new TeamMemberDetailPage(context, id)); }
};

} // namespace

// The areas come in the order of their first grant as the server sent the
// grants (Qt's objects sort their keys, so the order is read from the
// reply's bytes); only exact booleans count.
TEST(TeamMemberGrantAreas, AreasFollowTheServersOrderAndOnlyExactBooleansCount)
{
    const QByteArray reply = R"({"status": "success", "data": {"name": "Ben", "permissions": {
        "task_view": true, "goals_view": false, "team_view": true, "calendar_view": null, "ai_chat": "yes",
        "task_view": true, "supporters_view": true}}})";
    const QStringList order = TeamService::permissionKeyOrder(reply);
    EXPECT_EQ(
        order, (QStringList { "task_view", "goals_view", "team_view", "calendar_view", "ai_chat", "supporters_view" }));
    const QJsonObject permissions
        = QJsonDocument::fromJson(reply).object().value("data").toObject().value("permissions").toObject();
    using Areas = QList<QPair<QString, QList<QPair<QString, bool>>>>;
    EXPECT_EQ(TeamMemberDetailPage::grantAreas(permissions, order),
        (Areas { { "Tasks", { { "task_view", true } } }, { "Other", { { "goals_view", false } } },
            { "Team", { { "team_view", true } } }, { "Supporters", { { "supporters_view", true } } } }));
    // Without an order the map's own order stands.
    EXPECT_EQ(TeamMemberDetailPage::grantAreas(permissions).size(), 4);
    EXPECT_TRUE(TeamMemberDetailPage::grantAreas(QJsonValue(QJsonArray {})).isEmpty());
    for (const QByteArray &bytes :
        { QByteArray("not json"), QByteArray(R"({"data": []})"), QByteArray(R"({"data": {"permissions": [1]}})") })
        EXPECT_TRUE(TeamService::permissionKeyOrder(bytes).isEmpty()) << bytes.constData();
}

TEST_F(TeamMemberDetailPageTest, ShowsTheMemberAndItsEditOpensTheEditor)
{
    TeamMemberDetailPage *page = open(QStringLiteral("user-member"));
    ASSERT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("Ben Member")); }));
    EXPECT_TRUE(shows(page, QStringLiteral("Handles the socials and the newsletter.")));
    EXPECT_TRUE(shows(page, QStringLiteral("Task Summary")));
    EXPECT_TRUE(shows(page, QStringLiteral("11")));
    auto *edit = page->findChild<QAction *>(QStringLiteral("editMemberAction"));
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_EQ(navigator.pushed, QStringList { "/team/member/user-member/edit" });
}

// The profile's avatar is the role's colour ringed around the initial; the
// permissions take three columns on a wide window and two on a narrow one;
// a pull (F5) reads the member again, which is how an edit made in the
// editor shows here.
TEST_F(TeamMemberDetailPageTest, TheProfileShowsItsAvatarFitsItsGridsAndAPullReadsTheMemberAgain)
{
    TeamMemberDetailPage *page = open(QStringLiteral("user-member"));
    ASSERT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("Ben Member")); }));
    auto *avatar = page->findChild<teammember::MemberAvatar *>();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->letters(), "B");
    QColor ring = teammember::roleColor(QStringLiteral("MEMBER"));
    ring.setAlphaF(0.30);
    EXPECT_EQ(avatar->look().ring, ring);

    const QList<ResponsiveCardGrid *> grids = page->findChildren<ResponsiveCardGrid *>();
    ASSERT_FALSE(grids.isEmpty());
    EXPECT_EQ(grids.first()->columns(), 3);
    window.resize(480, 900);
    page->resize(window.size());
    EXPECT_TRUE(waitUntil([&] { return grids.first()->columns() == 2; }));

    const auto reads = [this] {
        return int(service->requests(fake::Host::Api, QStringLiteral("/teams/members/user-member")).size());
    };
    const int before = reads();
    page->setFocus();
    QWidget *target = page->findChild<ElegantCard *>(QStringLiteral("memberProfileHeader"));
    ASSERT_TRUE(target);
    QTest::keyClick(target, Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return reads() == before + 1; }));
    // The pull ends with its answer, not with the page.
    EXPECT_TRUE(waitUntil([page] { return !page->view()->resource()->isRefreshing(); }));
}

TEST_F(TeamMemberDetailPageTest, AnIdThatCannotBeAMembersSendsNothing)
{
    for (const char *id : { "", ".", ".." }) {
        SCOPED_TRACE(id);
        TeamMemberDetailPage *page = open(QLatin1String(id));
        EXPECT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("Member not found")); }));
        delete page;
    }
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(TeamMemberDetailPageTest, TheShownMemberIsToldToTheAssistantOnItsOwnRouteOnly)
{
    ActiveScreenContext holder;
    context.screenContext = &holder;
    TeamMemberDetailPage *page = open(QStringLiteral("user-member"));
    ASSERT_TRUE(waitUntil([&holder, page] { return page->view()->record() != nullptr && holder.hasBuilder(); }));
    EXPECT_FALSE(holder.snapshotForRoute("/team/member/user-admin"));
    const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute("/team/member/user-member");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, "team.detail");
    EXPECT_EQ(snapshot->targetEntityId, "user-member");
    ASSERT_EQ(snapshot->modules.size(), 1);
    EXPECT_EQ(snapshot->modules[0].title, "This team member");
    EXPECT_EQ(snapshot->modules[0].envelope,
        (QJsonObject { { "id", "user-member" }, { "name", "Ben Member" }, { "role", "MEMBER" }, { "status", "ACTIVE" },
            { "email", "member@example.com" } }));
    delete page;
    context.screenContext = nullptr;

    // Null and missing fields are left out; the id is the page's own.
    EXPECT_EQ(
        TeamMemberDetailPage::serialize("u-7", QJsonObject { { "name", QJsonValue::Null }, { "role", "VIEWER" } }),
        (QJsonObject { { "id", "u-7" }, { "role", "VIEWER" } }));
}
