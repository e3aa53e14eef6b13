// Writes the signed-in dashboard as the stand-in's typed modules fill it, in
// light and dark, compact and wide, for a person to look at:
// build/screenshots/dashboard_live_*.png.
#include "live_dashboard.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Adds nothing to the fixture; the subclass gives the screenshots a suite name of their own, so
// they can be filtered apart from the live dashboard's other tests.
class LiveDashboardScreenshot : public LiveDashboardTest
{
};

TEST_F(LiveDashboardScreenshot, BriefingAndGridLightDarkCompactWide)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    openAndSettle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // Two themes, two widths and two view modes make eight images, the first being
    // dashboard_live_briefing_light_compact.
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : { 660, 1280 }) {
            const QString size = width < 1000 ? QStringLiteral("compact") : QStringLiteral("wide");
            page->resize(width, 900);
            for (const DashboardViewMode mode : { DashboardViewMode::briefing, DashboardViewMode::grid }) {
                page->setViewMode(mode);
                page->flush();
                // One pass may post further layout or paint events, so a few passes run before the
                // grab.
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                const QString view
                    = mode == DashboardViewMode::grid ? QStringLiteral("grid") : QStringLiteral("briefing");
                ASSERT_TRUE(page->grab().save(
                    testsupport::screenshotPath(QStringLiteral("dashboard_live_%1_%2_%3").arg(view, theme, size))));
            }
        }
    }
    // The loop ends on dark, so light is put back for whatever runs next in this process.
    controller.apply(false);
}

} // namespace
