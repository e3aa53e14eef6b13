// The flow choice with its choice cards, and the interview host's routes.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "pages/onboarding_v2/flow_choice_page.h"
#include "pages/onboarding_v2/onboarding_vertical_qa_page.h"
#include "pages/onboarding_v2/widgets/choice_card.h"
#include "providers/vertical_onboarding_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Over the stand-in, so the interview card's reads stay on loopback.
class EntryPagesTest : public HttpTest
{
protected:
    // Animations are off so that no check has to wait for a transition. The tokens are stored
    // before any page is built, so requests made while a page is constructed already find them.
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
    }
};

// Sends a real mouse click to the centre of the widget, so hit testing and press handling are
// covered too. A failed assertion leaves only this helper: the test is marked failed, but its
// caller runs on.
void tap(QWidget *widget)
{
    // Laid out first, so the press lands inside the card.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(widget->rect().isEmpty());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

TEST_F(EntryPagesTest, TheExistingFlowContinuesToTheIntendedRoute)
{
    struct Case
    {
        const char *intended;
        const char *expected;
    };
    // An empty intended route falls back to the dashboard. Any other is followed as given, so
    // "/tasks?view=board" keeps its query.
    for (const Case &c : { Case { "", "/dashboard" }, Case { "/tasks?view=board", "/tasks?view=board" } }) {
        navigator.locations.clear();
        // The existing flow has no vertical choice to forget, so the page works here without a
        // provider.
        FlowChoicePage page(nullptr, QString::fromLatin1(c.intended));
        page.resize(700, 700);
        page.show();
        tap(page.existingFlowCard());
        EXPECT_EQ(navigator.locations, QStringList { c.expected }) << c.intended;
    }
}

TEST_F(EntryPagesTest, TheNewFlowForgetsTheEarlierPickBeforeTheWelcome)
{
    VerticalOnboardingProvider vertical;
    testsupport::await(vertical.selectVertical("political"));
    testsupport::await(vertical.select("role", "politician"));
    // Proves that there is something to forget; otherwise the empty state at the end would say
    // nothing.
    ASSERT_TRUE(vertical.state().verticalId.has_value());
    FlowChoicePage page(&vertical, {});
    page.resize(1280, 800);
    page.show();
    tap(page.newFlowCard());
    // The state is checked as soon as the route appears, so the page must finish forgetting the
    // pick before it navigates. The other order could open the welcome page on the old choice.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/welcome" });
    EXPECT_FALSE(vertical.state().verticalId.has_value());
    EXPECT_TRUE(vertical.state().selections.isEmpty());
    // A fresh provider shows what was stored, not just what the first one holds in memory. It must
    // be hydrated before the check, because a provider that has not read yet also looks empty.
    VerticalOnboardingProvider reread;
    ASSERT_TRUE(testsupport::waitUntil([&] { return reread.hydrated(); }));
    EXPECT_FALSE(reread.state().verticalId.has_value());
}

TEST_F(EntryPagesTest, APressCancelledByLeavingRunsNothing)
{
    int taps = 0;
    ChoiceCard card(
        { "Try the new flow", "Walk through it", 0xE412, {}, ChoiceCardLayout::horizontal, [&] { ++taps; } });
    // The card's height depends on its width, so it is asked for the height that fits 480 pixels.
    card.resize(480, card.heightForWidth(480));
    card.show();
    QTest::mousePress(&card, Qt::LeftButton, {}, card.rect().center());
    EXPECT_TRUE(card.isPressed());
    // Leaving cancels the press for good. The release below lands inside the card and still must
    // not count as a tap.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.isPressed());
    QTest::mouseRelease(&card, Qt::LeftButton, {}, card.rect().center());
    EXPECT_EQ(taps, 0);
    // The cancelled press leaves nothing behind: the next full click runs the action once.
    tap(&card);
    EXPECT_EQ(taps, 1);
}

TEST_F(EntryPagesTest, TheInterviewTargetReadsTheExtraWithDefaults)
{
    struct Case
    {
        const char *name;
        QVariant extra;
        QString step;
        QString substep;
        QString back;
        QString done;
    };
    const QString walker = "/onboarding/walker";
    // Each missing field gets its own default, so a lone substepId still pairs with the research
    // step. An extra that is not a map counts as none. One returnTo sets both the back and the
    // done route.
    const QList<Case> cases = {
        { "no extra", {}, "research", "personal_background", walker, walker },
        { "not a map", QVariant(QStringLiteral("audience")), "research", "personal_background", walker, walker },
        { "only the substep", QVariantMap { { "substepId", "audience" } }, "research", "audience", walker, walker },
        { "all given",
            QVariantMap { { "stepId", "brand" }, { "substepId", "voice" }, { "returnTo", "/onboarding/research" } },
            "brand", "voice", "/onboarding/research", "/onboarding/research" },
    };
    for (const Case &c : cases) {
        const auto target = OnboardingVerticalQAPage::interviewTarget(c.extra);
        EXPECT_EQ(target.stepId, c.step) << c.name;
        EXPECT_EQ(target.substepId, c.substep) << c.name;
        OnboardingVerticalQAPage page(target);
        EXPECT_EQ(page.backRoute(), c.back) << c.name;
        EXPECT_EQ(page.doneRoute(), c.done) << c.name;
    }
    // The vertical interview is the case where the two routes differ: back leads to the ready
    // page, done to the dashboard.
    OnboardingVerticalQAPage vertical(OnboardingVerticalQAPage::verticalTarget());
    EXPECT_EQ(vertical.backRoute(), "/onboarding/vertical/ready");
    EXPECT_EQ(vertical.doneRoute(), "/dashboard");
}

TEST_F(EntryPagesTest, TheWayOnAppearsOnlyOnceTheInterviewIsDone)
{
    OnboardingVerticalQAPage page(OnboardingVerticalQAPage::interviewTarget({}));
    page.resize(700, 800);
    page.show();
    // Before the interview is done the button does not exist at all, rather than being shown
    // disabled.
    EXPECT_EQ(page.continueButton(), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>("continue-to-workspace"), nullptr);
    page.markDone();
    // This has to be an assertion that stops the test, since the next line uses the pointer.
    ASSERT_NE(page.continueButton(), nullptr);
    page.continueButton()->press();
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}
