// The lab starts runs where it says, ends stale ones, and leaves the client
// on the real service when it starts nothing or seeding fails.
#include "async_wait.h"
#include "data/onboarding_lab_fixtures.h"
#include "onboarding/recording_onboarding_http.h"
#include "pages/onboarding_lab/onboarding_lab_page.h"
#include "recording_ui_seams.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "theme/ui/button.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

// Drives OnboardingLabPage by its methods and a real click, then looks at the client slot, the
// recorded locations and the toasts. The slot in OnboardingClientOverride is the state they share:
// opening a page empties it, a successful start or jump fills it with a simulated run, and
// stateOfTheRun() reads the run back through it. A run that was started stays after its page is
// gone, so it is the next page opened that ends it.
class OnboardingLab : public ::testing::Test
{
protected:
    // The client is built anew on each call and takes what the slot holds by then, so a run must
    // be set before this is called.
    WalkerState stateOfTheRun() const
    {
        const OnboardingWalkerApi walker;
        return await(walker.getState());
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
};

TEST_F(OnboardingLab, OpeningEndsAnEarlierRunAndLeavingWithoutOneKeepsTheRealService)
{
    // Filled before the page exists, so the empty slot below can only come from opening the page.
    OnboardingClientOverride::set(std::make_shared<RecordingOnboardingHttp>());
    {
        OnboardingLabPage page;
        EXPECT_FALSE(OnboardingClientOverride::isSet());
        // A run begun elsewhere while the page is shown ends when it closes.
        OnboardingClientOverride::set(std::make_shared<RecordingOnboardingHttp>());
    }
    EXPECT_FALSE(OnboardingClientOverride::isSet());
}

TEST_F(OnboardingLab, StartBeginsAPersonaLessRunAtTheWelcomeAndOutlivesThePage)
{
    {
        OnboardingLabPage page;
        auto *start = page.findChild<PrimaryButton *>("onboarding-lab-start-button");
        ASSERT_NE(start, nullptr);
        page.resize(800, 700);
        page.show();
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_TRUE(page.started());
    }
    // The page is gone by now, and unlike the page above that started nothing, it must have left
    // its run in the slot.
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/welcome" });
    ASSERT_TRUE(OnboardingClientOverride::isSet()) << "the run goes on in the onboarding pages";
    const WalkerState state = stateOfTheRun();
    EXPECT_FALSE(state.personaSet);
    EXPECT_EQ(state.currentSubstep->moduleId, "intro");

    // Back in the lab, the earlier run ends at once.
    OnboardingLabPage again;
    EXPECT_FALSE(OnboardingClientOverride::isSet());
}

struct JumpCase
{
    const char *persona;
    // Counts from 0 in the full step table, with the steps the persona does not see included.
    int tableIndex;
    const char *lands;
};

TEST_F(OnboardingLab, JumpLandsOnTheChosenStepAsTheChosenPersona)
{
    const JumpCase cases[] = {
        { "founder", 0, "intro" },
        { "founder", 6, "goal-proposal" },
        // A step the persona does not see lands on its next one.
        { "founder", 4, "competitors" },
        { "restaurant-chain", 4, "footprint" },
        { "restaurant-chain", 14, "review-plan" },
        { "brand", 10, "plan-sheets" },
    };
    for (const JumpCase &c : cases) {
        SCOPED_TRACE(std::string(c.persona) + " at " + std::to_string(c.tableIndex));
        // The navigator serves the whole test, so the last pass's location would otherwise stay in
        // the list.
        navigator.locations.clear();
        OnboardingLabPage page;
        page.selectPersona(*findRoleById(c.persona));
        page.selectStep(c.tableIndex);
        page.jump();
        EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
        const WalkerState state = stateOfTheRun();
        EXPECT_TRUE(state.personaSet);
        ASSERT_TRUE(state.currentSubstep);
        EXPECT_EQ(state.currentSubstep->moduleId, c.lands);
    }
}

TEST_F(OnboardingLab, AFailedSeedingStaysOnThePageWithTheSlotEmpty)
{
    OnboardingClientOverride::set(std::make_shared<RecordingOnboardingHttp>());
    // Each lookup gets an empty object, which leaves the seeding nothing to build a run from and
    // makes it fail.
    const auto broken = [](std::optional<QString> type, int index) {
        SimulatedOnboarding::start(std::move(type), index, [](const QString &) { return QJsonObject {}; });
    };
    {
        OnboardingLabPage page(broken);
        // Both ways in are tried on one page, hence the two toasts counted below.
        page.jump();
        page.start();
        EXPECT_FALSE(page.started());
        EXPECT_FALSE(OnboardingClientOverride::isSet());
        EXPECT_TRUE(navigator.locations.isEmpty());
        ASSERT_EQ(notices.toasts.size(), 2);
        EXPECT_EQ(notices.toasts.first().title, "I couldn't set up the example data. Try again.");
    }
    EXPECT_FALSE(OnboardingClientOverride::isSet());
}

TEST_F(OnboardingLab, MenusOfferEveryRoleAndPhaseWithTheSelectionMarked)
{
    OnboardingLabPage page;
    EXPECT_EQ(page.selectedPersona().id, "founder");
    QStringList detailed;
    QStringList selected;
    const auto personas = page.personaMenuItems();
    ASSERT_EQ(personas.size(), 11);
    for (const auto &item : personas) {
        if (item.label.endsWith(" (detailed example)"))
            detailed.append(item.value);
        if (item.selected)
            selected.append(item.value);
    }
    EXPECT_EQ(detailed, QStringList({ "founder", "politician", "restaurant-chain" }));
    EXPECT_EQ(selected, QStringList { "founder" });

    page.selectStep(6);
    const auto steps = page.stepMenuItems();
    // All 15 steps are listed although the founder is selected, who does not see the one at index
    // 4.
    ASSERT_EQ(steps.size(), 15);
    EXPECT_EQ(steps.at(4).label, "Where you operate");
    EXPECT_TRUE(steps.at(6).selected);
    // The table index becomes a place among the persona's own steps: of the six before index 6 the
    // founder misses index 4, which gives 5, while a brand sees all six.
    EXPECT_EQ(OnboardingLabPage::jumpPosition("FOUNDER", 6), 5);
    EXPECT_EQ(OnboardingLabPage::jumpPosition("BRAND", 6), 6);
}

} // namespace
