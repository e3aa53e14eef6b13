/*
 * Renders the task list, the task board and two task detail pages against a fake service and saves
 * a screenshot of each in both themes at two widths. Each shot supplies a builder and a readiness
 * predicate; the shared helper builds the page, polls the predicate while data loads, then grabs
 * the window. Four shots in two themes and two widths give 16 images. Nothing is compared with a
 * reference image: the checks are that the page becomes ready and the file saves.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/office/task_detail_page.h"
#include "pages/office/task_grid.h"
#include "pages/office/task_list_model.h"
#include "pages/office/task_list_view.h"
#include "pages/office/tasks_page.h"
#include "recording_ui_seams.h"
#include "routes/task_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TasksPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // Keeps preferences in the temporary directory, so page state stored there does not come
        // from or reach the user's own settings.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        fake::installTaskRoutes(*service);
        service->route(fake::Host::Api, "GET", QStringLiteral("/teams/members"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    QJsonArray { QJsonObject { { "userId", "user-member" }, { "name", "Ben Member" } },
                        QJsonObject { { "userId", "user-viewer" }, { "name", "Vera Viewer" } } } } });
        });
        // A grab captures a single frame, which a running transition could leave half drawn.
        KitMotion::setAnimationsEnabled(false);
    }

    // Calls `build` afresh for each theme and width. `ready` is polled, so it may run many times
    // and may also drive the page, as the list and board predicates do by switching view.
    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            DioClient::instance(), &navigator, nullptr, {} };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                // Without this, later passes could show data cached by an earlier one instead of
                // loading it.
                DataCache::resetForTesting();
                QWidget window;
                window.resize(width, 900);
                QWidget *page = build(context);
                // The stack window now owns the page and deletes it when the iteration ends.
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                // processEvents() alone does not deliver deferred deletes posted at this loop
                // level, so widgets dropped with deleteLater() could still appear in the image.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                // For example, "list" at 1280 in the first pass gives tasks_list_1280_light.
                const QString file = screenshotPath(
                    QStringLiteral("tasks_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        controller.apply(false);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TasksPageScreenshots, ListBoardAndTask)
{
    shoot(
        "list",
        [](const PageContext &context) {
            auto *page = new TasksPage(context);
            page->setSectionOpen(QStringLiteral("COMPLETED"), true);
            return page;
        },
        [](QWidget *page) {
            // If the page shows a filled board, switch to the list; a later poll can then see more
            // than 10 rows.
            auto *tasks = static_cast<TasksPage *>(page);
            if (tasks->board() && !tasks->board()->shownColumns().isEmpty()
                && !tasks->board()->shownColumns()[0].tasks.isEmpty())
                tasks->toggleViewMode();
            return tasks->list() && tasks->list()->taskModel()->rowCount() > 10;
        });
    shoot(
        "board", [](const PageContext &context) { return new TasksPage(context); },
        [](QWidget *page) {
            auto *tasks = static_cast<TasksPage *>(page);
            // The reverse switch: wait for list rows, leave the list, then require a task in the
            // first column.
            if (tasks->list() && tasks->list()->taskModel()->rowCount() > 0)
                tasks->toggleViewMode();
            return tasks->board() && !tasks->board()->shownColumns().isEmpty()
                && !tasks->board()->shownColumns()[0].tasks.isEmpty();
        });
    shoot(
        "task", [](const PageContext &context) { return new TaskDetailPage(context, "task-1"); },
        [](QWidget *page) { return static_cast<TaskDetailPage *>(page)->task() != nullptr; });
    shoot(
        "blocked", [](const PageContext &context) { return new TaskDetailPage(context, "task-2"); },
        [](QWidget *page) { return static_cast<TaskDetailPage *>(page)->task() != nullptr; });
}
