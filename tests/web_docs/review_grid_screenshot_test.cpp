// Writes the broadcast review grid in light and dark, compact and wide, for
// a person to look at: build/screenshots/review_grid_*.png.
#include "routes/saga_review_routes.h"
#include "screenshots.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Each test starts signed in, with a token kept in memory, against review routes whose data sits
// in store. SetUp edits that data before a view exists, so all four pictures show the same batch.
class ReviewGridScreenshot : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-shots");
        // The expiry is stored as text in milliseconds since the epoch: 3600 * 1000 puts it one
        // hour ahead, so the token stays valid throughout the run.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        store = fake::installSagaReviewRoutes(*service);
        // One post already out with its outcome, one held back.
        auto &posts = store->sagas["saga-spring-drive"].posts;
        // The list counts from zero while post ids count from one: posts[1] is p2, posts[3] is p4
        // and posts[9] is p10.
        posts[1].status = "COMPLETED";
        posts[3].status = "EXPIRED";
        posts[9].status = "EXECUTING";
    }

    // A failed ASSERT here returns from shoot alone, so the test still goes on to the remaining
    // pictures and to its closing resets.
    void shoot(ThemeController &controller, bool dark, int width, const QString &name)
    {
        controller.apply(dark);
        SagaReviewGridArtifact review("msg-approval", "saga-spring-drive", SagaReviewApi(DioClient::instance()));
        // The view keeps a raw pointer to review, so it is declared second and destroyed first.
        SagaReviewGridView view(&review, {});
        view.setAutoFillBackground(true);
        view.resize(width, 1100);
        view.show();
        ASSERT_TRUE(testsupport::waitUntil([&] { return view.state() == SagaReviewGridView::State::Content; }));
        review.toggleSelected("saga-spring-drive-p1");
        review.toggleSelected("saga-spring-drive-p3");
        view.rowTiles().at(2)->setExpanded(true);
        // The layouts settle over a few turns, each level asking the next.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(view.grab().save(testsupport::screenshotPath(name)));
    }

    std::shared_ptr<fake::SagaReviewStore> store;
};

TEST_F(ReviewGridScreenshot, LightDarkCompactWide)
{
    // The animation switch is static and outlives this test, hence the matching call at the end.
    // With it off, a grab can't catch a widget halfway through a transition.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    shoot(controller, false, 420, "review_grid_light_compact");
    shoot(controller, true, 420, "review_grid_dark_compact");
    shoot(controller, false, 760, "review_grid_light_wide");
    shoot(controller, true, 760, "review_grid_dark_wide");
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
