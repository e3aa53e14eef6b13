// The tasks page over loopback against the stand-in's task board: groups by
// status, a ticked box that the server confirms moves its one row, a change
// the server refuses leaves the task as it was, a failed load offers Retry,
// and one malformed task leaves the others listed.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "message_capture.h"
#include "page_interactions.h"
#include "pages/office/task_filter_sheet.h"
#include "pages/office/task_grid.h"
#include "pages/office/task_list_model.h"
#include "pages/office/task_list_view.h"
#include "pages/office/tasks_page.h"
#include "recording_ui_seams.h"
#include "routes/task_routes.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// The two people returned for GET /teams/members, wrapped in the same status and data envelope as
// the task lists in these tests.
QJsonObject members()
{
    return QJsonObject { { "status", "success" },
        { "data",
            QJsonArray { QJsonObject { { "userId", "user-member" }, { "name", "Ben Member" }, { "email", "b@x.org" } },
                QJsonObject { { "userId", "user-viewer" }, { "name", "Vera Viewer" }, { "email", "v@x.org" } } } } };
}

// Runs a whole TasksPage in a window against the fake service's tasks. A test sizes the window,
// calls open(), waits with listed() or for the board, then acts through taps, keys or the page's
// own calls, and waits for the outcome in the models, the recorded requests or the notices. Rows
// are found by key, "group:" with a status or "task:" with an id, because positions shift as
// groups open and tasks move.
class TasksPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        fake::installTaskRoutes(*service);
        service->route(fake::Host::Api, "GET", QStringLiteral("/teams/members"),
            [](const fake::Request &) { return fake::Response::json(members()); });
        KitMotion::setAnimationsEnabled(false);
        // At 800 pixels the page opens as a list, since the board opens by itself only from 900. A
        // test that wants the board widens the window before open() or toggles the view
        // afterwards.
        window.resize(800, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        // The page is a child of the window and would otherwise live until the members are
        // destroyed. It is deleted here so that it goes before the service is torn down. Deleting
        // null is harmless, so a test that deletes the page itself has to reset the pointer.
        delete page;
        FakeServiceTest::TearDown();
    }

    // Returns at once, before the tasks have arrived, so callers wait for what they need. Without
    // preferences the view follows from the width alone.
    TasksPage *open(PreferenceStore *preferences = nullptr)
    {
        page = new TasksPage(context, preferences, &window);
        // No layout ties the page to the window; it takes the window's size once, here. A resize
        // meant to choose the view has to come before open().
        page->resize(window.size());
        page->show();
        return page;
    }

    TaskListView *listed()
    {
        // Waits for a list that has rows and not just for a list. A reload may put up another
        // view, so tests ask again after one and do not keep the earlier pointer.
        EXPECT_TRUE(waitUntil([this] { return page->list() && page->list()->taskModel()->rowCount() > 0; }));
        return page->list();
    }

    // Headers and tasks come out together in display order, so one comparison checks both the
    // grouping and the order within it.
    static QStringList keys(const TaskListModel *model)
    {
        QStringList out;
        for (const TaskRow &row : model->rows())
            out.append(row.key);
        return out;
    }

    // The group whose header comes last above the row.
    static QString groupOf(const TaskListModel *model, const QString &key)
    {
        // The last header passed is remembered on the way down. A row that is not in the model
        // gives an empty string, and that includes a task in a closed group, so "Done" has to be
        // open before a test can wait for a task to land there.
        QString group;
        for (const TaskRow &row : model->rows()) {
            if (row.kind == TaskRow::Kind::header)
                group = row.status;
            if (row.key == key)
                return group;
        }
        return {};
    }

    static void tickBox(TaskListView *list, const QString &id)
    {
        // The rectangle is in viewport coordinates, so the row is scrolled into view first; a tap
        // on a card outside the viewport would miss.
        list->scrollTo(list->taskModel()->index(list->taskModel()->indexOf("task:" + id)));
        const QRect card = list->rectOf("task:" + id);
        // The box sits at the card's top-left, inside its padding.
        list->tapAt(card.topLeft() + QPoint(4 + 12 + 4 + 10, 4 + 12 + 10));
    }

    // Whether the filter button's icon carries the dot on its top-right corner.
    static bool carriesDot(const QAction *filter)
    {
        // At 22 by 22 pixels an 8-pixel dot in the top-right corner covers x 14 to 21 and y 0 to
        // 7, which puts (18, 4) in its middle. The colour is compared exactly, so a point on the
        // dot's smoothed edge would not do.
        const QImage image = filter->icon().pixmap(QSize(22, 22)).toImage();
        // The middle of the 8-pixel dot on the icon's top-right corner.
        return !image.isNull() && image.pixelColor(18, 4) == QColor::fromRgba(0xFF3D4A94);
    }

    // The empty card shown on the page, with its picture.
    const ElegantEmptyState *shownEmptyState() const
    {
        // Cards that exist but are hidden are passed over. Null means that none is on show, so the
        // call can serve as a wait condition.
        for (const ElegantEmptyState *empty : page->findChildren<ElegantEmptyState *>())
            if (empty->isVisibleTo(&window))
                return empty;
        return nullptr;
    }

    // Status changes alone, in the order they arrived; reads of the task itself go to another
    // path.
    QList<fake::Request> statusPuts(const QString &id) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/tasks/" + id + "/status"))
            if (r.method == "PUT")
                out.append(r);
        return out;
    }

    QTemporaryDir dir;
    QWidget window;
    // The navigator and the notice sink only record: a test reads where the page went and what it
    // told the user, and popWith() plays the part of a detail page handing back its result.
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, {} };
    TasksPage *page = nullptr;
};

} // namespace

TEST_F(TasksPageTest, TasksShowGroupedByStatusAndATickedBoxMovesItsOneRowToDone)
{
    open();
    TaskListView *list = listed();
    TaskListModel *model = list->taskModel();
    QStringList headers;
    for (const TaskRow &row : model->rows())
        if (row.kind == TaskRow::Kind::header)
            headers.append(row.label + ":" + QString::number(row.count));
    // The counts add up to the board's ten top-level tasks. "Done" counts its two although it is
    // closed, so a header's number does not come from the rows shown beneath it.
    EXPECT_EQ(headers, (QStringList { "Stuck:1", "Working on it:2", "Not started:4", "Done:2", "Cancelled:1" }));
    EXPECT_EQ(model->indexOf("task:task-6"), -1) << "Done is closed at first";

    // Open "Done" from its header, then tick a pending task's box.
    list->tapAt(list->rectOf("group:COMPLETED").center());
    // With the group still closed, task-3 would leave the model when ticked, and there would be no
    // move to see.
    ASSERT_TRUE(waitUntil([&] { return model->indexOf("task:task-6") >= 0; }));
    // The spies are attached only after "Done" has opened, because opening it puts in rows of its
    // own that would be counted.
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(groupOf(model, "task:task-3"), "PENDING");
    tickBox(list, "task-3");

    // Waiting on the model and not on the request makes sure that the server's answer has been
    // taken in as well.
    ASSERT_TRUE(waitUntil([&] { return groupOf(model, "task:task-3") == "COMPLETED"; }));
    const QList<fake::Request> puts = statusPuts("task-3");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(), (QJsonObject { { "status", "COMPLETED" } }));
    EXPECT_EQ(moved.count(), 1) << "one row moved";
    EXPECT_EQ(reset.count(), 0) << "the list was not rebuilt";
    EXPECT_EQ(inserted.count(), 0);
    // The moved task changes both headers in place: Done goes from 2 to 3 and Not started from 4
    // to 3.
    EXPECT_EQ(model->row(model->indexOf("group:COMPLETED"))->count, 3);
    EXPECT_EQ(model->row(model->indexOf("group:PENDING"))->count, 3);
}

TEST_F(TasksPageTest, ASecondTickWhileTheChangeIsOnItsWaySendsNoSecondChange)
{
    open();
    TaskListView *list = listed();
    TaskListModel *model = list->taskModel();
    list->tapAt(list->rectOf("group:COMPLETED").center());
    ASSERT_TRUE(waitUntil([&] { return model->indexOf("task:task-6") >= 0; }));
    // The box is ticked again while the stand-in holds the first change's
    // answer; then the stand-in answers as usual.
    bool tickedAgain = false;
    // The handler runs while the first change is still unanswered, which is the moment the second
    // tick has to fall in. pass() then hands the request on to the usual route. Since it touches
    // widgets, it relies on being called on the test's own thread, from the event loop inside the
    // wait.
    service->route(fake::Host::Api, "PUT", QStringLiteral("/tasks/:id/status"), [&](const fake::Request &) {
        if (!tickedAgain) {
            // Set before ticking, so that a request caused by this very tick could not start
            // another one.
            tickedAgain = true;
            tickBox(list, "task-3");
        }
        return fake::Response::pass();
    });
    tickBox(list, "task-3");
    ASSERT_TRUE(waitUntil([&] { return groupOf(model, "task:task-3") == "COMPLETED"; }));
    EXPECT_TRUE(tickedAgain);

    // A tick once the answer is in is a change of its own; by its answer
    // anything the held tick sent has arrived.
    tickBox(list, "task-3");
    ASSERT_TRUE(waitUntil([&] { return groupOf(model, "task:task-3") == "PENDING"; }));
    const QList<fake::Request> puts = statusPuts("task-3");
    // Two and not three: the tick made while the answer was held has left no request behind.
    ASSERT_EQ(puts.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(), (QJsonObject { { "status", "COMPLETED" } }));
    // Ticking a finished task sends PENDING, so the box works in both directions.
    EXPECT_EQ(QJsonDocument::fromJson(puts[1].body).object(), (QJsonObject { { "status", "PENDING" } }));
}

TEST_F(TasksPageTest, ARefusedChangeLeavesTheTaskAsTheServerLastSaidAndABlockedBoxOnlyExplains)
{
    open();
    TaskListView *list = listed();
    TaskListModel *model = list->taskModel();
    service->fault(fake::Host::Api, "PUT", QStringLiteral("/tasks/:id/status"), fake::Fault { 500, {}, 0, false, 1 });
    // Capturing starts before the tick, as a message written earlier would be missed.
    testsupport::MessageCapture log;
    tickBox(list, "task-3");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Failed to update status"); }));
    EXPECT_TRUE(log.anyStartsWith("Failed to update task status: ")) << "the failure is written to the debug log";
    EXPECT_EQ(groupOf(model, "task:task-3"), "PENDING");
    // The page's own tasks are checked beside the list's rows, since either could have taken on
    // the new status too early.
    const auto shown
        = std::find_if(page->tasks().begin(), page->tasks().end(), [](const Task &t) { return t.id == "task-3"; });
    EXPECT_EQ(shown->status, "PENDING") << "no local copy of the refused change";
    // The mark has to come off after a failure just as after a success, or the row would go on
    // looking busy.
    EXPECT_FALSE(model->row(model->indexOf("task:task-3"))->updating);

    // task-2 is the blocked one. Its box gives an explanation and sends nothing, so the notice
    // comes without any answer from the server.
    tickBox(list, "task-2");
    ASSERT_TRUE(waitUntil(
        [&] { return notices.titles().contains("Change status from the badge to keep the blocker context"); }));
    EXPECT_TRUE(statusPuts("task-2").isEmpty());
}

TEST_F(TasksPageTest, AFailedLoadOffersRetryNeverNoTasksYet)
{
    // The fault is set before the page opens, because opening starts the load. It is used up by
    // that one read, so Retry reaches the ordinary route.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/tasks"), fake::Fault { 500, {}, 0, false, 1 });
    open();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    auto *error = page->findChild<FriendlyErrorView *>();
    EXPECT_EQ(error->error().title, "Failed to load tasks");
    EXPECT_TRUE(error->button()) << "Retry";
    for (const ElegantEmptyState *empty : page->findChildren<ElegantEmptyState *>())
        EXPECT_FALSE(empty->isVisible()) << "no empty state beside the error";
    // The snapshot has no separate module for a failed load: with no tasks to list it reports
    // "tasks.empty", although the screen shows the error.
    EXPECT_EQ(page->buildScreenSnapshot()->modules[0].moduleId, "tasks.empty");

    error->button()->press();
    EXPECT_TRUE(waitUntil([&] { return page->list() && page->list()->taskModel()->indexOf("task:task-1") >= 0; }));
}

// A pull reads the tasks again on the list and on the board: F5, Ctrl+R or
// a wheel turned upwards past the top of a view, which goes through loading
// again and forgets the expanded rows.
TEST_F(TasksPageTest, APullOnTheListOrTheBoardReadsTheTasksAgain)
{
    open();
    TaskListView *list = listed();
    // The tasks come from the cache's copy, so a read shows as the page
    // loading again.
    int loads = 0;
    // Counts how often the page enters Loading. A count of requests would not do here, as a read
    // answered from the cache leaves none.
    QObject::connect(page->resource(), &ResourceBase::changed, page,
        [&] { loads += page->resource()->state() == ResourceState::Loading ? 1 : 0; });
    const auto reads = [&] { return loads; };
    const auto settled = [&] { return page->resource()->state() == ResourceState::Ready; };
    struct Case
    {
        const char *name;
        // Each gesture takes the view it is made on, so the loop can pass in whichever list is
        // current.
        std::function<void(QWidget *)> pull;
    };
    const QList<Case> cases {
        { "F5", [](QWidget *view) { QTest::keyClick(view, Qt::Key_F5); } },
        { "Ctrl+R", [](QWidget *view) { QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier); } },
        { "wheel", [](QWidget *view) { testsupport::wheelPastTheTop(view); } },
    };
    for (const Case &c : cases) {
        // Taken anew for every gesture, since the reload before it may have replaced the view.
        list = listed();
        list->setFocus();
        const int before = reads();
        c.pull(list);
        // Exactly one more load, and finished: a gesture that read twice would overshoot the
        // count, and going on before Ready would let one load run into the next case.
        ASSERT_TRUE(waitUntil([&] { return reads() == before + 1 && settled(); })) << c.name;
        EXPECT_TRUE(waitUntil([&] { return page->list() && page->list()->taskModel()->rowCount() > 0; })) << c.name;
    }

    page->toggleViewMode();
    ASSERT_TRUE(waitUntil([&] { return page->board() != nullptr; }));
    const int before = reads();
    page->board()->setFocus();
    QTest::keyClick(page->board(), Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return reads() == before + 1 && settled(); })) << "the board takes a pull too";
}

// A failure the service explains is told in its own words: the list that
// could not be read, and a card's refused tick.
TEST_F(TasksPageTest, TheServersReasonForAFailedLoadOrARefusedTickIsShown)
{
    // Builds the error body in the service's envelope. The message inside is the text expected on
    // screen, word for word.
    const auto refusal = [](const char *message) {
        return QJsonDocument(QJsonObject { { "status", "error" }, { "message", message } }).toJson();
    };
    const struct
    {
        const char *what;
        QByteArray method;
        int status;
        const char *message;
    } cases[] = {
        { "a list the service will not give now", "GET", 409, "Your workspace is moving; try again in a minute." },
        { "a tick the service refuses", "PUT", 409, "Finish the steps of this task first." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of the tasks cached before would answer the page without a request, and the
        // faulted GET would not be met.
        DataCache::resetForTesting();
        notices.toasts.clear();
        const QString path = c.method == "GET" ? QStringLiteral("/tasks") : QStringLiteral("/tasks/:id/status");
        // The two faults are set at different times: the GET before open(), which starts the read,
        // and the PUT only once the list is up and there is a box to tick.
        if (c.method == "GET")
            service->fault(fake::Host::Api, "GET", path, fake::Fault { c.status, refusal(c.message), 0, false, 1 });
        delete page;
        open();
        if (c.method == "GET") {
            ASSERT_TRUE(waitUntil([&] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
            EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().message, c.message);
            continue;
        }
        TaskListView *list = listed();
        service->fault(fake::Host::Api, "PUT", path, fake::Fault { c.status, refusal(c.message), 0, false, 1 });
        tickBox(list, "task-3");
        ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Failed to update status"); }));
        // titles() follows the order of the toasts, so the index of a title also finds the message
        // that belongs to it.
        EXPECT_EQ(notices.toasts.at(notices.titles().indexOf("Failed to update status")).message, c.message);
        EXPECT_EQ(groupOf(list->taskModel(), "task:task-3"), "PENDING");
    }
}

TEST_F(TasksPageTest, OneMalformedTaskIsLeftOutWithALineAndTheRestStays)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/tasks"), [](const fake::Request &) {
        // The first item carries no status and counts as pending, the second has a number where
        // its title should be, and the third is blocked.
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonArray { QJsonObject { { "id", "ok-1" }, { "title", "Print the flyers" } },
                    QJsonObject { { "id", "bad" }, { "title", 42 } },
                    QJsonObject { { "id", "ok-2" }, { "title", "Book the hall" }, { "status", "BLOCKED" } } } } });
    });
    testsupport::MessageCapture log;
    open();
    TaskListModel *model = listed()->taskModel();
    // The blocked group comes first although its task was sent last, so the groups keep their own
    // order and not that of the answer.
    EXPECT_EQ(keys(model), (QStringList { "group:BLOCKED", "task:ok-2", "group:PENDING", "task:ok-1" }));
    // Items are counted from zero, so "item 1" is the second one, with the numeric title.
    EXPECT_TRUE(log.anyStartsWith("[tasks] Skipped item 1 of the list: "));
}

TEST_F(TasksPageTest, TheBoardShowsStatusColumnsAndMovesAChangedCardBetweenThem)
{
    window.resize(1280, 900);
    open();
    ASSERT_TRUE(waitUntil([&] { return page->board() != nullptr; })) << "900 px and wider opens the board";
    TaskGridView *board = page->board();
    // The columns may stand before the tasks have arrived, so the wait asks for a first column
    // with cards in it and not just for columns.
    ASSERT_TRUE(
        waitUntil([&] { return !board->shownColumns().isEmpty() && !board->shownColumns()[0].tasks.isEmpty(); }));
    QStringList titles;
    for (const BoardColumn &column : board->shownColumns())
        titles.append(column.title + ":" + QString::number(column.tasks.size()));
    // The board runs from "Not started" onwards while the list puts "Stuck" first; the counts are
    // the same in both.
    EXPECT_EQ(titles, (QStringList { "Not started:4", "Working on it:2", "Stuck:1", "Done:2", "Cancelled:1" }));
    EXPECT_TRUE(board->isWide());

    TaskListModel *pending = board->columnView("PENDING")->taskModel();
    TaskListModel *done = board->columnView("COMPLETED")->taskModel();
    QSignalSpy resetPending(pending, &QAbstractItemModel::modelReset);
    QSignalSpy resetDone(done, &QAbstractItemModel::modelReset);
    Task changed
        = *std::find_if(page->tasks().begin(), page->tasks().end(), [](const Task &t) { return t.id == "task-7"; });
    // A changed copy is handed straight to the page, with no request involved, so the lines below
    // can check the columns without waiting.
    changed.status = QStringLiteral("COMPLETED");
    page->handleTaskChanged(changed);
    EXPECT_EQ(pending->indexOf("task:task-7"), -1);
    EXPECT_GE(done->indexOf("task:task-7"), 0);
    // The card leaves one column and enters the other as single row changes. A reset would lay out
    // each column anew.
    EXPECT_EQ(resetPending.count() + resetDone.count(), 0);

    page->toggleViewMode();
    EXPECT_TRUE(page->list());
    // The list has just taken the board's place, and the board still has to accept a change of
    // grouping.
    board->setDimension(KanbanDimension::byTag);
}

// Below 900 px of board the columns are pages: one shows at a time, a
// sideways swipe turns one page however many small steps it comes in, and
// a dimension with fewer columns lands on its last.
TEST_F(TasksPageTest, TheNarrowBoardShowsOneColumnAndASidewaysSwipeTurnsThePage)
{
    open();
    listed();
    page->toggleViewMode();
    ASSERT_TRUE(page->board());
    TaskGridView *board = page->board();
    ASSERT_TRUE(waitUntil([&] { return board->shownColumns().size() == 5; }));
    EXPECT_FALSE(board->isWide());
    const auto swipe = [board](int dx) {
        // The column is looked up for every swipe, since the one before may have turned the page.
        // The wheel event goes to the column's viewport, where a real one would arrive, and has to
        // find its way to the board from there.
        QWidget *over = board->columnView(board->shownColumns().at(board->currentColumn()).key)->viewport();
        QWheelEvent wheel(QPointF(20, 20), over->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(dx, 0), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over, &wheel);
    };
    // Asks the column views and not the board's index, so a page that turned without its view
    // following would be noticed.
    const auto shown = [board] {
        QStringList visible;
        for (const BoardColumn &column : board->shownColumns())
            if (board->columnView(column.key)->isVisibleTo(board))
                visible.append(column.key);
        return visible;
    };
    EXPECT_EQ(shown(), QStringList { "PENDING" });
    swipe(-120);
    EXPECT_EQ(board->currentColumn(), 1);
    EXPECT_EQ(shown(), QStringList { "IN_PROGRESS" });
    // Qt counts a wheel notch as 120. Three steps of 30 make 90 and turn nothing; the fourth below
    // brings the sum to 120 and turns the page from 1 to 2.
    for (int i = 0; i < 3; ++i)
        swipe(-30);
    EXPECT_EQ(board->currentColumn(), 1) << "three small steps are less than a notch";
    swipe(-30);
    EXPECT_EQ(board->currentColumn(), 2);
    swipe(120);
    EXPECT_EQ(board->currentColumn(), 1);
    swipe(120);
    // The swipe before this one went from 1 to 0, so this one has nowhere to go and the index has
    // to stay at 0.
    swipe(120);
    EXPECT_EQ(board->currentColumn(), 0) << "the first page is as far as a swipe goes";

    // Index 4 is the last of five status columns. By assignee there are fewer, so keeping the
    // index would point past the end; it is brought back to the last column there is.
    board->showColumn(4);
    board->setDimension(KanbanDimension::byAssignee);
    ASSERT_LT(board->shownColumns().size(), 5);
    EXPECT_EQ(board->currentColumn(), int(board->shownColumns().size()) - 1);
}

TEST_F(TasksPageTest, TheViewChoiceIsKeptAndTheSnapshotListsWhatIsShown)
{
    PreferenceStore &preferences = PreferenceStore::instance();
    // Stored before the page is created, at a width that would otherwise open the board, so only
    // the stored choice can explain a list.
    preferences.setString(TasksPage::kViewModeKey, "list");
    window.resize(1280, 900);
    open(&preferences);
    listed();
    EXPECT_FALSE(page->board()) << "a stored list wins over the width";
    page->toggleViewMode();
    // Toggling writes the new choice at once, without waiting for the page to close.
    EXPECT_EQ(preferences.getString(TasksPage::kViewModeKey), "grid");

    taskrules::TaskFilters filters;
    filters.statuses = { "BLOCKED", "PENDING" };
    page->setFilters(filters);
    page->setSort(taskrules::TaskSortOption::alphabetical, true);
    const ScreenSnapshot snapshot = *page->buildScreenSnapshot();
    ASSERT_EQ(snapshot.modules.size(), 1);
    const ScreenSnapshotModule &module = snapshot.modules[0];
    // The page has been toggled to the board by now, and the module is still named "tasks.list".
    EXPECT_EQ(module.moduleId, "tasks.list");
    EXPECT_EQ(module.summary, "4 Not started, 1 Stuck");
    const QJsonArray entries = module.envelope.value("tasks").toArray();
    // Four not started and one blocked make five entries. They follow the page's sort, which is
    // why the first title can be named.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].toObject().value("title"), "Call the printing vendor about the Friday hoardings");
    for (const QJsonValue &entry : entries)
        if (entry.toObject().value("id") == "task-7")
            EXPECT_FALSE(entry.toObject().contains("assignedTo")) << "no name, no key";
}

TEST_F(TasksPageTest, ReturningFromTheDetailPutsItsTaskInPlaceOrReloads)
{
    open();
    TaskListView *list = listed();
    list->tapAt(list->rectOf("task:task-3").center() + QPoint(0, -10));
    ASSERT_TRUE(waitUntil([&] { return navigator.current == "/tasks/task-3"; }));
    // A copy of the listed task with another title plays what the detail page would return after
    // an edit.
    Task returned
        = *std::find_if(page->tasks().begin(), page->tasks().end(), [](const Task &t) { return t.id == "task-3"; });
    returned.title = QStringLiteral("Plan the volunteer rota for May");
    navigator.popWith(QVariant::fromValue(returned));
    ASSERT_TRUE(waitUntil([&] {
        const int row = list->taskModel()->indexOf("task:task-3");
        return row >= 0 && list->taskModel()->row(row)->task().title == "Plan the volunteer rota for May";
    }));
    EXPECT_EQ(page->resource()->state(), ResourceState::Ready) << "no reload";

    // Expand a task's steps, open a task, come back with nothing (a delete):
    // everything loads again and the steps fold.
    list->tapAt(list->rectOf("task:task-1").topLeft() + QPoint(4 + 12 + 4 + 10, 4 + 12 + 10));
    ASSERT_TRUE(waitUntil([&] { return list->taskModel()->indexOf("task:task-1a") >= 0; }));
    EXPECT_EQ(list->taskModel()->row(list->taskModel()->indexOf("task:task-1a"))->depth, 1);
    list->tapAt(list->rectOf("task:task-3").center() + QPoint(0, -10));
    ASSERT_TRUE(waitUntil([&] { return navigator.current == "/tasks/task-3"; }));
    QList<ResourceState> states;
    // Connected only now, so the states hold just what follows the return.
    QObject::connect(page->resource(), &ResourceBase::changed, page, [&] { states.append(page->resource()->state()); });
    // An empty value says nothing about what became of the task, so the page cannot put one row
    // right and has to read everything again.
    navigator.popWith({});
    ASSERT_TRUE(
        waitUntil([&] { return states.contains(ResourceState::Loading) && states.last() == ResourceState::Ready; }));
    ASSERT_TRUE(waitUntil([&] { return page->list() && page->list()->taskModel()->indexOf("task:task-1") >= 0; }));
    EXPECT_EQ(page->list()->taskModel()->indexOf("task:task-1a"), -1);
}

TEST_F(TasksPageTest, TheFilterSheetAppliesItsChoiceOnlyOnApply)
{
    open();
    listed();
    // The sheet's result comes only once it is closed, so it runs detached; awaiting it here would
    // stall before the first chip is chosen.
    detachTask(page->showFilterSheet(), page, "test");
    ASSERT_TRUE(waitUntil([&] { return window.findChild<TaskFilterSheet *>() != nullptr; }));
    auto *sheet = window.findChild<TaskFilterSheet *>();
    sheet->chooseSort(taskrules::TaskSortOption::priority);
    EXPECT_TRUE(sheet->working().ascending);
    sheet->chooseSort(taskrules::TaskSortOption::priority);
    EXPECT_FALSE(sheet->working().ascending) << "the chosen chip again flips the direction";
    sheet->chooseSort(taskrules::TaskSortOption::dueDate);
    // Choosing another sort starts ascending again, so the direction flipped for priority is not
    // carried over to the due date.
    EXPECT_TRUE(sheet->working().ascending);
    sheet->toggleStatus("BLOCKED");
    EXPECT_EQ(page->processedTasks().size(), 10) << "nothing reaches the page before Apply";
    sheet->apply();
    ASSERT_TRUE(waitUntil([&] { return page->processedTasks().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return page->list() && page->list()->taskModel()->indexOf("task:task-1") < 0; }));
    // Row 0 is the header of the blocked group and row 1 its only task.
    EXPECT_EQ(page->list()->taskModel()->indexOf("task:task-2"), 1);

    Task twice;
    twice.effectiveTags = { "b", "b" };
    Task other;
    other.effectiveTags = { "Zeta", "a", "b" };
    // "b" counts 3, twice from the first task and once from the second, while "Zeta" and "a" count
    // 1 each. "Zeta" goes before "a" because an upper-case Z has the lower code.
    EXPECT_EQ(availableTaskTags({ twice, other }), (QStringList { "b", "Zeta", "a" }))
        << "a tag listed twice counts twice; ties in code-unit order";
}

// However the board groups them, its columns show the very tasks it was
// given, one copy shared by every column, not a copy each.
TEST(TaskBoardColumns, EveryColumnSharesTheBoardsOneListOfTasks)
{
    QList<Task> given;
    // Twelve tasks give every grouping something to split: four pending in lower case and eight
    // completed, six with two tags and six with none, nine with a name and three without.
    for (int i = 0; i < 12; ++i) {
        Task t;
        t.id = QStringLiteral("t%1").arg(i);
        t.status = i % 3 == 0 ? QStringLiteral("pending") : QStringLiteral("COMPLETED");
        t.effectiveTags = i % 2 == 0 ? QStringList { "print", "budget" } : QStringList {};
        if (i % 4 != 0)
            t.assignedToName = QStringLiteral("Ben");
        given.append(t);
    }
    // The list is read through a const reference from here on. Access that is not const may detach
    // a shared QList into new storage, and the address checks below would then compare two
    // different buffers.
    const QList<Task> &tasks = given;
    for (const KanbanDimension dimension :
        { KanbanDimension::byStatus, KanbanDimension::byTag, KanbanDimension::byAssignee }) {
        int shown = 0;
        for (const BoardColumn &column : taskboard::columns(tasks, dimension))
            for (qsizetype i = 0; i < column.tasks.size(); ++i) {
                const Task *task = &column.tasks.at(i);
                // Addresses are compared and not contents, as a copy would have equal contents. A
                // task belongs to the board's list only if it lies within that list's own storage.
                EXPECT_TRUE(task >= tasks.constData() && task < tasks.constData() + tasks.size())
                    << taskboard::dimensionWord(dimension).toStdString() << " " << column.key.toStdString();
                EXPECT_EQ(&column.tasks.held(i).get(), task) << "a card holds the same task";
                ++shown;
            }
        // By tag the six tagged tasks stand in two columns each.
        EXPECT_EQ(shown, dimension == KanbanDimension::byTag ? 18 : 12)
            << taskboard::dimensionWord(dimension).toStdString();
    }
}

// A filtered and sorted board still shows the page's own tasks, in the
// sort's order, each card holding its task in the page's one list rather
// than in a copy made for the board.
TEST_F(TasksPageTest, AFilteredSortedBoardHoldsThePagesOwnTasksInItsOrder)
{
    window.resize(1280, 900);
    open();
    ASSERT_TRUE(waitUntil([&] { return page->board() != nullptr && !page->board()->shownColumns().isEmpty(); }));
    taskrules::TaskFilters filters;
    filters.statuses = { "BLOCKED", "PENDING" };
    page->setFilters(filters);
    page->setSort(taskrules::TaskSortOption::alphabetical, true);
    TaskGridView *board = page->board();
    ASSERT_TRUE(board);
    // A reference to the page's own list; a copy might lie in other storage and make the address
    // check below meaningless.
    const QList<Task> &own = page->tasks();
    // The expected order comes from the page's processed tasks, so the test holds for any titles
    // and checks only that the column agrees with the page.
    QStringList expected;
    for (const Task &task : page->processedTasks())
        if (task.status == "PENDING")
            expected.append(QStringLiteral("task:") + task.id);
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(keys(board->columnView("PENDING")->taskModel()), expected) << "the column follows the sort";
    int cards = 0;
    for (const BoardColumn &column : board->shownColumns())
        for (qsizetype i = 0; i < column.tasks.size(); ++i) {
            const Task *task = &column.tasks.held(i).get();
            EXPECT_TRUE(task >= own.constData() && task < own.constData() + own.size()) << column.key.toStdString();
            ++cards;
        }
    // Four pending and one blocked.
    EXPECT_EQ(cards, 5) << "only the tasks the filter keeps";

    // A click on the column's last card opens the task sorted there.
    TaskListView *pending = board->columnView("PENDING");
    // The last card may lie below the visible part of the column, so it is scrolled up before its
    // rectangle is used for the click.
    pending->scrollTo(pending->taskModel()->index(pending->taskModel()->indexOf(expected.last())));
    QTest::mouseClick(
        pending->viewport(), Qt::LeftButton, {}, pending->rectOf(expected.last()).center() + QPoint(0, -10));
    // Cutting off the five characters of "task:" leaves the id that ends the route.
    const QString opened = QStringLiteral("/tasks/") + expected.last().mid(int(qstrlen("task:")));
    ASSERT_TRUE(waitUntil([&] { return navigator.current == opened; })) << opened.toStdString();
}

// The filter button carries a dot while the list is not the plain one: a
// filter, or a sort other than by due date (due date descending alone is
// not marked).
TEST_F(TasksPageTest, TheFilterButtonCarriesADotWhileAFilterOrAnotherSortIsOn)
{
    open();
    listed();
    QAction *filter = page->findChild<QAction *>(QStringLiteral("tasksFilter"));
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->toolTip(), "Filter & Sort");
    const auto dotted = [filter] { return carriesDot(filter); };
    taskrules::TaskFilters blocked;
    blocked.statuses = { "BLOCKED" };
    struct Case
    {
        const char *name;
        std::function<void()> set;
        bool dot;
    };
    // The cases run in turn on one page and build on each other. When the status filter is set the
    // sort is already back on the due date, so the dot there comes from the filter alone, and
    // clearing the filter has to take it away.
    const QList<Case> cases {
        { "as opened", [] {}, false },
        { "by priority", [this] { page->setSort(taskrules::TaskSortOption::priority, true); }, true },
        { "by due date, latest first", [this] { page->setSort(taskrules::TaskSortOption::dueDate, false); }, false },
        { "a status filter", [this, blocked] { page->setFilters(blocked); }, true },
        { "the filter cleared", [this] { page->setFilters({}); }, false },
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_FALSE(filter->icon().isNull()) << c.name;
        EXPECT_EQ(dotted(), c.dot) << c.name;
    }
}

TEST_F(TasksPageTest, FivePlaceholderCardsStandInTheListWhileTheTasksLoad)
{
    // The first read is held until the placeholders have been seen.
    fake::Fault held;
    // A held request gets no answer until releaseHeld(), which keeps the page loading for as long
    // as the test needs to look at it.
    held.hold = true;
    service->fault(fake::Host::Api, "GET", QStringLiteral("/tasks"), held);
    open();
    const auto placeholderRows = [this]() -> QList<TaskRow> {
        // A retired placeholder may linger hidden until it is deleted.
        for (TaskListView *loading : page->findChildren<TaskListView *>(QStringLiteral("pageFrameSkeleton")))
            if (loading->isVisibleTo(page))
                return loading->taskModel()->rows();
        return {};
    };
    const auto fiveCards = [](const QList<TaskRow> &rows) {
        return rows.size() == 5 && std::all_of(rows.begin(), rows.end(), [](const TaskRow &row) {
            return row.kind == TaskRow::Kind::loading && row.depth == 0;
        });
    };
    // Once the service holds the request the load is surely under way, so the state and the
    // placeholders can be checked without a further wait.
    ASSERT_TRUE(waitUntil([&] { return service->heldReplies() == 1; }));
    ASSERT_EQ(page->resource()->state(), ResourceState::Loading);
    EXPECT_TRUE(fiveCards(placeholderRows()));
    service->releaseHeld();
    listed();
    EXPECT_TRUE(waitUntil([&] { return placeholderRows().isEmpty(); })) << "gone with the tasks";

    // A refresh shows them again while it reads.
    QList<TaskRow> whileReading;
    // The placeholders are noted at the moment the page enters Loading, since a read from the
    // cache may be over before a wait could catch them. This slot is connected last, so those the
    // page attached earlier have already run.
    QObject::connect(page->resource(), &ResourceBase::changed, page, [&] {
        if (page->resource()->state() == ResourceState::Loading)
            whileReading = placeholderRows();
    });
    page->refresh();
    // There is no wait after refresh(), so the page has to enter Loading before that call returns.
    EXPECT_TRUE(fiveCards(whileReading));
    listed();
}

// Done opens and closes from its header with a 150 ms cross-fade: the rows
// are in place at once, the list as it was fades out over them.
TEST_F(TasksPageTest, OpeningDoneFromItsHeaderCrossFadesItsRows)
{
    open();
    TaskListView *list = listed();
    TaskListModel *model = list->taskModel();
    // Animations go on only after the first load, and the timers stand still until advance() is
    // called, so the frames counted below belong to this fade alone.
    KitMotion::setAnimationsEnabled(true);
    ManualKitTimers timers;
    for (const bool opening : { true, false }) {
        list->scrollTo(model->index(model->indexOf("group:COMPLETED")));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rectOf("group:COMPLETED").center());
        // Checked straight after the click: the fade only covers the change and does not put it
        // off.
        EXPECT_EQ(model->indexOf("task:task-6") >= 0, opening) << "the rows change at once";
        // The fade deletes itself when done. QPointer turns null at that moment, so the loop and
        // the checks below can go on using it.
        QPointer<QWidget> fade = list->viewport()->findChild<QWidget *>(QStringLiteral("tasksSectionFade"));
        ASSERT_TRUE(fade) << opening;
        EXPECT_TRUE(fade->isVisible());
        EXPECT_EQ(fade->geometry(), list->viewport()->rect());
        EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a tap goes to the list beneath";
        int frames = 0;
        // The limit of 20 frames keeps a fade that does not end from hanging the test.
        while (fade && fade->isVisible() && frames < 20) {
            timers.advance(std::chrono::milliseconds(16));
            ++frames;
        }
        EXPECT_FALSE(fade && fade->isVisible()) << opening;
        // The division rounds 150 ms up to whole frames of 16: 165 / 16 is 10, and the fade ends
        // at 160 ms, the first frame past 150.
        EXPECT_EQ(frames, (150 + 15) / 16) << "over 150 ms";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(fade) << "gone once faded";
    }
    // Nothing the page built on these timers outlives them.
    delete page;
    // Cleared so that TearDown() does not delete the page a second time.
    page = nullptr;
    KitMotion::setAnimationsEnabled(false);
}

// A tab's tap on the narrow board slides the pager to its column over
// 220 ms, eased out; the chosen column stands beneath at once.
TEST_F(TasksPageTest, TappingATabSlidesTheNarrowBoardToItsColumn)
{
    open();
    listed();
    page->toggleViewMode();
    ASSERT_TRUE(page->board());
    TaskGridView *board = page->board();
    ASSERT_TRUE(waitUntil([&] { return board->shownColumns().size() == 5; }));
    ASSERT_FALSE(board->isWide());
    KitMotion::setAnimationsEnabled(true);
    ManualKitTimers timers;
    QWidget *strip = board->tabStrip();
    ASSERT_TRUE(strip->isVisible());
    QTest::mouseClick(strip, Qt::LeftButton, {}, board->tabRect(2).center());
    // The index moves with the tap and not at the end of the slide, so a reader of currentColumn()
    // does not have to wait for the animation.
    EXPECT_EQ(board->currentColumn(), 2);
    EXPECT_TRUE(board->columnView(QStringLiteral("BLOCKED"))->isVisibleTo(board));
    QPointer<QWidget> slide = board->findChild<QWidget *>(QStringLiteral("boardSlide"));
    ASSERT_TRUE(slide);
    EXPECT_TRUE(slide->isVisible());
    EXPECT_EQ(slide->property("progress").toDouble(), 0.0);
    timers.advance(std::chrono::milliseconds(16));
    const double first = slide->property("progress").toDouble();
    // At an even pace the first 16 of 220 ms would give a progress of about 0.07; easing out has
    // to be ahead of that after one frame.
    EXPECT_GT(first, 16.0 / 220.0) << "eased out: quick at first";
    EXPECT_LT(first, 1.0);
    // Starts at 1 for the frame already advanced above.
    int frames = 1;
    while (slide && slide->isVisible() && frames < 30) {
        timers.advance(std::chrono::milliseconds(16));
        ++frames;
    }
    EXPECT_FALSE(slide && slide->isVisible());
    // 235 / 16 is 14 in whole numbers: 13 frames make 208 ms, too few, and the 14th reaches 224.
    EXPECT_EQ(frames, (220 + 15) / 16) << "over 220 ms";
    // The finished slide is deleted now, or the search after the next tap could find it and take
    // it for a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::mouseClick(strip, Qt::LeftButton, {}, board->tabRect(2).center());
    EXPECT_FALSE(board->findChild<QWidget *>(QStringLiteral("boardSlide"))) << "the tab on show slides nothing";
    EXPECT_EQ(board->currentColumn(), 2);
    // The page goes before the manual timers do, as they are destroyed when this function returns.
    delete page;
    page = nullptr;
    KitMotion::setAnimationsEnabled(false);
}

// By tag a task stands in a column per tag and by assignee under its name,
// else its id; columns go by size, ties by the text in code-unit order (so
// upper case first), with "Untagged" and "Unassigned" last and only when
// they hold a task.
TEST(TaskBoardColumns, TagAndAssigneeColumnsGoBySizeThenTextWithTheLeftoversLast)
{
    // Takes the assignee's id and name separately, so a case can leave out or blank either of
    // them.
    const auto task = [](const char *id, QStringList tags, std::optional<QString> to, std::optional<QString> name) {
        Task t;
        t.id = QLatin1String(id);
        t.status = QStringLiteral("PENDING");
        t.effectiveTags = std::move(tags);
        t.assignedTo = std::move(to);
        t.assignedToName = std::move(name);
        return t;
    };
    const QList<Task> tasks {
        task("a", { "print", "Budget" }, QStringLiteral("u1"), QStringLiteral("Ben")),
        task("b", { "print" }, QStringLiteral("u2"), QStringLiteral("  ")),
        task("c", {}, QStringLiteral(" "), std::nullopt),
        task("d", { "budget" }, QStringLiteral("u1"), QStringLiteral("Ben")),
    };
    struct Case
    {
        KanbanDimension dimension;
        QList<QPair<QString, QStringList>> columns;
    };
    // "print" has two tasks and comes first. "Budget" and "budget" are two tags, as case counts,
    // and the tie between them goes to the upper-case B. Task c has only a blank for an id and no
    // name, so it counts as unassigned.
    const QList<Case> cases {
        { KanbanDimension::byTag,
            { { "print", { "a", "b" } }, { "Budget", { "a" } }, { "budget", { "d" } }, { "Untagged", { "c" } } } },
        // A blank name falls back to the id, which becomes the title.
        { KanbanDimension::byAssignee, { { "Ben", { "a", "d" } }, { "u2", { "b" } }, { "Unassigned", { "c" } } } },
    };
    for (const Case &c : cases) {
        QList<QPair<QString, QStringList>> shown;
        for (const BoardColumn &column : taskboard::columns(tasks, c.dimension)) {
            QStringList ids;
            for (const Task &t : column.tasks)
                ids.append(t.id);
            shown.append({ column.title, ids });
            // Tag and assignee columns carry no colour of their own.
            EXPECT_FALSE(column.color) << column.title.toStdString();
        }
        EXPECT_EQ(shown, c.columns) << taskboard::dimensionWord(c.dimension).toStdString();
    }
    // Without leftovers there is no leftover column.
    const QList<Task> tagged { tasks[0], tasks[3] };
    // Tasks a and d both have a tag and an assignee, so neither grouping has anything left over.
    for (const BoardColumn &column : taskboard::columns(tagged, KanbanDimension::byTag))
        EXPECT_NE(column.title, "Untagged");
    for (const BoardColumn &column : taskboard::columns(tagged, KanbanDimension::byAssignee))
        EXPECT_NE(column.title, "Unassigned");
}

// A filter that leaves nothing shows "No matching tasks" under the filter
// picture; a click on "Clear Filters" there, or on the summary bar's close,
// clears the filters and keeps the sort (its dot stays on).
TEST_F(TasksPageTest, ClearingTheFiltersKeepsTheSortAndNothingMatchingHasTheFilterPicture)
{
    open();
    listed();
    QAction *filter = page->findChild<QAction *>(QStringLiteral("tasksFilter"));
    ASSERT_TRUE(filter);
    // Sorting by priority alone is enough for the dot, so a dot that is still there after clearing
    // shows that the sort was kept.
    page->setSort(taskrules::TaskSortOption::priority, false);
    taskrules::TaskFilters nothing;
    nothing.tags = { QStringLiteral("no such tag") };
    taskrules::TaskFilters some;
    some.tags = { QStringLiteral("print") };
    const struct
    {
        const char *name;
        taskrules::TaskFilters filters;
        // The object name of the widget to click: one sits on the empty card, the other on the
        // summary bar.
        const char *clear;
    } cases[] = {
        { "Clear Filters", nothing, "tasksClearFilters" },
        { "the summary's close", some, "tasksClearSummary" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page->setFilters(c.filters);
        // Worked out from the page and not from the case, so the checks on the empty card apply
        // only where nothing is left.
        const bool none = page->processedTasks().isEmpty();
        if (none) {
            ASSERT_TRUE(waitUntil([this] { return shownEmptyState() != nullptr; }));
            EXPECT_EQ(shownEmptyState()->picture(), QStringLiteral("assets/icons/filter.svg"));
            EXPECT_FALSE(page->list()) << "no list behind the card";
        }
        auto *summary = page->findChild<QWidget *>(QStringLiteral("tasksFilterSummary"));
        ASSERT_TRUE(summary);
        // The summary bar shows in both cases, also above an empty card, since it tells which
        // filters are on.
        EXPECT_TRUE(summary->isVisibleTo(&window));
        auto *clear = page->findChild<QWidget *>(QString::fromLatin1(c.clear));
        ASSERT_TRUE(clear && clear->isVisibleTo(&window));
        QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
        // With no match there was no list at all, so the test waits for one to be built again and
        // filled.
        ASSERT_TRUE(waitUntil([this] { return page->list() && page->list()->taskModel()->rowCount() > 0; }));
        EXPECT_FALSE(summary->isVisibleTo(&window));
        EXPECT_EQ(page->processedTasks().size(), page->tasks().size()) << "every task again";
        EXPECT_TRUE(carriesDot(filter)) << "the sort by priority stays";
    }
}

// No task at all is "No tasks yet" under the check picture.
TEST_F(TasksPageTest, NoTaskAtAllShowsNoTasksYetUnderTheCheckPicture)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/tasks"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray() } });
    });
    open();
    // A successful answer with an empty array is no failure: the load ends in Empty, and the card
    // may follow a moment later, so both are waited for together.
    ASSERT_TRUE(waitUntil([this] { return page->resource()->state() == ResourceState::Empty && shownEmptyState(); }));
    EXPECT_EQ(shownEmptyState()->picture(), QStringLiteral("assets/icons/check.svg"));
}

// A card's height is measured once and kept, but only for the width and the
// day it was measured at: a board card gains its progress line ("Overdue")
// once its due day has passed, and a list card's tags leave the meta line
// for a line of their own when the list narrows.
TEST(TaskListRows, ACardIsMeasuredAgainForAnotherWidthOrAnotherDay)
{
    Task task;
    task.id = QStringLiteral("t1");
    task.title = QStringLiteral("Print the ward newsletter");
    task.status = QStringLiteral("PENDING");
    task.dueDate = QDateTime(QDate(2026, 3, 2), QTime(17, 0));
    task.effectiveTags = { QStringLiteral("print") };
    const QList<Task> tasks { task };
    // 09:00 on the due day lies before the due time of 17:00, and the next morning lies after it,
    // so only the second counts as overdue.
    const QDateTime dueDay(QDate(2026, 3, 2), QTime(9, 0));
    const QDateTime dayAfter(QDate(2026, 3, 3), QTime(9, 0));
    struct Case
    {
        const char *name;
        bool board;
        int width;
        QDateTime now;
        int laterWidth;
        QDateTime laterNow;
    };
    // Each case changes one thing: the first keeps a width of 320 and moves the day, the second
    // keeps the day and narrows from 1000 to 600. A height kept by width alone would fail the
    // first, and one kept by day alone the second.
    const Case cases[] = {
        { "a board card the day after it was due", true, 320, dueDay, 320, dayAfter },
        { "a list card narrowed below the wide layout", false, 1000, dueDay, 600, dueDay },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskListView view(c.board);
        QDateTime now = c.now;
        view.setClock([&now] { return now; });
        TaskRow row;
        row.key = QStringLiteral("task:t1");
        row.held = TaskInList(tasks, 0);
        view.taskModel()->setRows({ row });
        view.resize(c.width, 400);
        view.show();
        const QModelIndex index = view.taskModel()->index(0);
        // The card gets the viewport's width, which can be less than the view's, so the comparison
        // is made at that width.
        const int width = view.viewport()->width();
        const int before = view.sizeHintForIndex(index).height();
        const taskcard::Row card { &tasks.first() };
        // The height the view reports is compared with one worked out directly from the card, so
        // the first measurement is known to be right before anything changes.
        EXPECT_EQ(before, taskcard::height(card, view.look(width)));

        now = c.laterNow;
        view.setClock([&now] { return now; });
        view.resize(c.laterWidth, 400);
        const int laterWidth = view.viewport()->width();
        const int after = view.sizeHintForIndex(index).height();
        EXPECT_EQ(after, taskcard::height(card, view.look(laterWidth)));
        // The comparison before this would also pass if the height had stayed the same, so this
        // one makes sure that the change really asks for a taller card.
        EXPECT_GT(after, before) << "measured again, not the height kept from before";
    }
}

// A list too long to fit measures its cards once, at the width they have
// beside the scroll bar, rather than once before the bar shows and again
// after; a list that fits keeps the whole width; and a list that grows past
// its height after it was shown lays its cards out again beside the bar.
TEST(TaskListRows, EachCardIsMeasuredOnceAtTheWidthItIsShownAt)
{
    QList<Task> tasks;
    for (int i = 0; i < 40; ++i) {
        Task task;
        task.id = QStringLiteral("t%1").arg(i);
        task.title = QStringLiteral("Call volunteer %1 about Saturday").arg(i);
        task.status = QStringLiteral("PENDING");
        task.effectiveTags = { QStringLiteral("phone"), QStringLiteral("weekend shift") };
        tasks.append(task);
    }
    // Builds rows for the first tasks of the list, so the count may not exceed 40. The grown list
    // starts with the same two keys as the short one.
    auto rowsOf = [&tasks](int count) {
        QList<TaskRow> rows;
        for (int i = 0; i < count; ++i) {
            TaskRow row;
            row.key = QStringLiteral("task:") + tasks.at(i).id;
            row.held = TaskInList(tasks, i);
            rows.append(row);
        }
        return rows;
    };
    struct Case
    {
        const char *name;
        bool board;
        int rows;
        int laterRows; // 0: the rows stay
        bool scrolls;
    };
    const Case cases[] = {
        { "a board column of 40 cards", true, 40, 0, true },
        { "a list of 40 cards", false, 40, 0, true },
        { "a list of 2 cards", false, 2, 0, false },
        { "a list of 2 cards that grows to 40", false, 2, 40, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(320, 400);
        auto *view = new TaskListView(c.board, &window);
        view->resize(window.size());
        // The rows are set before the window is shown, so the first layout already has all of them
        // and the bar's effect on the width can be judged at once.
        view->taskModel()->setRows(rowsOf(c.rows));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (c.laterRows > 0) {
            // The short list has to be measured before it grows; otherwise its first two cards
            // would be measured just once and the total would be 40 and not 42.
            ASSERT_TRUE(waitUntil([&] { return view->rowsMeasured() == c.rows; }));
            view->taskModel()->setRows(rowsOf(c.laterRows));
        }
        const int shown = c.laterRows > 0 ? c.laterRows : c.rows;
        // The layout is settled when the bar is as expected and the last row is exactly as wide as
        // the viewport. A row laid out before the bar appeared would still be wider than that.
        const auto laidOutBesideTheBar = [&] {
            return view->verticalScrollBar()->isVisible() == c.scrolls
                && view->visualRect(view->taskModel()->index(shown - 1)).width() == view->viewport()->width();
        };
        ASSERT_TRUE(waitUntil(laidOutBesideTheBar));
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(view->visualRect(view->taskModel()->index(i)).width(), view->viewport()->width()) << i;
        // The grown list's cards are measured once more, at the narrower width.
        EXPECT_EQ(view->rowsMeasured(), c.rows + c.laterRows) << "each card measured once for each width it took";
    }
}
