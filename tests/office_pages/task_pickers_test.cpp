// The task pickers against the stand-in: a picked due day goes out at noon
// UTC of that day in every zone (also on the day the clocks change), the
// calendar opens on the due value's own day, and the status menu sends
// nothing for the status a task already has.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "local_zone.h"
#include "pages/office/task_pickers.h"
#include "recording_ui_seams.h"
#include "routes/task_routes.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/storage/preference_store.h"
#include "services/task_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

class TaskPickersTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        DataCache::resetForTesting();
        fake::installTaskRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        ModalHost::instance().resetForTesting();
        DataCache::resetForTesting();
        FakeServiceTest::TearDown();
    }

    Task read(const QString &id) { return *await(TaskService::getTaskById(id)); }

    QList<QJsonObject> puts(const QString &path) const
    {
        QList<QJsonObject> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "PUT")
                out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }

    QTemporaryDir dir;
    QWidget window;
    RecordingNoticeSink notices;
    QDateTime now;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(), nullptr,
        &notices, [this] { return now; } };
};

} // namespace

TEST_F(TaskPickersTest, APickedDayGoesOutAtNoonUtcInEveryZone)
{
    for (const char *zone : { "America/New_York", "Pacific/Kiritimati" }) {
        testsupport::LocalZone tz(zone);
        service->clearRequests();
        now = QDateTime(QDate(2026, 3, 7), QTime(21, 0), Qt::LocalTime);
        auto picking = taskpickers::pickTaskDueDate(&window, read("task-7"), context);
        ASSERT_TRUE(waitUntil([&] { return window.findChild<ElegantCalendarWidget *>() != nullptr; }));
        // New York's clocks spring forward on the 8th.
        auto *calendar = window.findChild<ElegantCalendarWidget *>();
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(8).center().toPoint());
        window.findChild<TextActionButton *>("datePickerDone")->press();
        const std::optional<Task> updated = await(std::move(picking));
        ASSERT_TRUE(updated.has_value()) << zone;
        ASSERT_EQ(puts("/tasks/task-7").size(), 1) << zone;
        EXPECT_EQ(puts("/tasks/task-7")[0], (QJsonObject { { "dueDate", "2026-03-08T12:00:00.000Z" } })) << zone;
        EXPECT_EQ(updated->dueDate->date(), QDate(2026, 3, 8)) << zone;
        // The closed dialog goes before the next one opens.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChild<ElegantCalendarWidget *>() == nullptr;
        }));

        // Opening again preselects that day, though noon UTC is the 9th in
        // Kiritimati; clearing sends null.
        auto clearing = taskpickers::pickTaskDueDate(&window, *updated, context);
        ASSERT_TRUE(waitUntil([&] { return window.findChild<TextActionButton *>("datePickerClear") != nullptr; }));
        EXPECT_EQ(window.findChild<ElegantCalendarWidget *>()->selectedDate().date(), QDate(2026, 3, 8)) << zone;
        window.findChild<TextActionButton *>("datePickerClear")->press();
        const std::optional<Task> cleared = await(std::move(clearing));
        ASSERT_TRUE(cleared.has_value()) << zone;
        EXPECT_FALSE(cleared->dueDate.has_value()) << zone;
        EXPECT_EQ(puts("/tasks/task-7").last(), (QJsonObject { { "dueDate", QJsonValue::Null } })) << zone;
        // The closed dialog goes before the next one opens.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChild<ElegantCalendarWidget *>() == nullptr;
        }));
    }
}

TEST_F(TaskPickersTest, TheStatusMenuSendsNothingForTheCurrentStatusAndNeverOffersCancelled)
{
    EXPECT_EQ(taskpickers::statusChoices(), (QStringList { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED" }));
    Task lower = read("task-3");
    lower.status = QStringLiteral("pending");
    auto picking = taskpickers::pickTaskStatus(&window, window.mapToGlobal(QPoint(100, 100)), lower, context);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ElegantPopupMenu *>() != nullptr; }));
    auto *menu = window.findChild<ElegantPopupMenu *>();
    ASSERT_EQ(menu->rowCount(), 4);
    EXPECT_TRUE(menu->isRowSelected(0)) << "a lower-case word is the same status";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center());
    EXPECT_FALSE(await(std::move(picking)).has_value());
    EXPECT_TRUE(puts("/tasks/task-3/status").isEmpty());
}
