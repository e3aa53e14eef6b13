// Writes the strategize page while it loads, with goals in progress and
// once every goal is planned, light and dark, 1280 px and 700 px wide, to
// build/screenshots for a person to look at.
#include "http/http_fixture.h"
#include "pages/onboarding_v2/onboarding_strategize_page.h"
#include "routes/chat_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "screenshots.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/modal_host.h"
#include "widgets/onboarding/strategize/embedded_setup_session_canvas.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::await;
using testsupport::waitUntil;

// Opens the strategize page in a chosen state, waits until it is ready and saves a picture of it,
// for each mix of theme and width. Every picture starts from newly installed routes, so nothing
// done for one carries over into the next. The tests check only that the page reaches its state
// and that the picture is saved, not how it looks.
void settle()
{
    // Eight rounds of about 15 ms, some 120 ms in all, give layout, queued work and short
    // animations time to run before the grab.
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(15);
    }
}

class StrategizeScreenshotTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        auth.userId = QStringLiteral("user-1");
    }

    // Puts back the unplanned walk and returns its switches, through which a caller can slow down
    // or fail a route.
    std::shared_ptr<fake::OnboardingSwitches> freshWalk()
    {
        service->clearRoutes();
        fake::installChatRoutes(*service);
        return fake::installOnboardingWalkerRoutes(*service);
    }

    // The page lives only for this call, so it is gone before the caller installs the routes for
    // the next picture. The name appears in a failure, as the same steps serve every state.
    void shoot(const QString &name, int width, const std::function<bool(OnboardingStrategizePage &)> &ready)
    {
        OnboardingStrategizePage page(DioClient::instance(), OnboardingStrategizePage::Deps {});
        page.resize(width, 900);
        page.show();
        ModalHost::instance().setWindow(&page);
        ASSERT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
        settle();
        ASSERT_TRUE(page.grab().save(testsupport::screenshotPath(name))) << name.toStdString();
    }

    RecordingNavigator navigator;
};

TEST_F(StrategizeScreenshotTest, ScreenshotsLoadingInProgressAndDone)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes, two widths and three states make twelve pictures, with names such as
    // strategize_loading_dark_700.
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : { 1280, 700 }) {
            const QString suffix = QStringLiteral("_%1_%2").arg(theme).arg(width);

            auto switches = freshWalk();
            // The goals' answer is held back for a minute, far longer than the picture takes, so
            // the page is still loading when it is grabbed.
            switches->slowMs = 60000;
            switches->set("/onboarding/strategize/state", fake::OnboardingFailure::Slow);
            shoot(QStringLiteral("strategize_loading") + suffix, width,
                [](OnboardingStrategizePage &page) { return page.isLoading(); });

            freshWalk();
            shoot(QStringLiteral("strategize_in_progress") + suffix, width, [](OnboardingStrategizePage &page) {
                // The lock-in button appears with the draft, so waiting for it avoids a picture of
                // an empty chat.
                return page.canvas() && page.canvas()->findChild<PrimaryButton *>(QStringLiteral("strategyFinalize"));
            });

            freshWalk();
            // The goals are resolved through the service before the page opens: the first is
            // started and committed, the other two are skipped, so both kinds of finished goal are
            // in the picture.
            const OnboardingStrategizeApi api;
            (void)await(api.startSession(QStringLiteral("goal:goal-machinery-1")));
            ASSERT_TRUE(
                await(DioClient::instance().request("POST", "/setup/sessions/conv-covers/commit")).statusCode == 200);
            await(api.skipGoal(QStringLiteral("goal-waste")));
            await(api.skipGoal(QStringLiteral("goal-reviews")));
            shoot(QStringLiteral("strategize_done") + suffix, width,
                [](OnboardingStrategizePage &page) { return !page.isLoading() && page.allResolved(); });
        }
    }
}

} // namespace
