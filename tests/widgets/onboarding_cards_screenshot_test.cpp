/*
 * Renders the onboarding cards to image files, each in the light and dark themes and at a wide and
 * a narrow window width. The tests hand shoot() a function that builds a card and, where a state
 * has to be reached first, a second function that drives the new card there. Cards that load or
 * save over HTTP talk to the fake service, whose switches the tests set to slow, failing or normal
 * around the shots. A switch keeps its value from one shot to the next, so the order of the calls
 * within a test matters.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/onboarding_step_list_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "screenshots.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "widgets/onboarding/category_review_panel.h"
#include "widgets/onboarding/manual_cadence_picker.h"
#include "widgets/onboarding/onboarding_progress.h"
#include "widgets/onboarding/onboarding_qa_card.h"
#include "widgets/onboarding/onboarding_step_card.h"
#include "widgets/onboarding/operates_candidates_card.h"
#include "widgets/onboarding/team_invites_card.h"

#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The page colour behind a card, as wide as the window being imitated.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bg());
    }
};

class OnboardingCardScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because both route installers below dereference
        // service.
        FakeServiceTest::SetUp();
        switches = fake::installOnboardingWalkerRoutes(*service);
        stepList = fake::installOnboardingStepListRoutes(*service);
    }

    // Builds the card twice per theme, at 1200 and 600 px, and saves each.
    void shoot(const QString &name, const std::function<QWidget *(QWidget *parent)> &build,
        const std::function<void(QWidget *)> &prepare = {})
    {
        // The controller holds a pointer to the provider. Declared in this order, the controller
        // is destroyed first and its pointer stays valid for its whole life.
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            // Two themes and two widths give four rounds, so build and prepare each run four times
            // per call and must not rely on running once.
            for (const int width : { 1200, 600 }) {
                // A new backdrop each round means a new card too: the backdrop is the parent of
                // both card and layout and deletes them when the round ends. Nothing prepare did
                // to one card carries over to the next picture.
                Backdrop backdrop;
                auto *column = new QVBoxLayout(&backdrop);
                column->setContentsMargins(24, 24, 24, 24);
                QWidget *card = build(&backdrop);
                card->setMaximumWidth(720);
                column->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
                // The 48 is the left and right margin of 24 together. At 1200 the result is
                // min(720, 1152) = 720, at 600 it is min(720, 552) = 552, so the card fills the
                // narrow window without running over its margins.
                card->setMinimumWidth(std::min(720, width - 48));
                // The height of 400 is provisional. The real one is set further down, once the
                // card has its final content.
                backdrop.resize(width, 400);
                backdrop.show();
                // This runs after show() and before the final measurement, so error rows or chips
                // that prepare brings up are counted in the height.
                if (prepare)
                    prepare(card);
                QCoreApplication::processEvents();
                // The first processEvents() lets pending layout work finish, so the size hint
                // matches what the card now shows. The window then takes that height, but at least
                // 200, and the second processEvents() lays it out again before the grab.
                backdrop.resize(width, std::max(200, column->sizeHint().height()));
                QCoreApplication::processEvents();
                // The name, width and theme make each file name distinct: "team_invites" at 600 in
                // the dark round gives onboarding_team_invites_600_dark.
                const QString file = screenshotPath(
                    QStringLiteral("onboarding_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(backdrop.grab().save(file)) << file.toStdString();
            }
        }
        // The loop ends on the dark theme, so the light one is put back for whatever runs next.
        controller.apply(false);
    }

    // Each route installer returns its own switches. The tests here use this object for
    // /onboarding/team-invites and stepList for /onboarding/qa/next.
    std::shared_ptr<fake::OnboardingSwitches> switches;
    std::shared_ptr<fake::OnboardingSwitches> stepList;
};

// Makes a step whose description is the same for each card, so the pictures differ by title, icon,
// flags and status.
OnboardingStep stepNamed(QString id, QString title, bool input, bool canSkip, QString icon)
{
    OnboardingStep step;
    step.id = id;
    step.title = title;
    step.description = QStringLiteral("What I learn here shapes every draft I write for you.");
    step.requiresUserInput = input;
    step.canSkip = canSkip;
    step.icon = icon;
    return step;
}

TEST_F(OnboardingCardScreenshots, InviteCategoryPlacesAndCadenceCards)
{
    shoot("team_invites", [](QWidget *parent) { return new TeamInvitesCard({}, OnboardingTeamInvitesApi(), parent); });
    shoot(
        "team_invites_errors",
        [](QWidget *parent) { return new TeamInvitesCard({}, OnboardingTeamInvitesApi(), parent); },
        [](QWidget *widget) {
            // The cast is valid because the build function just above returns this very type. The
            // two lambdas of a shoot() call have to be changed together.
            auto *card = static_cast<TeamInvitesCard *>(widget);
            // Two extra rows make three: row 0 gets a good address and the admin role, row 1 stays
            // empty, and row 2 gets an address with no at sign. One submit then shows both kinds
            // of row message beside a row without one.
            card->addRow();
            card->addRow();
            card->emailField(0)->setText("lena@harbourcafe.example");
            card->setRole(0, TeamInviteRole::admin);
            card->emailField(2)->setText("marco.harbourcafe");
            card->submit();
        });
    shoot(
        "team_invites_saving",
        [](QWidget *parent) { return new TeamInvitesCard({}, OnboardingTeamInvitesApi(), parent); },
        [this](QWidget *widget) {
            // The reply has to be slow before submit() is called, or the card could leave its
            // saving state before the grab. The switch stays on through all four rounds.
            switches->set("/onboarding/team-invites", fake::OnboardingFailure::Slow);
            auto *card = static_cast<TeamInvitesCard *>(widget);
            card->emailField(0)->setText("lena@harbourcafe.example");
            card->submit();
        });
    // Ends the slow replies once the last saving picture is taken.
    switches->set("/onboarding/team-invites", fake::OnboardingFailure::None);

    // One review has no reasoning and the other has its own text. Having two also gives the panel
    // a position to show, since displayFor() makes no progress label for a single review.
    const QList<PendingCategoryReview> reviews {
        { "g1", "Fill the Friday tables", "GROWTH", 0.62, std::nullopt },
        { "g2", "Answer every review", "VIGILANCE", 0.9, QStringLiteral("You mentioned replying to reviews daily.") },
    };
    shoot("category_review", [&](QWidget *parent) {
        return new CategoryReviewPanel(
            reviews, [] {}, [](QString, QString) -> QCoro::Task<void> { co_return; }, parent);
    });
    shoot(
        "category_review_error",
        [&](QWidget *parent) {
            return new CategoryReviewPanel(
                reviews, [] {},
                [](QString, QString) -> QCoro::Task<void> {
                    // The co_return below is what makes this lambda a coroutine, although the
                    // throw comes first. The exception is therefore kept in the task and reaches
                    // the panel when it awaits it, not at the call itself.
                    throw std::runtime_error("500");
                    co_return;
                },
                parent);
        },
        [](QWidget *widget) {
            auto *panel = static_cast<CategoryReviewPanel *>(widget);
            // INTEL differs from the GROWTH suggested for the first review. Choosing GROWTH would
            // count as keeping the suggestion, and the failing save would not be called.
            panel->resolveCurrent("INTEL");
            // The failure arrives through the event loop, so the picture has to wait until the
            // panel has its error text.
            waitUntil([panel] { return panel->errorText().has_value(); });
        });

    OperatesCandidates places;
    places.categoryHint = QStringLiteral("ORGANIZATION");
    for (const char *name : { "Harbour Café — Old Town", "Harbour Café — Riverside", "Harbour Kitchen Lab" })
        places.candidates.append({ QString::fromUtf8(name), std::nullopt });
    // The places start out selected, so this toggle takes the third one off and the picture shows
    // both chip states.
    shoot(
        "operates_candidates", [&](QWidget *parent) { return new OperatesCandidatesCard(places, {}, {}, {}, parent); },
        [](QWidget *widget) { static_cast<OperatesCandidatesCard *>(widget)->toggle(2); });
    shoot(
        "operates_candidates_error",
        [&](QWidget *parent) {
            return new OperatesCandidatesCard(
                places,
                [](OperatesCandidate, QString) -> QCoro::Task<void> {
                    throw std::runtime_error("503");
                    co_return;
                },
                {}, {}, parent);
        },
        [](QWidget *widget) {
            auto *card = static_cast<OperatesCandidatesCard *>(widget);
            // With the selection untouched there is something to save, and the first add fails
            // with the thrown error.
            card->commit();
            waitUntil([card] { return card->errorText().has_value(); });
        });

    // 60 is one of the presets, so the picker opens with that preset chosen. The 120 of the next
    // shot matches none and opens as a custom value of 2 hours.
    shoot("cadence_preset", [](QWidget *parent) {
        return new ManualCadencePicker(60, {}, 5, 1440, ManualCadencePicker::defaultPresets(), parent);
    });
    shoot("cadence_custom", [](QWidget *parent) {
        return new ManualCadencePicker(120, {}, 5, 1440, ManualCadencePicker::defaultPresets(), parent);
    });
}

TEST_F(OnboardingCardScreenshots, StepCardsAndProgress)
{
    // Returns a build function for shoot(). It captures by copy, because it is called once per
    // round and must not refer to this lambda's parameters, which are gone by then.
    const auto card = [](OnboardingStep step, StepStatus status, bool withInput) {
        return [=](QWidget *parent) {
            OnboardingStepCard::Inputs inputs;
            inputs.step = step;
            inputs.stepStatus = status;
            // Without input, onSubmit stays an empty function, while skip and retry are set for
            // each card.
            if (withInput)
                inputs.onSubmit = [](const QString &) {};
            inputs.onSkip = [] {};
            inputs.onRetry = [] {};
            return new OnboardingStepCard(inputs, parent);
        };
    };
    // The four substeps cover completed, in progress, failed and pending in one picture. One has
    // no label and one carries an error message, so those optional parts are drawn both ways.
    StepStatus processing;
    processing.status = OnboardingStepState::inProgress;
    processing.substeps = { { "web", OnboardingStepState::completed, QStringLiteral("Your website"), {} },
        { "press_mentions", OnboardingStepState::inProgress, std::nullopt, {} },
        { "reviews", OnboardingStepState::failed, QStringLiteral("Review sites"),
            QStringLiteral("The review site did not answer in time.") },
        { "menu", OnboardingStepState::pending, QStringLiteral("Your menu"), {} } };
    StepStatus failed;
    failed.status = OnboardingStepState::failed;
    StepStatus done;
    done.status = OnboardingStepState::completed;
    done.message = QStringLiteral("I read 14 pages about Harbour Café");
    StepStatus pending;
    shoot("step_input", card(stepNamed("introduction", "Tell me about you", true, false, "person"), pending, true));
    shoot("step_automatic", card(stepNamed("twitter", "Your recent posts", false, true, "Twitter"), pending, false));
    shoot("step_processing",
        card(stepNamed("research", "I'm reading up on you", false, true, "research"), processing, false));
    shoot("step_failed", card(stepNamed("research", "I'm reading up on you", false, true, "research"), failed, false));
    shoot("step_completed", card(stepNamed("research", "I'm reading up on you", false, true, "research"), done, false));

    // Three of the four steps below get a status. "discovery" has no entry, which shows how the
    // progress list draws a step it has no status for.
    OnboardingStatus status;
    status.stepStatuses.insert("introduction", done);
    status.stepStatuses.insert("research", processing);
    StepStatus skipped;
    skipped.status = OnboardingStepState::skipped;
    status.stepStatuses.insert("twitter", skipped);
    status.currentStepId = QStringLiteral("research");
    const QList<OnboardingStep> steps { stepNamed("introduction", "Tell me about you", true, false, "person"),
        stepNamed("research", "I'm reading up on you", false, true, "research"),
        stepNamed("twitter", "Your recent posts", false, true, "twitter"),
        stepNamed("discovery", "A few questions", true, true, "chat") };
    shoot("progress", [&](QWidget *parent) {
        return new OnboardingProgress(steps, status, 0.5, QStringLiteral("research"), parent);
    });
}

TEST_F(OnboardingCardScreenshots, QuestionCardStates)
{
    const auto make = [](QWidget *parent) {
        return new OnboardingQACard("research", "personal_background", {}, OnboardingRepository(), parent);
    };
    // Turns a view into a prepare function that waits for the card to reach it. The view is
    // captured by copy, since the returned function outlives this call.
    const auto until = [](OnboardingQACard::View view) {
        return [view](QWidget *widget) {
            auto *card = static_cast<OnboardingQACard *>(widget);
            waitUntil([card, view] { return card->view() == view; });
        };
    };
    // Slow replies keep the card on its loading view. No prepare function is passed, because the
    // state wanted is the one the card starts in.
    stepList->set("/onboarding/qa/next", fake::OnboardingFailure::Slow);
    shoot("qa_loading", make);
    stepList->set("/onboarding/qa/next", fake::OnboardingFailure::None);
    shoot("qa_question", make, [&](QWidget *widget) {
        // The chips belong to the question, so it has to be on screen before one is tapped.
        until(OnboardingQACard::View::question)(widget);
        auto *card = static_cast<OnboardingQACard *>(widget);
        card->tapChip("Office workers");
        card->openTellMe();
    });
    stepList->set("/onboarding/qa/next", fake::OnboardingFailure::ServerError);
    shoot("qa_error", make, until(OnboardingQACard::View::error));
    // The switch is cleared first, so the fixed reply registered next is not held up by the server
    // error set above.
    stepList->set("/onboarding/qa/next", fake::OnboardingFailure::None);
    // The done flag in this reply takes the card to its done view. The extracted data mixes text,
    // a list and a number, so the summary has each kind of value to draw.
    service->route(fake::Host::Api, "GET", "/onboarding/qa/next", [](const fake::Request &) {
        return fake::Response::text(R"({"data":{"done":true,"summary":"I have what I need to draft your first week.",
            "extractedData":{"businessName":"Harbour Café","audience":["Families","Office workers"],
            "weeklyCovers":420,"signatureDish":"Grilled sardines","tone":"Warm"}}})",
            200, "application/json");
    });
    shoot("qa_done", make, until(OnboardingQACard::View::done));
    // Takes over the same path once more. Here the fields stand at the top level of the reply,
    // while the one before nests them under "data".
    service->route(fake::Host::Api, "GET", "/onboarding/qa/next", [](const fake::Request &) {
        return fake::Response::text(
            R"({"question":"Connect LinkedIn so I can read your posts","answerType":"oauth","requiredConnection":"linkedin",
            "rationale":"Your posts tell me how you talk to guests."})",
            200, "application/json");
    });
    // A request to connect an account is still a question to the card, so the wait is for the
    // question view.
    shoot("qa_connect", make, until(OnboardingQACard::View::question));
}

} // namespace
