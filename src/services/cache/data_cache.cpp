#include "services/cache/data_cache.h"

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
#include <QSet>
#include <stdexcept>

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

QString dataKey(const QString &key)
{
    return key + QStringLiteral("_data");
}

QString timeKey(const QString &key)
{
    return key + QStringLiteral("_data_time");
}

QStringList registeredKeys()
{
    const std::optional<QString> text
        = PreferenceStore::instance().getString(QString::fromLatin1(DataCache::kRegistryKey));
    QStringList keys;
    if (!text)
        return keys;
    for (const QJsonValue &v : QJsonDocument::fromJson(text->toUtf8()).array()) {
        if (v.isString())
            keys.append(v.toString());
    }
    return keys;
}

void writeRegistry(const QStringList &keys)
{
    PreferenceStore &store = PreferenceStore::instance();
    if (keys.isEmpty()) {
        store.remove(QString::fromLatin1(DataCache::kRegistryKey));
        return;
    }
    store.setString(QString::fromLatin1(DataCache::kRegistryKey),
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact)));
}

// JSON text of any JSON value, scalars included.
QString encode(const QJsonValue &value)
{
    QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QJsonValue decode(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw std::runtime_error("cached value is not JSON: " + error.errorString().toStdString());
    return doc.array().first();
}

void store(const QString &key, const QJsonValue &value)
{
    PreferenceStore &prefs = PreferenceStore::instance();
    prefs.setString(dataKey(key), encode(value));
    prefs.setInt(timeKey(key), nowSeconds());
    QStringList keys = registeredKeys();
    if (!keys.contains(key)) {
        keys.append(key);
        writeRegistry(keys);
    }
}

void removeEntry(const QString &key)
{
    PreferenceStore &prefs = PreferenceStore::instance();
    prefs.remove(dataKey(key));
    prefs.remove(timeKey(key));
    g_keyGeneration[key] += 1;
}

QCoro::Task<void> refreshInBackground(QString key, DataCache::Fetch fetch, QJsonValue cached)
{
    const Generation started = generationOf(key);
    try {
        const QJsonValue fresh = co_await fetch();
        if (generationOf(key) != started)
            co_return;
        // Maps and lists are always stored again, as a fresh decode never
        // equals them; equal scalars keep their stored time.
        if (fresh.isObject() || fresh.isArray() || fresh != cached)
            store(key, fresh);
    } catch (...) {
        qDebug().noquote() << "[DataCache] Background fetch failed: " + exceptionText(std::current_exception());
    }
}
} // namespace

QCoro::Task<QJsonValue> DataCache::getOrFetch(QString key, Fetch fetch, qint64 ttlSeconds, bool forceRefresh)
{
    PreferenceStore &prefs = PreferenceStore::instance();
    const std::optional<QString> text = prefs.getString(dataKey(key));
    const std::optional<qint64> storedAt = prefs.getInt(timeKey(key));
    const qint64 now = nowSeconds();
    const bool usable = !forceRefresh && text && storedAt && now - *storedAt < ttlSeconds;

    if (!usable) {
        const Generation started = generationOf(key);
        const QJsonValue value = co_await fetch();
        if (generationOf(key) == started)
            store(key, value);
        co_return value;
    }

    const QJsonValue cached = decode(*text);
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
    removeEntry(key);
    QStringList keys = registeredKeys();
    if (keys.removeAll(key) > 0)
        writeRegistry(keys);
}

void DataCache::clearByPrefix(const QString &prefix)
{
    QStringList keys = registeredKeys();
    QStringList matched;
    for (const QString &key : keys) {
        if (key.startsWith(prefix))
            matched.append(key);
    }
    for (const QString &key : matched) {
        removeEntry(key);
        keys.removeAll(key);
    }
    if (!matched.isEmpty()) {
        writeRegistry(keys);
        qDebug().noquote()
            << QStringLiteral("[DataCache] Cleared %1 entries with prefix \"%2\"").arg(matched.size()).arg(prefix);
    }
}

void DataCache::clearAll()
{
    PreferenceStore &prefs = PreferenceStore::instance();
    int removed = 0;
    for (const QString &key : registeredKeys()) {
        for (const QString &pref : { dataKey(key), timeKey(key) }) {
            if (pref == QLatin1String("user_data"))
                continue;
            if (prefs.contains(pref)) {
                prefs.remove(pref);
                ++removed;
            }
        }
    }
    writeRegistry({});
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
}
