#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <functional>

// Stale-while-revalidate cache of JSON replies, kept in the reply store
// (`ReplyStore`: a file per key, written off this thread) with the time each
// was stored. Nothing is held in memory but the writes still on their way
// and the bookkeeping below.
class DataCache
{
public:
    using Fetch = std::function<QCoro::Task<QJsonValue>()>;

    // A usable entry (both keys, younger than ttlSeconds, no forceRefresh) is
    // given at once and refreshed in the background; otherwise the caller
    // waits for fetch, whose result is stored. A stored entry that cannot be
    // read back whole counts as no entry.
    static QCoro::Task<QJsonValue> getOrFetch(QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh = false);
    // The same, for callers that expect a JSON object: a cached value of
    // another kind fails the call.
    static QCoro::Task<QJsonObject> getOrFetchObject(
        QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh = false);

    static void clear(const QString &key);
    static void clearByPrefix(const QString &prefix);
    // Removes every entry.
    static void clearAll();

    // Seconds since the epoch; tests inject their own clock.
    static void setClockForTesting(std::function<qint64()> nowSeconds);
    static void resetForTesting();
};
