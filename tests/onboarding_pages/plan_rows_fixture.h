#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "recording_ui_seams.h"
#include "routes/goals_routes.h"
#include "routes/onboarding_plan_rows_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_http.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <memory>

// The plan pages against the stand-in over loopback: the walk, the goals
// and the plan-row routes, with the kit's timers fired by hand and the
// navigator recorded.
class PlanRowsPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installOnboardingWalkerRoutes(*service);
        fake::installGoalsRoutes(*service);
        stand = fake::installOnboardingPlanRowsRoutes(*service);
    }

    // Waits until the stand-in has answered `count` requests on the path.
    bool answered(const QString &path, int count)
    {
        return testsupport::waitUntil([&] { return service->repliesSent(fake::Host::Api, path) >= count; });
    }
    QJsonObject lastBody(const QString &path) const
    {
        const QList<fake::Request> sent = service->requests(fake::Host::Api, path);
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    std::shared_ptr<fake::PlanRowsStandIn> stand;
};
