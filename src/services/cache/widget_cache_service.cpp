/*
 * Stores module data and widget dismissals as JSON text in two boxes of one SQLite file. Each
 * public coroutine opens the boxes on first use through ensureInitialized, works synchronously and
 * finishes without awaiting anything. Saving wraps the data in a CacheEntry under a key that
 * carries the scope; loading splits that key again, and text that no longer decodes counts as
 * absent. Expiry is judged by the clock passed to the constructor. Sign-out goes through free
 * functions with a connection of their own, so it needs no live service.
 */
#include "services/cache/widget_cache_service.h"

#include "services/auth/account_data_clearers.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QStandardPaths>

using namespace std::chrono;

namespace {
// Both names must pass the store's check (lower-case letters and underscores), or openBox throws.
// They are also the table names, so renaming one leaves the old rows behind, unread.
const QString moduleBox = QString::fromLatin1(WidgetCacheService::kModuleBox);
const QString dismissedBox = QString::fromLatin1(WidgetCacheService::kDismissedBox);

// A subject's entries are stored under the subject, a unit separator and
// the module id; the whole workspace's under the module id alone, as they
// always were. Module ids never hold the separator.
constexpr QChar kScopeSeparator(0x1F);

QString scopedKey(const QString &moduleKey, const std::optional<QString> &scope)
{
    // An empty scope counts as no scope here and in moduleOfKey; the two must agree, or saved
    // entries could not be found again.
    if (!scope || scope->isEmpty())
        return moduleKey;
    return *scope + kScopeSeparator + moduleKey;
}

// The module id of a stored key when it belongs to the scope; none otherwise.
std::optional<QString> moduleOfKey(const QString &key, const std::optional<QString> &scope)
{
    // Cutting at the last separator keeps a scope that itself contains one in one piece, because
    // module ids never do.
    const qsizetype cut = key.lastIndexOf(kScopeSeparator);
    if (!scope || scope->isEmpty())
        return cut < 0 ? std::optional<QString>(key) : std::nullopt;
    // The whole prefix is compared, so scope "team1" does not pick up a key stored for "team10".
    if (cut < 0 || QStringView(key).left(cut) != *scope)
        return std::nullopt;
    return key.mid(cut + 1);
}

// Text that is not JSON, not an object or not shaped like an entry all gives nullopt; exceptions
// other than JsonShapeError still reach the caller.
std::optional<CacheEntry> readEntry(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        return CacheEntry::fromJson(document.object());
    } catch (const JsonShapeError &) {
        return std::nullopt;
    }
}
} // namespace

QString WidgetCacheService::defaultDatabasePath()
{
    // Qt builds this folder from the application's names, so they must be set before the first
    // call; sign-out works the path out again and has to reach the same file.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/widget_boxes.sqlite");
}

// Nothing is opened here: the file is first touched by ensureInitialized, so failures to open it
// surface from the first operation, not from construction.
WidgetCacheService::WidgetCacheService(QString databasePath, CacheClock clock)
    : m_store(std::make_unique<SqliteBoxStore>(std::move(databasePath)))
    , m_clock(std::move(clock))
{
    registerWidgetCacheSignOutClearer();
}

WidgetCacheService::~WidgetCacheService() = default;

void WidgetCacheService::ensureInitialized()
{
    if (m_initialized)
        return;
    m_store->open();
    m_store->openBox(moduleBox);
    m_store->openBox(dismissedBox);
    // Set only after both boxes exist. If a step above throws, the next call starts over, which
    // works because open returns at once when already open and openBox keeps an existing table.
    m_initialized = true;
    qDebug().noquote()
        << QStringLiteral("[WidgetCacheService] ✅ Initialized with %1 cached modules").arg(m_store->count(moduleBox));
}

QCoro::Task<void> WidgetCacheService::initialize()
{
    ensureInitialized();
    co_return;
}

QCoro::Task<void> WidgetCacheService::saveModuleData(
    QString moduleKey, QJsonObject data, QDateTime computedAt, QString hash, std::optional<QString> scope)
{
    ensureInitialized();
    CacheEntry entry;
    entry.data = std::move(data);
    entry.cachedAt = m_clock();
    // Copied, not moved, because the log line below still reads it.
    entry.hash = hash;
    entry.computedAt = std::move(computedAt);
    entry.ttl = CacheEntry::ttlForModule(moduleKey);
    m_store->put(moduleBox, scopedKey(moduleKey, scope),
        QString::fromUtf8(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact)));
    // The cast drops the remainder: a time to live of 90 seconds would be logged as 1min.
    qDebug().noquote() << QStringLiteral("[WidgetCacheService] 💾 Saved %1 (TTL: %2min, hash: %3)")
                              .arg(moduleKey)
                              .arg(duration_cast<minutes>(entry.ttl).count())
                              .arg(hash);
    co_return;
}

QCoro::Task<QMap<QString, QJsonObject>> WidgetCacheService::getAllValidModules(std::optional<QString> scope)
{
    ensureInitialized();
    // Read once, so the whole walk is judged against the same instant.
    const CacheTime now = m_clock();
    QMap<QString, QJsonObject> result;
    QStringList doomed;
    for (const QString &key : m_store->keys(moduleBox)) {
        const std::optional<QString> text = m_store->get(moduleBox, key);
        // Keys and values come from separate statements, so another connection may have deleted
        // the row in between.
        if (!text)
            continue;
        const std::optional<CacheEntry> entry = readEntry(*text);
        // Tested before the scope, otherwise stale entries of a scope that is never loaded again
        // would stay in the file.
        if (!entry || entry->isExpiredAt(now)) {
            doomed.append(key);
            continue;
        }
        if (const std::optional<QString> module = moduleOfKey(key, scope))
            result.insert(*module, entry->data);
    }
    // Each removal commits by itself: if one throws, the earlier ones stand and the caller gets
    // the exception instead of the result.
    for (const QString &key : doomed)
        m_store->remove(moduleBox, key);
    qDebug().noquote()
        << QStringLiteral("[WidgetCacheService] 📦 Loaded %1 valid modules from cache").arg(result.size());
    co_return result;
}

QCoro::Task<std::optional<QString>> WidgetCacheService::getModuleHash(QString moduleKey, std::optional<QString> scope)
{
    ensureInitialized();
    const std::optional<QString> text = m_store->get(moduleBox, scopedKey(moduleKey, scope));
    if (!text)
        co_return std::nullopt;
    const std::optional<CacheEntry> entry = readEntry(*text);
    // An expired entry is only ignored here; getAllValidModules is what deletes it. An empty
    // result differs from a stored hash that is an empty string.
    if (!entry || entry->isExpiredAt(m_clock()))
        co_return std::nullopt;
    co_return entry->hash;
}

QCoro::Task<void> WidgetCacheService::addDismissedWidget(QString widgetId, std::optional<QString> contentHash)
{
    ensureInitialized();
    // No hash is stored as an empty string, so a reader cannot tell the two apart. Dismissing the
    // same id again replaces its record, and the latest hash wins.
    const QString hash = contentHash.value_or(QString());
    const QDateTime now
        = QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(m_clock().time_since_epoch()).count());
    const QJsonObject record { { QStringLiteral("dismissedAt"), formatIso8601Local(now) },
        { QStringLiteral("contentHash"), hash } };
    m_store->put(dismissedBox, widgetId, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    qDebug().noquote()
        << QStringLiteral("[WidgetCacheService] ✖️ Added %1 to dismissed list (hash: %2)").arg(widgetId, hash);
    co_return;
}

QCoro::Task<void> WidgetCacheService::removeDismissedWidget(QString widgetId)
{
    ensureInitialized();
    // Removing an id that was never dismissed matches no row and is not an error.
    m_store->remove(dismissedBox, widgetId);
    qDebug().noquote() << QStringLiteral("[WidgetCacheService] ♻️ Removed %1 from dismissed list").arg(widgetId);
    co_return;
}

QCoro::Task<QHash<QString, QString>> WidgetCacheService::getDismissedWidgetsWithHashes()
{
    ensureInitialized();
    QHash<QString, QString> result;
    for (const QString &key : m_store->keys(dismissedBox)) {
        QString hash;
        if (const std::optional<QString> text = m_store->get(dismissedBox, key)) {
            // An unreadable record still counts as dismissed, with no hash.
            const QJsonValue value
                = QJsonDocument::fromJson(text->toUtf8()).object().value(QStringLiteral("contentHash"));
            // Broken text parses to a null document, whose object is empty, so the value is
            // undefined and the hash stays empty.
            if (value.isString())
                hash = value.toString();
        }
        result.insert(key, hash);
    }
    co_return result;
}

QCoro::Task<void> WidgetCacheService::clearAll()
{
    ensureInitialized();
    // All scopes share this one box, so the entries of every subject go, not just the workspace's.
    m_store->clear(moduleBox);
    qDebug().noquote() << QStringLiteral("[WidgetCacheService] 🧹 Cleared all cached modules");
    co_return;
}

void clearWidgetCacheForSignOut()
{
    // The store gives each connection a unique name, so this one can exist beside a live
    // service's. It is opened, used and closed within this call, on the calling thread.
    SqliteBoxStore store(WidgetCacheService::defaultDatabasePath());
    store.open();
    // The boxes are created first because deleting from a missing table is an SQL error, as it
    // would be in a file that open has just made.
    store.openBox(moduleBox);
    store.openBox(dismissedBox);
    store.clear(moduleBox);
    store.clear(dismissedBox);
    qDebug().noquote() << QStringLiteral("[WidgetCacheService] 🧹 Cleared all cached modules and dismissed widgets");
}

void registerWidgetCacheSignOutClearer()
{
    // The lambda captures nothing, so it stays valid after the service that registered it is gone.
    AccountDataClearers::add(QStringLiteral("widget_cache"), []() -> QCoro::Task<void> {
        clearWidgetCacheForSignOut();
        co_return;
    });
}
