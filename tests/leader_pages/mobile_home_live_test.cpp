// The compact home over the real module orchestrator and its providers,
// against the stand-in's dashboard stream over loopback.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "pages/leader/mobile_home_page.h"
#include "providers/dashboard/widget_provider_family.h"
#include "routes/dashboard_config_routes.h"
#include "routes/dashboard_stream_routes.h"
#include "services/auth/auth_service.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/http/dio_client.h"
#include "services/service_locator.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class MobileHomeLiveTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        fake::installDashboardConfigRoutes(*service);
        stand = fake::installDashboardStreamRoutes(*service);
        stand->modules = fake::realisticDashboardModules(6);
        StreamingWidgetOrchestrator::Options options;
        // The cache goes into the fixture's own directory.
        options.cachePath = dir.filePath("widgets.sqlite");
        orchestrator = std::make_unique<StreamingWidgetOrchestrator>(DioClient::instance(), options);
        registerDashboardWidgetProviders(*orchestrator);
        ServiceLocator::install(&locator);
        locator.registerWidgetOrchestrator(orchestrator.get());
    }
    void TearDown() override
    {
        // A stream cut off by the teardown would leave its connection behind.
        EXPECT_TRUE(testsupport::waitUntil([this] { return !orchestrator->isStreaming(); }));
        // The page goes before the orchestrator, because its loader keeps a raw pointer to it.
        page.reset();
        orchestrator.reset();
        HttpTest::TearDown();
    }

    void openHome(bool orchestratorThere = true)
    {
        // A null pointer stands for the missing orchestrator. The lambda copies the pointer, so it
        // does not depend on this method's locals once openHome has returned.
        StreamingWidgetOrchestrator *held = orchestratorThere ? orchestrator.get() : nullptr;
        MobileHomeSetup setup;
        setup.widgets = orchestratorHomeWidgets(
            [held]() -> QCoro::Task<StreamingWidgetOrchestrator *> {
                // Thrown inside the coroutine, the error is kept in the task and surfaces where
                // the loader awaits it, not at the call that creates the task.
                if (!held)
                    throw std::logic_error(ServiceLocator::kNotInitialized);
                co_return held;
            },
            nullptr);
        page = std::make_unique<MobileHomePage>(context, std::move(setup));
        page->resize(400, 800);
        page->show();
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const HomeWidget &w : page->widgets())
            ids << w.id;
        return ids;
    }

    std::shared_ptr<fake::DashboardStreamState> stand;
    // The test's own locator, the one the home page finds the orchestrator in.
    ServiceLocator locator;
    std::unique_ptr<StreamingWidgetOrchestrator> orchestrator;
    PageContext context { .session = AuthService::instance(),
        .modals = ModalHost::instance(),
        .refreshBus = EntityRefreshBus::instance(),
        .http = DioClient::instance() };
    std::unique_ptr<MobileHomePage> page;
};

TEST_F(MobileHomeLiveTest, TheStreamedModulesReachTheCarouselThroughTheUpdates)
{
    openHome();
    // The first read finds nothing held and starts the stream; the cards
    // arrive with the orchestrator's updates, without a pull.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !page->widgets().isEmpty(); }));
    EXPECT_EQ(page->body(), MobileHomePage::Body::Carousel);
    // Exactly one request: reading the source again on an update must not start a second stream.
    EXPECT_EQ(service->requests(fake::Host::Api, "/dashboard/stream").size(), 1);
}

TEST_F(MobileHomeLiveTest, AModuleThatFailsIsLeftOutAndTheOthersShow)
{
    const QString broken = stand->modules.first().module;
    stand->errorModule = broken;
    openHome();
    ASSERT_TRUE(testsupport::waitUntil([this] { return !page->widgets().isEmpty(); }));
    // Cards can show while the stream still runs, so the test waits for its end before it judges
    // what was left out. Processing events afterwards lets updates still queued reach the page.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !orchestrator->isStreaming(); }));
    QCoreApplication::processEvents();
    // Ids are matched by prefix, so each card whose id begins with the failed module's name counts
    // as belonging to it.
    for (const QString &id : shownIds())
        EXPECT_FALSE(id.startsWith(broken)) << id.toStdString();
    EXPECT_EQ(page->body(), MobileHomePage::Body::Carousel);
}

TEST_F(MobileHomeLiveTest, NoOrchestratorShowsTheErrorWithRetry)
{
    openHome(false);
    // No card will come here, so the end of loading is the only thing to wait for. The error body
    // and the log line are checked after it.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !page->isLoadingWidgets(); }));
    EXPECT_EQ(page->body(), MobileHomePage::Body::Error);
    EXPECT_TRUE(logText().contains("[MobileHomePage] _loadWidgets ERROR: "));
}

} // namespace
