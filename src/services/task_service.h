#pragma once

#include "models/attachment.h"
#include "models/task.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A task upload that cannot go on: the file is gone, or the service did not
// answer with what the next step needs.
class TaskStateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The fields a task edit sends; only those given go out.
struct TaskUpdate
{
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QDateTime> dueDate;
    bool clearDueDate = false; // sends "dueDate": null whatever dueDate holds
    std::optional<QString> assignedTo; // an empty text clears the assignee
    std::optional<QString> priority;
    std::optional<QStringList> tags;
};

class DioClient;
class RequestBody;

// The task routes of the api host, on one client and with no other state:
// every change clears the cached task lists before it returns so the next
// list read goes to the server. All but the attachment upload catch their
// failures, log one "[TaskService] ..." line and give their failure value.
class TaskService
{
public:
    static constexpr const char *kAllUserTasksKey = "all_user_tasks::p=::flat=false::t=";
    static constexpr qint64 kListTtlSeconds = 300;

    explicit TaskService(DioClient &client);

    // The reads, and linking a dependency.
    // The user's tasks through the cache; null on failure.
    QCoro::Task<std::optional<QList<Task>>> getAllUserTasks();
    // The same read with its failure passed on after the line: an HTTP
    // failure keeps the service's own words for the page to show.
    QCoro::Task<QList<Task>> readAllUserTasks();
    QCoro::Task<std::optional<Task>> getTaskById(QString id);
    // Links taskId to the task it will wait on, then reads taskId again.
    QCoro::Task<std::optional<Task>> addDependency(QString taskId, QString dependsOnTaskId);

    // The changes, steps and attachments.
    // A step when parentTaskId is given, else a top-level task.
    QCoro::Task<std::optional<Task>> createTask(std::optional<QString> parentTaskId, QString title);
    QCoro::Task<std::optional<Task>> updateTask(QString id, TaskUpdate update);
    QCoro::Task<std::optional<Task>> updateTaskStatus(QString id, QString status);
    // The same change with its failure passed on after the line; none for a
    // reply without the task.
    QCoro::Task<std::optional<Task>> changeTaskStatus(QString id, QString status);
    // True only for an HTTP 200 (a 204 is false and keeps the caches).
    QCoro::Task<bool> deleteTask(QString id);
    QCoro::Task<std::optional<TaskHistoryEntry>> addTaskUpdate(QString id, QString note);
    // dependencyId: the link's own id (TaskRef::dependencyId), not the
    // awaited task's.
    QCoro::Task<std::optional<Task>> removeDependency(QString id, QString dependencyId);
    // The steps of a task in the server's order; empty on failure.
    QCoro::Task<QList<Task>> fetchChildren(QString parentTaskId);
    // Uploads the file, then links it to the task. Catches nothing: a missing
    // file, a malformed content type, a reply without the ids the next step
    // needs (TaskStateError) and every HTTP failure reach the caller.
    QCoro::Task<Attachment> uploadTaskAttachment(
        QString filePath, QString taskId, std::optional<QString> mimeType = std::nullopt);
    QCoro::Task<bool> removeTaskAttachment(QString taskId, QString attachmentId);

    // The content type of a file by its extension, ignoring case.
    static QString mimeFromPath(const QString &path);
    // A content type as "type/subtype" with optional "; name=value" parameters.
    static bool isMediaType(const QString &text);

private:
    static void invalidateListCaches();
    // A change whose reply's "data" is the changed task; the caches are
    // dropped once the reply carries one. path: "/tasks" and its segments.
    QCoro::Task<std::optional<Task>> changeTask(QString failure, QByteArray method, QStringList path, RequestBody body);
    // The same, its failure passed on after the line.
    QCoro::Task<std::optional<Task>> sendChange(QString failure, QByteArray method, QStringList path, RequestBody body);
    // Links or unlinks a dependency, then reads rereadId again.
    QCoro::Task<std::optional<Task>> changeDependency(
        QString failure, QByteArray method, QStringList path, RequestBody body, QString rereadId);
    // True only for an HTTP 200, which drops the caches.
    QCoro::Task<bool> deleteConfirmed(QString failure, QStringList path);

    DioClient &m_client;
};
