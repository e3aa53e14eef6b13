// The task routes over loopback: paths, bodies, what each reply gives, the
// log line of each failure and when the cached task list is dropped.
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "routes/task_routes.h"
#include "services/cache/data_cache.h"
#include "services/cache/reply_store.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/storage/preference_store.h"
#include "services/task_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

using fake::Host;
using testsupport::await;

namespace {
// The tests look up the stored list under the service's own constant, so a changed key cannot
// leave listCached() asking for an entry nobody writes.
const QString kListKey = QString::fromLatin1(TaskService::kAllUserTasksKey);

// The smallest task the tests need. Status and both times are fixed, so a test that cares about
// another field inserts it afterwards; inserting an existing key such as status replaces the value
// here.
QJsonObject taskJson(const QString &id, const QString &title = QStringLiteral("Plan the launch"))
{
    return QJsonObject { { "id", id }, { "title", title }, { "status", "IN_PROGRESS" },
        { "createdAt", "2026-03-01T10:00:00Z" }, { "updatedAt", "2026-03-01T10:00:00Z" } };
}
} // namespace

class TaskServiceTest : public ConversationServicesTest
{
protected:
    TaskService taskService { DioClient::instance() };

    void SetUp() override
    {
        ConversationServicesTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        // The lambda reads the member at every call, so a test ages cached entries just by raising
        // `now`, without sleeping.
        DataCache::setClockForTesting([this] { return now; });
    }
    // Moves the preferences off the test's file before the base is torn down. Both files lie in
    // `dir`, a member that is destroyed after TearDown(), so the folder is still there while the
    // switch happens.
    void TearDown() override
    {
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        ConversationServicesTest::TearDown();
    }

    // A cached list and a team list, as the list pages leave them.
    void fillCaches()
    {
        // The list is cached by the service's own read, not written by hand, so it has the key and
        // the form the service uses. An ASSERT in this helper returns from the helper alone: the
        // calling test is marked failed but goes on.
        serve("GET", "/tasks", success(QJsonArray { taskJson("cached") }));
        ASSERT_TRUE(await(taskService.getAllUserTasks()).has_value());
        // An empty array is enough for the team entry, as the tests ask only whether it exists.
        DataCache::Fetch team = []() -> QCoro::Task<QJsonValue> { co_return QJsonArray(); };
        await(DataCache::getOrFetch(QStringLiteral("team_tasks_7"), team, 300));
        ASSERT_TRUE(listCached());
        // Forgets the reads made for the filling, so that later counts and only() see just what
        // the call under test sends. This matters most for /tasks, which is the path of both the
        // list and the creation of a task.
        service->clearRequests();
    }
    // Looks into the store directly. Asking through getAllUserTasks() would fetch and store the
    // list again, and so hide that it had been dropped.
    bool listCached() const { return ReplyStore::instance().read(kListKey).has_value(); }
    bool teamCached() const { return ReplyStore::instance().read(QStringLiteral("team_tasks_7")).has_value(); }

    static QByteArray bodyOf(const fake::Request &request) { return request.body; }

    QTemporaryDir dir;
    // The test clock's present, in the seconds that cache ages are counted in. The tests depend on
    // differences from it, not on its start value.
    qint64 now = 1'800'000'000;
};

// The list's repeated texts (statuses, assignees, tags) are kept once and
// shared: each task must still read exactly as its own object does.
TEST_F(TaskServiceTest, TasksSharingRepeatedTextsKeepTheirOwnValues)
{
    // Builds a task from the texts that repeat across a list. Without an assignee both assignee
    // keys are left out, not sent as null.
    const auto task = [](const char *id, const char *status, std::optional<const char *> assignee, QJsonArray tags,
                          QJsonArray effective) {
        QJsonObject json = taskJson(QLatin1String(id));
        json.insert("status", status);
        json.insert("priority", "HIGH");
        json.insert("ownerId", "user-me");
        if (assignee) {
            json.insert("assignedTo", *assignee);
            json.insert("assignedToName", QStringLiteral("Name of %1").arg(QLatin1String(*assignee)));
        }
        json.insert("tags", tags);
        json.insert("effectiveTags", effective);
        return json;
    };
    // The rows are chosen so that a mixed-up shared text shows. a and b share status and tags but
    // differ in assignee and in the order of the effective tags; c has no assignee right after two
    // tasks that do, so a value carried over from b would appear in it; d returns to u1 with other
    // tags.
    const QJsonArray items {
        task("a", "PENDING", "u1", { "print" }, { "print", "ward" }),
        task("b", "PENDING", "u2", { "print" }, { "ward", "print" }),
        task("c", "BLOCKED", std::nullopt, {}, { "print", "ward" }),
        task("d", "BLOCKED", "u1", { "ward" }, { "print" }),
    };
    serve("GET", "/tasks", success(items));
    const std::optional<QList<Task>> tasks = await(taskService.getAllUserTasks());
    ASSERT_TRUE(tasks);
    // The loop below indexes the read list by positions in the reply, so a dropped task must stop
    // the test here.
    ASSERT_EQ(tasks->size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The expected task is parsed alone from its own object, so it had no other task to share
        // texts with. Effective tags and assignee name are compared separately too, which keeps
        // the check from depending on what toJson() writes.
        const Task expected = Task::fromJson(items.at(i).toObject());
        const Task &read = tasks->at(i);
        EXPECT_EQ(read.toJson(), expected.toJson()) << read.id.toStdString();
        EXPECT_EQ(read.effectiveTags, expected.effectiveTags) << read.id.toStdString();
        EXPECT_EQ(read.assignedToName, expected.assignedToName) << read.id.toStdString();
    }
}

TEST_F(TaskServiceTest, TheListReadsDataWithoutLookingAtTheStatus)
{
    struct Case
    {
        const char *name;
        QJsonValue reply;
        int status;
        std::optional<QStringList> ids; // none: the read fails
        int skipped = -1; // the index of the item left out, if one is
    };
    // A missing `data` gives an empty list, but `data` of the wrong kind fails the whole read, and
    // so the two differ in `ids`: an empty list against none. `skipped` counts positions in the
    // reply from 0: in { a, 3 } the bad item is 1, and in { title 5, b } it is 0, though b then
    // comes first in the result.
    const Case cases[] = {
        { "list", QJsonObject { { "status", "odd" }, { "data", QJsonArray { taskJson("a"), taskJson("b") } } }, 200,
            QStringList { "a", "b" } },
        { "empty list", success(QJsonArray()), 200, QStringList() },
        { "no data", QJsonObject { { "status", "success" } }, 200, QStringList() },
        { "data is an object", success(QJsonObject()), 200, std::nullopt },
        // One bad item is left out with a line; the rest of the list stays.
        { "an item is no object", success(QJsonArray { taskJson("a"), 3 }), 200, QStringList { "a" }, 1 },
        { "a task that does not parse", success(QJsonArray { QJsonObject { { "title", 5 } }, taskJson("b") }), 200,
            QStringList { "b" }, 0 },
        { "server error", QJsonObject(), 500, std::nullopt },
    };
    for (const Case &c : cases) {
        // Both are emptied for each case, because a list stored by the case before would be given
        // back in place of this case's reply.
        DataCache::resetForTesting();
        ReplyStore::instance().clear();
        serve("GET", "/tasks", c.reply, c.status);
        // Made anew in each turn, so a line logged for one case cannot satisfy the check of the
        // next.
        testsupport::MessageCapture log;
        const std::optional<QList<Task>> tasks = await(taskService.getAllUserTasks());
        // Must be fatal: the branch below dereferences `tasks` whenever the case expects ids.
        ASSERT_EQ(tasks.has_value(), c.ids.has_value()) << c.name;
        if (c.ids) {
            QStringList ids;
            for (const Task &task : *tasks)
                ids.append(task.id);
            EXPECT_EQ(ids, *c.ids) << c.name;
            if (c.skipped >= 0)
                EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[tasks] Skipped item %1 of the list: ").arg(c.skipped)))
                    << c.name;
        } else {
            EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to fetch all user tasks: "))) << c.name;
        }
    }
    // fetchChildren() asks the same path with a parentTaskId, so a stray query here would turn the
    // full list into something else.
    EXPECT_TRUE(service->requests().last().query.isEmpty()) << "the list is asked for without a query";
}

TEST_F(TaskServiceTest, AFreshCachedListIsGivenAtOnceAndRenewed)
{
    serve("GET", "/tasks", success(QJsonArray { taskJson("old") }));
    ASSERT_EQ(await(taskService.getAllUserTasks())->first().id, "old");

    // Younger than 300 s: the stored copy comes back, the slow refresh only renews it.
    now += 299;
    // The last argument is what makes the refresh slow; it is unrelated to the 300 s age limit.
    // The caller must get "old" although the server already has "new" to give.
    serve("GET", "/tasks", success(QJsonArray { taskJson("new") }), 200, 300);
    const std::optional<QList<Task>> cached = await(taskService.getAllUserTasks());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->first().id, "old");
    // The refresh ends after the call has returned, so the store is polled until the new list is
    // in. This has to happen before the clock moves on: the renewed entry is then stamped at start
    // + 299, and at start + 599 it is exactly 300 s old, which already counts as too old.
    EXPECT_TRUE(testsupport::waitUntil([] {
        // The stored value is the bare array of tasks, without the reply's envelope; for anything
        // else toArray() is empty and the wait goes on. The quotes in the search make it match the
        // whole id.
        const std::optional<ReplyStore::Entry> entry = ReplyStore::instance().read(kListKey);
        return entry && QJsonDocument(entry->value.toArray()).toJson().contains("\"new\"");
    }));

    // 300 s old: the caller waits for the server.
    now += 300;
    serve("GET", "/tasks", success(QJsonArray { taskJson("newest") }));
    EXPECT_EQ(await(taskService.getAllUserTasks())->first().id, "newest");
}

TEST_F(TaskServiceTest, OneTaskById)
{
    serve("GET", "/tasks/:id", success(taskJson("t/1")));
    EXPECT_EQ(await(taskService.getTaskById(QStringLiteral("t/1")))->id, "t/1");
    EXPECT_EQ(service->requests().last().path, QStringLiteral("/tasks/t%2F1")) << "the id is one path segment";

    // From here on each reply gives no task, and the log tells the cases apart: null data is a
    // plain "nothing there" without a line, while an error status or data of the wrong kind is
    // logged as a failure.
    testsupport::MessageCapture log;
    serve("GET", "/tasks/:id", QJsonObject { { "data", QJsonValue::Null } });
    EXPECT_FALSE(await(taskService.getTaskById(QStringLiteral("t1"))).has_value());
    EXPECT_FALSE(log.anyStartsWith(QStringLiteral("[TaskService]"))) << "no data is no failure";

    for (const int status : { 404, 500 }) {
        // Cleared for each status, or the line from the 404 would also pass for the 500.
        log.clear();
        serve("GET", "/tasks/:id", QJsonObject { { "message", "gone" } }, status);
        EXPECT_FALSE(await(taskService.getTaskById(QStringLiteral("t1"))).has_value());
        EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to fetch task: "))) << status;
    }
    log.clear();
    serve("GET", "/tasks/:id", success(QJsonArray()));
    EXPECT_FALSE(await(taskService.getTaskById(QStringLiteral("t1"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to fetch task: ")));

    // Dot segments are resolved away in a URL, so /tasks/.. would address something other than a
    // task. The earlier requests are forgotten first, so that an empty record proves these ids
    // were never sent.
    service->clearRequests();
    for (const char *bad : { "", ".", ".." })
        EXPECT_FALSE(await(taskService.getTaskById(QString::fromLatin1(bad))).has_value()) << bad;
    EXPECT_TRUE(service->requests().isEmpty()) << "refused before any request";
}

TEST_F(TaskServiceTest, AddingADependencyClearsTheListsAndReadsTheTaskAgain)
{
    fillCaches();
    // This reply carries no task, so the one returned has to come from the GET that follows. Its
    // title, "waits now", differs from the default of taskJson() to show that.
    serve("POST", "/tasks/:id/dependencies", QJsonObject { { "status", "success" } });
    serve("GET", "/tasks/:id", success(taskJson("t1", QStringLiteral("waits now"))));
    const std::optional<Task> task = await(taskService.addDependency(QStringLiteral("t1"), QStringLiteral("t0")));
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->title, "waits now");
    EXPECT_EQ(bodyOf(only("/tasks/t1/dependencies")), R"({"dependsOnTaskId":"t0"})");
    EXPECT_EQ(service->count(Host::Api, "/tasks/t1"), 1);
    EXPECT_FALSE(listCached());
    EXPECT_FALSE(teamCached());

    // Fills again what the successful call dropped, and also resets the request record. The GET
    // route above still answers, so the count of 0 at the end shows that a refused change is not
    // followed by a read of the task.
    fillCaches();
    testsupport::MessageCapture log;
    serve("POST", "/tasks/:id/dependencies", QJsonObject(), 409);
    EXPECT_FALSE(await(taskService.addDependency(QStringLiteral("t1"), QStringLiteral("t0"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to add dependency: ")));
    EXPECT_TRUE(listCached()) << "a refused change keeps the lists";
    EXPECT_EQ(service->count(Host::Api, "/tasks/t1"), 0);
}

TEST_F(TaskServiceTest, CreateSendsItsFiveKeysInOrder)
{
    struct Case
    {
        std::optional<QString> parent;
        QByteArray body;
    };
    // The bodies are compared byte for byte, so the order of the keys counts. QJsonObject writes
    // its keys sorted, which would put parentTaskId first, so a body written from one would not
    // match. Without a parent the key is still sent, as null.
    const Case cases[] = {
        { std::nullopt,
            R"({"title":"Call Ana","teamId":"","status":"PENDING","priority":"MEDIUM","parentTaskId":null})" },
        { QStringLiteral("p1"),
            R"({"title":"Call Ana","teamId":"","status":"PENDING","priority":"MEDIUM","parentTaskId":"p1"})" },
    };
    for (const Case &c : cases) {
        fillCaches();
        serve("POST", "/tasks", success(taskJson("new")));
        const std::optional<Task> task = await(taskService.createTask(c.parent, QStringLiteral("Call Ana")));
        ASSERT_TRUE(task.has_value());
        EXPECT_EQ(task->id, "new");
        EXPECT_EQ(bodyOf(only("/tasks")), c.body);
        EXPECT_FALSE(listCached());
    }

    // Now the replies that give no task. A success without `data` leaves the cached list alone; an
    // error status and `data` that is an array are both logged as failures.
    fillCaches();
    serve("POST", "/tasks", QJsonObject { { "status", "success" } });
    EXPECT_FALSE(await(taskService.createTask(std::nullopt, QStringLiteral("x"))).has_value());
    EXPECT_TRUE(listCached()) << "nothing was unwrapped, nothing cleared";

    testsupport::MessageCapture log;
    serve("POST", "/tasks", QJsonObject(), 500);
    EXPECT_FALSE(await(taskService.createTask(std::nullopt, QStringLiteral("x"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to create task: ")));

    log.clear();
    serve("POST", "/tasks", success(QJsonArray()));
    EXPECT_FALSE(await(taskService.createTask(std::nullopt, QStringLiteral("x"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to create task: ")));
}

TEST_F(TaskServiceTest, UpdateSendsOnlyTheGivenFields)
{
    const QDateTime due(QDate(2026, 4, 1), QTime(9, 30), Qt::UTC);
    struct Case
    {
        const char *name;
        TaskUpdate update;
        QByteArray body;
    };
    // Unnamed values follow the order title, description, due date, clear flag, assignee,
    // priority, tags. An unset field leaves its key out, so an update with nothing set still sends
    // {}. The clear flag beats a date: { due, true } sends "dueDate":null. A set but empty
    // assignee becomes null, while an empty title or tag list goes out empty.
    const Case cases[] = {
        { "nothing", {}, "{}" },
        { "all", { "T", "D", due, false, "u2", "HIGH", QStringList { "a", "b" } },
            R"({"title":"T","description":"D","dueDate":"2026-04-01T09:30:00.000Z","assignedTo":"u2","priority":"HIGH","tags":["a","b"]})" },
        { "clear wins over a date", { std::nullopt, std::nullopt, due, true }, R"({"dueDate":null})" },
        { "clear without a date", { std::nullopt, std::nullopt, std::nullopt, true }, R"({"dueDate":null})" },
        { "empty assignee clears", { .assignedTo = QString() }, R"({"assignedTo":null})" },
        { "empty texts go as they are", { .title = QString(), .tags = QStringList() }, R"({"title":"","tags":[]})" },
    };
    for (const Case &c : cases) {
        // All cases write to /tasks/t1, so the record is emptied for only() to find this case's
        // request.
        service->clearRequests();
        serve("PUT", "/tasks/:id", success(taskJson("t1", QStringLiteral("answered"))));
        const std::optional<Task> task = await(taskService.updateTask(QStringLiteral("t1"), c.update));
        ASSERT_TRUE(task.has_value()) << c.name;
        EXPECT_EQ(task->title, "answered") << c.name;
        EXPECT_EQ(bodyOf(only("/tasks/t1")), c.body) << c.name;
    }

    testsupport::MessageCapture log;
    serve("PUT", "/tasks/:id", QJsonObject(), 404);
    EXPECT_FALSE(await(taskService.updateTask(QStringLiteral("t1"), {})).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to update task: ")));
}

TEST_F(TaskServiceTest, StatusChange)
{
    fillCaches();
    QJsonObject answered = taskJson("t1");
    answered.insert("status", "COMPLETED");
    serve("PUT", "/tasks/:id/status", success(answered));
    const std::optional<Task> task
        = await(taskService.updateTaskStatus(QStringLiteral("t1"), QStringLiteral("COMPLETED")));
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->status, "COMPLETED");
    EXPECT_EQ(bodyOf(only("/tasks/t1/status")), R"({"status":"COMPLETED"})");
    EXPECT_FALSE(listCached());

    // The change above dropped the list and it is not filled again, so this part checks the result
    // and the log line, not the cache.
    testsupport::MessageCapture log;
    serve("PUT", "/tasks/:id/status", QJsonObject(), 409);
    EXPECT_FALSE(await(taskService.updateTaskStatus(QStringLiteral("t1"), QStringLiteral("BLOCKED"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to update task status: ")));
}

TEST_F(TaskServiceTest, DeletesCountOnlyWithA200)
{
    struct Case
    {
        const char *name;
        QByteArray method;
        QString route;
        // A function and not a ready task, because each case makes the call three times and every
        // call needs its own request.
        std::function<QCoro::Task<bool>()> call;
        QString logged;
    };
    const Case cases[] = {
        { "task", "DELETE", "/tasks/:id", [this] { return taskService.deleteTask(QStringLiteral("t1")); },
            "[TaskService] Failed to delete task: " },
        { "attachment", "DELETE", "/tasks/:id/attachments/:aid",
            [this] { return taskService.removeTaskAttachment(QStringLiteral("t1"), QStringLiteral("a1")); },
            "[TaskService] Failed to remove attachment: " },
    };
    for (const Case &c : cases) {
        fillCaches();
        // Set up directly with route(), since serve() answers with a JSON body and a 204 has none.
        // Though 204 is a success in HTTP, the service reports false and treats nothing as
        // changed.
        service->route(Host::Api, c.method, c.route, [](const fake::Request &) { return fake::Response::empty(204); });
        EXPECT_FALSE(await(c.call())) << c.name;
        EXPECT_TRUE(listCached()) << c.name << ": a 204 keeps the lists";

        // The lists have survived the 204, so their loss below can only come from this call.
        serve(c.method, c.route, QJsonObject { { "status", "success" } });
        EXPECT_TRUE(await(c.call())) << c.name;
        EXPECT_FALSE(listCached()) << c.name;
        EXPECT_FALSE(teamCached()) << c.name;

        // The 200 emptied the caches; without a new filling, the check that a 500 keeps the list
        // would have no list to look at.
        fillCaches();
        testsupport::MessageCapture log;
        serve(c.method, c.route, QJsonObject(), 500);
        EXPECT_FALSE(await(c.call())) << c.name;
        EXPECT_TRUE(log.anyStartsWith(c.logged)) << c.name;
        EXPECT_TRUE(listCached()) << c.name;
    }
}

TEST_F(TaskServiceTest, ProgressNotes)
{
    fillCaches();
    // The text goes out under `note` and comes back under `comment`, so the two checks below look
    // for different keys.
    serve("POST", "/tasks/:id/updates",
        success(QJsonObject {
            { "changeType", "PROGRESS" }, { "comment", "half way" }, { "createdAt", "2026-03-01T10:00:00Z" } }));
    const std::optional<TaskHistoryEntry> entry
        = await(taskService.addTaskUpdate(QStringLiteral("t1"), QStringLiteral("half way")));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->comment, "half way");
    EXPECT_EQ(bodyOf(only("/tasks/t1/updates")), R"({"note":"half way"})");
    EXPECT_FALSE(listCached());

    fillCaches();
    testsupport::MessageCapture log;
    // An array in `data` is taken as "no entry" here and not logged, unlike in createTask(), where
    // the same reply is a failure. With no entry read, the list stays cached.
    serve("POST", "/tasks/:id/updates", success(QJsonArray()));
    EXPECT_FALSE(await(taskService.addTaskUpdate(QStringLiteral("t1"), QStringLiteral("n"))).has_value());
    EXPECT_TRUE(log.lines().isEmpty() || !log.anyStartsWith(QStringLiteral("[TaskService]")))
        << "a reply without an entry is no failure";
    EXPECT_TRUE(listCached());

    serve("POST", "/tasks/:id/updates", QJsonObject(), 409);
    EXPECT_FALSE(await(taskService.addTaskUpdate(QStringLiteral("t1"), QStringLiteral("n"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to add task update: ")));
}

TEST_F(TaskServiceTest, RemovingADependency)
{
    fillCaches();
    // Starts false, so the check below also fails if the task is never read again.
    bool clearedBeforeReread = false;
    serve("DELETE", "/tasks/:id/dependencies/:dep", QJsonObject { { "status", "success" } });
    // The handler looks at the store while the GET is being answered, which fixes the order:
    // delete, drop the lists, then read. Checking after the call could not tell whether the lists
    // went before or after the read. It refers to a local variable, so it must not be called once
    // the test body has ended.
    service->route(Host::Api, "GET", "/tasks/:id", [&](const fake::Request &) {
        clearedBeforeReread = !listCached();
        return fake::Response::json(success(taskJson("t1", QStringLiteral("free"))));
    });
    // The space in the dependency id has to arrive as %20, in line with the rule that an id is one
    // encoded path segment.
    const std::optional<Task> task = await(taskService.removeDependency(QStringLiteral("t1"), QStringLiteral("t 0")));
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->title, "free");
    EXPECT_EQ(service->count(Host::Api, "/tasks/t1/dependencies/t%200"), 1);
    EXPECT_TRUE(clearedBeforeReread);

    testsupport::MessageCapture log;
    serve("DELETE", "/tasks/:id/dependencies/:dep", QJsonObject(), 404);
    EXPECT_FALSE(await(taskService.removeDependency(QStringLiteral("t1"), QStringLiteral("t0"))).has_value());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to remove dependency: ")));
}

TEST_F(TaskServiceTest, StepsOfATask)
{
    // The item that is no object is left out, and the rest keep the server's order: s2 stays
    // before s1, so the list is not sorted by id.
    serve("GET", "/tasks", success(QJsonArray { taskJson("s2"), "skip", taskJson("s1") }));
    const QList<Task> steps = await(taskService.fetchChildren(QStringLiteral("p&1")));
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].id, "s2");
    EXPECT_EQ(steps[1].id, "s1");
    // Sent unencoded, p&1 would end the parameter at the ampersand and ask for the children of p.
    EXPECT_EQ(service->requests().last().query.queryItemValue("parentTaskId", QUrl::FullyDecoded), "p&1");

    serve("GET", "/tasks", success(QJsonObject { { "items", QJsonArray { taskJson("s") } } }));
    EXPECT_TRUE(await(taskService.fetchChildren(QStringLiteral("p1"))).isEmpty());

    // The result is a plain list, so a failure looks like a task without steps to the caller; the
    // log line, which names the parent, is the one difference.
    testsupport::MessageCapture log;
    serve("GET", "/tasks", QJsonObject(), 500);
    EXPECT_TRUE(await(taskService.fetchChildren(QStringLiteral("p1"))).isEmpty());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to fetch children of p1: ")));
}

class TaskAttachmentTest : public TaskServiceTest
{
protected:
    // Checks with EXPECT because ASSERT cannot be used in a function that returns a value. The
    // file is closed when `file` goes out of scope, so the bytes are on disk before the caller
    // uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes = "PDF bytes")
    {
        QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(TaskAttachmentTest, UploadsThenLinks)
{
    fillCaches();
    const QString path = writeFile(QStringLiteral("brief.PDF"));
    // The id is a number here, but the link request must carry it as the text "42".
    serve("POST", "/upload/single", success(QJsonObject { { "id", 42 } }));
    serve("POST", "/tasks/:id/attachments",
        success(QJsonObject { { "id", "att1" }, { "fileName", "brief.PDF" }, { "fileType", "poster" },
            { "mimeType", "application/pdf" }, { "size", 9 } }));
    const Attachment attachment = await(taskService.uploadTaskAttachment(path, QStringLiteral("t1")));
    EXPECT_EQ(attachment.id, "att1");
    // The reply calls the file type "poster", and the attachment is still read, as a document.
    EXPECT_EQ(attachment.fileType, AttachmentFileType::DOCUMENT);

    const fake::Request upload = only("/upload/single");
    EXPECT_TRUE(upload.header("content-type").startsWith("multipart/form-data"));
    EXPECT_TRUE(upload.body.contains(R"(name="file"; filename="brief.PDF")"));
    EXPECT_TRUE(upload.body.contains("Content-Type: application/pdf"));
    EXPECT_TRUE(upload.body.contains("PDF bytes"));
    // The blank line right after the name ends the part's headers, so this also checks that the
    // value follows with no further header between.
    EXPECT_TRUE(upload.body.contains("name=\"skipProcessing\"\r\n\r\ntrue"));
    EXPECT_EQ(bodyOf(only("/tasks/t1/attachments")), R"({"fileUploadId":"42"})");
    EXPECT_FALSE(listCached());

    service->clearRequests();
    // The file has no extension, so its path alone would give application/octet-stream. Finding
    // audio/mp4 in the upload shows that the caller's type is the one used.
    const Attachment voice
        = await(taskService.uploadTaskAttachment(writeFile("note"), QStringLiteral("t1"), QStringLiteral("audio/mp4")));
    EXPECT_EQ(voice.id, "att1");
    EXPECT_TRUE(only("/upload/single").body.contains("Content-Type: audio/mp4"));
}

TEST_F(TaskAttachmentTest, FailuresReachTheCaller)
{
    const QString path = writeFile(QStringLiteral("a.png"));
    const QString gone = dir.filePath(QStringLiteral("gone.png"));
    // Uploading throws where the service's other calls log and return nothing. Reaching
    // ADD_FAILURE() means nothing was thrown; an exception of another type is not caught here and
    // GoogleTest reports it as a failure.
    try {
        await(taskService.uploadTaskAttachment(gone, QStringLiteral("t1")));
        ADD_FAILURE() << "a missing file must fail";
    } catch (const TaskStateError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
            QStringLiteral("[TaskService] uploadTaskAttachment: file does not exist (%1)").arg(gone));
    }
    // `path` exists, so the media type is the reason for this refusal.
    EXPECT_ANY_THROW(
        await(taskService.uploadTaskAttachment(path, QStringLiteral("t1"), QStringLiteral("not a media type"))));
    EXPECT_TRUE(service->requests().isEmpty()) << "both fail before any request";

    // The upload itself succeeds but gives no id to link, so the call must stop between its two
    // requests; the count below confirms that no link was tried.
    serve("POST", "/upload/single", success(QJsonObject { { "name", "a.png" } }));
    try {
        await(taskService.uploadTaskAttachment(path, QStringLiteral("t1")));
        ADD_FAILURE() << "an upload without an id must fail";
    } catch (const TaskStateError &error) {
        EXPECT_TRUE(
            QString::fromUtf8(error.what())
                .startsWith(QStringLiteral("[TaskService] /upload/single did not return a FileUpload id (response=")));
    }
    EXPECT_EQ(service->count(Host::Api, "/tasks/t1/attachments"), 0);

    serve("POST", "/upload/single", success(QJsonObject { { "id", "u1" } }));
    serve("POST", "/tasks/:id/attachments", QJsonObject { { "status", "success" } });
    try {
        await(taskService.uploadTaskAttachment(path, QStringLiteral("t1")));
        ADD_FAILURE() << "a link without an attachment must fail";
    } catch (const TaskStateError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
            QStringLiteral(
                R"([TaskService] POST /tasks/t1/attachments returned no DTO (response={"status":"success"}))"));
    }

    // A failed request passes through as the HttpError it is, not turned into a TaskStateError, so
    // callers can tell it from an unusable reply.
    serve("POST", "/upload/single", QJsonObject(), 500);
    EXPECT_THROW(await(taskService.uploadTaskAttachment(path, QStringLiteral("t1"))), HttpError);
}

TEST(TaskMimeTypes, ByExtension)
{
    // The extension is what follows the last dot of the file name, in any case. The dot in
    // dir.v2/file belongs to the folder and does not count, "trailing." has nothing after its dot,
    // and unknown endings give application/octet-stream. Both heic and heif map to image/heic.
    const std::pair<const char *, const char *> cases[] = {
        { "a.jpg", "image/jpeg" },
        { "a.JPEG", "image/jpeg" },
        { "a.png", "image/png" },
        { "a.gif", "image/gif" },
        { "a.webp", "image/webp" },
        { "a.heic", "image/heic" },
        { "a.heif", "image/heic" },
        { "/x/REPORT.PDF", "application/pdf" },
        { "a.doc", "application/msword" },
        { "a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
        { "a.xls", "application/vnd.ms-excel" },
        { "a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
        { "a.csv", "text/csv" },
        { "a.txt", "text/plain" },
        { "a.ppt", "application/vnd.ms-powerpoint" },
        { "a.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation" },
        { "README", "application/octet-stream" },
        { "dir.v2/file", "application/octet-stream" },
        { "archive.tar.gz", "application/octet-stream" },
        { "trailing.", "application/octet-stream" },
    };
    for (const auto &[path, type] : cases)
        EXPECT_EQ(TaskService::mimeFromPath(QString::fromLatin1(path)), QString::fromLatin1(type)) << path;

    // A media type needs both halves around the slash, and a parameter needs a value: "; charset"
    // alone is refused. A space is allowed inside a quoted value but not in the type itself.
    for (const char *good : { "audio/mp4", "text/plain; charset=utf-8", R"(a/b;x="y z")" })
        EXPECT_TRUE(TaskService::isMediaType(QString::fromLatin1(good))) << good;
    for (const char *bad : { "", "audio", "audio/", "/mp4", "a b/c", "text/plain; charset" })
        EXPECT_FALSE(TaskService::isMediaType(QString::fromLatin1(bad))) << bad;
}

// Against the stand-in's task board, whose state carries from call to call.
TEST_F(TaskServiceTest, TheStandInBoardKeepsWhatChanges)
{
    fake::installTaskRoutes(*service);
    const std::optional<QList<Task>> tasks = await(taskService.getAllUserTasks());
    ASSERT_TRUE(tasks.has_value());
    ASSERT_EQ(tasks->size(), 10) << "top-level tasks only";
    const Task &blocked = *std::find_if(tasks->begin(), tasks->end(), [](const Task &t) { return t.id == "task-2"; });
    ASSERT_EQ(blocked.dependsOn.size(), 1);
    EXPECT_EQ(blocked.dependsOn[0].id, "task-1");

    // The board starts with two steps under task-1. The new one makes three, seen both in the list
    // of children and in the parent's childCount, and deleting it by the id the board gave brings
    // the list back to two.
    const std::optional<Task> step = await(taskService.createTask(QStringLiteral("task-1"), QStringLiteral("Print")));
    ASSERT_TRUE(step.has_value());
    const QList<Task> steps = await(taskService.fetchChildren(QStringLiteral("task-1")));
    EXPECT_EQ(steps.size(), 3);
    EXPECT_EQ(await(taskService.getTaskById(QStringLiteral("task-1")))->childCount, 3);

    testsupport::MessageCapture log;
    EXPECT_FALSE(await(taskService.updateTaskStatus(QStringLiteral("task-1"), QStringLiteral("CANCELLED"))));
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[TaskService] Failed to update task status: ")));
    EXPECT_FALSE(await(taskService.getTaskById(QStringLiteral("missing"))).has_value());
    EXPECT_TRUE(await(taskService.deleteTask(step->id)));
    EXPECT_EQ(await(taskService.fetchChildren(QStringLiteral("task-1"))).size(), 2);

    // An entry of dependsOn carries two ids: `id` names the awaited task and dependencyId the link
    // between the two. The refused removal in between leaves the link in place, which the last
    // removal needs.
    const std::optional<Task> waits
        = await(taskService.addDependency(QStringLiteral("task-3"), QStringLiteral("task-2")));
    ASSERT_TRUE(waits.has_value());
    ASSERT_EQ(waits->dependsOn.size(), 1);
    // The link is removed by its own id; the awaited task's id names no link.
    EXPECT_FALSE(await(taskService.removeDependency(QStringLiteral("task-3"), QStringLiteral("task-2"))).has_value());
    const std::optional<Task> freed
        = await(taskService.removeDependency(QStringLiteral("task-3"), waits->dependsOn[0].dependencyId));
    ASSERT_TRUE(freed.has_value());
    EXPECT_TRUE(freed->dependsOn.isEmpty());
}
