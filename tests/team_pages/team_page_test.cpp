// The roster over loopback against the stand-in: counters from the members
// loaded so far, a tap opens the member's profile, a failed load is an
// error with Retry and never an empty team.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/team/team_page.h"
#include "recording_ui_seams.h"
#include "routes/team_routes.h"
#include "services/auth/auth_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class TeamPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installTeamRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
    }

    TeamPage *open()
    {
        auto *page = new TeamPage(context);
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    static bool shows(QWidget *root, const QString &text)
    {
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
            if (label->text() == text && label->isVisibleTo(root))
                return true;
        return false;
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(), &navigator,
        &notices };
    QWidget window;
};

} // namespace

TEST_F(TeamPageTest, CountsTheLoadedMembersByExactRoleAndOpensAProfile)
{
    TeamPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 4; }));
    const QList<QPair<QString, int>> expected { { "Total", 4 }, { "Admins", 1 }, { "Members", 2 }, { "Viewers", 1 } };
    EXPECT_EQ(page->counters(), expected);
    const fake::Request asked = service->requests(fake::Host::Api, "/teams/members").first();
    EXPECT_EQ(asked.query.queryItemValue("limit"), "20");
    EXPECT_EQ(asked.query.queryItemValue("page"), "1");
    EXPECT_TRUE(shows(page, QStringLiteral("Amara Okafor")));
    EXPECT_TRUE(shows(page, QStringLiteral("PRIMARY")));

    QWidget *card = page->findChildren<QWidget *>(QStringLiteral("teamMemberCard")).value(1);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(waitUntil([this] { return navigator.pushed.contains(QStringLiteral("/team/member/user-member")); }));
}

TEST_F(TeamPageTest, AFailedLoadIsAnErrorWithRetryNotAnEmptyTeam)
{
    service->fault(fake::Host::Api, "GET", "/teams/members",
        fake::Fault { 500, R"({"status":"error","message":"The roster is resting"})" });
    TeamPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_FALSE(shows(page, QStringLiteral("No team members")));
    page->reload();
    EXPECT_TRUE(waitUntil([page] { return page->items().size() == 4; }));
}
