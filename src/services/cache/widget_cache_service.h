#pragma once

#include "services/cache/cache_entry.h"
#include "services/cache/sqlite_box_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// The dashboard's module data kept on disk between runs, so the last known
// data shows at once while the stream fetches fresh data, and the widgets
// the user dismissed together with their module's content hash at that
// moment (a dismissed widget stays hidden until that content changes).
//
// Each instance opens its own connection to the box file; the dashboard's
// orchestrator owns one. The work is synchronous SQLite on the calling
// thread, so no operation ever suspends half-way: two calls that both find
// the service uninitialised cannot both run the initialisation.
// Box store failures are thrown (BoxStoreError) to the caller.
class WidgetCacheService
{
public:
    static constexpr char kModuleBox[] = "widget_cache";
    static constexpr char kDismissedBox[] = "dismissed_widgets";

    // The box file under the application data folder.
    static QString defaultDatabasePath();

    explicit WidgetCacheService(QString databasePath = defaultDatabasePath(), CacheClock clock = systemCacheTime);
    ~WidgetCacheService();

    QCoro::Task<void> initialize();
    bool isInitialized() const { return m_initialized; }

    // Module data is kept per scope: a subject's modules and the whole
    // workspace's share module ids but not entries, so reading one scope
    // never brings back another's data. No scope is the whole workspace.
    // The time to live follows the module alone.
    QCoro::Task<void> saveModuleData(QString moduleKey, QJsonObject data, QDateTime computedAt, QString hash,
        std::optional<QString> scope = std::nullopt);
    // Every readable, unexpired module of the scope, by module id; expired
    // and unreadable entries of any scope are deleted on the way.
    QCoro::Task<QMap<QString, QJsonObject>> getAllValidModules(std::optional<QString> scope = std::nullopt);
    // The stored hash; nothing for a missing, expired or unreadable entry.
    QCoro::Task<std::optional<QString>> getModuleHash(QString moduleKey, std::optional<QString> scope = std::nullopt);

    QCoro::Task<void> addDismissedWidget(QString widgetId, std::optional<QString> contentHash);
    QCoro::Task<void> removeDismissedWidget(QString widgetId);
    QCoro::Task<QHash<QString, QString>> getDismissedWidgetsWithHashes();

    // Empties the module box; the dismissals stay.
    QCoro::Task<void> clearAll();

private:
    void ensureInitialized();

    std::unique_ptr<SqliteBoxStore> m_store;
    CacheClock m_clock;
    bool m_initialized = false;
};

// Empties both boxes of the box file at the default location, for sign-out:
// the cached data and the dismissals belong to the account that made them
// (widget ids repeat across accounts, so another account's dismissals would
// hide the next user's widgets). A team switch uses clearAll instead, which
// keeps the dismissals.
void clearWidgetCacheForSignOut();
// Puts clearWidgetCacheForSignOut among the account-data clearers that
// sign-out runs. Every WidgetCacheService does it when constructed, so the
// boxes are emptied whenever the dashboard has run; start-up may call it too.
void registerWidgetCacheSignOutClearer();
