// Writes the catalog drawer, the add-widget dialog and the reorder sheet in
// light and dark, compact and wide, for a person to look at:
// build/screenshots/dashboard_config_*.png.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "routes/dashboard_config_routes.h"
#include "screenshots.h"
#include "services/dashboard/dashboard_config_service.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "view_models/dashboard_config_view_model.h"
#include "widgets/dashboard/config/add_widget_dialog.h"
#include "widgets/dashboard/config/reorder_widgets_sheet.h"
#include "widgets/dashboard/config/widget_catalog_drawer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Loads one layout model in SetUp and reuses it for every theme and width; nothing here saves a
// change to it.
class ConfigSheetsScreenshot : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        fake::installDashboardConfigRoutes(*service);
        // Tokens and routes are in place before this load, and it is awaited so the reorder sheet
        // has its rows when it opens.
        testsupport::await(model.load());
    }
    void TearDown() override
    {
        closeAll();
        HttpTest::TearDown();
    }
    // Finishes every open overlay, then runs the event loop once so the closing takes effect
    // before the next sheet opens. TearDown calls it too, because a failed assertion can leave a
    // sheet open.
    static void closeAll()
    {
        for (ModalOverlay *overlay : ModalHost::instance().openModals())
            overlay->finish();
        QCoreApplication::processEvents();
    }
    // Pending events run first so the sheet is laid out before it is grabbed. A failed save
    // returns from this helper only: the test carries on with the next picture, and the sheet
    // stays open until a later closeAll.
    void shoot(QWidget &window, const QString &name)
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name)));
        closeAll();
    }

    DashboardConfigViewModel model { std::make_shared<DashboardConfigService>(client()) };
};

TEST_F(ConfigSheetsScreenshot, DrawerDialogAndReorderSheetLightDarkCompactWide)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    const QSet<QString> drawable { "today_briefing", "inbox_queue", "tasks", "calendar", "analytics", "reviews_queue",
        "invoices", "competitors", "goals" };
    const QHash<QString, QString> titles { { "today_briefing.digest", "Today's briefing" },
        { "inbox_queue.triage", "Inbox to answer" }, { "tasks.overdue", "Overdue tasks" },
        { "calendar.upcoming", "Coming up" } };
    // Two themes by two widths by three sheets give twelve pictures, with names such as
    // dashboard_config_drawer_light_compact.
    for (const bool dark : { false, true }) {
        for (const auto &[width, form] : { std::pair { 640, "compact" }, std::pair { 1280, "wide" } }) {
            // The theme is applied before the window and its sheets are built, so they are created
            // under it.
            controller.apply(dark);
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(width, 820);
            window.show();
            // Each pass has its own window, so the host must be pointed at it before the first
            // sheet opens.
            ModalHost::instance().setWindow(&window);
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", form);

            WidgetCatalogDrawer::Params params;
            params.model = &model;
            params.drawableModuleIds = drawable;
            params.service = std::make_shared<DashboardConfigService>(client());
            // The task lasts as long as the drawer is open, so it is detached; awaiting it here
            // would never reach the picture.
            detachTask(showWidgetCatalogDrawer(&window, params), &window, "drawer");
            // Only the drawer fetches something after opening. Grabbing it earlier would picture
            // its loading state.
            ASSERT_TRUE(testsupport::waitUntil([] {
                for (ModalOverlay *overlay : ModalHost::instance().openModals())
                    if (auto *drawer = overlay->findChild<WidgetCatalogDrawer *>())
                        return !drawer->isLoading();
                return false;
            }));
            shoot(window, QStringLiteral("dashboard_config_drawer_") + suffix);

            detachTask(showAddWidgetChatModal(&window, [] {}), &window, "dialog");
            shoot(window, QStringLiteral("dashboard_config_add_widget_") + suffix);

            detachTask(showReorderWidgetsSheet(&window, &model, titles), &window, "sheet");
            shoot(window, QStringLiteral("dashboard_config_reorder_") + suffix);
        }
    }
    // The last pass leaves the dark theme applied, so light is put back before the controller
    // goes.
    controller.apply(false);
}

} // namespace
