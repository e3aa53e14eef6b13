// The task pickers against the stand-in: a picked due day goes out at noon
// UTC of that day in every zone (also on the day the clocks change), the
// calendar opens on the due value's own day, and the status menu sends
// nothing for the status a task already has; the assignee sheet sends only a
// change and says which; the dependency sheet offers neither the task, its
// steps nor what it already waits on.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "granted_access.h"
#include "local_zone.h"
#include "pages/office/task_pickers.h"
#include "recording_ui_seams.h"
#include "routes/task_routes.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "services/task_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

// A test starts a picker, which hands back a pending result, waits until its dialog, menu or sheet
// turns up, clicks in it and only then awaits the result. What was sent is read from the fake
// service's request record. Within a test all pickers share one window, one notice sink and one
// modal host, so a closed dialog or sheet has to be gone before the next picker starts, or a
// lookup would find the old one.
class TaskPickersTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // The store is a singleton, so it is pointed at a file in this test's own temporary
        // directory; a test then neither reads nor writes preferences left by another.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        fake::installTaskRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 900);
        window.show();
        // The host is a singleton while the window lives for one test, so each set-up points it at
        // the new window before a sheet can open.
        ModalHost::instance().setWindow(&window);
    }

    // The awaited result is dereferenced unchecked, so the id must name a task the fake service
    // holds.
    Task read(const QString &id) { return *await(TaskService(DioClient::instance()).getTaskById(id)); }

    // Gives the bodies of the PUTs to this path in the order they arrived, since the last
    // clearRequests(). read() sends GETs to the same path, so without the method check those would
    // be counted as changes. A body that is no JSON object comes out as an empty object.
    QList<QJsonObject> puts(const QString &path) const
    {
        QList<QJsonObject> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "PUT")
                out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }

    // The rows of the picker sheet on top, none while no sheet is open.
    static PickerList *pickerRows()
    {
        ModalOverlay *overlay = ModalHost::instance().topModal();
        // This is polled while a sheet is still opening, so a missing overlay and an overlay
        // without a panel both have to read as "not yet".
        return overlay && overlay->panel() ? overlay->panel()->findChild<PickerList *>() : nullptr;
    }
    // Looks for the sheet itself and not just its rows, because shown() tells which task each row
    // stands for. The pointer dies with the sheet, so callers ask again for each one.
    static taskpickers::DependencyPickerSheet *dependencySheet()
    {
        ModalOverlay *overlay = ModalHost::instance().topModal();
        return overlay && overlay->panel() ? overlay->panel()->findChild<taskpickers::DependencyPickerSheet *>()
                                           : nullptr;
    }
    static void waitForNoSheet()
    {
        ASSERT_TRUE(waitUntil([] {
            // A widget closed with deleteLater() goes only when its DeferredDelete event is
            // handled. Sending those events here lets the wait end without depending on how deeply
            // the event loop is nested.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ModalHost::instance().topModal() == nullptr;
        }));
    }

    QTemporaryDir dir;
    QWidget window;
    RecordingNoticeSink notices;
    // The context's clock returns this member on each call, so assigning it moves the time for a
    // context that already exists. Until a test assigns it, it is an invalid QDateTime.
    QDateTime now;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), nullptr, &notices, [this] { return now; } };
};

} // namespace

// Each zone makes a round trip: pick the 8th, check the body and the returned task, open the
// picker again on that task, then clear the day. Comparing whole JSON objects also shows that no
// other field of the task is sent along.
TEST_F(TaskPickersTest, APickedDayGoesOutAtNoonUtcInEveryZone)
{
    // The two zones lie on either side of UTC. Noon UTC on 8 March is 08:00 the same day in New
    // York, already on summer time, but 02:00 on the 9th in Kiritimati, 14 hours ahead.
    for (const char *zone : { "America/New_York", "Pacific/Kiritimati" }) {
        // The zone must be in force before the next statement that builds a local time, and it
        // stays so until the end of this pass of the loop.
        testsupport::LocalZone tz(zone);
        service->clearRequests();
        // At 21:00 on the 7th New York is at 02:00 UTC on the 8th, while Kiritimati is at 07:00
        // UTC on the 7th. A picker that mixed up the local and the UTC day would show it in one of
        // the zones.
        now = QDateTime(QDate(2026, 3, 7), QTime(21, 0), Qt::LocalTime);
        auto picking = taskpickers::pickTaskDueDate(&window, read("task-7"), context);
        ASSERT_TRUE(waitUntil([&] { return window.findChild<ElegantCalendarWidget *>() != nullptr; }));
        // New York's clocks spring forward on the 8th.
        auto *calendar = window.findChild<ElegantCalendarWidget *>();
        // The click names only a day number, so it relies on the calendar having opened on March
        // 2026.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(8).center().toPoint());
        window.findChild<TextActionButton *>("datePickerDone")->press();
        // The result is awaited only after Done is pressed; awaited earlier, it would wait on a
        // dialog that nobody answers.
        const std::optional<Task> updated = await(std::move(picking));
        ASSERT_TRUE(updated.has_value()) << zone;
        ASSERT_EQ(puts("/tasks/task-7").size(), 1) << zone;
        EXPECT_EQ(puts("/tasks/task-7")[0], (QJsonObject { { "dueDate", "2026-03-08T12:00:00.000Z" } })) << zone;
        // The reading side has to undo the noon rule as well: a plain conversion to local time
        // would give the 9th in Kiritimati.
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
        // Requests are not cleared between the two picks, so the PUT that set the day is still in
        // the list and last() steps over it.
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
    // Only the local copy is changed, to show that the menu compares statuses without regard to
    // case. "pending" must still mark row 0, PENDING.
    lower.status = QStringLiteral("pending");
    auto picking = taskpickers::pickTaskStatus(&window, window.mapToGlobal(QPoint(100, 100)), lower, context);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ElegantPopupMenu *>() != nullptr; }));
    auto *menu = window.findChild<ElegantPopupMenu *>();
    ASSERT_EQ(menu->rowCount(), 4);
    EXPECT_TRUE(menu->isRowSelected(0)) << "a lower-case word is the same status";
    // Clicking the marked row closes the menu like any choice, but the picker ends with no task
    // and no request.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center());
    EXPECT_FALSE(await(std::move(picking)).has_value());
    // A status change has a path of its own below the task, so the task's own path would be the
    // wrong place to look for one.
    EXPECT_TRUE(puts("/tasks/task-3/status").isEmpty());
}

TEST_F(TaskPickersTest, TheAssigneeSheetSendsOnlyAChangeAndSaysWhichItWas)
{
    const QList<User> members { User { "user-member", "ben@x.org", QStringLiteral("Ben Member") },
        User { "user-viewer", "vera@x.org", QStringLiteral("Vera Viewer") } };
    // Rows: "Unassigned", then the members in their order.
    const struct
    {
        const char *task;
        int row;
        // There are three outcomes to tell apart: nullopt means no request at all, a JSON null
        // means a request that takes the assignee away, and a string is the new assignee's id.
        std::optional<QJsonValue> sent;
        const char *toast;
    } cases[] = {
        { "task-7", 0, std::nullopt, nullptr }, // already unassigned
        { "task-4", 2, QJsonValue("user-viewer"), "Task reassigned" },
        { "task-3", 0, QJsonValue(QJsonValue::Null), "Task unassigned" },
    };
    // Each case uses a different task, so a change saved by one case does not alter where the next
    // one starts.
    for (const auto &c : cases) {
        service->clearRequests();
        notices.toasts.clear();
        auto picking = taskpickers::pickTaskAssignee(&window, read(c.task), members, context);
        ASSERT_TRUE(waitUntil([] { return pickerRows() != nullptr; })) << c.task;
        PickerList *rows = pickerRows();
        // Two members and the "Unassigned" row make three, which is why a member's row number is
        // their place in the list plus one.
        ASSERT_EQ(rows->rowCount(), 3);
        EXPECT_EQ(rows->label(0), "Unassigned");
        EXPECT_EQ(rows->label(2), "Vera Viewer");
        // The current assignee's row is marked, and a marked row takes no tap.
        EXPECT_EQ(rows->isSelected(1), QString(c.task) == QLatin1String("task-4")) << c.task;
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(c.row).center());
        const std::optional<Task> updated = await(std::move(picking));
        const QList<QJsonObject> sent = puts(QStringLiteral("/tasks/") + c.task);
        if (!c.sent) {
            EXPECT_FALSE(updated.has_value()) << c.task << " row " << c.row;
            EXPECT_TRUE(sent.isEmpty()) << c.task << " row " << c.row;
            EXPECT_TRUE(notices.toasts.isEmpty()) << c.task << " row " << c.row;
        } else {
            ASSERT_TRUE(updated.has_value()) << c.task;
            ASSERT_EQ(sent.size(), 1) << c.task;
            EXPECT_EQ(sent[0], (QJsonObject { { "assignedTo", *c.sent } })) << c.task;
            // A null that was sent has to come back as no assignee, not as an empty id.
            EXPECT_EQ(updated->assignedTo, c.sent->isNull() ? std::nullopt : std::optional(c.sent->toString()));
            EXPECT_EQ(notices.titles(), QStringList { QString::fromLatin1(c.toast) }) << c.task;
        }
        // Without this wait pickerRows() could find the sheet just closed, and the next case would
        // click in it.
        waitForNoSheet();
    }
}

TEST_F(TaskPickersTest, OnlyAMemberGrantedTaskManagementReassignsATask)
{
    const QList<User> members { User { "user-member", "ben@x.org", QStringLiteral("Ben Member") },
        User { "user-viewer", "vera@x.org", QStringLiteral("Vera Viewer") } };
    struct Case
    {
        const char *name;
        // No list at all and an empty list are opposites here: nullopt is the user's own
        // workspace, where nothing is withheld, while an empty list grants nothing.
        std::optional<QStringList> grants;
        bool reassigns;
    };
    const Case cases[] = {
        { "no permission", QStringList {}, false },
        { "only task_view", QStringList { QStringLiteral("task_view") }, false },
        { "only task_management", QStringList { QStringLiteral("task_management") }, true },
        { "own workspace", std::nullopt, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        notices.toasts.clear();
        const testsupport::GrantedAccess access(c.grants);
        // The change is made on a copy, so the fixture's context keeps its own access and can put
        // the task back further down. The copy holds only a pointer to access, which therefore has
        // to outlive the picker.
        PageContext member = context;
        member.access = &access;
        auto picking = taskpickers::pickTaskAssignee(&window, read("task-4"), members, member);
        if (!c.reassigns) {
            // The refusal needs no click: the picker ends by itself, with a notice in place of the
            // sheet and nothing sent.
            EXPECT_FALSE(await(std::move(picking)).has_value());
            EXPECT_FALSE(pickerRows()) << "no sheet opens";
            EXPECT_EQ(notices.titles(), QStringList { "You don't have permission to reassign tasks" });
            EXPECT_TRUE(puts(QStringLiteral("/tasks/task-4")).isEmpty());
            continue;
        }
        ASSERT_TRUE(waitUntil([] { return pickerRows() != nullptr; }));
        PickerList *rows = pickerRows();
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(0).center());
        ASSERT_TRUE(await(std::move(picking)).has_value());
        EXPECT_EQ(puts(QStringLiteral("/tasks/task-4")),
            QList<QJsonObject> { (QJsonObject { { "assignedTo", QJsonValue::Null } }) });
        waitForNoSheet();
        // Back as it was for the next case.
        auto back = taskpickers::pickTaskAssignee(&window, read("task-4"), members, context);
        ASSERT_TRUE(waitUntil([] { return pickerRows() != nullptr; }));
        // Row 1 is user-member, whom task-4 belonged to at first. Without this step the "own
        // workspace" case would start unassigned, its click would land on the row already marked,
        // and no change would be sent.
        QTest::mouseClick(pickerRows(), Qt::LeftButton, {}, pickerRows()->rowRect(1).center());
        ASSERT_TRUE(await(std::move(back)).has_value());
        waitForNoSheet();
    }
}

TEST_F(TaskPickersTest, TheDependencySheetLeavesOutTheTaskItsStepsAndWhatItWaitsOn)
{
    // Task 1 has the steps 1a and 1b; task 2 already waits on task 1.
    for (const char *id : { "task-1", "task-2" }) {
        service->clearRequests();
        const Task task = read(id);
        auto picking = taskpickers::pickTaskDependency(&window, task, context);
        ASSERT_TRUE(waitUntil([] { return dependencySheet() != nullptr; })) << id;
        PickerList *rows = dependencySheet()->list();
        QStringList ids;
        for (const Task &row : dependencySheet()->shown())
            ids.append(row.id);
        EXPECT_FALSE(ids.contains(id));
        if (QString(id) == QLatin1String("task-1")) {
            EXPECT_FALSE(ids.contains("task-1a"));
            EXPECT_FALSE(ids.contains("task-1b"));
        } else {
            EXPECT_FALSE(ids.contains("task-1"));
        }
        // shown() and the list run in the same order, so a task's index in one is its row in the
        // other. The check that follows keeps a missing task from turning into a click on row -1.
        const int badges = int(ids.indexOf("task-8"));
        ASSERT_GE(badges, 0) << id << ": a cancelled task is offered too";
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(badges).center());
        const std::optional<Task> updated = await(std::move(picking));
        ASSERT_TRUE(updated.has_value()) << id;
        const QList<fake::Request> posts
            = service->requests(fake::Host::Api, QStringLiteral("/tasks/") + id + QStringLiteral("/dependencies"));
        ASSERT_EQ(posts.size(), 1) << id;
        EXPECT_EQ(QJsonDocument::fromJson(posts[0].body).object(), (QJsonObject { { "dependsOnTaskId", "task-8" } }));
        // The answer is searched and not compared as a whole, since task-2 keeps its earlier
        // dependency on task-1 beside the new one.
        EXPECT_TRUE(std::any_of(updated->dependsOn.begin(), updated->dependsOn.end(), [](const TaskRef &ref) {
            return ref.id == QLatin1String("task-8");
        })) << id;
        waitForNoSheet();
    }
}

TEST_F(TaskPickersTest, TheDependencySheetSearchesTitlesAndDescriptionsAsTyped)
{
    auto picking = taskpickers::pickTaskDependency(&window, read("task-3"), context);
    ASSERT_TRUE(waitUntil([] { return dependencySheet() != nullptr; }));
    auto *sheet = ModalHost::instance().topModal()->findChild<taskpickers::DependencyPickerSheet *>();
    ASSERT_TRUE(sheet);
    QLineEdit *field = sheet->search()->lineEdit();
    EXPECT_EQ(field->placeholderText(), "Search by title or description");
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); })) << "the search takes the focus at once";
    // The full count is taken before anything is typed, for comparison once the search is emptied
    // again.
    const int all = int(dependencySheet()->shown().size());
    struct Case
    {
        const char *typed;
        QStringList ids;
    };
    const QList<Case> cases {
        // The description of task 1 holds the word; no title does.
        { "  TERRACE ", { "task-1" } },
        // Case ignored, titles and descriptions alike, in the candidates' order.
        { "FOR the", { "task-1", "task-5", "task-6", "task-9" } },
        { "zzz", {} },
    };
    for (const Case &c : cases) {
        // The field is emptied through the keyboard, so each case starts from the full list. The
        // result is read right after the last key with no wait in between, so the sheet has to
        // filter as each key arrives; a delay before filtering would break this test.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QStringList ids;
        for (const Task &row : dependencySheet()->shown())
            ids.append(row.id);
        EXPECT_EQ(ids, c.ids) << c.typed;
        // The "No matches." line and the rows exclude each other: the line shows exactly when the
        // search leaves nothing.
        EXPECT_EQ(sheet->noMatches()->isVisible(), c.ids.isEmpty()) << c.typed;
    }
    EXPECT_EQ(qobject_cast<ElegantLabel *>(sheet->noMatches())->text(), "No matches.");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(dependencySheet()->shown().size(), all) << "an empty search lists every candidate";
    EXPECT_FALSE(sheet->noMatches()->isVisible());

    // Escape dismisses the sheet: nothing is sent.
    QTest::keyClick(field, Qt::Key_Escape);
    // A dismissed sheet still has to finish the pending result, with no task, or this await would
    // not return.
    EXPECT_FALSE(await(std::move(picking)).has_value());
    EXPECT_TRUE(service->requests(fake::Host::Api, "/tasks/task-3/dependencies").isEmpty());
}
