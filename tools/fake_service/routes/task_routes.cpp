#include "task_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <memory>

namespace fake {

namespace {

struct TaskBoard
{
    QMap<QString, QJsonObject> tasks; // by id, top-level tasks and steps alike
    int nextId = 100;
    int nextUpload = 1;
};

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

QJsonObject demoTask(const QString &id, const QString &title, const QString &status, const QString &priority,
    qint64 dueInHours, const QString &parent = {})
{
    QJsonObject task { { "id", id }, { "title", title }, { "status", status }, { "priority", priority },
        { "dueDate", taskRouteNow(dueInHours) }, { "assignedTo", "user-ana" }, { "assignedToName", "Ana Ortiz" },
        { "assignedBy", "user-me" }, { "assignedByName", "You" }, { "ownerId", "user-me" }, { "ownerName", "You" },
        { "recordStatus", "ACTIVE" }, { "createdAt", taskRouteNow(-72) }, { "updatedAt", taskRouteNow(-2) },
        { "depth", parent.isEmpty() ? 0 : 1 }, { "completionPercent", status == "COMPLETED" ? 100 : 40 },
        { "childCount", 0 }, { "tags", QJsonArray { "launch" } }, { "effectiveTags", QJsonArray { "launch" } },
        { "attachments", QJsonArray() }, { "dependsOn", QJsonArray() }, { "blocking", QJsonArray() },
        { "history",
            QJsonArray { QJsonObject { { "id", "h-" + id }, { "taskId", id }, { "userName", "Ana Ortiz" },
                { "changeType", "STATUS_CHANGED" }, { "oldValue", "PENDING" }, { "newValue", status },
                { "createdAt", taskRouteNow(-24) } } } },
        { "lastProgressNote",
            QJsonObject { { "comment", "Menu copy is with the printer" }, { "authorName", "Ana Ortiz" },
                { "createdAt", taskRouteNow(-3) } } } };
    if (!parent.isEmpty())
        task.insert("parentTaskId", parent);
    return task;
}

std::shared_ptr<TaskBoard> seededBoard()
{
    auto board = std::make_shared<TaskBoard>();
    for (const QJsonObject &task : {
             demoTask("task-1", "Ship the spring menu", "IN_PROGRESS", "HIGH", 48),
             demoTask("task-1a", "Proofread the menu copy", "COMPLETED", "MEDIUM", -24, "task-1"),
             demoTask("task-1b", "Book the photographer", "PENDING", "MEDIUM", 24, "task-1"),
             demoTask("task-2", "Renew the liquor licence", "BLOCKED", "URGENT", 6),
             demoTask("task-3", "Plan the volunteer rota", "PENDING", "LOW", 240),
         })
        board->tasks.insert(task.value("id").toString(), task);
    QJsonObject parent = board->tasks.value("task-1");
    parent.insert("childCount", 2);
    board->tasks.insert("task-1", parent);
    QJsonObject blocked = board->tasks.value("task-2");
    blocked.insert("dependsOn",
        QJsonArray { QJsonObject { { "dependencyId", "dep-1" }, { "id", "task-1" }, { "title", "Ship the spring menu" },
            { "status", "IN_PROGRESS" }, { "completionPercent", 40 } } });
    board->tasks.insert("task-2", blocked);
    return board;
}

QJsonObject requestObject(const Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

void installTaskRoutes(FakeService &service)
{
    const std::shared_ptr<TaskBoard> board = seededBoard();

    service.route(Host::Api, "GET", QStringLiteral("/tasks"), [board](const Request &request) {
        const QString parent = request.query.queryItemValue(QStringLiteral("parentTaskId"), QUrl::FullyDecoded);
        QJsonArray list;
        for (const QJsonObject &task : board->tasks) {
            if (task.value("parentTaskId").toString() == parent)
                list.append(task);
        }
        return Response::json(taskRouteSuccess(list));
    });
    service.route(Host::Api, "GET", QStringLiteral("/tasks/:id"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (id == QLatin1String("missing"))
            return taskRouteMissing();
        // The chat links to tasks the demo board does not hold; they read as a plain task.
        return Response::json(taskRouteSuccess(
            board->tasks.value(id, demoTask(id, QStringLiteral("Ship the spring menu"), "IN_PROGRESS", "HIGH", 48))));
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks"), [board](const Request &request) {
        const QJsonObject body = requestObject(request);
        const QString id = QStringLiteral("task-%1").arg(board->nextId++);
        const QString parent = body.value("parentTaskId").toString();
        QJsonObject task = demoTask(id, body.value("title").toString(), "PENDING", "MEDIUM", 168, parent);
        task.remove("history");
        task.remove("lastProgressNote");
        board->tasks.insert(id, task);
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
        QJsonObject task = board->tasks.value(id);
        const QJsonObject body = requestObject(request);
        for (auto it = body.begin(); it != body.end(); ++it)
            task.insert(it.key(), it.value());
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
        if (status == QLatin1String("CANCELLED") && task.value("childCount").toInt() > 0)
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "Close the steps of this task first" } }, 409);
        task.insert("status", status);
        board->tasks.insert(id, task);
        return Response::json(taskRouteSuccess(task));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/tasks/:id"), [board](const Request &request) {
        if (!board->tasks.remove(request.params.value(QStringLiteral("id"))))
            return taskRouteMissing();
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks/:id/updates"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!board->tasks.contains(id))
            return taskRouteMissing();
        const QString note = requestObject(request).value("note").toString();
        const QJsonObject entry { { "id", QStringLiteral("h-%1").arg(board->nextId++) }, { "taskId", id },
            { "userName", "You" }, { "changeType", "PROGRESS_NOTE" }, { "comment", note },
            { "createdAt", taskRouteNow() } };
        QJsonObject task = board->tasks.value(id);
        task.insert("lastProgressNote", QJsonObject { { "comment", note }, { "createdAt", taskRouteNow() } });
        board->tasks.insert(id, task);
        return Response::json(taskRouteSuccess(entry), 201);
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks/:id/dependencies"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QString other = requestObject(request).value("dependsOnTaskId").toString();
        if (!board->tasks.contains(id) || !board->tasks.contains(other))
            return taskRouteMissing();
        if (id == other)
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "A task cannot wait on itself" } }, 409);
        QJsonObject task = board->tasks.value(id);
        QJsonArray dependsOn = task.value("dependsOn").toArray();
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
            QJsonArray kept;
            for (const QJsonValue &ref : task.value("dependsOn").toArray()) {
                if (ref.toObject().value("id").toString() != request.params.value(QStringLiteral("other")))
                    kept.append(ref);
            }
            task.insert("dependsOn", kept);
            board->tasks.insert(id, task);
            return Response::json(QJsonObject { { "status", "success" } });
        });
    service.route(Host::Api, "POST", QStringLiteral("/upload/single"), [board](const Request &) {
        return Response::json(
            taskRouteSuccess(QJsonObject { { "id", QStringLiteral("upload-%1").arg(board->nextUpload++) } }), 201);
    });
    service.route(Host::Api, "POST", QStringLiteral("/tasks/:id/attachments"), [board](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!board->tasks.contains(id))
            return taskRouteMissing();
        const QString upload = requestObject(request).value("fileUploadId").toString();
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
