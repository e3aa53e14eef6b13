#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <functional>

// Stale-while-revalidate cache of JSON replies in the preference store.
// For a cache key K the store holds K + "_data" (the value as JSON text) and
// K + "_data_time" (whole seconds since the epoch); an entry counts only when
// both exist. Nothing is held in memory except the bookkeeping below.
class DataCache
{
public:
    using Fetch = std::function<QCoro::Task<QJsonValue>()>;

    // A usable entry (both keys, younger than ttlSeconds, no forceRefresh) is
    // given at once and refreshed in the background; otherwise the caller
    // waits for fetch, whose result is stored. A stored text that is not JSON
    // fails the call (it heals once it ages past its TTL or is cleared).
    static QCoro::Task<QJsonValue> getOrFetch(QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh = false);
    // The same, for callers that expect a JSON object: a cached value of
    // another kind fails the call.
    static QCoro::Task<QJsonObject> getOrFetchObject(
        QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh = false);

    static void clear(const QString &key);
    static void clearByPrefix(const QString &prefix);
    // Removes every entry this cache wrote, and only those.
    static void clearAll();

    // Seconds since the epoch; tests inject their own clock.
    static void setClockForTesting(std::function<qint64()> nowSeconds);
    static void resetForTesting();

    // The preference that lists the cache keys written, so that clearAll
    // never touches an unrelated preference whose name ends in "_data".
    static constexpr const char *kRegistryKey = "data_cache_keys";
};
