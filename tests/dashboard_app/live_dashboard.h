#pragma once

// The dashboard page over the real adapter, orchestrator and configuration
// model, against the stand-in's typed modules over loopback.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/orchestrator_page_source.h"
#include "providers/dashboard/widget_provider_family.h"
#include "routes/dashboard_config_routes.h"
#include "routes/dashboard_stream_routes.h"
#include "services/dashboard/dashboard_config_service.h"
#include "services/dashboard/widget_instance_settings_api.h"
#include "services/http/dio_client.h"
#include "services/service_locator.h"
#include "services/storage/preference_store.h"
#include "theme/ui/kit_motion.h"

#include <gtest/gtest.h>
#include <memory>

class LiveDashboardTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        fake::installDashboardConfigRoutes(*service);
        stand = fake::installDashboardStreamRoutes(*service);
        stand->modules = fake::realisticDashboardModules();
        StreamingWidgetOrchestrator::Options options;
        options.cachePath = dir.filePath("widgets.sqlite");
        orchestrator = std::make_unique<StreamingWidgetOrchestrator>(DioClient::instance(), options);
        registerDashboardWidgetProviders(*orchestrator);
        // The providers read the module data through the locator's one.
        ServiceLocator::instance().registerWidgetOrchestrator(orchestrator.get());
        config = std::make_unique<DashboardConfigViewModel>(std::make_shared<DashboardConfigService>(client()));
        // A signed-in owner; tests that need another session set their own.
        session = [] {
            SessionContext context;
            context.userId = QStringLiteral("user-owner");
            context.hasOwnWorkspace = true;
            return std::optional<SessionContext>(context);
        };
    }

    void TearDown() override
    {
        page.reset();
        source.reset();
        config.reset();
        orchestrator.reset();
        HttpTest::TearDown();
    }

    void open()
    {
        OrchestratorPageSource::Deps deps;
        deps.orchestrator = orchestrator.get();
        deps.config = config.get();
        deps.settingsApi = std::make_shared<DioWidgetInstanceSettingsApi>(client());
        deps.session = session;
        deps.navigator = navigator;
        deps.panel = panel;
        deps.preferences = &PreferenceStore::instance();
        source = std::make_unique<OrchestratorPageSource>(client(), deps);
        page = std::make_unique<DashboardPage>(*source, client());
        page->resize(1280, 860);
        source->attach(page.get());
        page->show();
    }

    // Opens the page and waits for the first stream to end and its layout.
    void openAndSettle()
    {
        open();
        ASSERT_TRUE(testsupport::waitUntil([this] {
            return source->streamState() == DashboardPageSource::StreamState::live && config->isLoaded()
                && !page->widgets().isEmpty();
        }));
        page->flush();
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const HomeWidget &widget : page->widgets())
            ids.append(widget.id);
        return ids;
    }

    QList<QByteArray> patches() const
    {
        QList<QByteArray> bodies;
        for (const fake::Request &request : service->requests())
            if (request.method == "PATCH" && request.path == "/dashboard/config")
                bodies.append(request.body);
        return bodies;
    }

    // The session context the source reads; unset: the signed-in one.
    std::function<std::optional<SessionContext>()> session;
    std::shared_ptr<fake::DashboardStreamState> stand;
    std::unique_ptr<StreamingWidgetOrchestrator> orchestrator;
    std::unique_ptr<DashboardConfigViewModel> config;
    // Where the source's links and the pitch document go; none unless a
    // test sets them before open().
    Navigator *navigator = nullptr;
    ArtifactPanelController *panel = nullptr;
    std::unique_ptr<OrchestratorPageSource> source;
    std::unique_ptr<DashboardPage> page;
};
