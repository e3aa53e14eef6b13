// The member profile over loopback against the stand-in: the grants by area,
// the task counts, "Edit" to the editor, and an id that cannot be a
// member's sends nothing and says the member cannot be found; the shown
// member is told to the assistant on its own route only.
#include "async_wait.h"
#include "pages/team/team_member_detail_page.h"
#include "state/active_screen_context.h"
#include "team_pages_fixture.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class TeamMemberDetailPageTest : public TeamPagesTest
{
protected:
    TeamMemberDetailPage *open(const QString &id) { return show(new TeamMemberDetailPage(context, id)); }
};

} // namespace

TEST(TeamMemberGrantAreas, EntriesGoUnderTheirAreaAndOnlyExactBooleansCount)
{
    const QJsonObject permissions = QJsonDocument::fromJson(R"({
        "task_view": true, "goals_view": false, "team_view": true, "supporters_view": true,
        "calendar_view": null, "ai_chat": "yes"
    })")
                                        .object();
    const auto areas = TeamMemberDetailPage::grantAreas(permissions);
    QStringList names;
    for (const auto &area : areas)
        names.append(area.first);
    EXPECT_EQ(names.size(), 4);
    for (const char *area : { "Tasks", "Other", "Team", "Supporters" })
        EXPECT_TRUE(names.contains(QLatin1String(area))) << area;
    for (const auto &[area, entries] : areas)
        if (area == QLatin1String("Other"))
            EXPECT_EQ(entries, (QList<QPair<QString, bool>> { { "goals_view", false } }));
    EXPECT_TRUE(TeamMemberDetailPage::grantAreas(QJsonValue(QJsonArray {})).isEmpty());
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
