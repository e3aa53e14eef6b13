/*
 * Photographs the onboarding step page and its summary page against a fake service, in light and
 * dark and at widths of 1200 and 600. The test puts the service into the state it wants, then
 * hands shoot a function that builds the page and one that tells when the page has reached that
 * state. Switches and routes carry over from one shot to the next, so the order of the shots
 * matters.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/onboarding/onboarding_page.h"
#include "pages/onboarding/onboarding_summary_page.h"
#include "recording_ui_seams.h"
#include "routes/onboarding_step_list_routes.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class OnboardingPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        switches = fake::installOnboardingStepListRoutes(*service);
    }

    // Calls build four times, once per theme and width, because the page belongs to the window on
    // the stack and is destroyed with it. A page that does not get ready in time fails the test
    // but is still saved, so the image shows where it stopped.
    void shoot(
        const QString &name, const std::function<QWidget *()> &build, const std::function<bool(QWidget *)> &ready)
    {
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1200, 600 }) {
                QWidget window;
                window.resize(width, 820);
                QWidget *page = build();
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                // processEvents alone does not run deferred deletions, so widgets the page has
                // already replaced could still show in the grab.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                const QString file = screenshotPath(
                    QStringLiteral("onboarding_page_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        controller.apply(false);
    }

    static QWidget *stepsPage() { return new OnboardingPage(OnboardingPage::defaultProvider(DioClient::instance())); }
    static std::function<bool(QWidget *)> state(OnboardingPage::BodyState body)
    {
        return [body](QWidget *page) { return static_cast<OnboardingPage *>(page)->bodyState() == body; };
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    RecordingNavigator navigator;
};

TEST_F(OnboardingPageScreenshots, FirstOnboardingPagesInTheirStates)
{
    switches->set("/onboarding/config", fake::OnboardingFailure::Slow);
    shoot("loading", stepsPage, state(OnboardingPage::BodyState::loading));
    switches->set("/onboarding/config", fake::OnboardingFailure::ServerError);
    shoot("error", stepsPage, state(OnboardingPage::BodyState::error));
    switches->set("/onboarding/config", fake::OnboardingFailure::None);
    shoot("step", stepsPage, state(OnboardingPage::BodyState::step));

    // Three completed steps and a skipped one leave nothing open, while overallStatus stays
    // IN_PROGRESS; COMPLETED would send the page on to the summary. Installed after the step shot,
    // which needs an open step.
    service->route(fake::Host::Api, "GET", "/onboarding", [](const fake::Request &) {
        QJsonObject statuses;
        for (const char *id : { "introduction", "research", "discovery" })
            statuses.insert(QLatin1String(id), QJsonObject { { "status", "COMPLETED" } });
        statuses.insert("twitter", QJsonObject { { "status", "SKIPPED" } });
        return fake::Response::json(QJsonObject {
            { "data", QJsonObject { { "overallStatus", "IN_PROGRESS" }, { "stepStatuses", statuses } } } });
    });
    shoot("all_done", stepsPage, state(OnboardingPage::BodyState::allDone));

    // The supporter card can arrive in a later read than the summary, so ready waits for both and
    // the delay is only 10 ms.
    shoot(
        "summary", [] { return new OnboardingSummaryPage(OnboardingRepository(), std::chrono::milliseconds(10)); },
        [](QWidget *page) {
            const auto &summary = static_cast<OnboardingSummaryPage *>(page)->summary();
            return summary && summary->supporterCard.has_value();
        });
}

} // namespace
