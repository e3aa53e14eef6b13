/*
 * Keeps loaded tasks in the lists they arrived in and finds one by id in two steps: m_places gives
 * the batch serial and position, m_batches the list itself. store() is the single way in, used by
 * cacheTasks(), cacheTask() and loadChildren(), and a later entry for an id takes over its place.
 * release() counts down the ids still pointing into a batch and drops it at zero. Fetched steps
 * are also kept per parent in m_children, which decides whether toggleExpanded() has to fetch.
 */
#include "providers/task_state_provider.h"

#include "services/http/dio_client.h"
#include "services/task_service.h"

#include <exception>

namespace {

// The service lives in the read's own frame, as long as the read.
QCoro::Task<QList<Task>> stepsOf(DioClient *client, QString parentTaskId)
{
    // The client is held by pointer across the wait, so it must outlive every read started through
    // stepsOn().
    TaskService tasks(*client);
    QCoro::Task<QList<Task>> reading = tasks.fetchChildren(std::move(parentTaskId));
    QList<Task> steps = co_await std::move(reading);
    co_return steps;
}

} // namespace

TaskStateProvider::TaskStateProvider(ChildrenFetcher fetchChildren, QObject *parent)
    : QObject(parent)
    , m_fetchChildren(std::move(fetchChildren))
{ }

TaskStateProvider::ChildrenFetcher TaskStateProvider::stepsOn(DioClient &client)
{
    return [http = &client](QString parentTaskId) { return stepsOf(http, std::move(parentTaskId)); };
}

void TaskStateProvider::store(QList<Task> tasks)
{
    // An empty list would get a batch that no id points to, and nothing but reset() would ever
    // drop it.
    if (tasks.isEmpty())
        return;
    const quint64 serial = m_nextBatch++;
    Batch &batch = m_batches[serial];
    batch.tasks = std::move(tasks);
    const QList<Task> &held = std::as_const(batch.tasks);
    for (qsizetype i = 0; i < held.size(); ++i) {
        // Counted in before the older place is let go, so a repeated id
        // within this list never empties the list being filled.
        ++batch.live;
        const auto older = m_places.constFind(held.at(i).id);
        // The old serial is copied out first, because the insert below overwrites the place it is
        // read from. For example, [A, B] stored as batch 0 has live 2; storing [A] as batch 1
        // lowers batch 0 to 1, and storing [B] later erases it.
        const std::optional<quint64> replaced
            = older == m_places.constEnd() ? std::nullopt : std::optional<quint64>(older->batch);
        m_places.insert(held.at(i).id, Place { serial, i });
        if (replaced)
            release(*replaced);
    }
}

void TaskStateProvider::release(quint64 batch)
{
    const auto found = m_batches.find(batch);
    if (found != m_batches.end() && --found->live <= 0)
        m_batches.erase(found);
}

void TaskStateProvider::cacheTasks(const QList<Task> &tasks)
{
    store(tasks);
    Q_EMIT changed();
}

void TaskStateProvider::cacheTask(const Task &task)
{
    // These steps become findable by id only; m_children is not filled, so expanding the task for
    // the first time still fetches.
    QList<Task> held { task };
    held.append(task.childTasks);
    store(std::move(held));
    Q_EMIT changed();
}

std::optional<Task> TaskStateProvider::getCachedTask(const QString &id) const
{
    const auto place = m_places.constFind(id);
    if (place == m_places.constEnd())
        return std::nullopt;
    const auto batch = m_batches.constFind(place->batch);
    if (batch == m_batches.constEnd())
        return std::nullopt;
    return batch->tasks.at(place->position);
}

TaskInList TaskStateProvider::cachedInList(const QString &id) const
{
    const auto place = m_places.constFind(id);
    if (place == m_places.constEnd())
        return {};
    const auto batch = m_batches.constFind(place->batch);
    if (batch == m_batches.constEnd())
        return {};
    return TaskInList(batch->tasks, place->position);
}

bool TaskStateProvider::isExpanded(const QString &id) const
{
    return m_expanded.contains(id);
}

std::optional<QList<Task>> TaskStateProvider::getCachedChildren(const QString &id) const
{
    const auto found = m_children.constFind(id);
    return found == m_children.constEnd() ? std::nullopt : std::optional<QList<Task>>(*found);
}

bool TaskStateProvider::isLoadingChildren(const QString &id) const
{
    return m_loadingChildren.contains(id);
}

QCoro::Task<void> TaskStateProvider::toggleExpanded(QString id)
{
    // remove() tells whether the row was expanded, so one call both tests and collapses. The
    // fetched steps stay in m_children for the next expansion.
    if (m_expanded.remove(id)) {
        Q_EMIT changed();
        co_return;
    }
    m_expanded.insert(id);
    Q_EMIT changed();
    // Tests for an entry, not for steps: a parent whose fetch gave an empty list is not fetched
    // again. A fetch that throws leaves no entry, so the row stays expanded and the next expansion
    // tries anew.
    if (!m_children.contains(id)) {
        QCoro::Task<QList<Task>> loading = loadChildren(id);
        co_await std::move(loading);
    }
}

QCoro::Task<QList<Task>> TaskStateProvider::loadChildren(QString id)
{
    if (m_loadingChildren.contains(id))
        co_return m_children.value(id);
    // Marked before the first wait, so a second call made during the fetch is turned away above.
    m_loadingChildren.insert(id);
    Q_EMIT changed();
    QList<Task> children;
    // Holds the failure until the loading mark is gone and changed() is out; the caller gets it
    // after that.
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<Task>> fetching = m_fetchChildren(id);
        children = co_await std::move(fetching);
        m_children.insert(id, children);
        store(children);
        // The parent's new count goes in as a task of its own: changing it
        // in place would copy the whole list it was loaded with.
        if (const std::optional<Task> parent = getCachedTask(id); parent && parent->childCount != children.size())
            store({ parent->copyWith(std::nullopt, children.size()) });
    } catch (...) {
        failure = std::current_exception();
    }
    // Also after a failure, so the row never stays marked as loading.
    m_loadingChildren.remove(id);
    Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
    co_return children;
}

void TaskStateProvider::reset()
{
    // m_nextBatch is left running, so a serial from before the reset is not handed out again.
    m_batches.clear();
    m_places.clear();
    m_expanded.clear();
    m_children.clear();
    m_loadingChildren.clear();
    Q_EMIT changed();
}
