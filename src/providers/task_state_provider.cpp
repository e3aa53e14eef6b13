#include "providers/task_state_provider.h"

#include "models/dashboard/home_widget.h"
#include "providers/dashboard/module_reading.h"
#include "providers/dashboard/typed_widget_providers.h"
#include "services/task_service.h"

#include <QJsonArray>
#include <QStringList>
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

namespace {

// Up to three sample tasks, each with its priority dot.
QString sampleTaskLines(const QJsonObject &data, const QString &key)
{
    QStringList lines;
    const QJsonArray samples = modulereading::list(data, key);
    for (qsizetype i = 0; i < samples.size() && i < 3; ++i) {
        const QJsonObject task = modulereading::entry(samples.at(i), "sample tasks");
        const std::optional<QString> priority = json::optString(task, QStringLiteral("priority"));
        const QString dot = priority == QStringLiteral("HIGH") ? QStringLiteral("🔴 ")
            : priority == QStringLiteral("MEDIUM")             ? QStringLiteral("🟡 ")
                                                               : QString();
        lines.append(dot + json::optString(task, QStringLiteral("title")).value_or(QStringLiteral("Untitled task")));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::optional<HomeWidget> TaskWidgetProvider::cardFor(const std::optional<QJsonObject> &data) const
{
    if (!data)
        return std::nullopt;
    const qint64 overdue = jsonrules::whole(*data, QStringLiteral("overdueCount"));
    const qint64 blocked = jsonrules::whole(*data, QStringLiteral("blockedCount"));
    const qint64 stale = jsonrules::whole(*data, QStringLiteral("staleCount"));
    const qint64 upcoming = jsonrules::whole(*data, QStringLiteral("upcomingCount"));
    constexpr quint32 kRed = 0xFFC0392B;
    constexpr quint32 kBlue = 0xFF2C6ECB;

    HomeWidget card = baseCard(data);
    card.type = WidgetType::alert;
    card.icon = 57808;
    card.iconAsset = QStringLiteral("assets/icons/tasks.svg");
    card.actionLabel = QStringLiteral("View Tasks");
    card.actionRoute = QStringLiteral("/tasks");
    if (overdue >= 1) {
        card.title = QStringLiteral("Overdue Tasks");
        card.subtitle = QString::number(overdue) + (overdue >= 2 ? QStringLiteral(" tasks") : QStringLiteral(" task"))
            + QStringLiteral(" need attention");
        card.description = sampleTaskLines(*data, QStringLiteral("overdueTasks"));
        card.color = kRed;
        card.priority = WidgetPriority::high;
    } else if (blocked >= 1) {
        card.title = QStringLiteral("Blocked Tasks");
        card.subtitle = QString::number(blocked) + QStringLiteral(" waiting on something");
        card.description = sampleTaskLines(*data, QStringLiteral("blockedTasks"));
        card.color = kRed;
        card.priority = WidgetPriority::high;
    } else if (stale >= 1) {
        card.title = QStringLiteral("Tasks Drifting");
        card.subtitle = QString::number(stale) + QStringLiteral(" in progress with no update in days");
        card.description = sampleTaskLines(*data, QStringLiteral("staleTasks"));
        card.color = kBlue;
        card.priority = WidgetPriority::medium;
    } else {
        card.title = QStringLiteral("Tasks");
        card.subtitle = upcoming >= 1 ? QString::number(upcoming) + QStringLiteral(" upcoming")
                                      : QStringLiteral("Nothing on your plate right now");
        card.description = QString();
        card.color = kBlue;
        card.priority = upcoming >= 1 ? WidgetPriority::medium : WidgetPriority::low;
    }
    return card;
}
