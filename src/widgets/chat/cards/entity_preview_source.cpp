/*
 * Answers preview requests from one shared table, starting at most one fetch per kind and id. The
 * first request creates a Pending entry and launches run; later ones join its waiting list or,
 * once it is finished, get the stored result at once. Failures and missing fetchers are stored as
 * none too, so they are not retried until resetForTesting.
 */
#include "widgets/chat/cards/entity_preview_source.h"

#include "utils/detached_task.h"
#include "utils/process_wide.h"

#include <QDebug>

EntityPreviewSource &EntityPreviewSource::instance()
{
    static EntityPreviewSource source;
    static const ProcessWide::Registrar reset("EntityPreviewSource", [] { source.resetForTesting(); });
    return source;
}

void EntityPreviewSource::setFetcher(LinkKind kind, const Fetcher &fetcher)
{
    m_fetchers.insert(kind, fetcher);
}

bool EntityPreviewSource::canFetch(LinkKind kind) const
{
    return m_fetchers.contains(kind);
}

void EntityPreviewSource::resetForTesting()
{
    // A run in flight holds its own reference to its Pending, so it still answers its waiters
    // after this.
    m_fetchers.clear();
    m_results.clear();
}

void EntityPreviewSource::request(
    LinkKind kind, const QString &id, QObject *receiver, std::function<void(std::optional<EntityPreview>)> done)
{
    const QString key = link_kind::debugName(kind) + QLatin1Char('/') + id;
    std::shared_ptr<Pending> &pending = m_results[key];
    if (pending && pending->finished) {
        // Here the callback runs before request returns.
        done(pending->result);
        return;
    }
    const bool start = !pending;
    if (start)
        pending = std::make_shared<Pending>();
    pending->waiting.append({ QPointer<QObject>(receiver), std::move(done) });
    if (!start)
        return;
    const auto fetcher = m_fetchers.value(kind);
    if (!fetcher) {
        pending->finished = true;
        for (auto &[who, callback] : std::exchange(pending->waiting, {}))
            if (who)
                callback(std::nullopt);
        return;
    }
    QString kindName = link_kind::debugName(kind);
    kindName.remove(QStringLiteral("LinkKind."));
    detachTask(run(fetcher, kindName, id, pending), nullptr, "entity preview");
}

QCoro::Task<void> EntityPreviewSource::run(
    Fetcher fetcher, QString kindName, QString id, std::shared_ptr<Pending> pending)
{
    std::optional<EntityPreview> result;
    try {
        std::optional<EntityPreview> fetched = co_await fetcher(id);
        result = std::move(fetched);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[EntityLinkCard] fetch" << kindName << id << "failed:" << error.what();
    }
    // Marked finished before the callbacks run, so one that requests the same link again is
    // answered at once instead of joining a list nobody will empty.
    pending->finished = true;
    pending->result = result;
    for (auto &[who, callback] : std::exchange(pending->waiting, {}))
        if (who)
            callback(result);
}
