#pragma once

#include "utils/link_classifier.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The name and subtitle an entity link card shows for an in-app record.
struct EntityPreview
{
    QString name;
    QString subtitle;
};

// Where entity link cards get their records. The domain services plug in a
// fetcher per kind as they arrive; a kind without one is not fetched and its
// card shows the plain link. Results are shared by (kind, id), in flight
// too, so the same link in fifty rows or a scroll back costs one request.
class EntityPreviewSource
{
public:
    using Fetcher = std::function<QCoro::Task<std::optional<EntityPreview>>(QString id)>;

    static EntityPreviewSource &instance();

    void setFetcher(LinkKind kind, const Fetcher &fetcher);
    bool canFetch(LinkKind kind) const;
    // Calls done once with the record, none (no record, or a failure, which
    // is logged), unless the receiver is gone by then.
    void request(
        LinkKind kind, const QString &id, QObject *receiver, std::function<void(std::optional<EntityPreview>)> done);

    void resetForTesting();

private:
    struct Pending
    {
        bool finished = false;
        std::optional<EntityPreview> result;
        QList<QPair<QPointer<QObject>, std::function<void(std::optional<EntityPreview>)>>> waiting;
    };
    static QCoro::Task<void> run(Fetcher fetcher, QString kindName, QString id, std::shared_ptr<Pending> pending);

    QHash<LinkKind, Fetcher> m_fetchers;
    QHash<QString, std::shared_ptr<Pending>> m_results;
};
