// Pictures of the Personalize hub and its editors against the stand-in,
// light and dark, wide and narrow, under build/screenshots.
#include "page_screenshots.h"
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/profile_page.h"
#include "pages/personalize/research_context_page.h"
#include "pages/plans/follow_up_plan_detail_page.h"
#include "pages/plans/follow_up_plans_page.h"
#include "pages/plans/memory_page.h"
#include "pages/plans/pipeline_page.h"
#include "personalize_pages_fixture.h"
#include "routes/auth_routes.h"
#include "routes/playbook_routes.h"
#include "routes/work_routes.h"
#include "services/http/dio_client.h"
#include "widgets/competitors/competitors_section.h"

using namespace testsupport;

namespace {

// Each test hands the shared screenshot helper a name, a factory for the page and a check that
// tells when the page has its data. The checks use unchecked static_casts, so a check may only be
// paired with a factory that builds the type it casts to.
class PersonalizePageScreenshots : public PersonalizePagesTest
{
};

// The form has no "text" field until it is built, so finding one means there is something to
// picture. Use this only for pages that derive from TextEditorPage.
bool editorReady(QWidget *page)
{
    return static_cast<TextEditorPage *>(page)->form()->field(QStringLiteral("text")) != nullptr;
}

} // namespace

TEST_F(PersonalizePageScreenshots, HubAndEditors)
{
    // The fixture's SetUp does not install these routes, and the competitors section reads from
    // them as soon as the hub is up.
    fake::installCompetitorRoutes(*service);
    shootPageLightDarkWideNarrow(
        QStringLiteral("personalize_hub"),
        [this]() -> QWidget * {
            // The client is what gives the hub a competitors section; without it the check below
            // would stay false. The link test answers true for any location, so no row is drawn as
            // unavailable.
            return new ProfilePage(
                context, [](const QString &) { return true; }, &DioClient::instance());
        },
        [](QWidget *page) {
            // The section loads apart from the hub's own frame, so both are waited for; it is
            // tested for null before it is asked whether it is loading.
            auto *hub = static_cast<ProfilePage *>(page);
            return hub->frame()->shownKeys().contains("relevance") && hub->competitors()
                && !hub->competitors()->isLoading();
        });
    shootPageLightDarkWideNarrow(
        QStringLiteral("personalize_instructions"),
        [this]() -> QWidget * { return InstructionsPage::forKey(context, QStringLiteral("tweetCreationPrompt")); },
        &editorReady);
    shootPageLightDarkWideNarrow(
        QStringLiteral("personalize_research_context"),
        [this]() -> QWidget * { return new ResearchContextPage(context); }, &editorReady);
}

TEST_F(PersonalizePageScreenshots, Memory)
{
    shootPageLightDarkWideNarrow(
        QStringLiteral("plans_memory"), [this]() -> QWidget * { return new MemoryPage(context); },
        [](QWidget *page) { return static_cast<MemoryPage *>(page)->items().size() == 12; });
}

TEST_F(PersonalizePageScreenshots, FollowUpPlans)
{
    shootPageLightDarkWideNarrow(
        QStringLiteral("plans_follow_up_list"), [this]() -> QWidget * { return new FollowUpPlansPage(context); },
        [](QWidget *page) { return static_cast<FollowUpPlansPage *>(page)->items().size() == 4; });
    shootPageLightDarkWideNarrow(
        QStringLiteral("plans_follow_up_detail"),
        [this]() -> QWidget * { return new FollowUpPlanDetailPage(context, QStringLiteral("plan-catering")); },
        [](QWidget *page) { return static_cast<FollowUpPlanDetailPage *>(page)->record() != nullptr; });
}

TEST_F(PersonalizePageScreenshots, Pipeline)
{
    fake::installAuthRoutes(*service);
    fake::installWorkRoutes(*service);
    shootPageLightDarkWideNarrow(
        QStringLiteral("plans_pipeline"), [this]() -> QWidget * { return new PipelinePage(context); },
        [](QWidget *page) { return static_cast<PipelinePage *>(page)->items().size() == 6; });
}
