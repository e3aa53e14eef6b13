// Writes the research and goals steps in their states, light and dark, 1280
// and 700 px wide, to build/screenshots for a person to look at. The pages
// run against the stand-in, as in the demo.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "pages/onboarding_v2/onboarding_goals_page.h"
#include "pages/onboarding_v2/onboarding_research_page.h"
#include "recording_ui_seams.h"
#include "routes/onboarding_research_goals_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "screenshots.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/json_reader.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// The predicate is false forever, so the wait runs its full 150 ms on purpose and its result is
// ignored. The grab covers the whole widget at its current size, so the height set by the page
// builders is also the image height. ASSERT_TRUE leaves only this helper: a failed save marks the
// test as failed, but the caller goes on to the next shot.
void saveShot(QWidget &page, const QString &name)
{
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(150)); // sleep-ok: layout and paint
    ASSERT_TRUE(page.grab().save(testsupport::screenshotPath(name))) << name.toStdString();
}

// Wraps a goal-proposal config in a full walker state reply. Progress (5 of 9) and the current
// substep stay fixed, so the config alone decides which body the goals page shows.
QJsonObject shotGoalsState(const QJsonObject &config)
{
    return QJsonObject { { "progress", QJsonObject { { "completed", 5 }, { "total", 9 } } }, { "personaSet", true },
        { "currentSubstep",
            QJsonObject { { "moduleId", "goal-proposal" }, { "substepId", "pick" }, { "kind", "module" },
                { "answerType", "goal-proposal" }, { "config", config } } } };
}

} // namespace

class PagesScreenshotTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        // This is a static switch, not part of the fixture, so it outlasts the pages; the test
        // turns it back on in its last line. With animations off, a grab does not catch a
        // half-finished transition.
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        fake::installOnboardingWalkerRoutes(*service);
        fake::installOnboardingResearchGoalsRoutes(*service);
    }

    // Builds and shows a research page whose two callbacks are stubs: no role is ever picked, and
    // operates candidates are dropped. The address given to ModalHost stays right after the
    // return, because moving the unique_ptr does not move the page.
    std::unique_ptr<OnboardingResearchPage> research(int width)
    {
        OnboardingResearchParams params;
        params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
        params.pickedRole = []() -> QCoro::Task<std::optional<PersonaRole>> { co_return std::nullopt; };
        params.addOperates = [](OperatesCandidate, QString) -> QCoro::Task<void> { co_return; };
        auto page = std::make_unique<OnboardingResearchPage>(client(), std::move(params));
        page->resize(width, 1500);
        page->show();
        ModalHost::instance().setWindow(page.get());
        return page;
    }

    std::unique_ptr<OnboardingGoalsPage> goals(int width)
    {
        OnboardingGoalsParams params;
        params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
        auto page = std::make_unique<OnboardingGoalsPage>(client(), std::move(params));
        page->resize(width, 1300);
        page->show();
        return page;
    }

    // Replaces the reply for the walker state. The body is captured by value because the handler
    // runs after this call returns, so later edits to the caller's object have no effect until
    // stateIs is called again.
    void stateIs(QJsonObject body)
    {
        service->route(fake::Host::Api, "GET", "/onboarding/state",
            [body](const fake::Request &) { return fake::Response::json(body); });
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
};

TEST_F(PagesScreenshotTest, ResearchAndGoalsScreenshots)
{
    // The controller keeps a pointer to the provider, so the provider is declared first and
    // destroyed last.
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const int width : { 1280, 700 }) {
            // Keeps the file names of the four passes apart: light at 1280 gives "_light_1280", so
            // the first image is onboarding_research_identity_light_1280. Seven shots a pass make
            // 28 images.
            const QString suffix = QStringLiteral("_%1_%2").arg(dark ? "dark" : "light").arg(width);
            {
                // The goals shots below answer the walker state their own way.
                fake::installOnboardingWalkerRoutes(*service);
                fake::installOnboardingResearchGoalsRoutes(*service);
                auto page = research(width);
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::identity; }));
                saveShot(*page, "onboarding_research_identity" + suffix);
                page->proceedAfterIdentity();
                // Any status other than loading ends the wait, so this shows that both sections
                // have settled, not that they succeeded.
                ASSERT_TRUE(testsupport::waitUntil([&] {
                    return page->sectionStatus("suppliers") != OnboardingResearchPage::SectionStatus::loading
                        && page->sectionStatus("business-basics") != OnboardingResearchPage::SectionStatus::loading;
                }));
                page->sectionEditor("online-presence")
                    ->setPlainText("- Instagram @harbourstreetkitchen\n- My own line");
                // The list shot falls between this call and reopenConfirmed, so the same section
                // is pictured both before and after it is reopened.
                page->looksRight("business-basics");
                saveShot(*page, "onboarding_research_list" + suffix);
                page->reopenConfirmed("business-basics");
                page->reopenLocked("audience");
                saveShot(*page, "onboarding_research_reopened" + suffix);
            }
            {
                // The reply is valid JSON with an empty substeps list, and that is enough to bring
                // up the error body. The route has to be in place before the page is built and
                // starts loading.
                service->route(
                    fake::Host::Api, "GET", "/onboarding/config/substeps/research", [](const fake::Request &) {
                        return fake::Response::json(QJsonObject { { "substeps", QJsonArray {} } });
                    });
                auto page = research(width);
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::error; }));
                saveShot(*page, "onboarding_research_error" + suffix);
                // Puts the normal research config back in place of the empty one.
                fake::installOnboardingResearchGoalsRoutes(*service);
            }
            {
                stateIs(shotGoalsState(fake::goalProposalConfig()));
                auto page = goals(width);
                ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
                page->customField()->setText("Open a second site");
                page->addCustomItem();
                saveShot(*page, "onboarding_goals_list" + suffix);
            }
            {
                QJsonObject config = fake::goalProposalConfig();
                // This flag on an otherwise unchanged config moves the page from the list body to
                // the crafting body.
                config.insert("personalizing", true);
                stateIs(shotGoalsState(config));
                auto page = goals(width);
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::crafting; }));
                saveShot(*page, "onboarding_goals_crafting" + suffix);
                // The personalizing flag is still true here. With a start time far in the past and
                // no goal groups, the page is expected to stop crafting and show the list.
                config.insert("generationStartedAt", "2020-01-01T00:00:00Z");
                config.insert("goalGroups", QJsonArray {});
                stateIs(shotGoalsState(config));
                // The crafting page is still alive in this block, but its shot is already saved,
                // so the new state cannot change that image.
                auto banner = goals(width);
                ASSERT_TRUE(testsupport::waitUntil([&] { return banner->body() == OnboardingGoalsPage::Body::list; }));
                banner->toggleKey("__ungrouped:1");
                saveShot(*banner, "onboarding_goals_starting_points" + suffix);
            }
        }
    }
    // Leaves the light theme on, since the last pass ends in dark.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}
