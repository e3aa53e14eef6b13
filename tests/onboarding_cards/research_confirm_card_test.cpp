// The research confirm card over loopback: what starts kept, what it
// commits, and that a failed commit keeps what the user chose and typed.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"
#include "widgets/onboarding/onboarding_flavor_strip.h"
#include "widgets/onboarding/pampering_hook_strip.h"
#include "widgets/onboarding/substeps/research_confirm_card.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <gtest/gtest.h>

// Drives a ResearchConfirmCard over real requests to a loopback service, then reads back what
// reached that service. SetUp puts a default look-up reply in place, a test may swap the reply or
// switch a route to fail, and shownCard builds the card. Replies come asynchronously, so tests
// wait on the card's phase or on committed first. The card is local to its test and dies before
// the fixture whose counter its callback raises.
class ResearchConfirmTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        // The base SetUp has to run first because the routes are added to its service. The
        // returned switches stay shared with those routes, so a test can make one fail and later
        // let it work again.
        switches = fake::installOnboardingWalkerRoutes(*service);
        // The numbers sit around the cut for starting kept: 0.6 is kept and 0.59 is not. The id
        // dup comes twice, at 0.9 and at 0.1, and counts as one pick that covers both labels.
        answerWith(R"({"candidates":[
            {"id":"c1","label":"Owner of Harbour Street Kitchen","confidence":0.6},
            {"id":"c2","label":"Runs a supper club","confidence":0.59},
            {"id":"dup","label":"Lives in Porto","confidence":0.9},
            {"id":"dup","label":"Based in Porto","confidence":0.1}],
            "pamperingHooks":[{"text":"Your brunch photos get noticed.","confidence":0.8}],
            "summary":"A neighbourhood restaurant owner."})");
    }

    void answerWith(const char *body)
    {
        // The lambda runs later, when a request comes in, so it holds its own copy of the bytes.
        // Calling this again makes the newer reply the one served, which the case loop relies on.
        const QByteArray reply(body);
        service->route(fake::Host::Api, "POST", "/onboarding/substep/:module/:substep/generate",
            [reply](const fake::Request &) { return fake::Response::text(reply, 200, "application/json"); });
    }

    QList<QJsonObject> commits() const
    {
        QList<QJsonObject> out;
        for (const fake::Request &request : service->requests()) {
            // Keeps the order of the service's request log and skips the generate calls, so the
            // size counts the attempts to commit.
            if (request.path.endsWith(QLatin1String("/commit")))
                out << request.json().toObject();
        }
        return out;
    }

    // Does not wait for the look-up, so a caller must wait for ready or error first. Without a
    // description the card gets nullopt, not an empty text.
    std::unique_ptr<ResearchConfirmCard> shownCard(std::optional<QString> description = std::nullopt)
    {
        ResearchConfirmParams params;
        params.moduleId = "research";
        params.substepId = "business-basics";
        params.title = "Tell us about you";
        params.description = std::move(description);
        params.onCommitted = [this] { ++committed; };
        params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
        params.persona = [] { return FlavorPersona { "owner", { "Reading your reviews…", "Looking at your menu…" } }; };
        auto card = std::make_unique<ResearchConfirmCard>(std::move(params));
        card->resize(700, 800);
        card->show();
        return card;
    }

    bool ready(const ResearchConfirmCard &card) const { return card.phase() == ResearchConfirmCard::Phase::ready; }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    int committed = 0;
};

TEST_F(ResearchConfirmTest, KeepsConfidentCandidatesAndCommitsLabelsInOrder)
{
    auto card = shownCard();
    EXPECT_NE(card->findChild<OnboardingFlavorStrip *>(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready(*card); }));
    EXPECT_EQ(card->picked(), (QSet<QString> { "c1", "dup" }));
    EXPECT_EQ(card->objectName(), "research-research-business-basics");
    EXPECT_NE(card->chip("c2"), nullptr);
    EXPECT_EQ(card->findChild<PamperingHookStrip *>()->shownHooks().size(), 1);

    // Both chips of one id go together.
    card->toggle("c2");
    card->setFreeText("  We also cater weddings.  ");
    card->continueButton()->press();
    // The second press lands while the first commit is in flight and must not send another, hence
    // the single commit below.
    card->continueButton()->press();
    // No event loop has run since the press, so the reply cannot have been handled yet and the
    // label must have changed within press() itself.
    EXPECT_EQ(card->continueButton()->text(), "Saving\u2026");
    ASSERT_TRUE(testsupport::waitUntil([&] { return committed == 1; }));
    ASSERT_EQ(commits().size(), 1);
    // c2 was switched on last yet comes second, as labels go out in the order of the candidates,
    // not of the taps.
    EXPECT_EQ(commits().first(),
        QJsonDocument::fromJson(R"({"editedOutputs":{"pickedCandidates":["Owner of Harbour Street Kitchen",
            "Runs a supper club","Lives in Porto","Based in Porto"],"freeText":"We also cater weddings."}})")
            .object());
}

TEST_F(ResearchConfirmTest, NothingKeptAndBlankTextSendsNoFreeText)
{
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready(*card); }));
    card->toggle("c1");
    card->toggle("dup");
    card->setFreeText("   ");
    card->submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return committed == 1; }));
    // An empty pick list is still sent as an array, while text of only blanks leaves the freeText
    // key out.
    EXPECT_EQ(commits().first(), QJsonDocument::fromJson(R"({"editedOutputs":{"pickedCandidates":[]}})").object());
}

TEST_F(ResearchConfirmTest, AFailedCommitKeepsThePicksAndTheTextThroughRetry)
{
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready(*card); }));
    card->toggle("c1"); // dropped by the user
    card->toggle("c2"); // kept by the user
    card->setFreeText("Open since 2019");
    switches->set("/onboarding/substep/:module/:substep/commit", fake::OnboardingFailure::ServerError);
    card->submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ResearchConfirmCard::Phase::error; }));
    EXPECT_EQ(committed, 0);
    EXPECT_FALSE(card->errorText().isEmpty());

    switches->set("/onboarding/substep/:module/:substep/commit", fake::OnboardingFailure::None);
    card->findChild<PrimaryButton *>("researchRetry")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready(*card); }));
    // A fresh start from the same reply would keep c1 and dup, so c2 and dup show that the user's
    // own picks survived.
    EXPECT_EQ(card->picked(), (QSet<QString> { "c2", "dup" }));
    EXPECT_EQ(card->freeText(), "Open since 2019");
    card->submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return committed == 1; }));
    EXPECT_EQ(commits().last().value("editedOutputs").toObject().value("pickedCandidates").toArray(),
        (QJsonArray { "Runs a supper club", "Lives in Porto", "Based in Porto" }));
}

TEST_F(ResearchConfirmTest, AFailedGenerateShowsTheErrorViewAndRetryLoadsAgain)
{
    service->route(fake::Host::Api, "POST", "/onboarding/substep/:module/:substep/generate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "down" } }, 500);
    });
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ResearchConfirmCard::Phase::error; }));
    answerWith(R"({"candidates":[{"id":"c1","label":"Chef","confidence":0.7}]})");
    card->fetch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready(*card); }));
    EXPECT_EQ(card->picked(), QSet<QString> { "c1" });
}

TEST_F(ResearchConfirmTest, ACardThatNeverShowedAResultFreesItsFreeTextBoxAndContinue)
{
    service->route(fake::Host::Api, "POST", "/onboarding/substep/:module/:substep/generate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "down" } }, 500);
    });
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ResearchConfirmCard::Phase::error; }));
    const QPointer<PrimaryButton> continueButton = card->continueButton();
    ASSERT_FALSE(continueButton.isNull());
    // Without a parent, Qt does not delete the button together with the card, so the card itself
    // has to free it.
    ASSERT_EQ(continueButton->parent(), nullptr) << "placed before a result came";
    card.reset();
    // Read right after reset() with no event loop in between, so a deleteLater() on the button
    // would not be enough.
    EXPECT_TRUE(continueButton.isNull());
}

TEST_F(ResearchConfirmTest, WordsTheViewByWhatTheLookUpFound)
{
    struct Case
    {
        const char *reply;
        std::optional<QString> description;
        QStringList present;
        QStringList absent;
    };
    const QString basics = "We couldn't find some basics: hometown, birth year, current role. If those matter to "
                           "you, drop them in below.";
    // A summary of blanks gives way to the description, and a real summary replaces it. The empty
    // candidate list in the first case changes the free-text heading but does not bring up the
    // line on missing basics; the summary in the second case does.
    const QList<Case> cases = {
        { R"({"candidates":[],"summary":"   "})", QString("Where you are and what you serve"),
            { "Where you are and what you serve", "Tell us what you'd like us to know" },
            { "Anything we missed?", basics } },
        { R"({"candidates":[],"summary":"NO SIGNAL on the web"})", QString("unused"),
            { "NO SIGNAL on the web", basics }, { "unused" } },
        { R"({"candidates":[{"id":"a","label":"Chef","confidence":0.9}]})", std::nullopt,
            { "Anything we missed?", "What we found. Tap to keep what's right" },
            { "Tell us what you'd like us to know" } },
    };
    for (const Case &c : cases) {
        answerWith(c.reply);
        auto card = shownCard(c.description);
        ASSERT_TRUE(testsupport::waitUntil([&] { return ready(*card); })) << c.reply;
        const QStringList shown = card->shownTexts();
        for (const QString &text : c.present)
            EXPECT_TRUE(shown.contains(text)) << c.reply << " lacks " << text.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(shown.contains(text)) << c.reply << " shows " << text.toStdString();
    }
}
