#include "providers/task_state_provider.h"

#include "services/task_service.h"

#include <exception>

TaskStateProvider::TaskStateProvider(ChildrenFetcher fetchChildren, QObject *parent)
    : QObject(parent)
    , m_fetchChildren(fetchChildren ? std::move(fetchChildren) : ChildrenFetcher(&TaskService::fetchChildren))
{ }

void TaskStateProvider::cacheTasks(const QList<Task> &tasks)
{
    for (const Task &task : tasks)
        m_tasks.insert(task.id, task);
    Q_EMIT changed();
}

void TaskStateProvider::cacheTask(const Task &task)
{
    m_tasks.insert(task.id, task);
    for (const Task &child : task.childTasks)
        m_tasks.insert(child.id, child);
    Q_EMIT changed();
}

std::optional<Task> TaskStateProvider::getCachedTask(const QString &id) const
{
    const auto found = m_tasks.constFind(id);
    return found == m_tasks.constEnd() ? std::nullopt : std::optional<Task>(*found);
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
    if (m_expanded.remove(id)) {
        Q_EMIT changed();
        co_return;
    }
    m_expanded.insert(id);
    Q_EMIT changed();
    if (!m_children.contains(id)) {
        QCoro::Task<QList<Task>> loading = loadChildren(id);
        co_await std::move(loading);
    }
}

QCoro::Task<QList<Task>> TaskStateProvider::loadChildren(QString id)
{
    if (m_loadingChildren.contains(id))
        co_return m_children.value(id);
    m_loadingChildren.insert(id);
    Q_EMIT changed();
    QList<Task> children;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<Task>> fetching = m_fetchChildren(id);
        children = co_await std::move(fetching);
        m_children.insert(id, children);
        for (const Task &child : std::as_const(children))
            m_tasks.insert(child.id, child);
        if (auto parent = m_tasks.find(id); parent != m_tasks.end() && parent->childCount != children.size())
            *parent = parent->copyWith(std::nullopt, children.size());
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
    m_tasks.clear();
    m_expanded.clear();
    m_children.clear();
    m_loadingChildren.clear();
    Q_EMIT changed();
}
