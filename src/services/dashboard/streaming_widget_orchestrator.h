#pragma once

#include "services/cache/cache_entry.h"
#include "services/cache/widget_cache_service.h"
#include "services/dashboard/dashboard_service.h"
#include "services/dashboard/dashboard_sse_client.h"
#include "services/dashboard/widget_orchestrator.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct StreamingWidgetOrchestratorOptions
{
    QString cachePath = WidgetCacheService::defaultDatabasePath();
    CacheClock clock = systemCacheTime;
    std::chrono::milliseconds freshnessInterval { 75000 };
};

struct WidgetLoadFlags
{
    bool forceRefresh = false; // stream with "full=true"
    bool fullRefresh = false; // implies forceRefresh
    bool skipBackgroundFetch = false; // read what is held, start no stream
};

// The dashboard's module service: holds the latest data of every module in
// memory and in the widget cache, collects the cards from the providers,
// hides dismissed cards until their module changes, and keeps the data
// fresh (a module stream after every load, a freshness poll while a screen
// holds the watch, single-module refreshes). A team or scope change raises
// the generation, and results of an older stream are dropped.
class StreamingWidgetOrchestrator : public QObject, public WidgetOrchestrator
{
    Q_OBJECT

public:
    // How the latest module stream went, for the page's status line.
    enum class StreamState {
        idle, // no stream yet for this team and scope
        loading, // a stream runs
        live, // the last stream ended with the server's "complete"
        dropped, // the last stream broke off; the data held stays
        failed, // the last stream could not open
    };
    Q_ENUM(StreamState)

    using Options = StreamingWidgetOrchestratorOptions;
    using LoadFlags = WidgetLoadFlags;

    // Streams, polls and refreshes over `http`.
    explicit StreamingWidgetOrchestrator(DioClient &http, Options options = Options(), QObject *parent = nullptr);
    ~StreamingWidgetOrchestrator() override;

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> setScope(std::optional<QString> subjectId) override;
    QCoro::Task<void> resetForTeamSwitch() override;
    QCoro::Task<void> refreshModule(QString moduleKey) override;
    std::optional<QJsonObject> getModuleData(const QString &moduleId) const override;

    // The cards from what is held, at once; unless told otherwise a module
    // stream starts in the background.
    QCoro::Task<QList<HomeWidget>> getAllWidgets(LoadFlags flags = LoadFlags());
    std::optional<QString> getShapeIdForModule(const QString &moduleId) const;
    QStringList registeredProviderModuleIds() const;
    QCoro::Task<void> dismissWidget(QString widgetId);
    QCoro::Task<void> handleWidgetTap(QString widgetId);
    int dismissedCount() const { return int(m_dismissed.size()); }
    bool isStreaming() const { return m_runningStreams > 0; }
    void clearModuleDataInMemory();

    // The modules held, in the order they arrived, and the stream's state.
    QStringList moduleOrder() const { return m_order; }
    StreamState streamState() const { return m_streamState; }
    quint64 generation() const { return m_generation; }
    // The subject the modules are streamed for; none: the whole workspace.
    const std::optional<QString> &currentScope() const { return m_scope; }

    // Called once per drawn frame at most, however many modules arrived;
    // a callback is added once. Returns a handle for removal.
    int addUpdateListener(std::function<void()> listener);
    void removeUpdateListener(int handle);

    // Reference-counted: the first start runs the poll, the last stop ends it.
    void startFreshnessWatch();
    void stopFreshnessWatch();
    int freshnessWatchCount() const { return m_watchCount; }
    bool isFreshnessTimerActive() const { return m_freshnessTimer.isActive(); }
    std::chrono::milliseconds freshnessInterval() const { return m_options.freshnessInterval; }
    // The application came back to the foreground: a check while watched.
    void applicationResumed();
    // One freshness round; a round already running makes this return.
    QCoro::Task<void> checkFreshness();

    // The modules whose stamp grew or appeared, in the current beacon's
    // order; ["*"] when "*" grew.
    static QStringList computeDirtyModules(const FreshnessBeacon &previous, const FreshnessBeacon &current);

signals:
    // Coalesced, after the event loop turn: the modules that changed, then
    // one updated() for the pass.
    void moduleDataChanged(const QString &moduleId);
    void updated();
    // Every module was dropped (a team or scope change).
    void moduleSetReset();
    void streamStateChanged(StreamingWidgetOrchestrator::StreamState state);
    void freshnessCheckFinished();

private:
    QCoro::Task<void> runBackgroundStream(bool full);
    QCoro::Task<QList<HomeWidget>> collectWidgets();
    void store(const DashboardModuleUpdate &update);
    void notify(const QString &changedModule = QString());
    void deliverNotification();
    void setStreamState(StreamState state);
    void dropModules();

    Options m_options;
    DashboardSseClient m_stream;
    DashboardService m_freshness;
    std::unique_ptr<WidgetCacheService> m_cache;
    bool m_initialized = false;
    int m_runningStreams = 0;
    quint64 m_generation = 0;
    std::optional<QString> m_scope;
    QHash<QString, QJsonObject> m_data;
    QStringList m_order;
    QHash<QString, QString> m_shapeIds;
    QHash<QString, QString> m_dismissed;
    QSet<QString> m_freshModules;
    QList<QPair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
    bool m_notificationPending = false;
    QStringList m_changedModules;
    QTimer m_freshnessTimer;
    int m_watchCount = 0;
    bool m_checking = false;
    bool m_beaconSeeded = false;
    FreshnessBeacon m_lastBeacon;
    StreamState m_streamState = StreamState::idle;
};
