// The vertical prototype: which screen a stored state opens, the two
// hand-overs, Back on each screen, and the placeholder landing's rows.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "pages/onboarding_v2/vertical_onboarding_pages.h"
#include "pages/onboarding_v2/widgets/choice_card.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/onboarding/onboarding_http.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"

#include <gtest/gtest.h>

namespace {

// Every test drives one provider over the fake service. The stored answer is put in place through
// `answer`, the pages are built on that same provider, and the outcome is read from
// `navigator.locations`, the provider's state and the requests the service recorded.
class VerticalPrototypeTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        // The only route this fixture adds. It lets the introduction step succeed, so a test can
        // tell a run that sends it from one that doesn't by counting.
        service->route(fake::Host::Api, "PUT", "/onboarding/step/introduction", [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "ok", true } });
        });
        provider = std::make_unique<VerticalOnboardingProvider>();
        // Nothing may be answered before hydration ends. A fatal failure here makes gtest skip the
        // test body, though TearDown still runs.
        ASSERT_TRUE(testsupport::waitUntil([&] { return provider->hydrated(); }));
    }

    void TearDown() override
    {
        // The provider goes first, while what the base fixture set up is still there for it to let
        // go of.
        provider.reset();
        HttpTest::TearDown();
    }

    // Stores a vertical and, if given, one selection under it, waiting for each so that the
    // selection always follows its vertical. Without a selection the state stops halfway: a
    // vertical with its question still open.
    void answer(const char *verticalId, std::optional<std::pair<const char *, const char *>> selection = std::nullopt)
    {
        testsupport::await(provider->selectVertical(QString::fromLatin1(verticalId)));
        if (selection)
            testsupport::await(provider->select(selection->first, selection->second));
    }

    int introductionPuts() const
    {
        int puts = 0;
        // The comparison adds 1 or 0 per recorded request, so other methods on the path and other
        // paths don't count.
        for (const fake::Request &request : service->requests())
            puts += request.method == "PUT" && request.path == QLatin1String("/onboarding/step/introduction");
        return puts;
    }

    std::unique_ptr<VerticalOnboardingProvider> provider;
};

} // namespace

TEST_F(VerticalPrototypeTest, AnAnsweredPoliticianGoesStraightToTheWalkerHandOver)
{
    answer("political", std::pair { "role", "politician" });
    // Building the flow on a complete answer is enough to send it on; nothing is pressed before
    // the first location appears.
    VerticalOnboardingFlow flow(provider.get());
    EXPECT_EQ(flow.screen(), VerticalOnboardingFlow::Screen::answered);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations.last(), "/onboarding/vertical/ready");

    OnboardingReadyPage ready(provider.get());
    EXPECT_EQ(ready.handoff().buttonLabel, "Start your background setup");
    ready.findChild<KitButtonBase *>("handoff")->press();
    // The list already holds the flow's own location, so this wait compares the last entry;
    // waiting for a non-empty list would pass at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.last() == "/onboarding/walker"; }));
    EXPECT_EQ(introductionPuts(), 1);
    EXPECT_TRUE(provider->state().completedAt.has_value());
}

TEST_F(VerticalPrototypeTest, EveryOtherAnswerHandsOverToTheLanding)
{
    // One provider serves all four rounds, each answer replacing the one before. Only the state of
    // the last round, poultry with `other`, is left for the page built after the loop.
    for (const auto &[vertical, step, option] :
        { std::tuple { "political", "role", "party" }, std::tuple { "political", "role", "agency" },
            std::tuple { "poultry", "subtype", "layer" }, std::tuple { "poultry", "subtype", "other" } }) {
        answer(vertical, std::pair { step, option });
        const auto handoff = OnboardingReadyPage::resolveHandoff(provider->state());
        EXPECT_EQ(handoff.route, "/landing/stub") << option;
        EXPECT_EQ(handoff.buttonLabel, "Complete onboarding") << option;
        EXPECT_FALSE(handoff.markIntroduction) << option;
    }
    OnboardingReadyPage ready(provider.get());
    ready.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations.last(), "/landing/stub");
    EXPECT_EQ(introductionPuts(), 0);
}

TEST_F(VerticalPrototypeTest, ADemonstrationRunNeverMarksTheRealIntroduction)
{
    answer("political", std::pair { "role", "politician" });
    // With the override set, the run counts as a demonstration. The same answer that gave one PUT
    // in the first test still leads to the walker here, but gives none.
    OnboardingClientOverride::set(OnboardingHttp::shared());
    OnboardingReadyPage ready(provider.get());
    ready.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations.last(), "/onboarding/walker");
    EXPECT_EQ(introductionPuts(), 0);
}

TEST_F(VerticalPrototypeTest, BackUndoesOneScreenAtATime)
{
    answer("political", std::pair { "role", "party" });
    OnboardingReadyPage ready(provider.get());
    // Back from the ready page drops the role and keeps the vertical, so political/party becomes
    // political with no selections, and the flow built next opens on the question.
    ready.back();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations.last(), "/onboarding/vertical");
    EXPECT_EQ(provider->state().verticalId, "political");
    EXPECT_TRUE(provider->state().selections.isEmpty());

    VerticalOnboardingFlow flow(provider.get());
    EXPECT_EQ(flow.screen(), VerticalOnboardingFlow::Screen::question);
    flow.back();
    // The second Back clears the vertical. The flow follows once the provider has changed, hence
    // the wait before the state is read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return flow.screen() == VerticalOnboardingFlow::Screen::selection; }));
    EXPECT_FALSE(provider->state().verticalId.has_value());
    // Emptied so that the exact comparison below proves the third Back added one location and no
    // other.
    navigator.locations.clear();
    flow.back();
    EXPECT_EQ(navigator.locations, QStringList { "/post-auth-choice" });
}

TEST_F(VerticalPrototypeTest, ChoosingAVerticalAsksItsQuestionWithTheRightLayout)
{
    VerticalOnboardingFlow flow(provider.get());
    flow.resize(900, 800);
    flow.show();
    ASSERT_EQ(flow.screen(), VerticalOnboardingFlow::Screen::selection);
    auto *political = flow.findChild<ChoiceCard *>("vertical-political");
    ASSERT_NE(political, nullptr);
    EXPECT_EQ(political->cardLayout(), ChoiceCardLayout::horizontal);
    // The answer goes to the provider, not through a card, so this also checks that a flow already
    // on screen follows the provider's state.
    answer("poultry");
    ASSERT_EQ(flow.screen(), VerticalOnboardingFlow::Screen::question);
    // Five poultry options: two cards to a line, each in the vertical layout.
    auto *layer = flow.findChild<ChoiceCard *>("option-layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->cardLayout(), ChoiceCardLayout::vertical);
    // The limit lies between three and four options: four or more pair up, three stay one to a
    // line.
    EXPECT_TRUE(VerticalOnboardingFlow::twoPerLine(4));
    EXPECT_FALSE(VerticalOnboardingFlow::twoPerLine(3));
}

TEST_F(VerticalPrototypeTest, AnUnknownStoredVerticalShowsNoSelections)
{
    // Built by hand and passed straight to the static helpers, since the provider isn't needed to
    // read a state. A vertical the config doesn't hold gives no step and no rows at all, yet still
    // has a hand-over to the landing.
    VerticalOnboardingState unknown;
    unknown.verticalId = QStringLiteral("aquaculture");
    unknown.selections.insert("kind", "shrimp");
    EXPECT_EQ(VerticalOnboardingFlow::resolveCurrentStep(unknown, vertical::config()), nullptr);
    EXPECT_FALSE(StubLandingPage::selectionRows(unknown, vertical::config()).has_value());
    EXPECT_EQ(OnboardingReadyPage::resolveHandoff(unknown).route, "/landing/stub");

    // Here the vertical is known but the option isn't. The question isn't asked again, and the
    // rows are present but number one, against the two a known option gives below.
    VerticalOnboardingState stray;
    stray.verticalId = QStringLiteral("political");
    stray.selections.insert("role", "mayor");
    EXPECT_EQ(VerticalOnboardingFlow::resolveCurrentStep(stray, vertical::config()), nullptr);
    EXPECT_EQ(StubLandingPage::selectionRows(stray, vertical::config())->size(), 1);

    answer("political", std::pair { "role", "agency" });
    const auto rows = StubLandingPage::selectionRows(provider->state(), vertical::config());
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows,
        (QList<QPair<QString, QString>> { { "Portfolio", "Political" }, { "Role", "Agency or campaign team" } }));
    EXPECT_EQ(StubLandingPage::humanize("sub_type"), "Sub Type");
    // Each underscore turns into its own space, so two in a row leave two spaces; they aren't
    // merged.
    EXPECT_EQ(StubLandingPage::humanize("a__b"), "A  B");

    StubLandingPage landing(provider.get());
    // Starting over has to clear the stored vertical as well as navigate; with the old answer
    // kept, the flow would open on it again.
    landing.resetAndStartOver();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations.last(), "/post-auth-choice");
    EXPECT_FALSE(provider->state().verticalId.has_value());
}
