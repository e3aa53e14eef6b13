// Writes the watch plan, rules plan and plan sheets pages loading, with
// their content and done, and the row edit difference, light and dark,
// compact and wide, to build/screenshots for a person to look at.
#include "pages/onboarding_v2/onboarding_plan_sheet_page.h"
#include "pages/onboarding_v2/onboarding_rules_plan_page.h"
#include "pages/onboarding_v2/onboarding_watch_plan_page.h"
#include "plan_rows_fixture.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/onboarding/row_edit_affordance.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Fixture that saves pages as pictures. The inherited `stand` decides what the service answers, so
// each page is built after the switches and stored state it should show are in place.
class PlanRowsScreenshotTest : public PlanRowsPageTest
{
protected:
    // Lets the page lay out and paint by running the event loop for at least 50 ms (5 rounds of 10
    // ms). It waits for time, not for a view, so a caller that needs loaded content has to wait
    // for that first.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // Saves one picture, 1400 pixels high and as wide as asked. The page becomes the modal host's
    // window before the grab, so the host points at the page being drawn and not at an earlier
    // one. The assertion returns from this helper alone: a failed save marks the test failed, but
    // the remaining pictures are still tried.
    void shoot(QWidget &page, const QString &name, int width)
    {
        page.resize(width, 1400);
        page.show();
        ModalHost::instance().setWindow(&page);
        settle();
        ASSERT_TRUE(page.grab().save(testsupport::screenshotPath(name))) << name.toStdString();
    }
};

// Runs four rounds, light and dark at 700 and 1280 pixels, with eleven pictures in each, so 44
// files in all.
TEST_F(PlanRowsScreenshotTest, ScreenshotsOfThePlanPages)
{
    // A grab catches whatever is on screen at that moment, so motion is off to keep half-finished
    // transitions out of the pictures. The switch is static and outlives this test, hence the
    // reset at the end.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const int width : { 700, 1280 }) {
            // Keeps the rounds from overwriting each other: the first loading picture ends in
            // "_light_700", the last round's in "_dark_1280".
            const QString suffix = QStringLiteral("_%1_%2").arg(dark ? "dark" : "light").arg(width);

            // Loading: the reads take their time.
            stand->slowMs = 20000;
            // Answers held for 20 s are far slower than the 50 ms or so that settling takes, so
            // the loading view is still up when it is grabbed.
            for (const char *path : { "/onboarding/watch-plan", "/onboarding/rules-plan", "/onboarding/plan-sheets" })
                stand->set(QString::fromLatin1(path), fake::PlanRowsFailure::Slow);
            {
                // The three loading pages live in their own block and are gone before the switches
                // change, so the pages below start with reads of their own.
                OnboardingWatchPlanPage watch(QStringLiteral("/onboarding/watch-plan"), DioClient::instance());
                shoot(watch, "plan_rows_watch_loading" + suffix, width);
                OnboardingRulesPlanPage rules(QStringLiteral("/onboarding/rules-plan"), DioClient::instance());
                shoot(rules, "plan_rows_rules_loading" + suffix, width);
                OnboardingPlanSheetPage sheets(QStringLiteral("/onboarding/plan-sheets"), DioClient::instance());
                shoot(sheets, "plan_rows_sheets_loading" + suffix, width);
            }
            for (const char *path : { "/onboarding/watch-plan", "/onboarding/rules-plan", "/onboarding/plan-sheets" })
                stand->set(QString::fromLatin1(path), fake::PlanRowsFailure::None);

            {
                OnboardingWatchPlanPage watch(QStringLiteral("/onboarding/watch-plan"), DioClient::instance());
                // Waits for the commit button as well as the Ready view, because the steps below
                // go on to commit.
                ASSERT_TRUE(testsupport::waitUntil(
                    [&] { return watch.view() == OnboardingWatchPlanPage::View::Ready && watch.commitButton(); }));
                watch.toggleRow(1, 1);
                shoot(watch, "plan_rows_watch_content" + suffix, width);
                RowEditAffordance *edit = watch.rowEditor(0, 0);
                edit->openPanel();
                edit->instructionField()->setText(QStringLiteral("Check it daily"));
                edit->submit();
                // The edit's answer comes over HTTP after submit returns; grabbing sooner would
                // miss the difference the picture is for.
                ASSERT_TRUE(testsupport::waitUntil([&] { return edit->result().has_value(); }));
                shoot(watch, "plan_rows_row_edit_diff" + suffix, width);
                watch.commit();
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return watch.view() == OnboardingWatchPlanPage::View::Confirmed; }));
                shoot(watch, "plan_rows_watch_done" + suffix, width);
            }
            {
                // The stand keeps its state across the four rounds. A commit time left on it would
                // open this page as already done instead of on the plan, so it is cleared before
                // the page is built and again after the commit.
                stand->rulesCommittedAt.clear();
                OnboardingRulesPlanPage rules(QStringLiteral("/onboarding/rules-plan"), DioClient::instance());
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return rules.view() == OnboardingRulesPlanPage::View::Plan; }));
                rules.toggleFloor();
                shoot(rules, "plan_rows_rules_content" + suffix, width);
                rules.commit();
                ASSERT_TRUE(testsupport::waitUntil([&] { return rules.done(); }));
                shoot(rules, "plan_rows_rules_done" + suffix, width);
                stand->rulesCommittedAt.clear();
            }
            {
                // Same reason as for the rules: sheets approved in one round must not count as
                // approved when the next round opens the page.
                stand->approvedSheets.clear();
                OnboardingPlanSheetPage sheets(QStringLiteral("/onboarding/plan-sheets"), DioClient::instance());
                ASSERT_TRUE(
                    testsupport::waitUntil([&] { return sheets.view() == OnboardingPlanSheetPage::View::Plan; }));
                shoot(sheets, "plan_rows_sheets_content" + suffix, width);
                RowEditAffordance *edit = sheets.rowEditor(0, 0);
                edit->openPanel();
                edit->instructionField()->setText(QStringLiteral("make it 60 days"));
                edit->submit();
                ASSERT_TRUE(testsupport::waitUntil([&] { return edit->result().has_value(); }));
                shoot(sheets, "plan_rows_sheets_row_edit_diff" + suffix, width);
                // Settles the edit on the first sheet and answers the "format" choice on the
                // second (indexes count from 0) before both are approved; the done picture needs
                // allApproved().
                edit->keep();
                sheets.setChoiceAnswer(1, QStringLiteral("format"), QStringLiteral("Both"));
                sheets.approve(0);
                sheets.approve(1);
                ASSERT_TRUE(testsupport::waitUntil([&] { return sheets.allApproved(); }));
                shoot(sheets, "plan_rows_sheets_done" + suffix, width);
                stand->approvedSheets.clear();
            }
        }
    }
    // Theme and motion are put back to light and animated for whatever runs next in the same
    // process.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
