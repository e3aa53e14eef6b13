// Whole simulated walks through the real clients, with the real service
// standing by to fail the test if any request reaches it.
#include "async_wait.h"
#include "data/onboarding_lab_fixtures.h"
#include "data/persona_catalog.h"
#include "fake_service_fixture.h"
#include "repositories/brand_kit_repository.h"
#include "services/connections/oauth_connection_service.h"
#include "services/http/dio_client.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "services/scope_service.h"
#include "simulated_walk_driver.h"

#include <gtest/gtest.h>

using testsupport::await;

namespace {

QStringList modulesOf(const QList<WalkerPhaseDef> &phases)
{
    QStringList modules;
    for (const WalkerPhaseDef &phase : phases)
        modules.append(phase.moduleId);
    return modules;
}

class SimulatedWalk : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        QObject::connect(service.get(), &fake::FakeService::requestReceived, [](const fake::Request &request) {
            ADD_FAILURE() << "a demonstration run reached the real service: " << request.method.toStdString() << ' '
                          << request.path.toStdString();
        });
    }
    void TearDown() override
    {
        EXPECT_TRUE(service->requests().isEmpty());
        FakeServiceTest::TearDown();
    }
};

struct WalkCase
{
    const char *name;
    std::optional<QString> startType;
    std::optional<QString> introType;
    QString walkedType; // whose phases the walk follows after the introduction
    int totalUnits;
    int mandates;
    int streams;
};

class SimulatedWalkPerPersona : public SimulatedWalk, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(SimulatedWalkPerPersona, WalksEveryPhaseInOrderAndCompletes)
{
    const WalkCase &c = GetParam();
    SimulatedOnboarding::start(c.startType);
    const SimulatedWalkLog log = await(walkSimulatedOnboarding(c.introType));

    ASSERT_TRUE(log.finished);
    EXPECT_EQ(log.personaSetAtStart, c.startType.has_value());
    EXPECT_EQ(log.modules, modulesOf(SimulatedOnboardingSession::visiblePhasesFor(c.walkedType)));
    // Progress starts at 0, never goes back, and ends full.
    ASSERT_FALSE(log.progress.isEmpty());
    EXPECT_EQ(log.progress.first().completed, 0);
    for (int i = 1; i < log.progress.size(); ++i)
        EXPECT_GE(log.progress.at(i).completed, log.progress.at(i - 1).completed) << "state read " << i;
    EXPECT_EQ(log.progress.last().total, c.totalUnits);
    EXPECT_EQ(log.progress.last().completed, c.totalUnits);

    EXPECT_EQ(log.completion.mandatesCount, c.mandates);
    EXPECT_EQ(log.completion.modulesActivated.size(), c.mandates);
    EXPECT_EQ(log.completion.subjectsCount, 3);
    EXPECT_EQ(log.completion.streamsCount, c.streams);
    EXPECT_EQ(log.completion.connectionsCount, 2);
    EXPECT_TRUE(log.completion.firstBriefingAt.has_value());
}

INSTANTIATE_TEST_SUITE_P(Personas, SimulatedWalkPerPersona,
    ::testing::Values(WalkCase { "Founder", "FOUNDER", std::nullopt, "FOUNDER", 17, 6, 3 },
        WalkCase { "Politician", "POLITICIAN", std::nullopt, "POLITICIAN", 17, 5, 3 },
        WalkCase { "RestaurantOwner", "RESTAURANT_OWNER", std::nullopt, "RESTAURANT_OWNER", 18, 7, 4 },
        WalkCase { "GenericBusiness", "BRAND", std::nullopt, "BRAND", 18, 4, 2 },
        WalkCase { "GenericSelf", "CONTENT_CREATOR", std::nullopt, "CONTENT_CREATOR", 17, 4, 2 },
        WalkCase { "UnknownType", "ASTRONAUT", std::nullopt, "ASTRONAUT", 17, 4, 2 },
        // Without a persona the run is "OTHER" (a business persona) until the
        // introduction names one; a founder then drops the footprint step.
        WalkCase { "PersonaLess", std::nullopt, "FOUNDER", "FOUNDER", 17, 6, 3 },
        WalkCase { "PersonaLessStaysOther", std::nullopt, std::nullopt, "OTHER", 18, 4, 2 }),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

TEST_F(SimulatedWalk, APersonaLessRunChangesPersonaOnceOnTheFirstNamedIntroduction)
{
    auto session = SimulatedOnboarding::start();
    EXPECT_EQ(session->professionType(), "OTHER");
    EXPECT_EQ(session->phases().size(), 15);
    const OnboardingWalkerApi walker;
    await(walker.markIntroComplete(QJsonObject { { "professionType", "POLITICIAN" } }));
    EXPECT_TRUE(session->personaSet());
    EXPECT_EQ(session->professionType(), "POLITICIAN");
    EXPECT_EQ(session->phases().size(), 14);
    EXPECT_EQ(session->phaseIndex(), 1);
    // A later introduction is ignored.
    session->goBack();
    await(walker.markIntroComplete(QJsonObject { { "professionType", "BRAND" } }));
    EXPECT_EQ(session->professionType(), "POLITICIAN");
}

TEST_F(SimulatedWalk, WritesThatAlwaysReachTheAccountAreRefusedDuringARun)
{
    SimulatedOnboarding::start("POLITICIAN", 3);
    const OnboardingRowPatchApi rows;
    RowPatchRequest patch;
    patch.surface = QStringLiteral("plan_sheet");
    patch.instruction = QStringLiteral("make it shorter");
    EXPECT_THROW(await(rows.patchRow(patch)), DemoRunRefusal);
    ScopeService scope(DioClient::instance());
    EXPECT_THROW(await(scope.addOperates(QStringLiteral("ka-ac-151"), QStringLiteral("CONSTITUENCY"), std::nullopt)),
        DemoRunRefusal);
    BrandKitRepository kits(DioClient::instance());
    EXPECT_THROW(await(kits.create(QStringLiteral("Campaign"))), DemoRunRefusal);
    const OAuthConnectionService oauth(DioClient::instance());
    EXPECT_THROW(await(oauth.connect(QStringLiteral("facebook"))), DemoRunRefusal);
    // The connection lists follow the run instead.
    OnboardingClientOverride::clear();
    EXPECT_NO_THROW(OnboardingClientOverride::refuseDuringRun());
}

} // namespace
