#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "page_screenshots.h"
#include "pages/team/team_member_detail_page.h"
#include "pages/team/team_member_edit_page.h"
#include "pages/team/team_page.h"
#include "recording_ui_seams.h"
#include "routes/team_routes.h"
#include "theme/ui/kit_motion.h"

#include <gtest/gtest.h>

using testsupport::shootPageLightDarkWideNarrow;

namespace {

class TeamPagesScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installTeamRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
    }

    RecordingNavigator navigator;
    // Declared after the navigator because it is initialised with the navigator's address.
    PageContext context = testPageContext(&navigator);
};

} // namespace

TEST_F(TeamPagesScreenshots, RosterProfileAndEditor)
{
    shootPageLightDarkWideNarrow(
        "team_roster", [this] { return new TeamPage(context); },
        [](QWidget *page) { return static_cast<TeamPage *>(page)->items().size() == 4; });
    shootPageLightDarkWideNarrow(
        "team_member", [this] { return new TeamMemberDetailPage(context, "user-admin"); },
        [](QWidget *page) { return static_cast<TeamMemberDetailPage *>(page)->view()->record() != nullptr; });
    shootPageLightDarkWideNarrow(
        "team_edit", [this] { return new TeamMemberEditPage(context, "user-member"); },
        [](QWidget *page) { return static_cast<TeamMemberEditPage *>(page)->switchFor("task_view") != nullptr; });
}
