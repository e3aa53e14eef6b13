// Writes the confirm-list steps, the flow choice and the interview host in
// their states, light and dark, 1280 px and 700 px wide, to
// build/screenshots for a person to look at.
#include "confirm_steps_support.h"
#include "pages/onboarding_v2/flow_choice_page.h"
#include "pages/onboarding_v2/onboarding_achievement_page.h"
#include "pages/onboarding_v2/onboarding_competitors_page.h"
#include "pages/onboarding_v2/onboarding_footprint_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "pages/onboarding_v2/onboarding_vertical_qa_page.h"
#include "pages/onboarding_v2/vertical_onboarding_pages.h"
#include "providers/vertical_onboarding_provider.h"
#include "routes/onboarding_confirm_steps_routes.h"
#include "routes/onboarding_step_list_routes.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/modal_host.h"
#include "widgets/onboarding/onboarding_qa_card.h"

#include <QTest>

namespace {

// Handles events in eight rounds of at least 10 ms, about 80 ms in all, because one layout pass
// can post further events. The delays used for the loading and saving shots must stay well above
// this.
void settleSpinePage()
{
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10); // sleep-ok: lets layouts and paints run before a grab
    }
}

// One row for each step that is photographed. The caller owns the widget that make returns.
// beforeSave casts that widget without a check, so both functions in a row must name the same page
// type.
struct StepPage
{
    const char *name;
    const char *moduleId;
    const char *substepId;
    std::function<QWidget *()> make;
    std::function<void(QWidget *)> beforeSave;
};

} // namespace

class OnboardingPagesScreenshotTest : public ConfirmStepTest
{
protected:
    // Sizes and shows the page, lets it settle, then saves the grab; grabbing earlier could catch
    // an unfinished layout. The modal host is pointed at the page being shot, since each shot
    // brings its own window.
    void shoot(QWidget *page, const QString &name, int width)
    {
        page->resize(width, 900);
        page->show();
        ModalHost::instance().setWindow(page);
        settleSpinePage();
        ASSERT_TRUE(page->grab().save(testsupport::screenshotPath(name))) << name.toStdString();
    }

    void serveConfig(const char *moduleId, const char *substepId, int delayMs = 0)
    {
        const QJsonObject body { { "progress", QJsonObject { { "completed", 4 }, { "total", 9 } } },
            { "personaSet", true },
            { "currentSubstep",
                QJsonObject { { "moduleId", moduleId }, { "substepId", substepId }, { "kind", "meta" },
                    { "config", fake::confirmStepConfig(QString::fromLatin1(moduleId)).value_or(QJsonObject {}) } } } };
        // The handler runs after this function has returned, so it captures the body and the delay
        // by value.
        service->route(fake::Host::Api, "GET", "/onboarding/state", [body, delayMs](const fake::Request &) {
            fake::Response response = fake::Response::json(body);
            response.delayMs = delayMs;
            return response;
        });
    }

    template<typename Page> bool settled(QWidget *widget)
    {
        auto *page = static_cast<Page *>(widget);
        return testsupport::waitUntil([&] { return page->view() != Page::View::loading; });
    }
};

TEST_F(OnboardingPagesScreenshotTest, LightAndDarkWideAndCompact)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    fake::installOnboardingStepListRoutes(*service);
    VerticalOnboardingProvider vertical;
    // Waits until the provider has read its stored state before the loop starts to reset and
    // refill it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return vertical.hydrated(); }));
    const QList<StepPage> pages = {
        { "footprint", "footprint", "locations", [] { return new OnboardingFootprintPage(client()); },
            [](QWidget *) {} },
        { "competitors", "competitors", "confirm", [] { return new OnboardingCompetitorsPage(client()); },
            [](QWidget *w) { static_cast<OnboardingCompetitorsPage *>(w)->toggleProposal("comp-forno"); } },
        { "important_dates", "important-dates", "confirm", [] { return new OnboardingImportantDatesPage(client()); },
            [](QWidget *w) {
                auto *page = static_cast<OnboardingImportantDatesPage *>(w);
                page->toggleProposal("date-festival");
                page->openAddForm();
                page->setFormText("Store anniversary", "");
                page->setFormDate(QDate::currentDate().addDays(30));
                page->submitAddForm();
                // The form is opened again and left unsubmitted, so one picture shows an added
                // date together with a half-filled form.
                page->openAddForm();
                page->setFormText("Menu launch", "Autumn menu tasting for regulars");
            } },
        { "achievement", "achievement-proposal", "pick", [] { return new OnboardingAchievementPage(client()); },
            [](QWidget *w) { static_cast<OnboardingAchievementPage *>(w)->toggleProposal(2, false); } },
    };
    // Two themes and two widths make four passes. Each pass writes four pictures for each of the
    // four steps and six of the other pages, 22 in all, so a full run gives 88.
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : { 1280, 700 }) {
            // Theme and width go into every file name, as in "_dark_700", so no pass overwrites
            // another's pictures.
            const QString suffix = QStringLiteral("_%1_%2").arg(theme).arg(width);
            for (const StepPage &step : pages) {
                const QString base = QStringLiteral("onboarding_") + QLatin1String(step.name);
                // The previous step left commits in slow mode, so each step starts by switching
                // that off.
                failCommits(fake::OnboardingFailure::None);
                // The reply takes 1500 ms while a shot settles in about 80 ms, so the picture is
                // taken well before the content arrives.
                serveConfig(step.moduleId, step.substepId, 1500);
                {
                    // The block destroys this page before the route changes, so it cannot pick up
                    // the error reply meant for the next one.
                    std::unique_ptr<QWidget> loading(step.make());
                    shoot(loading.get(), base + "_loading" + suffix, width);
                }
                serveState(QJsonObject { { "status", "error" }, { "message", "Internal error" } }, 500);
                {
                    std::unique_ptr<QWidget> failed(step.make());
                    settleSpinePage();
                    ASSERT_TRUE(testsupport::waitUntil([&] { return failed->findChild<QWidget *>("error-view"); }));
                    shoot(failed.get(), base + "_error" + suffix, width);
                }
                serveConfig(step.moduleId, step.substepId);
                std::unique_ptr<QWidget> page(step.make());
                // The hero appears with the content. beforeSave toggles proposals, so it must not
                // run while they are still loading.
                ASSERT_TRUE(testsupport::waitUntil([&] { return page->findChild<QWidget *>("hero") != nullptr; }))
                    << step.name;
                step.beforeSave(page.get());
                shoot(page.get(), base + "_content" + suffix, width);
                // Commits turn slow only after the content shot. The 1500 ms then outlasts the
                // settling time, so the page is still saving when the second picture is grabbed.
                failCommits(fake::OnboardingFailure::Slow);
                switches->slowMs = 1500;
                if (auto *button = page->findChild<KitButtonBase *>("continue"))
                    button->press();
                shoot(page.get(), base + "_saving" + suffix, width);
            }
            {
                FlowChoicePage choice(nullptr, {});
                shoot(&choice, "onboarding_flow_choice" + suffix, width);
            }
            {
                OnboardingVerticalQAPage host(OnboardingVerticalQAPage::interviewTarget({}));
                host.resize(width, 900);
                host.show();
                // The card must have left its loading view before the interview is marked done, so
                // the picture shows a loaded card together with the way on.
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return host.card()->view() != OnboardingQACard::View::loading; }));
                host.markDone();
                shoot(&host, "onboarding_interview_host" + suffix, width);
            }
            // One provider serves all passes, and the previous pass left a vertical and a subtype
            // chosen. Without the reset, the selection picture would start from those.
            testsupport::await(vertical.reset());
            {
                // The same flow widget is shot twice. Choosing a vertical on the shared provider
                // moves it from the selection to the question, with no new page built.
                VerticalOnboardingFlow flow(&vertical);
                shoot(&flow, "onboarding_vertical_selection" + suffix, width);
                testsupport::await(vertical.selectVertical("poultry"));
                shoot(&flow, "onboarding_vertical_question" + suffix, width);
                // Answers the question before the ready and landing pages are built, so both are
                // drawn from a state that has a vertical and a subtype.
                testsupport::await(vertical.select("subtype", "layer"));
            }
            {
                OnboardingReadyPage ready(&vertical);
                shoot(&ready, "onboarding_vertical_ready" + suffix, width);
                StubLandingPage landing(&vertical);
                shoot(&landing, "onboarding_landing_stub" + suffix, width);
            }
        }
    }
    // Ends on the light theme, so the last dark pass does not carry over into whatever runs next.
    controller.apply(false);
}
