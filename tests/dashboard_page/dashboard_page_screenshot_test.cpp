// Writes the page's briefing, grid and list views and an expanded module in
// light and dark, compact and wide, for a person to look at:
// build/screenshots/dashboard_page_*.png.
#include "async_wait.h"
#include "page_test_support.h"
#include "pages/dashboard/dashboard_briefing_view.h"
#include "pages/dashboard/dashboard_page.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using pagetest::card;

// One goal is on pace and has an end date, the other is off pace and has none, so both forms
// appear in the pictures.
const char *const kGoals = R"({
  "shapeId": "goals",
  "previewItems": [
    {"id": "g1", "title": "Reach 40 orders a day", "meta": {"status": "on_pace", "horizonEnd": "2026-12-31T00:00:00"}},
    {"id": "g2", "title": "Answer every review within a day", "meta": {"status": "off_pace"}}
  ]
})";

void fill(pagetest::FakePageSource &source)
{
    source.put(card("inbox", "Inbox", pagetest::kInbox));
    source.put(card("tasks", "Tasks", pagetest::kTasks));
    source.put(card("sales", "Sales today", pagetest::kSales));
    source.put(card("news", "News", pagetest::kNews));
    source.put(card("goals", "Goals", kGoals));
    source.put(card("replies", "Replies", pagetest::kReplies));
    PeriodActivityReport report;
    report.status = PeriodReportStatus::ready;
    report.scope = PeriodReportScope::module;
    report.content = QStringLiteral(
        "• Closed 6 tasks, 2 of them overdue\n• The Harbor Co quote went out\n• Nothing new was added");
    // Set relative to now, so the report's age stays at five hours whenever the pictures are
    // taken.
    report.generatedAt = QDateTime::currentDateTimeUtc().addSecs(-5 * 3600);
    // The key has to match the time window chosen later in the test, or the wait for the report
    // would run out.
    source.reports.insert(QStringLiteral("yesterday"), report);
}

// Only for the settings button to show; nothing is saved in a picture.
class IdleSettingsApi : public WidgetInstanceSettingsApi
{
public:
    QCoro::Task<int> updateSettings(QString, QJsonObject) override { co_return 200; }
};

// Several rounds of events are run because handling one, such as a layout request, can post more.
// A failed ASSERT leaves only this helper, so the remaining pictures are still taken.
void shoot(DashboardPage &page, const QString &name)
{
    page.flush();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(page.grab().save(testsupport::screenshotPath(name)));
}

// The page with its overflow menu open over it, as one picture.
void shootOverflow(DashboardPage &page, const QString &name)
{
    page.overflowButton()->click();
    QCoreApplication::processEvents();
    // The menu opens in the window's popup layer, so the window's picture holds it.
    QPixmap shot = page.window()->grab();
    // Closed before the save is checked, so a failed save does not leave the menu lying over the
    // pictures that follow. Menus that are not visible may also be among the children and are
    // passed over.
    for (auto *menu : page.window()->findChildren<ElegantPopupMenu *>())
        if (menu->isVisible())
            menu->parentWidget()->close();
    ASSERT_TRUE(shot.save(testsupport::screenshotPath(name)));
}

TEST(DashboardPageScreenshot, ViewsAndExpandedModuleLightDarkCompactWide)
{
    // With animations off, a picture shows the finished state and not a step on the way to it. The
    // setting is global, so it is switched back on at the end.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        // Applied before the pages are built, so each page starts out in the theme it is pictured
        // in.
        controller.apply(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The phone width shows the carousel; the narrow one a single column.
        for (const int width : { 420, 660, 1240 }) {
            // Gives 420 the name phone, 660 compact and 1240 wide. The name is part of the file
            // name and keeps the sizes from overwriting one another.
            const QString size = width < DashboardPage::kCompactWidth ? QStringLiteral("phone")
                : width < 1000                                        ? QStringLiteral("compact")
                                                                      : QStringLiteral("wide");
            pagetest::FakePageSource source;
            IdleSettingsApi settings;
            source.settingsApi = &settings;
            source.demo = true;
            fill(source);
            // Declared after the source and the settings, so it is destroyed before them and does
            // not outlive what it refers to.
            DashboardPage page(source, DioClient::instance());
            page.resize(width, 900);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            if (width < DashboardPage::kCompactWidth) {
                shoot(page, QStringLiteral("dashboard_page_carousel_%1_%2").arg(theme, size));
                // The phone width gets this one picture; the steps below work on the briefing and
                // the view modes of the wider layouts.
                continue;
            }
            shoot(page, QStringLiteral("dashboard_page_briefing_%1_%2").arg(theme, size));
            page.briefing()->toggleExpanded(QStringLiteral("tasks"));
            shoot(page, QStringLiteral("dashboard_page_expanded_today_%1_%2").arg(theme, size));
            page.briefing()->expandedView()->choose(dashrules::BriefingTimeWindow::yesterday);
            // The report arrives some time after the window is chosen. More than two labels in its
            // card is taken as the sign that its text is there.
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return page.briefing()->expandedView()->reportCard()->findChildren<QLabel *>().size() > 2; }));
            shoot(page, QStringLiteral("dashboard_page_expanded_report_%1_%2").arg(theme, size));
            // A module with its queue, captures to review, trackers to check
            // and its settings button.
            page.briefing()->toggleExpanded(QStringLiteral("replies"));
            page.resize(width, 1700); // tall enough for the whole module
            shoot(page, QStringLiteral("dashboard_page_expanded_sections_%1_%2").arg(theme, size));
            // Back to the common height, so the tall size is limited to the one picture that needs
            // it.
            page.resize(width, 900);
            page.briefing()->collapse();
            shootOverflow(page, QStringLiteral("dashboard_page_overflow_%1_%2").arg(theme, size));
            page.setViewMode(DashboardViewMode::grid);
            shoot(page, QStringLiteral("dashboard_page_grid_%1_%2").arg(theme, size));
            page.setViewMode(DashboardViewMode::list);
            shoot(page, QStringLiteral("dashboard_page_list_%1_%2").arg(theme, size));
            // Done last, as the state stays with this source. The next width builds a new one and
            // starts without it.
            source.setState(DashboardPageSource::StreamState::dropped);
            page.setViewMode(DashboardViewMode::grid);
            shoot(page, QStringLiteral("dashboard_page_dropped_%1_%2").arg(theme, size));
        }
    }
    // Leaves the light theme in place for whatever runs next in the same process.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
