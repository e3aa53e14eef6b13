#pragma once

#include "models/task.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class DioClient;

// The task list's cache: the tasks it has loaded, which rows are expanded,
// the steps fetched per parent and which parents are fetching theirs. The
// list fills it after each load and reads it while drawing rows; entries are
// only added or replaced, and reset() is the one way to empty it.
class TaskStateProvider : public QObject
{
    Q_OBJECT

public:
    // Gives a parent's steps (stepsOn: the task service's read, which
    // answers a failure with an empty list).
    using ChildrenFetcher = std::function<QCoro::Task<QList<Task>>(QString parentTaskId)>;

    explicit TaskStateProvider(ChildrenFetcher fetchChildren, QObject *parent = nullptr);

    // The task service's read of the steps on the given client.
    static ChildrenFetcher stepsOn(DioClient &client);

    void cacheTasks(const QList<Task> &tasks);
    // The task and the steps it carries.
    void cacheTask(const Task &task);
    std::optional<Task> getCachedTask(const QString &id) const;
    // The cached task where it lies in the list it was cached with (null
    // when none is cached): a row drawn from it shares that list.
    TaskInList cachedInList(const QString &id) const;
    bool isExpanded(const QString &id) const;
    std::optional<QList<Task>> getCachedChildren(const QString &id) const;
    bool isLoadingChildren(const QString &id) const;

    // Collapses an expanded row; expands another and fetches its steps when
    // none are cached. A failed fetch reaches the caller.
    QCoro::Task<void> toggleExpanded(QString id);
    // While a fetch for the parent runs, a second call gives what is cached
    // (usually nothing) and fetches nothing.
    QCoro::Task<QList<Task>> loadChildren(QString id);
    void reset();

Q_SIGNALS:
    void changed();

private:
    // The cached tasks are kept in the lists they came in, shared with
    // whoever handed them over, and found by id: a page's load of ten
    // thousand tasks is cached without a second copy of each. A list whose
    // every task a later one replaced is let go.
    struct Batch
    {
        QList<Task> tasks;
        qsizetype live = 0;
    };
    struct Place
    {
        quint64 batch = 0;
        qsizetype position = 0;
    };
    void store(QList<Task> tasks);
    void release(quint64 batch);

    ChildrenFetcher m_fetchChildren;
    QHash<quint64, Batch> m_batches;
    QHash<QString, Place> m_places;
    quint64 m_nextBatch = 0;
    QSet<QString> m_expanded;
    QHash<QString, QList<Task>> m_children;
    QSet<QString> m_loadingChildren;
};
