// The member editor over loopback against the stand-in: a grant turned on
// is saved with the view it carries, before the role; a key the editor does
// not show keeps its value on the server; an id that cannot be a member's
// sends nothing; a failed save keeps the edits; a new role asks before its
// defaults replace the grants; a removal asks and leaves for the roster.
#include "async_wait.h"
#include "page_test_helpers.h"
#include "pages/team/team_member_edit_page.h"
#include "pages/team/team_member_record.h"
#include "recording_ui_seams.h"
#include "routes/team_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/team_service.h"
#include "state/entity_refresh_bus.h"
#include "team_pages_fixture.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/responsive_card_grid.h"
#include "utils/detached_task.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

class TeamMemberEditPageTest : public TeamPagesTest
{
protected:
    void SetUp() override
    {
        TeamPagesTest::SetUp();
        // The page's questions open in this host's window, and answer() finds them through the
        // same host's topModal().
        ModalHost::instance().setWindow(&window);
        // Opened from the member's profile, so a save has a page to go back to.
        navigator.current = QStringLiteral("/team/member/user-member/edit");
        navigator.stack.append(QStringLiteral("/team/member/user-member"));
    }

    TeamMemberEditPage *open(const QString &id) { return show(new TeamMemberEditPage(context, id)); }

    // The "task_view" switch marks the end of loading: switchFor() gives nullptr for a member that
    // was not found. A wait that times out is recorded as a failure, but the page is still
    // returned.
    TeamMemberEditPage *loaded(const QString &id)
    {
        TeamMemberEditPage *page = open(id);
        EXPECT_TRUE(waitUntil([page] { return page->switchFor(QStringLiteral("task_view")) != nullptr; }));
        return page;
    }

    // Reading, saving and removing a member share one path, so the path alone cannot tell a GET
    // from a PATCH or a DELETE. The matches keep the order in which the service lists them.
    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == method)
                out.append(r);
        return out;
    }

    static void tap(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // Presses the named button of the topmost question. The question may not be open yet when this
    // is called, so the lookup is repeated on each poll and a button from an earlier dialog is not
    // reused. A failed ASSERT leaves only this helper; the calling test goes on.
    static void answer(const char *button)
    {
        KitButtonBase *found = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<KitButtonBase *>(QLatin1String(button)) : nullptr;
            return found != nullptr;
        }));
        tap(found);
    }

    // Asks the service again instead of the page, so the result is what the save left on the
    // server. A failed read gives an empty object, in which a key's value is undefined and equals
    // neither true nor false.
    QJsonObject storedPermissions()
    {
        const std::optional<QJsonObject> record
            = await(TeamService(DioClient::instance()).getTeamMemberDetails(QStringLiteral("user-member")));
        return record ? record->value(QStringLiteral("permissions")).toObject() : QJsonObject {};
    }
};

} // namespace

TEST_F(TeamMemberEditPageTest, AManageGrantIsSavedWithItsViewBeforeTheRoleAndHiddenKeysStay)
{
    TeamMemberEditPage *page = loaded(QStringLiteral("user-member"));
    // The starting count matters below: "task_view" is already among these 6, so granting
    // "task_management" adds one and gives 7, not 8.
    ASSERT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("6 of 55 granted")); }));
    ElegantSwitch *manage = page->switchFor(QStringLiteral("task_management"));
    ElegantSwitch *view = page->switchFor(QStringLiteral("task_view"));
    ASSERT_TRUE(manage && view);
    EXPECT_TRUE(view->isOn());
    EXPECT_TRUE(view->isEnabled());

    tap(manage);
    EXPECT_TRUE(manage->isOn());
    EXPECT_TRUE(view->isOn());
    // Locked on while the manage grant carries it.
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(shows(page, QStringLiteral("7 of 55 granted")));
    EXPECT_TRUE(page->form()->isDirty());

    EXPECT_TRUE(await(page->form()->submit()));
    const QList<fake::Request> grants = sent("PATCH", "/teams/members/user-member/permissions");
    const QList<fake::Request> profile = sent("PATCH", "/teams/members/user-member");
    ASSERT_EQ(grants.size(), 1);
    ASSERT_EQ(profile.size(), 1);
    // sent() looks at one path at a time and cannot show which of two paths came first, so the
    // order is taken from the full request list.
    QStringList order;
    for (const fake::Request &r : service->requests())
        if (r.method == "PATCH")
            order.append(r.path);
    EXPECT_EQ(order, (QStringList { "/teams/members/user-member/permissions", "/teams/members/user-member" }));

    const QJsonObject keys = grants.first().json().toObject().value(QStringLiteral("permissions")).toObject();
    // The save sends the whole set of shown keys, not just the changed one: a refused key such as
    // "team_management" travels as an explicit false, while a key the editor does not show is left
    // out altogether.
    EXPECT_EQ(keys.size(), 55);
    EXPECT_EQ(keys.value(QStringLiteral("task_view")), QJsonValue(true));
    EXPECT_EQ(keys.value(QStringLiteral("task_management")), QJsonValue(true));
    EXPECT_EQ(keys.value(QStringLiteral("team_management")), QJsonValue(false));
    EXPECT_FALSE(keys.contains(QStringLiteral("brand_kit_view")));
    // Role and introduction are sent although neither was edited here; only a grant was.
    EXPECT_EQ(profile.first().json().toObject(),
        (QJsonObject { { "role", "MEMBER" }, { "introduction", "Handles the socials and the newsletter." } }));

    // A grant the editor does not show is still held after the save.
    EXPECT_EQ(storedPermissions().value(QStringLiteral("brand_kit_view")), QJsonValue(true));
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Member updated")));
    EXPECT_TRUE(waitUntil([this] { return navigator.popResults.size() == 1; }));
}

TEST_F(TeamMemberEditPageTest, AnIdThatCannotBeAMembersSendsNothingAndSaysTheMemberIsMissing)
{
    // None of these can stand as a path segment of its own: an empty one leaves the path of the
    // whole list, and URL normalisation resolves "." and ".." away, so the request would name
    // something other than a member.
    for (const char *id : { "", ".", ".." }) {
        SCOPED_TRACE(id);
        TeamMemberEditPage *page = open(QLatin1String(id));
        EXPECT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("Member not found")); }));
        EXPECT_EQ(page->switchFor(QStringLiteral("task_view")), nullptr);
        // The service's own calls refuse the id too, not just the page. Their false result alone
        // could also come from a failed request; the empty request list after the loop tells the
        // two apart.
        EXPECT_FALSE(await(TeamService(DioClient::instance()).removeTeamMember(QLatin1String(id))));
        EXPECT_FALSE(await(
            TeamService(DioClient::instance()).updateMemberPermissions(QLatin1String(id), { { "task_view", true } })));
        EXPECT_FALSE(
            await(TeamService(DioClient::instance()).updateMemberProfile(QLatin1String(id), std::nullopt, "ADMIN")));
        // The page is a child of the window, so without this it would stay there beside the page
        // for the next id.
        delete page;
    }
    // Has to be checked before the next page opens, because "../teams" does send a request.
    EXPECT_TRUE(service->requests().isEmpty());

    // An id with a slash stays one segment: it names no other path.
    TeamMemberEditPage *page = open(QStringLiteral("../teams"));
    EXPECT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("Member not found")); }));
    ASSERT_EQ(service->requests().size(), 1);
    // The slash is escaped as %2F, so ".." and "teams" remain a single segment under
    // /teams/members/ instead of climbing to /teams/teams.
    EXPECT_EQ(service->requests().first().path, "/teams/members/..%2Fteams");
}

TEST_F(TeamMemberEditPageTest, AFailedSaveKeepsTheEditsAndStillSendsTheProfile)
{
    TeamMemberEditPage *page = loaded(QStringLiteral("user-member"));
    // Only the grants request is made to fail; the profile request has a path of its own and gets
    // its normal answer.
    service->fault(fake::Host::Api, "PATCH", "/teams/members/user-member/permissions",
        fake::Fault { 500, R"({"status":"error","message":"Try later"})" });
    tap(page->switchFor(QStringLiteral("calendar_management")));

    // One failed half is enough for submit() to report false, even though the profile half is sent
    // after it.
    EXPECT_FALSE(await(page->form()->submit()));
    EXPECT_EQ(sent("PATCH", "/teams/members/user-member").size(), 1);
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Failed to save changes")));
    EXPECT_TRUE(page->grants().value(QStringLiteral("calendar_management")));
    EXPECT_TRUE(page->switchFor(QStringLiteral("calendar_management"))->isEnabled());
    // Still dirty and still on the page, so the same edits can be submitted again.
    EXPECT_TRUE(page->form()->isDirty());
    EXPECT_TRUE(navigator.popResults.isEmpty());
}

// Who is edited shows as the initials of the name's first two words on the
// orange circle; the remove button rests while a save runs; the groups take
// two columns on a wide window and one on a narrow one.
TEST_F(TeamMemberEditPageTest, TheEditorShowsInitialsRestsRemoveWhileSavingAndFitsItsGroupsToTheWidth)
{
    TeamMemberEditPage *page = loaded(QStringLiteral("user-member"));
    auto *avatar = page->findChild<teammember::MemberAvatar *>();
    ASSERT_TRUE(avatar);
    // Two letters here for "Ben Member", where the profile page's avatar shows one.
    EXPECT_EQ(avatar->letters(), "BM");
    EXPECT_EQ(avatar->look().from, QColor::fromRgba(0xFFD97548));
    auto *grid = page->findChild<ResponsiveCardGrid *>(QStringLiteral("memberPermissionGroups"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns(), 2);
    window.resize(480, 900);
    // The page is placed in the window without a layout, so resizing the window does not resize
    // the page; it has to be given the new width itself.
    page->resize(window.size());
    EXPECT_TRUE(waitUntil([grid] { return grid->columns() == 1; }));

    auto *remove = page->findChild<QWidget *>(QStringLiteral("removeMemberButton"));
    ASSERT_TRUE(remove);
    tap(page->switchFor(QStringLiteral("calendar_management")));
    // Started but not awaited, so the next check sees the button while the save is still under
    // way. The grant tapped just before gives the save something to send.
    auto saving = page->form()->submit();
    EXPECT_FALSE(remove->isEnabled()) << "no removal while the save runs";
    await(std::move(saving));
    EXPECT_TRUE(remove->isEnabled());
}

TEST_F(TeamMemberEditPageTest, ANewRoleAsksBeforeItsDefaultsReplaceTheGrants)
{
    TeamMemberEditPage *page = loaded(QStringLiteral("user-member"));
    // A copy taken before any role is chosen, to compare with after the question is cancelled.
    const teampermissions::Grants before = page->grants();

    // chooseRole() does not finish until its question is answered, and the answer comes from the
    // next line. Awaiting it here would therefore never reach that answer, so it runs detached.
    detachTask(page->chooseRole(QStringLiteral("ADMIN")), page, "test role");
    // Cancel declines the defaults, not the role: the role becomes ADMIN while the grants stay
    // equal to the copy.
    answer("dialogCancel");
    ASSERT_TRUE(waitUntil([page] { return page->role() == QLatin1String("ADMIN"); }));
    EXPECT_EQ(page->grants(), before);
    EXPECT_TRUE(shows(page, QStringLiteral("Admin")));
    EXPECT_TRUE(shows(page, QStringLiteral("Full access — can manage everything on your behalf.")));

    detachTask(page->chooseRole(QStringLiteral("VIEWER")), page, "test role");
    answer("dialogConfirm");
    ASSERT_TRUE(waitUntil([page] { return page->role() == QLatin1String("VIEWER"); }));
    // Confirming replaces the grants with the VIEWER preset, whatever was granted before; 23 is
    // that preset's size.
    EXPECT_EQ(teampermissions::grantedCount(page->grants()), 23);
    EXPECT_TRUE(shows(page, QStringLiteral("23 of 55 granted")));

    // The role it already has asks nothing.
    await(page->chooseRole(QStringLiteral("VIEWER")));
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr);
}

TEST_F(TeamMemberEditPageTest, RemovingAsksThenDeletesAndGoesToTheRoster)
{
    TeamMemberEditPage *page = loaded(QStringLiteral("user-member"));
    // Cancel and Escape on the question send nothing and stay on the page.
    auto *remove = page->findChild<QWidget *>(QStringLiteral("removeMemberButton"));
    ASSERT_TRUE(remove);
    // Both ways of dismissing the question run against the same page, so the second round also
    // shows that the first left the remove button usable.
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
        if (escape)
            QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
        else
            answer("dialogCancel");
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
        // The two checks below look for something that must not have happened and would pass if
        // made too early, so this wait comes first.
        testsupport::afterTheAnswerLanded(*service);
        EXPECT_TRUE(sent("DELETE", "/teams/members/user-member").isEmpty());
        EXPECT_FALSE(navigator.locations.contains(QStringLiteral("/team")));
    }
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    answer("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return navigator.locations.contains(QStringLiteral("/team")); }));
    // Exactly one DELETE over all three questions: the two dismissed ones added none.
    EXPECT_EQ(sent("DELETE", "/teams/members/user-member").size(), 1);
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Ben Member removed from team")));
    EXPECT_FALSE(await(TeamService(DioClient::instance()).getTeamMemberDetails(QStringLiteral("user-member"))));

    // A refused removal stays on the page.
    TeamMemberEditPage *other = loaded(QStringLiteral("user-viewer"));
    service->fault(fake::Host::Api, "DELETE", "/teams/members/user-viewer", fake::Fault { 409, R"({"message":"No"})" });
    // Detached for the same reason as the role question: the removal waits for the answer given on
    // the next line.
    detachTask(other->removeMember(), other, "test remove");
    answer("dialogConfirm");
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains(QStringLiteral("Failed to remove member")); }));
    // The one visit to the roster is from the first removal; the refused one adds no second.
    EXPECT_EQ(navigator.locations.count(QStringLiteral("/team")), 1);
}
