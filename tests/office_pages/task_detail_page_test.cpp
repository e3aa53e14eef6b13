// The task page over loopback against the stand-in's task board: it shows a
// task with its links, steps and notes, removes a link by the link's own id,
// edits in place, hands the task back when left, and offers Retry for a task
// it could not load; what the add sheet adds (notes, photos, voice notes and
// files) goes up once and the task is read again, and the files the page made
// itself are gone after.
#include "app/routes/office_routes.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "kit/recording_url_opener.h"
#include "page_test_helpers.h"
#include "pages/office/task_detail_page.h"
#include "pages/office/task_detail_support.h"
#include "pages/office/task_voice_player.h"
#include "platform/core/audio/audio_playback_sink.h"
#include "recording_ui_seams.h"
#include "routes/task_routes.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"

#include <QAction>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// A player that plays nothing: it keeps what it was asked to load, and fails
// every load while a failure is set.
class ScriptedVoiceSink : public AudioPlaybackSink
{
public:
    // A failing load throws before the path is noted, so opened lists only the loads that worked.
    // The length reported is always one second, whatever the file.
    QCoro::Task<std::optional<std::chrono::milliseconds>> open(QString path) override
    {
        if (failing)
            throw AudioPlaybackError("unreadable");
        opened.append(path);
        setState(State::Ready);
        co_return std::chrono::milliseconds(1000);
    }
    void setVolume(double) override { }
    void play() override { setState(State::Playing); }
    // Every call is counted, also when nothing is playing, so a test should compare the count
    // before and after a step and not expect a fixed total.
    void stop() override
    {
        ++stops;
        setState(State::Idle);
    }
    // There is no separate paused state here: pausing goes back to Ready, from which play() can
    // start again.
    void pause() override
    {
        ++pauses;
        setState(State::Ready);
    }

    QStringList opened;
    int stops = 0;
    int pauses = 0;
    // A test may switch this on halfway; it affects loads that start afterwards.
    bool failing = false;
};

class TaskDetailPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // Preferences are kept in the temporary directory, so a run neither reads nor changes
        // those of the person running it.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        fake::installTaskRoutes(*service);
        // The team is empty unless a test lays another answer over this route before it opens the
        // page.
        service->route(fake::Host::Api, "GET", QStringLiteral("/teams/members"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray() } });
        });
        // With animations off, the waits in these tests do not depend on how long a sheet or menu
        // takes to move.
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 900);
        window.show();
        // The modal host is one shared instance, so it has to be pointed at this test's window
        // before anything opens a sheet.
        ModalHost::instance().setWindow(&window);
        // The list pushed this page and waits for its result.
        navigator.stack.append(QStringLiteral("/tasks"));
        navigator.current = QStringLiteral("/tasks/x");
    }
    void TearDown() override
    {
        // The page goes first, while the service and the fixture it was built on are still there.
        // Deleting a null page, in a test that opened none, does nothing.
        delete page;
        FakeServiceTest::TearDown();
    }

    // Waits for the task or for the error card, so it also returns for a task that cannot be
    // loaded. A test that needs the task must check page->task() itself.
    TaskDetailPage *open(const QString &id)
    {
        page = new TaskDetailPage(context, id, nullptr, &window);
        page->resize(window.size());
        page->show();
        EXPECT_TRUE(waitUntil([this] { return page->task() || page->findChild<FriendlyErrorView *>(); }));
        return page;
    }

    // The rows of the picker sheet on top, empty while none is open.
    static PickerList *pickerRows()
    {
        ModalOverlay *overlay = ModalHost::instance().topModal();
        return overlay && overlay->panel() ? overlay->panel()->findChild<PickerList *>() : nullptr;
    }
    // Taps a row by its index in the open picker. A failed ASSERT leaves only this helper, which
    // is why it returns nothing; the calling test runs on.
    static void tapRow(int row)
    {
        ASSERT_TRUE(waitUntil([] { return pickerRows() != nullptr; }));
        PickerList *rows = pickerRows();
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(row).center());
    }
    // Waits for every sheet to go, so the next one is the only one.
    static void waitForNoSheet()
    {
        ASSERT_TRUE(waitUntil([] {
            // Widgets given to deleteLater() stay until their deferred delete is delivered.
            // Delivering it on each poll makes sure that a closed sheet is really gone and not
            // found by the next search.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ModalHost::instance().topModal() == nullptr;
        }));
    }
    // Writes the bytes into the temporary directory and returns the full path. The file is closed
    // as the helper returns, so the bytes are on disk before the page reads them.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    // Counts the reads of this one task. Tests take the number first and wait for it to grow,
    // which shows that the page asked the service again.
    int reads(const QString &id) const { return int(sent("GET", QStringLiteral("/tasks/") + id).size()); }

    // The service records requests by path alone, and one path can serve several methods:
    // "/tasks/task-3" takes GET, PUT and DELETE. This keeps those of one method, in the recorded
    // order.
    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == method)
                out.append(r);
        return out;
    }

    QTemporaryDir dir;
    QWidget window;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // No file picker is given here. A test that needs one sets context.files before it calls
    // open().
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, {} };
    // Deleted in TearDown, so a test that deletes the page itself must open another or set this to
    // null.
    TaskDetailPage *page = nullptr;
    ScriptedPicker files;
};

} // namespace

TEST_F(TaskDetailPageTest, RemovingALinkSendsTheLinksOwnIdAndShowsTheServersTask)
{
    open("task-2");
    ASSERT_TRUE(page->findChild<QWidget *>("taskWaitingOn"));
    auto *remove = page->findChild<CleanButton *>("removeDependency:dep-1");
    ASSERT_TRUE(remove);
    remove->press();
    // The page takes over the task that comes back from the service, so an empty list here means
    // the removal was answered and not just drawn.
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->dependsOn.isEmpty(); }));
    EXPECT_EQ(sent("DELETE", "/tasks/task-2/dependencies/dep-1").size(), 1) << "the link's id, not task-1";
    EXPECT_TRUE(sent("DELETE", "/tasks/task-2/dependencies/task-1").isEmpty());
    // The old section may live on until its deferred delete, so its absence is waited for and not
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return !page->findChild<QWidget *>("taskWaitingOn"); }));
    // A removal that works says nothing; the section that disappears is the only sign.
    EXPECT_TRUE(notices.titles().isEmpty());
}

TEST_F(TaskDetailPageTest, MarkingDoneGoesToTheServerAndLeavingHandsTheTaskBack)
{
    open("task-1");
    EXPECT_TRUE(page->findChild<QWidget *>("step:task-1a")) << "the steps come with the task";
    EXPECT_TRUE(page->findChild<QWidget *>("taskBlocking"));
    // This is the same link dep-1 seen from its other end: task-2 waits on task-1, and only the
    // waiting side offers to remove it.
    EXPECT_FALSE(page->findChild<QWidget *>("removeDependency:dep-1")) << "blocking rows cannot be removed";

    detachTask(page->toggleDone(), page, "test");
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->status == "COMPLETED"; }));
    const QList<fake::Request> puts = sent("PUT", "/tasks/task-1/status");
    ASSERT_EQ(puts.size(), 1);
    // The whole body is compared, so marking as done must send the status and no other field.
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(), (QJsonObject { { "status", "COMPLETED" } }));

    page->popWithResult();
    ASSERT_EQ(navigator.popResults.size(), 1);
    // The result carries the task as it is after the change, which is how the list behind this
    // page gets the new status.
    EXPECT_EQ(navigator.popResults[0].value<Task>().status, "COMPLETED");
}

// A refused "Mark as done" or cancel says why in the service's own words,
// and the task stays as the server has it.
TEST_F(TaskDetailPageTest, ARefusedStatusChangeIsToldWithTheServersReason)
{
    const struct
    {
        const char *what;
        const char *task;
        bool cancel;
        const char *reason; // none: the stand-in's own refusal
        QString title;
        QString message;
    } cases[] = {
        { "mark as done, refused", "task-3", false, "Someone else is changing this task.", "Could not mark done",
            "Someone else is changing this task." },
        { "cancel a task with steps", "task-1", true, nullptr, "Could not cancel the task",
            "Close the steps of this task first" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        notices.toasts.clear();
        // Each case starts with a page of its own, so nothing from the case before can satisfy a
        // check. On the first pass the pointer is null and the delete does nothing.
        delete page;
        open(QString::fromLatin1(c.task));
        ASSERT_TRUE(page->task());
        // A copy of the status before the action, for the check at the end that the refusal
        // changed nothing.
        const QString before = page->task()->status;
        if (c.reason)
            service->fault(fake::Host::Api, "PUT", "/tasks/:id/status",
                fake::Fault { 409,
                    QJsonDocument(QJsonObject { { "status", "error" }, { "message", c.reason } }).toJson(), 0, false,
                    1 });
        // Cancelling opens a question that must be confirmed, while marking as done acts at once,
        // so the two take different ways to the same refusal.
        if (c.cancel) {
            detachTask(page->cancelTask(), page, "test");
            ASSERT_TRUE(waitUntil([] {
                ModalOverlay *top = ModalHost::instance().topModal();
                return top && top->findChild<KitButtonBase *>("dialogConfirm");
            }));
            ModalHost::instance().topModal()->findChild<KitButtonBase *>("dialogConfirm")->press();
        } else {
            // The page's own "Mark as done" action, as its button triggers it.
            auto *done = page->findChild<QAction *>("taskDoneToggle");
            ASSERT_TRUE(done);
            ASSERT_EQ(done->text(), "Mark as done");
            done->trigger();
        }
        ASSERT_TRUE(waitUntil([&] { return notices.titles().contains(c.title); }));
        // The message is looked up at the position of its title, so both must belong to the same
        // notice and not to two different ones.
        EXPECT_EQ(notices.toasts.at(notices.titles().indexOf(c.title)).message, c.message);
        // The page must not keep the status it asked for once the service has refused it.
        EXPECT_EQ(page->task()->status, before);
        waitForNoSheet();
    }
}

// Cancel and delete ask first, and "Keep it" sends nothing. A cancelled
// task is read again as the server has it; a refused delete says so and
// the page stays; a delete leaves without a task, so the list reads again.
TEST_F(TaskDetailPageTest, CancelAndDeleteAskFirstAndADeletedTaskLeavesWithNothing)
{
    open("task-3");
    // Waits for the question, checks its heading and that the way out reads "Keep it", and then
    // clicks the named button. It returns only when the sheet has gone, so the next call cannot
    // find this dialog again.
    const auto answer = [](const char *button, const QString &title) {
        KitButtonBase *found = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<KitButtonBase *>(QLatin1String(button)) : nullptr;
            return found != nullptr;
        }));
        auto *heading = ModalHost::instance().topModal()->findChild<ElegantLabel *>("dialogTitle");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), title);
        auto *keep = ModalHost::instance().topModal()->findChild<TextActionButton *>("dialogCancel");
        ASSERT_NE(keep, nullptr);
        EXPECT_EQ(keep->text(), "Keep it") << title.toStdString();
        QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
        waitForNoSheet();
    };
    detachTask(page->cancelTask(), page, "test");
    answer("dialogCancel", "Cancel this task?");
    // A request still on its way would be missed if its absence were checked right after the
    // click, so the check waits for the traffic to settle.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("PUT", "/tasks/task-3/status").isEmpty()) << "Keep it sends nothing";
    detachTask(page->cancelTask(), page, "test");
    answer("dialogConfirm", "Cancel this task?");
    // Waiting on the page's task, and not on the request, also proves that the answer was taken
    // over.
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->status == "CANCELLED"; }));
    ASSERT_EQ(sent("PUT", "/tasks/task-3/status").size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(sent("PUT", "/tasks/task-3/status")[0].body).object(),
        (QJsonObject { { "status", "CANCELLED" } }));

    detachTask(page->deleteTask(), page, "test");
    answer("dialogCancel", "Delete this task?");
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/tasks/task-3").isEmpty());

    // Lays a refusing answer over the delete route, which stays in force until the routes are
    // installed again.
    service->route(fake::Host::Api, "DELETE", QStringLiteral("/tasks/:id"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "error" }, { "message", "Try later" } }, 500);
    });
    detachTask(page->deleteTask(), page, "test");
    answer("dialogConfirm", "Delete this task?");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Could not delete the task"); }));
    EXPECT_TRUE(navigator.popResults.isEmpty()) << "a refused delete stays on the page";

    // Installing the routes anew puts the working delete back in place of the refusing one.
    fake::installTaskRoutes(*service);
    detachTask(page->deleteTask(), page, "test");
    answer("dialogConfirm", "Delete this task?");
    ASSERT_TRUE(waitUntil([&] { return !navigator.popResults.isEmpty(); }));
    // An invalid result is the sign for the list that there is no task to put back in its row.
    EXPECT_FALSE(navigator.popResults[0].isValid()) << "a deleted task hands nothing back";
}

TEST_F(TaskDetailPageTest, TitlesAndDescriptionsAreEditedInPlace)
{
    open("task-3");
    page->editTitle();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QPlainTextEdit *>("taskTitleEditor") != nullptr; }));
    // A title of blanks closes the editor and counts as no edit, so the old title stays and
    // nothing is sent.
    page->commitTitle("   ");
    EXPECT_FALSE(page->isEditingTitle());
    page->editTitle();
    // A title is a single line: the line break becomes a blank and the trailing blank is dropped,
    // so "Plan the\nvolunteer rota for May " is sent as "Plan the volunteer rota for May".
    page->commitTitle("Plan the\nvolunteer rota for May ");
    ASSERT_TRUE(waitUntil([&] { return page->task()->title == "Plan the volunteer rota for May"; }));
    const QList<fake::Request> puts = sent("PUT", "/tasks/task-3");
    // This task has had two title edits by now and only the second made a request.
    ASSERT_EQ(puts.size(), 1) << "the blank title sent nothing";
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(),
        (QJsonObject { { "title", "Plan the volunteer rota for May" } }));

    page->editDescription();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QPlainTextEdit *>("taskDescriptionEditor") != nullptr; }));
    // The key goes to the editor itself, and the edit ends at once, with no answer to wait for.
    QTest::keyClick(page->findChild<QPlainTextEdit *>("taskDescriptionEditor"), Qt::Key_Escape);
    EXPECT_FALSE(page->isEditingDescription());
    EXPECT_EQ(sent("PUT", "/tasks/task-3").size(), 1) << "Escape drops the edit";

    const QJsonObject map = TaskDetailPage::serialize(*page->task());
    // Fields without a value are left out of the map. The names come out in alphabetical order
    // because a QJsonObject keeps its keys sorted, not because the page writes them that way.
    EXPECT_EQ(map.keys(), (QStringList { "dueDate", "id", "status", "title" })) << "no blank description";
}

TEST_F(TaskDetailPageTest, ATaskThatDidNotLoadOffersRetryAndBackReturnsNothing)
{
    open("missing");
    auto *error = page->findChild<FriendlyErrorView *>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error().title, "Failed to load task.");
    EXPECT_TRUE(error->button());
    EXPECT_FALSE(page->task());
    page->popWithResult();
    ASSERT_EQ(navigator.popResults.size(), 1);
    // With no task loaded, going back gives an invalid result and not an empty task, which the
    // list could mistake for a real one.
    EXPECT_FALSE(navigator.popResults[0].isValid());
}

// The page follows no change made elsewhere: a pull reads the task again,
// the task staying on screen until the answer.
TEST_F(TaskDetailPageTest, APullReadsTheTaskAgain)
{
    open("task-1");
    // Taken after open(), so that exactly one further read can be expected from the key press.
    const int before = reads("task-1");
    auto *title = page->findChild<QWidget *>("taskTitle");
    // The key goes to the title if there is one and to the scrolling view otherwise; pressed on
    // either, it must start the refresh.
    QWidget *target = title ? title : page->view();
    QTest::keyClick(target, Qt::Key_F5);
    // Checked right after the key press, before any answer can have been handled, to show that the
    // page does not clear itself while it loads.
    EXPECT_TRUE(page->task()) << "the task stays while it is read again";
    // The request being seen is not enough, as its answer may still be on the way, so the refresh
    // itself must have ended too.
    EXPECT_TRUE(waitUntil([&] { return reads("task-1") == before + 1 && !page->view()->resource()->isRefreshing(); }));
    EXPECT_TRUE(page->task());
}

TEST_F(TaskDetailPageTest, TheAssigneeReadsYourselfTheSentNameAMemberOrAssigned)
{
    // The second member has no name, which makes the e-mail address the only thing to show.
    const QList<User> members { User { "u1", "ben@x.org", QStringLiteral("Ben") },
        User { "u2", "nameless@x.org", std::nullopt } };
    struct Case
    {
        std::optional<QString> assignedTo;
        std::optional<QString> assignedToName;
        QString label;
    };
    // The rules apply in this order: no assignee or the user's own id gives "Yourself", then comes
    // the name sent with the task, then the member's name or e-mail, and last "Assigned". Blanks
    // around values are ignored: " me " is the user's own id, and it wins even over the sent name
    // "Me Myself".
    const QList<Case> cases {
        { std::nullopt, std::nullopt, "Yourself" },
        { QStringLiteral(" me "), QStringLiteral("Me Myself"), "Yourself" },
        { QStringLiteral("u1"), std::nullopt, "Ben" },
        // The name that came with the task goes before the team list.
        { QStringLiteral("u1"), QStringLiteral(" Benjamin "), "Benjamin" },
        { QStringLiteral("u2"), std::nullopt, "nameless@x.org" },
        { QStringLiteral("stranger"), std::nullopt, "Assigned" },
    };
    for (const Case &c : cases) {
        Task task;
        task.assignedTo = c.assignedTo;
        task.assignedToName = c.assignedToName;
        EXPECT_EQ(TaskDetailPage::assigneeLabel(task, QStringLiteral("me"), members), c.label)
            << c.assignedTo.value_or("-").toStdString();
    }
}

// Each of the strip's five values changes its field as the user reaches it:
// a tap on the status or the priority chip opens its menu, the assignee its
// sheet, the due date the calendar, an own tag goes on a tap and "+ tag"
// asks for one.
TEST_F(TaskDetailPageTest, TheStripsFiveFieldsAreEditedFromTheirValues)
{
    // Replaces the empty team before the page opens. One member has an e-mail with outer blanks
    // and the other has no name, which are the two cases the assignee sheet must handle.
    service->route(fake::Host::Api, "GET", QStringLiteral("/teams/members"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonArray {
                    QJsonObject { { "userId", "user-member" }, { "name", "Ben Member" }, { "email", " ben@x.org " } },
                    QJsonObject { { "userId", "user-viewer" }, { "email", "vera@x.org" } } } } });
    });
    open("task-2");
    // The strip is drawn again after a change, and an old widget with the same object name can
    // linger until its deferred delete. Those are delivered first so that the search finds the
    // current one.
    const auto value = [this](const char *name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<QWidget *>(QStringLiteral("taskFieldValue:") + QLatin1String(name));
    };
    const auto click = [&](const char *name) {
        QWidget *target = value(name);
        ASSERT_TRUE(target) << name;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    };
    // Gives the body of the latest PUT, or an empty object when there was none, so a missing
    // request fails the comparison and does not index an empty list.
    const auto lastPut = [this](const QString &path) {
        const QList<fake::Request> puts = sent("PUT", path);
        return puts.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(puts.last().body).object();
    };
    const auto chip = [this](const char *name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<ElegantToneChip *>(QStringLiteral("taskFieldChip:") + QLatin1String(name));
    };
    // Waits for the menu and clicks the middle of the row, since the rows are areas within one
    // widget and not widgets of their own.
    const auto pickRow = [&](int row) {
        ElegantPopupMenu *menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = window.findChild<ElegantPopupMenu *>()) != nullptr; }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
    };

    // Stuck, and an urgent priority reads as medium.
    ASSERT_TRUE(chip("status") && chip("priority"));
    EXPECT_EQ(chip("status")->label(), "Stuck");
    // The colour is compared with that of a chip made here in the same tone, so a change of theme
    // does not break the test.
    EXPECT_EQ(chip("status")->textColor(), ElegantToneChip("", ElegantTone::Critical).textColor());
    EXPECT_EQ(chip("priority")->label(), "Medium");
    EXPECT_EQ(chip("priority")->textColor(), ElegantToneChip("", ElegantTone::Info).textColor());

    click("status");
    // Row 1 is "Working on it". The new label is waited for, as it appears only once the change
    // has gone through.
    pickRow(1);
    ASSERT_TRUE(waitUntil([&] { return chip("status") && chip("status")->label() == "Working on it"; }));
    // The status has a path of its own; priority, assignee, due date and tags are all sent to the
    // task's path.
    EXPECT_EQ(lastPut("/tasks/task-2/status"), (QJsonObject { { "status", "IN_PROGRESS" } }));
    EXPECT_EQ(chip("status")->textColor(), ElegantToneChip("", ElegantTone::Warning).textColor());

    click("priority");
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ElegantPopupMenu *>() != nullptr; }));
    // The chip shows a fallback, "Medium", for a priority the menu does not have. The menu must
    // mark no row, or it would claim that medium is what the task really holds.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(window.findChild<ElegantPopupMenu *>()->isRowSelected(row)) << "urgent is none of the three";
    pickRow(2);
    ASSERT_TRUE(waitUntil([&] { return chip("priority") && chip("priority")->label() == "Low"; }));
    EXPECT_EQ(lastPut("/tasks/task-2"), (QJsonObject { { "priority", "LOW" } }));

    click("assignee");
    QList<taskdetail::AssigneeRow *> rows;
    // Three rows are expected: the user's own entry and the two members.
    ASSERT_TRUE(waitUntil([&] {
        ModalOverlay *top = ModalHost::instance().topModal();
        rows = top ? top->findChildren<taskdetail::AssigneeRow *>() : QList<taskdetail::AssigneeRow *>();
        return rows.size() == 3;
    }));
    const auto email = [](QWidget *row) {
        auto *line = row->findChild<ElegantLabel *>("assigneeEmail");
        return line ? line->text() : QString();
    };
    EXPECT_EQ(email(rows[0]), "") << "Yourself";
    EXPECT_EQ(email(rows[1]), "ben@x.org") << "the trimmed e-mail under the name";
    EXPECT_EQ(rows[2]->findChild<ElegantLabel *>("assigneeName")->text(), "vera@x.org");
    EXPECT_EQ(email(rows[2]), "") << "no second line repeating the label";
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    ASSERT_TRUE(waitUntil([&] {
        auto *text = page->findChild<ElegantLabel *>("taskFieldText:assignee");
        return text && text->text() == "Ben Member";
    }));
    // What is sent is the member's id; the name the user picked is for display only.
    EXPECT_EQ(lastPut("/tasks/task-2"), (QJsonObject { { "assignedTo", "user-member" } }));
    waitForNoSheet();

    click("due");
    ASSERT_TRUE(waitUntil([&] { return window.findChild<TextActionButton *>("datePickerClear") != nullptr; }));
    window.findChild<TextActionButton *>("datePickerClear")->press();
    ASSERT_TRUE(waitUntil([&] {
        auto *text = page->findChild<ElegantLabel *>("taskFieldText:due");
        return text && text->text() == "Not set";
    }));
    // Clearing the date sends the field with an explicit null. Leaving the field out would give an
    // empty body that says nothing about the date.
    EXPECT_EQ(lastPut("/tasks/task-2"), (QJsonObject { { "dueDate", QJsonValue::Null } }));
    EXPECT_EQ(page->findChild<ElegantLabel *>("taskFieldText:due")->textColor(), AppTheme::txtTertiary())
        << "no date is muted";
    waitForNoSheet();

    // The own tag goes on a tap; a typed one is trimmed and lower-cased.
    auto *legal = page->findChild<QWidget *>("taskTag:legal");
    ASSERT_TRUE(legal);
    QTest::mouseClick(legal, Qt::LeftButton, {}, legal->rect().center());
    // The last PUT to this path was the due date, so the wait is for a body that has tags and not
    // for just any request.
    ASSERT_TRUE(waitUntil([&] { return lastPut("/tasks/task-2").contains("tags"); }));
    // Tags are sent as the whole list and not as a single removal, so taking off the last own tag
    // sends an empty array.
    EXPECT_EQ(lastPut("/tasks/task-2"), (QJsonObject { { "tags", QJsonArray() } }));
    // The page must hold the answer before a tag is added; otherwise the new list could still be
    // built from the old tags.
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->tags.isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *add = page->findChild<KitButtonBase *>("taskAddTag");
    ASSERT_TRUE(add);
    add->press();
    QLineEdit *field = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ModalOverlay *top = ModalHost::instance().topModal();
        field = top ? top->findChild<QLineEdit *>() : nullptr;
        return field != nullptr;
    }));
    // The blanks are dropped and the letters lowered, so typing " Q3 " saves "q3".
    QTest::keyClicks(field, " Q3 ");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->tags == QStringList { "q3" }; }));
    EXPECT_EQ(lastPut("/tasks/task-2"), (QJsonObject { { "tags", QJsonArray { "q3" } } }));
    EXPECT_TRUE(notices.titles().isEmpty());
}

TEST_F(TaskDetailPageTest, TheTaskRoutesStandBehindTheTasksFamilyAndTakeOneSegment)
{
    RouteTree tree;
    addOfficeRoutes(tree, context);
    struct Case
    {
        const char *path;
        const char *id; // nullptr: no page
    };
    // The id is a single encoded segment: "a%2Fb" is decoded to the id "a/b". The dot segments
    // match the route as well, "%2E" being an encoded ".", but neither gives a page.
    const Case cases[] = {
        { "/tasks/task-1", "task-1" },
        { "/tasks/a%2Fb", "a/b" },
        { "/tasks/..", nullptr },
        { "/tasks/%2E", nullptr },
    };
    for (const Case &c : cases) {
        const std::optional<RouteMatch> match = tree.match(QString::fromLatin1(c.path));
        ASSERT_TRUE(match.has_value()) << c.path;
        // The last entry of the chain is the innermost route, the one whose page is shown.
        const RouteDef *route = match->chain.back();
        EXPECT_EQ(route->permissionFamily, "/tasks") << c.path;
        EXPECT_EQ(route->transition, PageTransition::Fade) << c.path;
        RouteState state;
        state.params = match->params;
        // The route hands over a raw pointer, or null for an id it refuses; the unique_ptr owns
        // the page, so it is deleted at the end of each pass.
        std::unique_ptr<QWidget> built(route->page(state));
        if (!c.id) {
            EXPECT_FALSE(built) << c.path;
            continue;
        }
        auto *detail = dynamic_cast<TaskDetailPage *>(built.get());
        ASSERT_TRUE(detail) << c.path;
        // A page begins to load as soon as it is built, so the pass waits for an outcome before
        // the page is destroyed.
        EXPECT_TRUE(waitUntil([&] { return detail->task() || detail->findChild<FriendlyErrorView *>(); }));
        if (detail->task())
            EXPECT_EQ(detail->task()->id, QString::fromLatin1(c.id)) << c.path;
        else
            EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/tasks/a%2Fb")), 1) << "one encoded segment";
    }
    const std::optional<RouteMatch> list = tree.match(QStringLiteral("/tasks"));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->chain.back()->permissionFamily, "/tasks");
}

TEST_F(TaskDetailPageTest, TheAddSheetOffersEveryKindAndAPickedFileGoesUpOnceThenTheTaskIsReadAgain)
{
    // Set before the page is opened, as the fixture's context has no picker.
    context.files = &files;
    open("task-1");
    EXPECT_TRUE(page->findChild<CleanButton *>("taskAddUpdate"));
    QStringList labels;
    // The labels come from the page's own table, so a row can be found by its label and the test
    // does not depend on fixed indexes.
    for (const auto &[kind, label] : TaskDetailPage::addKinds())
        labels.append(label);
    EXPECT_EQ(labels, (QStringList { "Step", "Dependency", "Note", "Photo", "Voice note", "File" }));

    // A cancelled dialog sends nothing.
    detachTask(page->showAddSheet(), page, "test");
    ASSERT_TRUE(waitUntil([] { return pickerRows() != nullptr; }));
    EXPECT_EQ(pickerRows()->rowCount(), labels.size());
    tapRow(int(labels.indexOf("File")));
    // The picker has nothing lined up, so this pick ends like a dialog the user cancelled, and it
    // must not lead to an upload.
    ASSERT_TRUE(waitUntil([&] { return files.picks == 1; }));
    EXPECT_TRUE(files.lastFilter.contains("*.pdf") && files.lastFilter.contains("*.xlsx"))
        << files.lastFilter.toStdString();
    // The first sheet must have closed before the next one is opened, or the next tap could land
    // on the old rows.
    waitForNoSheet();
    EXPECT_TRUE(sent("POST", "/upload/single").isEmpty());

    const int before = reads("task-1");
    const QString minutes = writeFile("minutes.pdf", "%PDF-1.4 the minutes");
    files.next = { minutes };
    detachTask(page->showAddSheet(), page, "test");
    tapRow(int(labels.indexOf("File")));
    // Reading the task again is the last step of adding a file, so by now the upload and the link
    // to the task have both been made.
    ASSERT_TRUE(waitUntil([&] { return reads("task-1") > before; })) << "the task is read again";
    const QList<fake::Request> uploads = sent("POST", "/upload/single");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads[0].body.contains("%PDF-1.4 the minutes"));
    EXPECT_TRUE(uploads[0].body.contains("application/pdf"));
    const QList<fake::Request> links = sent("POST", "/tasks/task-1/attachments");
    ASSERT_EQ(links.size(), 1);
    // A file is added in two steps: the upload returns an id, here "upload-1", and that id is then
    // attached to the task.
    EXPECT_EQ(links[0].json().toObject().value("fileUploadId").toString(), "upload-1");
    EXPECT_TRUE(QFile::exists(minutes)) << "the user's own file stays";
    EXPECT_TRUE(notices.titles().isEmpty());
}

TEST_F(TaskDetailPageTest, APhotoComesFromTheLibraryAndOneThatCannotBeReadIsTold)
{
    open("task-1");
    detachTask(page->pickPhoto(), page, "test");
    // Lets events that are already queued run, so that a sheet opened with a short delay would be
    // seen by the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr) << "no file dialog in this window, no sheet";

    context.files = &files;
    // The page is opened anew because the picker has to be in the context before that. The pointer
    // is cleared so that TearDown cannot delete the old page twice if opening fails.
    delete page;
    page = nullptr;
    open("task-1");
    // A dismissed sheet opens no dialog; a cancelled dialog sends nothing.
    detachTask(page->pickPhoto(), page, "test");
    ASSERT_TRUE(waitUntil([] { return pickerRows() != nullptr; }));
    EXPECT_EQ(pickerRows()->rowCount(), 1);
    // Finishing the sheet without a choice is what happens when the user dismisses it.
    ModalHost::instance().topModal()->finish();
    waitForNoSheet();
    EXPECT_EQ(files.picks, 0);
    detachTask(page->pickPhoto(), page, "test");
    tapRow(0);
    ASSERT_TRUE(waitUntil([&] { return files.picks == 1; }));
    EXPECT_TRUE(files.lastFilter.contains("*.png") && files.lastFilter.contains("*.jpg"))
        << files.lastFilter.toStdString();
    waitForNoSheet();

    // The path points to a file that was never written, as if the photo had disappeared after it
    // was picked.
    files.next = { dir.filePath("vanished.png") };
    detachTask(page->pickPhoto(), page, "test");
    tapRow(0);
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles(), (QStringList { "Could not add the photo" }));
    // The file is read before anything is sent, so an unreadable photo causes no request.
    EXPECT_TRUE(sent("POST", "/upload/single").isEmpty());
}

TEST_F(TaskDetailPageTest, OnlyAJpegIsWrittenAgainIntoAFileOfThePagesOwnThatGoesAfter)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    struct Case
    {
        QString name;
        const char *format;
        bool rewritten;
    };
    // The ending is judged without regard to case, so "shot.JPG" and "shot.jpeg" are both written
    // again, while a PNG is left alone. "broken.jpg" has the right ending but cannot be decoded,
    // so it falls back to the user's own file.
    for (const Case &c : QList<Case> { { "shot.JPG", "JPG", true }, { "shot.jpeg", "JPG", true },
             { "shot.png", "PNG", false }, { "broken.jpg", nullptr, false } }) {
        const QString path = dir.filePath(c.name);
        if (c.format)
            ASSERT_TRUE(image.save(path, c.format)) << c.name.toStdString();
        else
            writeFile(c.name, "not a picture");
        const taskdetail::LocalFile file = taskdetail::photoAtQuality(path);
        // The ours flag tells who owns the file. It must be true exactly when the path is a new
        // one, because discard() decides by it what may be deleted.
        EXPECT_EQ(file.ours, c.rewritten) << c.name.toStdString();
        EXPECT_EQ(file.path != path, c.rewritten) << c.name.toStdString();
        // The copy keeps its 40 by 30 pixels: the photo is compressed again but not scaled down.
        if (c.rewritten)
            EXPECT_EQ(QImage(file.path).size(), image.size()) << c.name.toStdString();
        taskdetail::discard(file);
        // The page's own copy is gone after discard(). Where nothing was rewritten, file.path is
        // still the user's photo, and that must remain.
        EXPECT_EQ(QFile::exists(file.path), !c.rewritten) << c.name.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << "the user's photo stays: " << c.name.toStdString();
    }
}

TEST_F(TaskDetailPageTest, AVoiceNoteGoesUpAsAudioAndItsRecordingIsDeletedHoweverTheUploadEnds)
{
    open("task-1");
    // The content does not have to be real audio: the type "audio/mp4" is expected although the
    // bytes are plain text.
    const QString recording = writeFile("voice.m4a", "voice bytes");
    const int before = reads("task-1");
    detachTask(page->attachVoiceNote(recording), page, "test");
    ASSERT_TRUE(waitUntil([&] { return reads("task-1") > before; }));
    const QList<fake::Request> uploads = sent("POST", "/upload/single");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads[0].body.contains("audio/mp4"));
    EXPECT_TRUE(uploads[0].body.contains("voice bytes"));
    EXPECT_EQ(sent("POST", "/tasks/task-1/attachments").size(), 1);
    // The recording was made by the page, so it is removed once it has gone up, unlike a file the
    // user picked, which stays where it is.
    EXPECT_FALSE(QFile::exists(recording));

    // A recording that cannot be read is told, and nothing more goes up.
    detachTask(page->attachVoiceNote(dir.filePath("gone.m4a")), page, "test");
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles(), (QStringList { "Could not save the voice note" }));
    // The one upload is that of the first note; the missing recording added none.
    EXPECT_EQ(sent("POST", "/upload/single").size(), 1);
}

TEST_F(TaskDetailPageTest, ANoteOfBlanksSendsNothingAndAWrittenOneIsSavedAsWritten)
{
    open("task-1");
    // Writes a note the way a user does: opens the sheet, fills in the field and presses save. It
    // returns when the sheet has closed, which has to happen for a blank note too.
    const auto write = [&](const QString &text) {
        detachTask(page->addUpdate(), page, "test");
        ASSERT_TRUE(waitUntil([&] { return window.findChild<QPlainTextEdit *>("taskNoteField") != nullptr; }));
        window.findChild<QPlainTextEdit *>("taskNoteField")->setPlainText(text);
        auto *save = window.findChild<TextActionButton *>("taskNoteSave");
        ASSERT_TRUE(save);
        save->press();
        waitForNoSheet();
    };
    write(QStringLiteral("  \n\t "));
    EXPECT_TRUE(sent("POST", "/tasks/task-1/updates").isEmpty());

    const int before = reads("task-1");
    write(QStringLiteral("Called the printer.\nProofs on Monday."));
    ASSERT_TRUE(waitUntil([&] { return reads("task-1") > before; }));
    const QList<fake::Request> notes = sent("POST", "/tasks/task-1/updates");
    ASSERT_EQ(notes.size(), 1);
    // The body is parsed and written out again, so the line break appears as a backslash followed
    // by n, which is what the doubled backslash in the expected text stands for. The break itself
    // must survive.
    EXPECT_TRUE(QJsonDocument::fromJson(notes[0].body).toJson().contains("Called the printer.\\nProofs on Monday."))
        << notes[0].body.toStdString();
    EXPECT_TRUE(notices.titles().isEmpty());
}

TEST_F(TaskDetailPageTest, AFileShowsAsATileWhoseBadgeUnderThePointerRemovesItOnlyAfterAsking)
{
    context.files = &files;
    open("task-1");
    files.next = { writeFile("budget.xlsx", "sheet bytes") };
    detachTask(page->pickFile(), page, "test");
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->attachments.size() == 1; }));
    // A copy, since the page's task is replaced after the removal and its list of attachments is
    // then empty.
    const Attachment file = page->task()->attachments.first();
    taskdetail::FileTile *tile = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        tile = page->findChild<taskdetail::FileTile *>(QStringLiteral("taskFile:") + file.id);
        return tile != nullptr;
    }));
    EXPECT_FALSE(tile->removeBadge()->isVisible()) << "the badge waits for the pointer";
    // The pointer is simulated by sending the events directly, so the result does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->removeBadge()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(tile->removeBadge()->isVisible());

    const auto answer = [](const char *button) {
        KitButtonBase *found = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<KitButtonBase *>(QLatin1String(button)) : nullptr;
            return found != nullptr;
        }));
        found->press();
    };
    const QString removal = QStringLiteral("/tasks/task-1/attachments/") + file.id;
    // The badge is pressed as the user reaches it: with the pointer on the tile.
    const auto pressBadge = [&] {
        QEnterEvent over(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(tile, &over);
        // The press goes through the button's base class, and only after the pointer has entered,
        // as the badge is hidden otherwise.
        static_cast<KitButtonBase *>(tile->removeBadge())->press();
    };
    pressBadge();
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    auto *body = ModalHost::instance().topModal()->findChild<ElegantLabel *>("dialogBody");
    ASSERT_TRUE(body);
    // The question names the file, so the user can see which of several is about to go.
    EXPECT_EQ(body->text(), QStringLiteral("\"%1\" will be removed from this task.").arg(file.fileName));
    answer("dialogCancel");
    waitForNoSheet();
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", removal).isEmpty()) << "cancelling keeps the file";

    pressBadge();
    answer("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->attachments.isEmpty(); }));
    EXPECT_EQ(sent("DELETE", removal).size(), 1);
    // With its last file gone the whole section disappears, not just the tile.
    EXPECT_TRUE(waitUntil([&] { return !page->findChild<QWidget *>("taskFiles"); }));
    EXPECT_TRUE(notices.titles().isEmpty());
}

TEST_F(TaskDetailPageTest, AFileWithoutAPictureShowsTheGlyphOfItsKind)
{
    struct Case
    {
        AttachmentFileType type;
        QString name;
        bool playing;
        QString glyph;
    };
    // Audio shows what a tap would do next: the play sign while silent, the pause sign while
    // playing. Spreadsheets, known by xls, xlsx or csv in any case, get the grid; every other
    // document, also one without an ending, gets the page sign.
    const QList<Case> cases {
        { AttachmentFileType::AUDIO, "note.m4a", false, "▶" },
        { AttachmentFileType::AUDIO, "note.m4a", true, "❚❚" },
        { AttachmentFileType::DOCUMENT, "Budget.XLSX", false, "▦" },
        { AttachmentFileType::DOCUMENT, "list.csv", false, "▦" },
        { AttachmentFileType::DOCUMENT, "old.xls", false, "▦" },
        { AttachmentFileType::DOCUMENT, "minutes.pdf", false, "▤" },
        { AttachmentFileType::DOCUMENT, "README", false, "▤" },
    };
    for (const Case &c : cases) {
        Attachment file;
        file.fileType = c.type;
        file.fileName = c.name;
        EXPECT_EQ(taskdetail::fileGlyph(file, c.playing), c.glyph) << c.name.toStdString();
    }
    // Only the part after the last dot counts, in lower case: "archive.tar.GZ" gives "gz". A name
    // without a dot gives an empty ending.
    EXPECT_EQ(taskdetail::fileExtension("archive.tar.GZ"), "gz");
    EXPECT_EQ(taskdetail::fileExtension("README"), "");
}

TEST_F(TaskDetailPageTest, ADocumentOpensInTheSidePanelAndOneItCannotOpenIsTold)
{
    open("task-2");
    // The count guards the tests that take an attachment of this task by its position: the first
    // is a document and the second a voice note.
    ASSERT_EQ(page->task()->attachments.size(), 3);
    Attachment pdf = page->task()->attachments.first();
    // With no panel set, a document has nowhere to open, and the page must say so and not ignore
    // the tap.
    page->openFile(pdf);
    EXPECT_EQ(notices.titles(), (QStringList { "Could not open that file" })) << "no panel in this window";

    ArtifactPanelController panel(DioClient::instance());
    page->setDocumentPanel(&panel);
    // A link the panel refuses: the panel stops loading (its own message in
    // its place) and the page says so.
    pdf.url = QStringLiteral("ftp://files.example.test/licence-form.pdf");
    // The page opens the attachment it is given, so changing the address in this copy is enough
    // and the task itself stays as it was.
    page->openFile(pdf);
    // The first of the two notices is the one from the attempt without a panel.
    ASSERT_TRUE(waitUntil([&] { return notices.toasts.size() == 2; }));
    EXPECT_EQ(notices.toasts.last().title, "Could not open that file");
    EXPECT_FALSE(panel.isLoading());
}

TEST_F(TaskDetailPageTest, AVoiceNotePlaysAndPausesOnATapAndOnlyOnePlaysAtATime)
{
    // Two voice notes, a document no viewer here reads and one at an address
    // the system may not be handed.
    const auto note = [](const char *id, const char *name, const char *type, const QString &url) {
        // Builds one attachment as the service would send it.
        return QJsonObject { { "id", id }, { "fileName", name }, { "fileType", type }, { "url", url } };
    };
    const QJsonObject voiceTask { { "id", "voice-task" }, { "title", "Call the inspector" }, { "status", "PENDING" },
        { "attachments",
            QJsonArray { note("v-1", "first.m4a", "AUDIO", "https://files.example.test/first.m4a"),
                note("v-2", "second.m4a", "AUDIO", "https://files.example.test/second.m4a"),
                note("d-1", "plans.key", "DOCUMENT", "https://files.example.test/plans.key"),
                note("d-2", "old.bin", "DOCUMENT", "ftp://files.example.test/old.bin") } } };
    service->route(fake::Host::Api, "GET", QStringLiteral("/tasks/voice-task"), [voiceTask](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", voiceTask } });
    });
    ScriptedVoiceSink *sink = nullptr;
    // The player gets a factory and owns the sink it returns. The test keeps only a plain pointer
    // to read from, which stays null until the player asks for a sink.
    TaskVoicePlayer player([&sink] {
        auto made = std::make_unique<ScriptedVoiceSink>();
        sink = made.get();
        return made;
    });
    RecordingUrlOpener opener;
    open("voice-task");
    page->setVoicePlayer(&player);
    const auto tile = [this](const QString &id) {
        // The strip drawn again replaces its tiles; the old ones go first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<taskdetail::FileTile *>(QStringLiteral("taskFile:") + id);
    };
    // Reads both tiles together, so each wait checks the note that was tapped and also that the
    // other one shows the right sign.
    const auto glyphs = [&] { return QStringList { tile("v-1")->glyph(), tile("v-2")->glyph() }; };
    const auto tap = [&](const QString &id) {
        QWidget *preview = tile(id)->findChild<QWidget *>("filePreview");
        // The click goes to the preview, the part of the tile that opens the file, and not to the
        // remove badge.
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    };
    ASSERT_TRUE(waitUntil([&] { return tile("v-1") && tile("v-2"); }));
    EXPECT_EQ(glyphs(), (QStringList { "▶", "▶" }));

    tap("v-1");
    ASSERT_TRUE(waitUntil([&] { return glyphs() == QStringList { "❚❚", "▶" }; }));
    // The sink is made by the time a note first plays, so it is checked here before it is used.
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->opened, (QStringList { "https://files.example.test/first.m4a" }));
    EXPECT_EQ(sink->state(), AudioPlaybackSink::State::Playing);

    tap("v-1");
    ASSERT_TRUE(waitUntil([&] { return glyphs() == QStringList { "▶", "▶" }; }));
    EXPECT_EQ(sink->pauses, 1) << "a tap on the playing note pauses it";

    tap("v-1");
    ASSERT_TRUE(waitUntil([&] { return glyphs() == QStringList { "❚❚", "▶" }; }));
    // Taken just before the switch, because earlier taps may already have called stop(); only the
    // difference of one matters.
    const int stops = sink->stops;
    tap("v-2");
    ASSERT_TRUE(waitUntil([&] { return glyphs() == QStringList { "▶", "❚❚" }; }));
    EXPECT_EQ(sink->stops, stops + 1) << "the first note stops before the second plays";
    EXPECT_EQ(sink->opened.last(), "https://files.example.test/second.m4a");
    EXPECT_TRUE(notices.toasts.isEmpty());

    // A note that cannot be loaded is told and none shows as playing.
    sink->failing = true;
    tap("v-1");
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles(), (QStringList { "Could not play that voice note" }));
    // The second note was playing before this tap. It must have stopped even though the note that
    // was to replace it could not be loaded.
    EXPECT_TRUE(waitUntil([&] { return glyphs() == QStringList { "▶", "▶" }; }));

    // A document no viewer here reads goes to the system's handler; one the
    // opener refuses is told.
    tap("d-1");
    // Checked without waiting, as the address is handed over during the tap itself.
    EXPECT_EQ(opener.opened, (QList<QUrl> { QUrl("https://files.example.test/plans.key") }));
    tap("d-2");
    // The size stays at 1 because the refused ftp address is not handed on; the user gets a notice
    // in its place.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(notices.titles(), (QStringList { "Could not play that voice note", "Could not open that file" }));
}

TEST_F(TaskDetailPageTest, WithoutAPlayerAVoiceNoteIsToldItCannotPlay)
{
    open("task-2");
    const Attachment voice = page->task()->attachments.at(1);
    ASSERT_EQ(voice.fileType, AttachmentFileType::AUDIO);
    // The fixture sets no voice player, so the page has nothing to play with and must end in a
    // notice, not in silence.
    page->openFile(voice);
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles(), (QStringList { "Could not play that voice note" }));
}
