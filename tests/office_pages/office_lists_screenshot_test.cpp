// Pictures of the goals, projects, project and check-ins pages over the
// stand-in's data, light and dark, wide and narrow, for a person to look at.
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "page_screenshots.h"
#include "pages/office/goals_page.h"
#include "pages/office/project_detail_page.h"
#include "pages/office/projects_page.h"
#include "pages/office/routines_page.h"
#include "recording_ui_seams.h"
#include "routes/goals_routes.h"
#include "routes/work_routes.h"
#include "theme/ui/kit_motion.h"

#include <gtest/gtest.h>

namespace {

class OfficeListsScreenshot : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installGoalsRoutes(*service);
        fake::installWorkRoutes(*service);
        // Without this a picture could catch a page in the middle of a movement.
        KitMotion::setAnimationsEnabled(false);
    }

    RecordingNavigator navigator;
    PageContext context = testPageContext(&navigator);
};

} // namespace

TEST_F(OfficeListsScreenshot, GoalsProjectsAndCheckIns)
{
    testsupport::shootPageLightDarkWideNarrow(
        QStringLiteral("office_goals"), [this] { return new GoalsPage(context); },
        [](QWidget *page) {
            auto *goals = static_cast<GoalsPage *>(page);
            // Goals and strategies load separately; both must be in, or the rows would be pictured
            // without their strategies.
            return goals->items().size() == 5 && !goals->strategies().isEmpty();
        });
    testsupport::shootPageLightDarkWideNarrow(
        QStringLiteral("office_projects"), [this] { return new ProjectsPage(context); },
        [](QWidget *page) { return !static_cast<ProjectsPage *>(page)->items().isEmpty(); });
    testsupport::shootPageLightDarkWideNarrow(
        QStringLiteral("office_project"),
        [this] { return new ProjectDetailPage(context, QStringLiteral("proj-menu")); },
        [](QWidget *page) {
            auto *project = static_cast<ProjectDetailPage *>(page);
            // The record, the members and the context are awaited together, since a page with only
            // its record would still show parts loading.
            return project->record() && !project->membersLoading() && !project->contextLoading();
        });
    testsupport::shootPageLightDarkWideNarrow(
        QStringLiteral("office_routines"), [this] { return new RoutinesPage(context); },
        [](QWidget *page) { return static_cast<RoutinesPage *>(page)->items().size() == 2; });
}
