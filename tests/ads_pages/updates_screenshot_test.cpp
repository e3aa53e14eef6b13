#include "page_screenshots.h"
#include "pages/updates/update_detail_page.h"
#include "pages/updates/updates_page.h"
#include "routes/social_routes.h"
#include "updates_test_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class UpdatesScreenshots : public updatestest::UpdatesFixture
{
protected:
    void SetUp() override
    {
        // The routes are put on the service the base prepares, so the base runs first.
        UpdatesFixture::SetUp();
        fake::installSocialRoutes(*service);
    }
};

TEST_F(UpdatesScreenshots, TheFeed)
{
    shootPageLightDarkWideNarrow(
        QStringLiteral("updates_feed"), [&] { return new UpdatesPage(*context); },
        [](QWidget *page) { return static_cast<UpdatesPage *>(page)->items().size() == 20; });
}

TEST_F(UpdatesScreenshots, AnUpdateOpenedById)
{
    shootPageLightDarkWideNarrow(
        QStringLiteral("update_detail"),
        [&] { return new UpdateDetailPage(*context, QStringLiteral("cu-3001"), QStringLiteral("twitter")); },
        [](QWidget *page) { return static_cast<UpdateDetailPage *>(page)->record() != nullptr; });
}

} // namespace
