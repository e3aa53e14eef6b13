/*
 * Turns task operations into HTTP requests under "/tasks" and reads the "data" of the replies back
 * into tasks. The full list goes through DataCache, shares its repeated texts and skips malformed
 * entries, while reads by id or by parent go straight to the client. Changes answered with a task
 * run through changeTask() into sendChange(), dependency links through changeDependency(), which
 * reads the task again, and deletions through deleteConfirmed(). The cached lists are dropped only
 * after the server has answered, so a failed request leaves them in place.
 */
#include "services/task_service.h"

#include "models/record_dates.h"
#include "services/cache/data_cache.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/paged_resource.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

void logTaskFailure(const QString &what, const std::exception &error)
{
    // Both values go into one arg() call, which fills the two places in a single pass: a "%1" or
    // "%2" inside the error text is printed as it is, not replaced.
    qDebug().noquote() << QStringLiteral("[TaskService] %1: %2").arg(what, QString::fromUtf8(error.what()));
}

// "/tasks/<id>" and further segments, each id encoded as one segment; an id
// that cannot be one ("", ".", "..") fails before any request.
QString taskPath(const QStringList &segments)
{
    QString path = QStringLiteral("/tasks");
    // Ids and fixed words take turns, beginning with an id: { "t1", "dependencies", "d9" } gives
    // "/tasks/t1/dependencies/d9". Only the ids are checked and encoded, so a fixed word has to
    // stand at an odd index. An empty list gives plain "/tasks", which createTask() posts to.
    bool idPart = true;
    for (const QString &segment : segments) {
        if (idPart && !ConversationService::isUsableId(segment))
            throw std::invalid_argument("the task route was given an unusable id");
        path += QLatin1Char('/') + (idPart ? ConversationService::segment(segment) : segment);
        idPart = !idPart;
    }
    return path;
}

// The reply's "data" when the body is an object holding a non-null one.
std::optional<QJsonValue> taskReplyData(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return std::nullopt;
    // A missing "data" reads as undefined and an explicit null as null; both count as no data. An
    // empty list or object is still data: {"data": []} gives an empty array, not nullopt.
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    if (data.isNull() || data.isUndefined())
        return std::nullopt;
    return data;
}

// Throws rather than returning an empty task, because toObject() on any other kind of value would
// quietly give an empty object. The list read catches the error per entry; the single-task calls
// treat it as a failed call.
Task taskFrom(const QJsonValue &data)
{
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" of the task reply is not an object"));
    return Task::fromJson(data.toObject());
}

// The text is written here and sent raw so that the fields keep the order in which they were
// added; QJsonObject would sort them by key. A raw body has no type of its own, hence the explicit
// one.
RequestBody taskOrderedBody(const OrderedJson &body)
{
    return RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json");
}

// Puts the whole reply body into the upload's error messages; bytes that are not valid UTF-8
// become replacement characters instead of failing.
QString taskReplyText(const HttpResponse &response)
{
    return QString::fromUtf8(response.body);
}

// The short texts of a task list repeat from task to task (the status and
// priority words, the assignee and owner, the tags): each is kept once and
// every task shares it, so ten thousand tasks hold a handful of copies of
// them instead of ten thousand. Each task is pooled as soon as it is read,
// so the copies it lets go of are reused by the next one.
class SharedTexts
{
public:
    // Changes only which buffer a text uses, never its value. QString and QStringList are
    // implicitly shared, so the tasks keep their texts alive after this pool is gone.
    void share(Task &task)
    {
        share(task.status);
        share(task.priority);
        share(task.recordStatus);
        share(task.assignedBy);
        share(task.ownerId);
        share(task.assignedTo);
        share(task.assignedToName);
        share(task.assignedByName);
        share(task.ownerName);
        share(task.updatedBy);
        share(task.tags);
        share(task.effectiveTags);
    }

private:
    void share(QString &text)
    {
        // The first task with a given text supplies the pooled copy, and later equal texts are
        // assigned from it. If two tasks both read "PENDING", the second drops its own buffer and
        // points at the first one's.
        const auto found = m_texts.constFind(text);
        if (found == m_texts.constEnd())
            m_texts.insert(text);
        else
            text = *found;
    }
    void share(std::optional<QString> &text)
    {
        if (text)
            share(*text);
    }
    void share(QStringList &list)
    {
        // Whole lists are pooled too, so tasks with the same tags in the same order share one
        // list. A different order is a different list, though its texts are still shared one by
        // one.
        const auto found = m_lists.constFind(list);
        if (found != m_lists.constEnd()) {
            list = *found;
            return;
        }
        // The texts are pooled before the list is inserted. Inserted first, the list would share
        // its buffer with the pool, and this loop would detach it, leaving the pool with the texts
        // as they were before sharing.
        for (QString &text : list)
            share(text);
        m_lists.insert(list);
    }

    QSet<QString> m_texts;
    QSet<QStringList> m_lists;
};

// The "data" of GET /tasks, for the cache to keep.
QCoro::Task<QJsonValue> fetchTaskList(DioClient *client)
{
    // The client comes in as a plain pointer kept in the coroutine's own frame, so this read does
    // not depend on the lambda that started it. The client must live until the reply is in.
    QCoro::Task<HttpResponse> fetching = client->get(DioClient::url(QStringLiteral("/tasks")));
    const HttpResponse response = co_await std::move(fetching);
    const std::optional<QJsonValue> data = taskReplyData(response);
    // A reply without data counts as a user with no tasks, whereas data of another kind throws
    // below and so never becomes a list.
    if (!data)
        co_return QJsonArray();
    if (!data->isArray())
        throw JsonShapeError(QStringLiteral("\"data\" of the task list is not a list"));
    co_return *data;
}

} // namespace

// Only a reference is kept, so the client has to outlive the service and the calls still running
// on it.
TaskService::TaskService(DioClient &client)
    : m_client(client)
{ }

void TaskService::invalidateListCaches()
{
    // The first prefix covers kAllUserTasksKey, which begins with "all_user_tasks::". Changing
    // that key's beginning without changing this prefix would leave old lists in use after a
    // change.
    DataCache::clearByPrefix(QStringLiteral("all_user_tasks::"));
    DataCache::clearByPrefix(QStringLiteral("team_tasks_"));
}

// Gives nullopt for a failed read and an empty list for a user without tasks, so a caller can tell
// the two apart.
QCoro::Task<std::optional<QList<Task>>> TaskService::getAllUserTasks()
{
    try {
        QCoro::Task<QList<Task>> reading = readAllUserTasks();
        co_return co_await std::move(reading);
    } catch (const std::exception &) {
        co_return std::nullopt; // the read wrote the line
    }
}

QCoro::Task<QList<Task>> TaskService::readAllUserTasks()
{
    try {
        // Captures the client and not this, so the fetch handed to the cache does not reach back
        // into the service.
        DataCache::Fetch fetch = [client = &m_client] { return fetchTaskList(client); };
        QCoro::Task<QJsonValue> reading
            = DataCache::getOrFetch(QString::fromLatin1(kAllUserTasksKey), std::move(fetch), kListTtlSeconds);
        const QJsonValue list = co_await std::move(reading);
        // Checked again because the value may come from the cache and not from fetchTaskList().
        // toArray() on anything else gives an empty array, which would look like a user without
        // tasks.
        if (!list.isArray())
            throw JsonShapeError(QStringLiteral("the cached task list is not a list"));
        // One malformed task is left out with a line; the others still show.
        QList<Task> tasks;
        const QJsonArray items = list.toArray();
        tasks.reserve(items.size());
        SharedTexts shared;
        for (qsizetype index = 0; index < items.size(); ++index) {
            // Only a shape error is confined to its entry: [task, 7, task] gives two tasks and a
            // line for index 1. Another kind of exception ends the whole read.
            try {
                Task task = taskFrom(items.at(index));
                shared.share(task);
                tasks.append(std::move(task));
            } catch (const JsonShapeError &fault) {
                listreply::logSkipped(QStringLiteral("tasks"), index, fault.message());
            }
        }
        co_return tasks;
    } catch (const std::exception &error) {
        logTaskFailure(QStringLiteral("Failed to fetch all user tasks"), error);
        // Rethrows the same exception object, so the caller still sees its original type and
        // message.
        throw;
    }
}

QCoro::Task<std::optional<Task>> TaskService::getTaskById(QString id)
{
    try {
        QCoro::Task<HttpResponse> fetching = m_client.get(DioClient::url(taskPath({ id })));
        const HttpResponse response = co_await std::move(fetching);
        const std::optional<QJsonValue> data = taskReplyData(response);
        // A reply without data gives nullopt with no line logged; failures also give nullopt, but
        // through the handler below.
        if (!data)
            co_return std::nullopt;
        co_return taskFrom(*data);
    } catch (const std::exception &error) {
        logTaskFailure(QStringLiteral("Failed to fetch task"), error);
        co_return std::nullopt;
    }
}

// Not a coroutine itself: it hands on the task of changeDependency(), whose parameters are taken
// by value and so outlast this call. The last argument is the task to read again, here the one
// that gained the link.
QCoro::Task<std::optional<Task>> TaskService::addDependency(QString taskId, QString dependsOnTaskId)
{
    const QJsonObject body { { QStringLiteral("dependsOnTaskId"), dependsOnTaskId } };
    return changeDependency(QStringLiteral("Failed to add dependency"), "POST",
        { taskId, QStringLiteral("dependencies") }, RequestBody::json(body).sentOnce(), taskId);
}

// Like the other POST bodies here, this one is marked sentOnce(), while the PUT bodies are not:
// repeating a POST may create something twice, and repeating a PUT sets the same values again.
QCoro::Task<std::optional<Task>> TaskService::createTask(std::optional<QString> parentTaskId, QString title)
{
    OrderedJson body = OrderedJson::object();
    body["title"] = ordered_json::text(title);
    body["teamId"] = "";
    body["status"] = "PENDING";
    body["priority"] = "MEDIUM";
    body["parentTaskId"] = ordered_json::optText(parentTaskId);
    return changeTask(QStringLiteral("Failed to create task"), "POST", {}, taskOrderedBody(body).sentOnce());
}

QCoro::Task<std::optional<Task>> TaskService::updateTask(QString id, TaskUpdate update)
{
    // Starts as an object because a default nlohmann value is null; an update with no field set
    // therefore still sends {}.
    OrderedJson body = OrderedJson::object();
    ordered_json::putText(body, "title", update.title);
    ordered_json::putText(body, "description", update.description);
    // Clearing wins over a date that is also set. With neither given, the key is left out, which
    // differs from sending null.
    if (update.clearDueDate)
        body["dueDate"] = nullptr;
    else if (update.dueDate)
        body["dueDate"] = ordered_json::text(formatRecordDate(*update.dueDate));
    if (update.assignedTo)
        body["assignedTo"]
            = update.assignedTo->isEmpty() ? OrderedJson(nullptr) : ordered_json::text(*update.assignedTo);
    ordered_json::putText(body, "priority", update.priority);
    // A given but empty list still sends "tags"; only nullopt leaves the key out.
    if (update.tags) {
        body["tags"] = ordered_json::texts(*update.tags);
    }
    return changeTask(QStringLiteral("Failed to update task"), "PUT", { id }, taskOrderedBody(body));
}

// Same request as changeTaskStatus(), but through changeTask(), so a failure comes back as nullopt
// instead of an exception.
QCoro::Task<std::optional<Task>> TaskService::updateTaskStatus(QString id, QString status)
{
    const QJsonObject body { { QStringLiteral("status"), status } };
    return changeTask(QStringLiteral("Failed to update task status"), "PUT", { id, QStringLiteral("status") },
        RequestBody::json(body));
}

QCoro::Task<std::optional<Task>> TaskService::changeTaskStatus(QString id, QString status)
{
    const QJsonObject body { { QStringLiteral("status"), status } };
    return sendChange(QStringLiteral("Failed to update task status"), "PUT", { id, QStringLiteral("status") },
        RequestBody::json(body));
}

QCoro::Task<bool> TaskService::deleteTask(QString id)
{
    return deleteConfirmed(QStringLiteral("Failed to delete task"), { id });
}

// Does its own request instead of using changeTask(), as the reply's data is a history entry and
// not a task. Data that is not an object gives nullopt without a log line and keeps the caches.
QCoro::Task<std::optional<TaskHistoryEntry>> TaskService::addTaskUpdate(QString id, QString note)
{
    try {
        const QJsonObject body { { QStringLiteral("note"), note } };
        QCoro::Task<HttpResponse> posting = m_client.post(
            DioClient::url(taskPath({ id, QStringLiteral("updates") })), RequestBody::json(body).sentOnce());
        const HttpResponse response = co_await std::move(posting);
        const std::optional<QJsonValue> data = taskReplyData(response);
        if (!data || !data->isObject())
            co_return std::nullopt;
        invalidateListCaches();
        co_return TaskHistoryEntry::fromJson(data->toObject());
    } catch (const std::exception &error) {
        logTaskFailure(QStringLiteral("Failed to add task update"), error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Task>> TaskService::removeDependency(QString id, QString dependencyId)
{
    return changeDependency(QStringLiteral("Failed to remove dependency"), "DELETE",
        { id, QStringLiteral("dependencies"), dependencyId }, RequestBody(), id);
}

// Bypasses the cache, so each call asks the server. An empty result can mean no steps, a reply
// without a list, or a failure.
QCoro::Task<QList<Task>> TaskService::fetchChildren(QString parentTaskId)
{
    try {
        QUrlQuery query;
        // QUrlQuery takes its items in encoded form, so the id is encoded first: "a&b" goes in as
        // "a%26b" and stays one value instead of starting a second parameter.
        query.addQueryItem(QStringLiteral("parentTaskId"), QString::fromLatin1(QUrl::toPercentEncoding(parentTaskId)));
        QCoro::Task<HttpResponse> fetching = m_client.get(DioClient::url(QStringLiteral("/tasks")), query);
        const HttpResponse response = co_await std::move(fetching);
        QList<Task> steps;
        const std::optional<QJsonValue> data = taskReplyData(response);
        if (!data || !data->isArray())
            co_return steps;
        for (const QJsonValue &item : data->toArray()) {
            // Entries that are not objects are passed over without a line. An exception from
            // fromJson() is not confined to its entry: the handler returns an empty list and drops
            // the steps already read.
            if (item.isObject())
                steps.append(Task::fromJson(item.toObject()));
        }
        co_return steps;
    } catch (const std::exception &error) {
        logTaskFailure(QStringLiteral("Failed to fetch children of %1").arg(parentTaskId), error);
        co_return {};
    }
}

QCoro::Task<Attachment> TaskService::uploadTaskAttachment(
    QString filePath, QString taskId, std::optional<QString> mimeType)
{
    QFile file(filePath);
    if (!file.exists())
        throw TaskStateError(
            QStringLiteral("[TaskService] uploadTaskAttachment: file does not exist (%1)").arg(filePath).toStdString());
    // Built before anything is sent, so an unusable task id throws here and not after the file has
    // been uploaded.
    const QString linkPath = taskPath({ taskId, QStringLiteral("attachments") });
    QString fileName = QFileInfo(filePath).fileName();
    if (fileName.isEmpty())
        fileName = QStringLiteral("attachment");
    // A given type wins over the extension, even when it is empty, and an empty one is then
    // refused below. Without one, "scan.PDF" gives "application/pdf".
    const QString contentType = mimeType.value_or(mimeFromPath(filePath));
    if (!isMediaType(contentType))
        throw std::invalid_argument("the attachment's content type is not a media type");
    if (!file.open(QIODevice::ReadOnly))
        throw TaskStateError(
            QStringLiteral("[TaskService] uploadTaskAttachment: file cannot be read (%1)").arg(filePath).toStdString());
    // The whole file is held in memory, and the handle is closed before the first co_await, so the
    // file is not kept open during the upload.
    const QByteArray bytes = file.readAll();
    file.close();

    const RequestBody form = RequestBody::multipartForm({
        FormField::file(QStringLiteral("file"), fileName, bytes, contentType.toUtf8()),
        FormField::text(QStringLiteral("skipProcessing"), QStringLiteral("true")),
    });
    QCoro::Task<HttpResponse> uploading
        = m_client.post(DioClient::url(QStringLiteral("/upload/single")), form.sentOnce());
    const HttpResponse uploaded = co_await std::move(uploading);
    const std::optional<QJsonValue> uploadData = taskReplyData(uploaded);
    const QJsonValue uploadId
        = uploadData && uploadData->isObject() ? uploadData->toObject().value(QStringLiteral("id")) : QJsonValue();
    // Data that is not an object yields a null value and a missing "id" an undefined one, so both
    // are tested. Without an id there is nothing to link.
    if (uploadId.isNull() || uploadId.isUndefined())
        throw TaskStateError(QStringLiteral("[TaskService] /upload/single did not return a FileUpload id (response=%1)")
                                 .arg(taskReplyText(uploaded))
                                 .toStdString());

    const QJsonObject linkBody { { QStringLiteral("fileUploadId"), json::textForm(uploadId) } };
    // The second step ties the stored upload to the task. The upload is not undone if this fails,
    // and a caller that tries again uploads the file anew.
    QCoro::Task<HttpResponse> linking = m_client.post(DioClient::url(linkPath), RequestBody::json(linkBody).sentOnce());
    const HttpResponse linked = co_await std::move(linking);
    const std::optional<QJsonValue> linkData = taskReplyData(linked);
    if (!linkData || !linkData->isObject())
        throw TaskStateError(QStringLiteral("[TaskService] POST /tasks/%1/attachments returned no DTO (response=%2)")
                                 .arg(taskId, taskReplyText(linked))
                                 .toStdString());
    invalidateListCaches();
    co_return Task::attachmentFromDto(linkData->toObject());
}

QCoro::Task<bool> TaskService::removeTaskAttachment(QString taskId, QString attachmentId)
{
    return deleteConfirmed(
        QStringLiteral("Failed to remove attachment"), { taskId, QStringLiteral("attachments"), attachmentId });
}

QString TaskService::mimeFromPath(const QString &path)
{
    struct Kind
    {
        const char *extension;
        const char *mimeType;
    };
    // Extensions must be written in lower case, as the path's extension is lowered before the
    // comparison.
    static constexpr std::array kKinds {
        Kind { "jpg", "image/jpeg" },
        Kind { "jpeg", "image/jpeg" },
        Kind { "png", "image/png" },
        Kind { "gif", "image/gif" },
        Kind { "webp", "image/webp" },
        Kind { "heic", "image/heic" },
        Kind { "heif", "image/heic" },
        Kind { "pdf", "application/pdf" },
        Kind { "doc", "application/msword" },
        Kind { "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
        Kind { "xls", "application/vnd.ms-excel" },
        Kind { "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
        Kind { "csv", "text/csv" },
        Kind { "txt", "text/plain" },
        Kind { "ppt", "application/vnd.ms-powerpoint" },
        Kind { "pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation" },
    };
    // Only the text after the last dot counts: "Photo.JPG" gives "jpg" and "image/jpeg", while
    // "a.tar.gz" gives "gz", which is not in the table and falls to the general type. A path
    // without a dot gives an empty extension, which matches no entry.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    for (const Kind &kind : kKinds) {
        if (extension == QLatin1String(kind.extension))
            return QString::fromLatin1(kind.mimeType);
    }
    return QStringLiteral("application/octet-stream");
}

bool TaskService::isMediaType(const QString &text)
{
    // Compiled once and kept. "text/plain; charset=utf-8" matches; "text" fails for want of a
    // subtype, and "text/plain;" because a semicolon must be followed by name=value. A quoted
    // value may hold semicolons and backslash escapes.
    static const QRegularExpression kMediaType(
        QStringLiteral(R"(^[!#$%&'*+.^_`|~0-9A-Za-z-]+/[!#$%&'*+.^_`|~0-9A-Za-z-]+)"
                       R"((\s*;\s*[!#$%&'*+.^_`|~0-9A-Za-z-]+=([!#$%&'*+.^_`|~0-9A-Za-z-]+|"([^"\\]|\\.)*"))*\s*$)"));
    return kMediaType.match(text).hasMatch();
}

QCoro::Task<std::optional<Task>> TaskService::changeTask(
    QString failure, QByteArray method, QStringList path, RequestBody body)
{
    try {
        QCoro::Task<std::optional<Task>> sending
            = sendChange(std::move(failure), std::move(method), std::move(path), std::move(body));
        co_return co_await std::move(sending);
    } catch (const std::exception &) {
        co_return std::nullopt; // the change wrote the line
    }
}

// The parameters are taken by value because callers such as changeTaskStatus() return before the
// request is done, and references to their temporaries would dangle.
QCoro::Task<std::optional<Task>> TaskService::sendChange(
    QString failure, QByteArray method, QStringList path, RequestBody body)
{
    try {
        // The path is built inside the try, so an unusable id is logged and rethrown like an HTTP
        // failure.
        QCoro::Task<HttpResponse> sending = m_client.request(method, DioClient::url(taskPath(path)), std::move(body));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonValue> data = taskReplyData(response);
        if (!data)
            co_return std::nullopt;
        // Dropped before the task is read: if taskFrom() throws on a malformed one, the server has
        // still answered with data, and the old lists must not be kept.
        invalidateListCaches();
        co_return taskFrom(*data);
    } catch (const std::exception &error) {
        logTaskFailure(failure, error);
        throw;
    }
}

// The reply's body is not looked at; a request that ends without an exception counts as done.
// Nullopt may also come from the second read, so it does not prove that the link was left
// unchanged.
QCoro::Task<std::optional<Task>> TaskService::changeDependency(
    QString failure, QByteArray method, QStringList path, RequestBody body, QString rereadId)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.request(method, DioClient::url(taskPath(path)), std::move(body));
        const HttpResponse response = co_await std::move(sending);
        std::ignore = response;
        invalidateListCaches();
    } catch (const std::exception &error) {
        logTaskFailure(failure, error);
        co_return std::nullopt;
    }
    // Runs after the try, since getTaskById() logs its own failures and turns them into nullopt.
    QCoro::Task<std::optional<Task>> rereading = getTaskById(rereadId);
    co_return co_await std::move(rereading);
}

QCoro::Task<bool> TaskService::deleteConfirmed(QString failure, QStringList path)
{
    try {
        QCoro::Task<HttpResponse> deleting = m_client.del(DioClient::url(taskPath(path)));
        const HttpResponse response = co_await std::move(deleting);
        // Another status that arrives without an exception gives false with no log line.
        if (response.statusCode != 200)
            co_return false;
        invalidateListCaches();
        co_return true;
    } catch (const std::exception &error) {
        logTaskFailure(failure, error);
        co_return false;
    }
}
