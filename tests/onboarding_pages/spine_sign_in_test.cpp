// A new owner signing in against the stand-in service lands in the setup
// walk's welcome page, through the application's own route table.
#include "app/client_services.h"
#include "app/route_table.h"
#include "async_wait.h"
#include "config/routing/location.h"
#include "pages/auth/login_screen.h"
#include "pages/auth_page_fixture.h"
#include "pages/onboarding_v2/onboarding_start_page.h"
#include "pages/onboarding_v2/onboarding_welcome_page.h"
#include "routes/onboarding_spine_routes.h"
#include "routes/onboarding_walker_routes.h"

#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class NewOwnerSignIn : public AuthPageTest
{
protected:
    void SetUp() override
    {
        AuthPageTest::SetUp();
        fake::installOnboardingWalkerRoutes(*service);
        walk = fake::installOnboardingSpineRoutes(*service);
    }

    // The page the application's route table makes for the location.
    std::unique_ptr<QWidget> pageFor(const QString &location) const
    {
        // A path that no route matches gives null here, so a missing route shows up as a failed
        // check on the page.
        RouteState state;
        state.location = Location::parse(location);
        const std::optional<RouteMatch> match = tree.match(state.location.path);
        if (!match)
            return nullptr;
        // The last entry of the chain makes the page, and the caller becomes its owner.
        return std::unique_ptr<QWidget>(match->chain.back()->page(state));
    }

    const RouteTree tree = buildRouteTable(ClientServices::production());
    std::shared_ptr<fake::SpineWalk> walk;
};

TEST_F(NewOwnerSignIn, LandsOnTheWelcomeOfTheWalkNotOnPageNotFound)
{
    show(new LoginScreen(auth(), AuthState::instance(), &navigator));
    type("loginEmailField", "new@example.com");
    type("loginPasswordField", "demo-password");
    click("emailSignInButton");
    ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty(); }));
    ASSERT_EQ(navigator.locations.last(), OnboardingStartPage::kPath);

    // The sign-in's own location must go first, or the next wait would be over before the start
    // page has navigated.
    navigator.locations.clear();
    std::unique_ptr<QWidget> start = pageFor(OnboardingStartPage::kPath);
    ASSERT_NE(dynamic_cast<OnboardingStartPage *>(start.get()), nullptr);
    ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/welcome" });
    // One read in total: the sign-in itself asks for no onboarding state, and the start page asks
    // once.
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/state"), 1);
    EXPECT_NE(dynamic_cast<OnboardingWelcomePage *>(pageFor("/onboarding/welcome").get()), nullptr);

    // Part way through, the walk picks up where it stood.
    walk->introductionDone = true;
    // With both flags set, a newly made start page leads to the walker instead of the welcome
    // page.
    walk->personaSet = true;
    navigator.locations.clear();
    start = pageFor(OnboardingStartPage::kPath);
    ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    EXPECT_NE(pageFor("/onboarding/walker"), nullptr);
}

} // namespace
