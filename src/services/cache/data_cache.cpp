#include "services/cache/data_cache.h"

#include "services/cache/reply_store.h"
#include "services/storage/preference_store.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/process_wide.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>
#include <utility>

namespace {
std::function<qint64()> g_clock;

// A clear bumps these; a fetch that began under older numbers must not write
// its result back, or a reply for the previous account or team would return
// to the cache after the clear.
quint64 g_allGeneration = 0;
QHash<QString, quint64> g_keyGeneration;
const ProcessWide::Registrar kGenerationsReset("DataCache", [] { DataCache::resetForTesting(); });

struct Generation
{
    quint64 all;
    quint64 key;
    bool operator==(const Generation &) const = default;
};

Generation generationOf(const QString &key)
{
    return { g_allGeneration, g_keyGeneration.value(key) };
}

qint64 nowSeconds()
{
    return g_clock ? g_clock() : QDateTime::currentSecsSinceEpoch();
}

// Before the replies had a store of their own they lived in the preference
// file, as K + "_data" and K + "_data_time" for every key K listed under
// "data_cache_keys". Those are dropped the first time the cache is used, so
// the file no longer carries their text (and a signed-out account's
// replies); "user_data" is the stored user, not a cached reply.
bool g_preferenceEntriesDropped = false;

void dropPreferenceEntries()
{
    if (std::exchange(g_preferenceEntriesDropped, true))
        return;
    PreferenceStore &prefs = PreferenceStore::instance();
    const QString registry = QStringLiteral("data_cache_keys");
    const std::optional<QString> text = prefs.getString(registry);
    if (!text)
        return;
    for (const QJsonValue &v : QJsonDocument::fromJson(text->toUtf8()).array()) {
        const QString key = v.toString();
        if (key.isEmpty())
            continue;
        for (const QString &pref : { key + QStringLiteral("_data"), key + QStringLiteral("_data_time") }) {
            if (pref != QLatin1String("user_data"))
                prefs.remove(pref);
        }
    }
    prefs.remove(registry);
}

void store(const QString &key, const QJsonValue &value)
{
    ReplyStore::instance().write(key, value, nowSeconds());
}

void removeEntry(const QString &key)
{
    ReplyStore::instance().remove(key);
    g_keyGeneration[key] += 1;
}

QCoro::Task<void> refreshInBackground(QString key, DataCache::Fetch fetch, QJsonValue cached)
{
    const Generation started = generationOf(key);
    try {
        const QJsonValue fresh = co_await fetch();
        if (generationOf(key) != started)
            co_return;
        // Maps and lists are always stored again (telling them equal costs
        // about as much); equal scalars keep their stored time.
        if (fresh.isObject() || fresh.isArray() || fresh != cached)
            store(key, fresh);
    } catch (...) {
        qDebug().noquote() << "[DataCache] Background fetch failed: " + exceptionText(std::current_exception());
    }
}
} // namespace

QCoro::Task<QJsonValue> DataCache::getOrFetch(QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh)
{
    dropPreferenceEntries();
    const std::optional<ReplyStore::Entry> entry = ReplyStore::instance().read(key);
    const bool usable = !forceRefresh && entry && nowSeconds() - entry->storedAt < ttlSeconds;

    if (!usable) {
        const Generation started = generationOf(key);
        const QJsonValue value = co_await fetch();
        if (generationOf(key) == started)
            store(key, value);
        co_return value;
    }

    const QJsonValue cached = entry->value;
    // Started now, finished whenever: the caller gets the cached value at once.
    detachTask(refreshInBackground(key, std::move(fetch), cached), nullptr, "refreshing a cached reply");
    co_return cached;
}

QCoro::Task<QJsonObject> DataCache::getOrFetchObject(QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh)
{
    const QJsonValue value = co_await getOrFetch(key, std::move(fetch), ttlSeconds, forceRefresh);
    if (!value.isObject())
        throw std::runtime_error("cached value for \"" + key.toStdString() + "\" is not an object");
    co_return value.toObject();
}

void DataCache::clear(const QString &key)
{
    dropPreferenceEntries();
    removeEntry(key);
}

void DataCache::clearByPrefix(const QString &prefix)
{
    dropPreferenceEntries();
    int removed = 0;
    for (const QString &key : ReplyStore::instance().keys()) {
        if (key.startsWith(prefix)) {
            removeEntry(key);
            ++removed;
        }
    }
    if (removed > 0)
        qDebug().noquote()
            << QStringLiteral("[DataCache] Cleared %1 entries with prefix \"%2\"").arg(removed).arg(prefix);
}

void DataCache::clearAll()
{
    dropPreferenceEntries();
    const int removed = ReplyStore::instance().clear();
    g_allGeneration += 1;
    qDebug().noquote() << QStringLiteral("[DataCache] Cleared %1 cache entries").arg(removed);
}

void DataCache::setClockForTesting(std::function<qint64()> nowSeconds)
{
    g_clock = std::move(nowSeconds);
}

void DataCache::resetForTesting()
{
    g_clock = nullptr;
    g_allGeneration = 0;
    g_keyGeneration.clear();
    g_preferenceEntriesDropped = false;
}
