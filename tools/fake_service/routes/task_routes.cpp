/*
 * Serves a small task board over the fake service's API host, held as JSON objects in memory.
 * seededBoard fills the board once, and each route handler captures the same shared pointer, so
 * what one request writes the next one reads. Tasks and their steps sit side by side in one flat
 * map; "parentTaskId" alone ties a step to its task. Values taken from the map are copies, so a
 * handler that edits a task must insert it again under its id before it answers. Answers with data
 * go through one success envelope, and unknown tasks share one 404.
 */
#include "task_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <memory>
#include <optional>

namespace fake {

namespace {

// State shared by the route handlers. Each handler's lambda holds a shared pointer to it, so it
// lives until the last of those handlers is gone.
struct TaskBoard
{
    // QMap iterates in key order, so lists come out sorted by id as text, not by number or
    // creation: "task-1", "task-10", "task-1a", "task-1b", "task-2".
    QMap<QString, QJsonObject> tasks; // by id, top-level tasks and steps alike
    // One counter for new tasks, notes, dependencies and attachments. Numbers are therefore unique
    // across these kinds but may have gaps within one: a first task takes "task-100" and a note
    // after it "h-101". Starting at 100 keeps new task ids clear of the seeded "task-1" to
    // "task-10".
    int nextId = 100;
    // Counted apart from nextId, so an upload doesn't use up a task or attachment number.
    int nextUpload = 1;
};

// Current UTC time moved by whole hours, as ISO text with milliseconds. A negative offset lies in
// the past: -24 is this time yesterday. Seeded dates are thus relative to the moment the board is
// built, which keeps an overdue task overdue on whatever day the service runs.
QString taskRouteNow(qint64 offsetHours = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(offsetHours * 3600).toString(Qt::ISODateWithMs);
}

QJsonObject taskRouteSuccess(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

Response taskRouteMissing()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Task not found" } }, 404);
}

// Builds a full task record, so that handlers and seeds agree on its fields. No due time or an
// empty assignee becomes a JSON null with the key still present. An assignee outside the name
// table is shown by its id. Any status but "COMPLETED" gets 40 percent, and "childCount" starts at
// 0 for the caller to raise.
QJsonObject demoTask(const QString &id, const QString &title, const QString &status, const QString &priority,
    std::optional<qint64> dueInHours, const QString &parent = {},
    const QString &assignee = QStringLiteral("user-member"), const QStringList &tags = { QStringLiteral("launch") })
{
    static const QMap<QString, QString> names { { "user-member", "Ben Member" }, { "user-viewer", "Vera Viewer" },
        { "user-me", "You" } };
    const QJsonArray tagList = QJsonArray::fromStringList(tags);
    // The two history ids are made from the task id, such as "h-task-1" and "n-task-1", so they
    // differ between tasks and from the numbered "h-100" style that later notes get.
    QJsonObject task { { "id", id }, { "title", title }, { "status", status }, { "priority", priority },
        { "dueDate", dueInHours ? QJsonValue(taskRouteNow(*dueInHours)) : QJsonValue() },
        { "assignedTo", assignee.isEmpty() ? QJsonValue() : QJsonValue(assignee) },
        { "assignedToName", assignee.isEmpty() ? QJsonValue() : QJsonValue(names.value(assignee, assignee)) },
        { "assignedBy", "user-me" }, { "assignedByName", "You" }, { "ownerId", "user-me" }, { "ownerName", "You" },
        { "recordStatus", "ACTIVE" }, { "createdAt", taskRouteNow(-72) }, { "updatedAt", taskRouteNow(-2) },
        { "depth", parent.isEmpty() ? 0 : 1 }, { "completionPercent", status == "COMPLETED" ? 100 : 40 },
        { "childCount", 0 }, { "tags", tagList }, { "effectiveTags", tagList }, { "attachments", QJsonArray() },
        { "dependsOn", QJsonArray() }, { "blocking", QJsonArray() },
        { "history",
            QJsonArray { QJsonObject { { "id", "h-" + id }, { "taskId", id }, { "userName", "Ben Member" },
                             { "changeType", "STATUS_CHANGED" }, { "oldValue", "PENDING" }, { "newValue", status },
                             { "createdAt", taskRouteNow(-24) } },
                QJsonObject { { "id", "n-" + id }, { "taskId", id }, { "userName", "Ben Member" },
                    { "changeType", "PROGRESS_NOTE" }, { "comment", "Menu copy is with the printer" },
                    { "createdAt", taskRouteNow(-3) } } } },
        { "lastProgressNote",
            QJsonObject { { "comment", "Menu copy is with the printer" }, { "authorName", "Ben Member" },
                { "createdAt", taskRouteNow(-3) } } } };
    // The key is left out for a top-level task instead of being stored empty. Readers take a
    // missing key as an empty string, which is how the list handler tells top-level tasks from
    // steps.
    if (!parent.isEmpty())
        task.insert("parentTaskId", parent);
    return task;
}

// Works on its own copy and drops only the summary field; the progress note inside "history"
// stays.
QJsonObject withoutNote(QJsonObject task)
{
    task.remove("lastProgressNote");
    return task;
}

// Adds the one text field that demoTask doesn't write, so tasks built without this call have no
// "description" key.
QJsonObject withDescription(QJsonObject task, const QString &description)
{
    task.insert("description", description);
    return task;
}

// A short summary of a task for the "dependsOn" and "blocking" lists. It copies title, status and
// due date as they are at the time of the call. The dependency id names the link itself, separate
// from the id of the task it points to.
QJsonObject taskRef(const QString &dependencyId, const QJsonObject &task)
{
    return QJsonObject { { "dependencyId", dependencyId }, { "id", task.value("id") }, { "title", task.value("title") },
        { "status", task.value("status") }, { "dueDate", task.value("dueDate") } };
}

// The demo owner's week: a launch under way with its steps, a blocked
// licence waiting on it, an overdue call, done and cancelled work.
std::shared_ptr<TaskBoard> seededBoard()
{
    auto board = std::make_shared<TaskBoard>();
    // Steps need no special place in this list, since the map orders by id and the parent is found
    // by key. The due hours are relative to now: -30 puts the vendor call over a day late, while
    // std::nullopt gives a task with no due date.
    for (const QJsonObject &task : {
             withDescription(demoTask("task-1", "Ship the spring menu", "IN_PROGRESS", "HIGH", 48),
                 "New dishes, prices and the printed card for the terrace."),
             demoTask("task-1a", "Proofread the menu copy", "COMPLETED", "MEDIUM", -24, "task-1"),
             demoTask("task-1b", "Book the photographer", "PENDING", "MEDIUM", 24, "task-1"),
             withoutNote(
                 demoTask("task-2", "Renew the liquor licence", "BLOCKED", "URGENT", 6, {}, "user-me", { "legal" })),
             withoutNote(demoTask(
                 "task-3", "Plan the volunteer rota", "PENDING", "LOW", 240, {}, "user-viewer", { "volunteers" })),
             withoutNote(demoTask("task-4", "Call the printing vendor about the Friday hoardings", "PENDING", "HIGH",
                 -30, {}, "user-member", { "print", "campaign" })),
             demoTask("task-5", "Draft 5 tweet variants for the budget announcement", "IN_PROGRESS", "MEDIUM", 20, {},
                 "user-me", { "social", "budget", "campaign" }),
             withoutNote(demoTask("task-6", "Book the town hall for the March meeting", "COMPLETED", "MEDIUM", -48, {},
                 "user-viewer", {})),
             withoutNote(demoTask("task-7", "Reply to the harbour association letter", "PENDING", "MEDIUM",
                 std::nullopt, {}, QString(), {})),
             withoutNote(demoTask(
                 "task-8", "Order name badges", "CANCELLED", "LOW", std::nullopt, {}, "user-member", { "events" })),
             withoutNote(demoTask("task-9", "Collect receipts for the expense report", "COMPLETED", "LOW", -72, {},
                 "user-me", { "finance" })),
             withoutNote(demoTask(
                 "task-10", "Update the donor spreadsheet", "PENDING", "NORMAL", 96, {}, "user-viewer", { "finance" })),
         })
        board->tasks.insert(task.value("id").toString(), task);
    // demoTask can't know about steps, so the parent's numbers are set by hand: two for "task-1a"
    // and "task-1b", and 50 percent because one of the two is completed. Change these when a
    // seeded step is added or removed.
    QJsonObject parent = board->tasks.value("task-1");
    parent.insert("childCount", 2);
    parent.insert("completionPercent", 50);
    // Both ends of this link carry the same "dep-1": here the task lists what it holds up, and
    // below "task-2" lists what it waits on. The two ids must match to describe one link.
    parent.insert("blocking", QJsonArray { taskRef("dep-1", board->tasks.value("task-2")) });
    board->tasks.insert("task-1", parent);
    // Another copy, so the dependency and the attachments reach the board only with the insert at
    // the end.
    QJsonObject blocked = board->tasks.value("task-2");
    blocked.insert("dependsOn", QJsonArray { taskRef("dep-1", board->tasks.value("task-1")) });
    // A scanned form and a voice note, so the page has files to show.
    blocked.insert("attachments",
        QJsonArray { QJsonObject { { "id", "att-permit" }, { "fileName", "licence-form.pdf" },
                         { "fileType", "DOCUMENT" }, { "mimeType", "application/pdf" },
                         { "url", "https://files.example.test/licence-form.pdf" }, { "size", 48211 } },
            QJsonObject { { "id", "att-call" }, { "fileName", "inspector-call.m4a" }, { "fileType", "AUDIO" },
                { "mimeType", "audio/mp4" }, { "url", "https://files.example.test/inspector-call.m4a" },
                { "size", 90112 } },
            QJsonObject { { "id", "att-fees" }, { "fileName", "fees.xlsx" }, { "fileType", "DOCUMENT" },
                { "mimeType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
                { "url", "https://files.example.test/fees.xlsx" }, { "size", 12034 } } });
    board->tasks.insert("task-2", blocked);
    return board;
}

// A body that is not valid JSON, or whose top level is not an object, gives an empty object.
// Handlers then see missing fields as empty strings instead of having to deal with a parse error.
QJsonObject requestObject(const Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

void installTaskRoutes(FakeService &service)
{
    // Built anew on each call, so every install starts from the seeded tasks and two services
    // never share a board.
    const std::shared_ptr<TaskBoard> board = seededBoard();

    service.route(Host::Api, "GET", QStringLiteral("/tasks"), [board](const Request &request) {
        // Without the parameter this is an empty string, which selects the top-level tasks.
        const QString parent = request.query.queryItemValue(QStringLiteral("parentTaskId"), QUrl::FullyDecoded);
        QJsonArray list;
        for (const QJsonObject &task : board->tasks) {
            // Compares the stored parent with the asked one, a missing key counting as empty. A
            // plain "/tasks" gives the ten seeded top-level tasks and leaves out "task-1a" and
            // "task-1b"; with "parentTaskId=task-1" just those two come back.
            if (task.value("parentTaskId").toString() == parent)
                list.append(task);
        }
        return Response::json(taskRouteSuccess(list));
    });
    // Answers in three ways: a reserved id gives 404, a task on the board comes with its steps,
    // and any other id gets a plain task made up for this one answer. That made-up task is not
    // stored, so an edit or status change sent to the same id afterwards still answers 404.
    service.route(Host::Api, "GET", QStringLiteral("/tasks/:id"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // Must come before the fallback at the end, which would otherwise turn this id into a
        // plain task and leave callers no way to see a 404 on this route.
        if (id == QLatin1String("missing"))
            return taskRouteMissing();
        // A task's steps come with it.
        if (board->tasks.contains(id)) {
            // A copy, so "childTasks" goes into the answer only and the stored task never carries
            // a stale list of steps.
            QJsonObject task = board->tasks.value(id);
            QJsonArray steps;
            // The steps are found by a scan on each read, so one created a moment ago is included.
            // Only direct children match; steps of a step are not followed.
            for (const QJsonObject &step : board->tasks) {
                if (step.value("parentTaskId").toString() == id)
                    steps.append(step);
            }
            task.insert("childTasks", steps);
            return Response::json(taskRouteSuccess(task));
        }
        // The chat links to tasks the demo board does not hold; they read as a plain task.
        return Response::json(taskRouteSuccess(
            board->tasks.value(id, demoTask(id, QStringLiteral("Ship the spring menu"), "IN_PROGRESS", "HIGH", 48))));
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks"), [board](const Request &request) {
        // Only the title and the parent are taken from the body. The rest comes from demoTask:
        // pending, medium priority, due in 168 hours, which is a week, and assigned to its default
        // member.
        const QJsonObject body = requestObject(request);
        const QString id = QStringLiteral("task-%1").arg(board->nextId++);
        const QString parent = body.value("parentTaskId").toString();
        QJsonObject task = demoTask(id, body.value("title").toString(), "PENDING", "MEDIUM", 168, parent);
        // demoTask writes a made-up past, which a task created just now can't have, so both traces
        // of it go before the task is stored.
        task.remove("history");
        task.remove("lastProgressNote");
        board->tasks.insert(id, task);
        // An empty parent id is not a key on the board, so a top-level task skips this. For a
        // step, the parent's count goes up by one; the status handler relies on that count when it
        // decides whether a task may be cancelled.
        if (board->tasks.contains(parent)) {
            QJsonObject owner = board->tasks.value(parent);
            owner.insert("childCount", owner.value("childCount").toInt() + 1);
            board->tasks.insert(parent, owner);
        }
        return Response::json(taskRouteSuccess(task), 201);
    });
    service.route(Host::Api, "PUT", QStringLiteral("/tasks/:id"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!board->tasks.contains(id))
            return taskRouteMissing();
        // Edits are made on this copy; the board changes only when it is inserted below.
        QJsonObject task = board->tasks.value(id);
        const QJsonObject body = requestObject(request);
        // A new assignee's name is the service's to look up; the old one goes.
        if (body.contains("assignedTo") && !body.contains("assignedToName"))
            task.remove("assignedToName");
        // A shallow merge: each key sent replaces the stored value whole and other keys stay.
        // Sending "tags" with one entry leaves the task with that one tag, and a null overwrites
        // instead of removing the key.
        for (auto it = body.begin(); it != body.end(); ++it)
            task.insert(it.key(), it.value());
        // Set after the merge, so the service's own time wins over an "updatedAt" in the request.
        task.insert("updatedAt", taskRouteNow());
        board->tasks.insert(id, task);
        return Response::json(taskRouteSuccess(task));
    });
    service.route(Host::Api, "PUT", QStringLiteral("/tasks/:id/status"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!board->tasks.contains(id))
            return taskRouteMissing();
        const QString status = requestObject(request).value("status").toString();
        QJsonObject task = board->tasks.value(id);
        // Refused before anything is written, so the task keeps its status. "task-1" has a count
        // of 2 and answers 409, while "task-3" has 0 and is cancelled. Other statuses are not held
        // back by steps.
        if (status == QLatin1String("CANCELLED") && task.value("childCount").toInt() > 0)
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "Close the steps of this task first" } }, 409);
        task.insert("status", status);
        task.insert("updatedAt", taskRouteNow());
        board->tasks.insert(id, task);
        return Response::json(taskRouteSuccess(task));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/tasks/:id"), [board](const Request &request) {
        // remove returns how many entries it took out, so 0 means an unknown id. Deleting the same
        // task twice gives success and then 404.
        if (!board->tasks.remove(request.params.value(QStringLiteral("id"))))
            return taskRouteMissing();
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks/:id/updates"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!board->tasks.contains(id))
            return taskRouteMissing();
        const QString note = requestObject(request).value("note").toString();
        // The caller gets this entry back as the new note's record, numbered from the shared
        // counter.
        const QJsonObject entry { { "id", QStringLiteral("h-%1").arg(board->nextId++) }, { "taskId", id },
            { "userName", "You" }, { "changeType", "PROGRESS_NOTE" }, { "comment", note },
            { "createdAt", taskRouteNow() } };
        QJsonObject task = board->tasks.value(id);
        // Holds one note at a time: each new note replaces the one before it.
        task.insert("lastProgressNote", QJsonObject { { "comment", note }, { "createdAt", taskRouteNow() } });
        board->tasks.insert(id, task);
        return Response::json(taskRouteSuccess(entry), 201);
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks/:id/dependencies"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QString other = requestObject(request).value("dependsOnTaskId").toString();
        // Existence is checked before the self-reference, so an unknown id sent as both ends
        // answers 404 and not 409.
        if (!board->tasks.contains(id) || !board->tasks.contains(other))
            return taskRouteMissing();
        if (id == other)
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "A task cannot wait on itself" } }, 409);
        QJsonObject task = board->tasks.value(id);
        QJsonArray dependsOn = task.value("dependsOn").toArray();
        // The new link gets its own id, for example "dep-100", which the caller needs later to
        // remove it. Title and status are copied from the awaited task as they are now.
        dependsOn.append(QJsonObject { { "dependencyId", QStringLiteral("dep-%1").arg(board->nextId++) },
            { "id", other }, { "title", board->tasks.value(other).value("title") },
            { "status", board->tasks.value(other).value("status") } });
        task.insert("dependsOn", dependsOn);
        board->tasks.insert(id, task);
        return Response::json(QJsonObject { { "status", "success" } }, 201);
    });
    service.route(
        Host::Api, "DELETE", QStringLiteral("/tasks/:id/dependencies/:other"), [board](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            if (!board->tasks.contains(id))
                return taskRouteMissing();
            QJsonObject task = board->tasks.value(id);
            // The list is rebuilt without the matching link, and order among the others is kept.
            QJsonArray kept;
            // The path names the link, not the awaited task.
            const QString link = request.params.value(QStringLiteral("other"));
            bool found = false;
            for (const QJsonValue &ref : task.value("dependsOn").toArray()) {
                if (ref.toObject().value("dependencyId").toString() != link)
                    kept.append(ref);
                else
                    found = true;
            }
            // Returns before the insert, so a link id that matches nothing leaves the stored task
            // untouched.
            if (!found)
                return Response::json(
                    QJsonObject { { "status", "error" }, { "message", "Dependency not found" } }, 404);
            task.insert("dependsOn", kept);
            board->tasks.insert(id, task);
            return Response::json(QJsonObject { { "status", "success" } });
        });
    // First half of attaching a file: the request's content is ignored and only an id is handed
    // out, "upload-1" at first. The caller then sends that id as "fileUploadId" to the attachments
    // route of a task.
    service.route(Host::Api, "POST", QStringLiteral("/upload/single"), [board](const Request &) {
        return Response::json(
            taskRouteSuccess(QJsonObject { { "id", QStringLiteral("upload-%1").arg(board->nextUpload++) } }), 201);
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks/:id/attachments"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!board->tasks.contains(id))
            return taskRouteMissing();
        const QString upload = requestObject(request).value("fileUploadId").toString();
        // The upload id is stored as sent and also ends the url, while name, type and size are
        // fixed. The attachment has its own "att-" id, and that one, not the upload id, is what
        // the delete route expects.
        const QJsonObject attachment { { "id", QStringLiteral("att-%1").arg(board->nextId++) },
            { "fileUploadId", upload }, { "fileName", "attachment" }, { "fileType", "ASSET" },
            { "mimeType", "application/octet-stream" },
            { "url", QStringLiteral("https://files.example.test/") + upload }, { "size", 0 } };
        QJsonObject task = board->tasks.value(id);
        QJsonArray attachments = task.value("attachments").toArray();
        attachments.append(attachment);
        task.insert("attachments", attachments);
        board->tasks.insert(id, task);
        return Response::json(taskRouteSuccess(attachment), 201);
    });
    service.route(
        Host::Api, "DELETE", QStringLiteral("/tasks/:id/attachments/:attachment"), [board](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            if (!board->tasks.contains(id))
                return taskRouteMissing();
            QJsonObject task = board->tasks.value(id);
            QJsonArray kept;
            // Keeps whatever doesn't match the id in the path. An id that matches nothing leaves
            // the list as it was and still answers success, unlike the dependency route with its
            // 404.
            for (const QJsonValue &item : task.value("attachments").toArray()) {
                if (item.toObject().value("id").toString() != request.params.value(QStringLiteral("attachment")))
                    kept.append(item);
            }
            task.insert("attachments", kept);
            board->tasks.insert(id, task);
            return Response::json(QJsonObject { { "status", "success" } });
        });
}

} // namespace fake
