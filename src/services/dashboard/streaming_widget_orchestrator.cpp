/*
 * Keeps the dashboard's module data in memory, backed by a cache, and builds the widget cards from
 * it through registered providers. getAllWidgets answers from what is held and starts a background
 * stream, whose updates are stored, saved and announced in batches through notify. A generation
 * number, raised on a scope change or team switch, lets work begun earlier notice that its result
 * is out of date. A separate timer polls module stamps and refreshes what changed. Coroutines that
 * may outlive this object hold a QPointer to it and test that after waiting.
 */
#include "services/dashboard/streaming_widget_orchestrator.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <exception>

namespace {

void orchestratorConsole(const QString &line)
{
    qDebug().noquote() << line;
}

// HttpError carries its own text; for other exceptions what() is read as UTF-8.
QString orchestratorFailureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return http->message();
    return QString::fromUtf8(error.what());
}

QString orchestratorOrNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

// Null means the key is absent, which a stamp of 0 could not express. The pointer leads into the
// beacon and is good only while that list lives unchanged. If a key occurs twice, the first entry
// counts.
const qint64 *orchestratorStampIn(const FreshnessBeacon &beacon, const QString &key)
{
    for (const auto &entry : beacon)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

} // namespace

// The cache is built from m_options because the parameter has been moved from by then. Members are
// initialised in their order of declaration, so m_options must stay declared ahead of m_cache.
StreamingWidgetOrchestrator::StreamingWidgetOrchestrator(DioClient &http, Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_stream(http)
    , m_freshness(http)
    , m_cache(std::make_unique<WidgetCacheService>(m_options.cachePath, m_options.clock))
{
    // Only sets the timer up; polling begins with startFreshnessWatch.
    m_freshnessTimer.setInterval(m_options.freshnessInterval);
    connect(&m_freshnessTimer, &QTimer::timeout, this,
        [this] { detachTask(checkFreshness(), this, "checking the dashboard's freshness"); });
}

StreamingWidgetOrchestrator::~StreamingWidgetOrchestrator() = default;

QCoro::Task<void> StreamingWidgetOrchestrator::initialize()
{
    if (m_initialized)
        co_return;
    QCoro::Task<void> opening = m_cache->initialize();
    co_await opening;
    QCoro::Task<QHash<QString, QString>> reading = m_cache->getDismissedWidgetsWithHashes();
    m_dismissed = co_await reading;
    // Set last, so if opening the cache or reading the dismissals throws, the next call starts
    // over.
    m_initialized = true;
}

std::optional<QJsonObject> StreamingWidgetOrchestrator::getModuleData(const QString &moduleId) const
{
    const auto it = m_data.constFind(moduleId);
    if (it == m_data.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> StreamingWidgetOrchestrator::getShapeIdForModule(const QString &moduleId) const
{
    if (const auto it = m_shapeIds.constFind(moduleId); it != m_shapeIds.constEnd())
        return *it;
    // Modules restored from the cache enter m_data without an entry in m_shapeIds, so the id is
    // looked for in the module's own data as well.
    const QJsonValue shapeId = m_data.value(moduleId).value(QStringLiteral("shapeId"));
    if (shapeId.isString())
        return shapeId.toString();
    return std::nullopt;
}

QStringList StreamingWidgetOrchestrator::registeredProviderModuleIds() const
{
    QStringList ids;
    for (const std::shared_ptr<WidgetProvider> &provider : m_providers.providers())
        ids.append(provider->moduleId());
    return ids;
}

QCoro::Task<QList<HomeWidget>> StreamingWidgetOrchestrator::getAllWidgets(LoadFlags flags)
{
    // Either flag makes the background stream ask for everything; neither changes the cards
    // returned by this call.
    const bool force = flags.forceRefresh || flags.fullRefresh;
    if (!m_initialized) {
        QCoro::Task<void> initializing = initialize();
        co_await initializing;
    }
    // The cache fills memory only while memory is empty, so data already streamed is not
    // overwritten by older saved data.
    if (m_data.isEmpty()) {
        QCoro::Task<QMap<QString, QJsonObject>> reading = m_cache->getAllValidModules(m_scope);
        const QMap<QString, QJsonObject> cached = co_await reading;
        for (auto it = cached.begin(); it != cached.end(); ++it) {
            m_data.insert(it.key(), it.value());
            m_order.append(it.key());
        }
    }
    QCoro::Task<QList<HomeWidget>> collecting = collectWidgets();
    QList<HomeWidget> cards = co_await collecting;
    // The task runs at once up to its first wait, so the loading state is already set when the
    // cards are returned. Streamed data reaches the page later, through notify.
    if (!flags.skipBackgroundFetch)
        detachTask(runBackgroundStream(force), this, "streaming the dashboard modules");
    co_return cards;
}

QCoro::Task<QList<HomeWidget>> StreamingWidgetOrchestrator::collectWidgets()
{
    QList<HomeWidget> cards;
    // A copy: a provider registered while this runs waits for the next pass.
    const QList<std::shared_ptr<WidgetProvider>> providers = m_providers.providers();
    for (const std::shared_ptr<WidgetProvider> &provider : providers) {
        const QString moduleId = provider->moduleId();
        // The try block is per provider, so one that throws loses its own cards and the others
        // still show.
        try {
            QCoro::Task<bool> asking = provider->hasWidgets();
            if (!co_await asking)
                continue;
            QCoro::Task<QList<HomeWidget>> getting = provider->getWidgets();
            const QList<HomeWidget> made = co_await getting;
            // Fresh means streamed since the last scope change or team switch; cards drawn from
            // cached data are not marked.
            const bool fresh = m_freshModules.contains(moduleId);
            QCoro::Task<std::optional<QString>> hashing = m_cache->getModuleHash(moduleId, m_scope);
            const std::optional<QString> storedHash = co_await hashing;
            for (const HomeWidget &card : made) {
                const auto dismissed = m_dismissed.constFind(card.id);
                if (dismissed != m_dismissed.constEnd()) {
                    // A dismissal holds as long as the module's content is the same. Dismissed at
                    // hash "a1" with "a1" still stored, the card stays hidden; with "b2" stored,
                    // the dismissal is forgotten and the card returns. Without a stored hash
                    // nothing shows a change, so it stays hidden.
                    if (!storedHash || storedHash->isEmpty() || *storedHash == *dismissed)
                        continue;
                    m_dismissed.remove(card.id);
                    QCoro::Task<void> forgetting = m_cache->removeDismissedWidget(card.id);
                    co_await forgetting;
                }
                cards.append(card.copyWith(fresh));
            }
        } catch (const std::exception &error) {
            orchestratorConsole(QStringLiteral("[WidgetOrchestrator] ") + moduleId + QStringLiteral(" error: ")
                + QString::fromUtf8(error.what()));
        }
    }
    QStringList ids;
    for (const HomeWidget &card : cards)
        ids.append(card.id);
    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Collected %1 widgets: ").arg(cards.size())
        + ids.join(QStringLiteral(", ")));
    co_return cards;
}

// A module seen before keeps its place in the order and only its data is replaced. An update
// without a shape id leaves the known one in place.
void StreamingWidgetOrchestrator::store(const DashboardModuleUpdate &update)
{
    if (!m_data.contains(update.module))
        m_order.append(update.module);
    m_data.insert(update.module, update.data);
    if (update.shapeId)
        m_shapeIds.insert(update.module, *update.shapeId);
}

QCoro::Task<void> StreamingWidgetOrchestrator::runBackgroundStream(bool full)
{
    // Taken before the first wait: a later mismatch means that the scope or team changed while
    // this stream was running.
    const quint64 generation = m_generation;
    ++m_runningStreams;
    setStreamState(StreamState::loading);
    notify();
    QPointer<StreamingWidgetOrchestrator> self(this);
    bool abandoned = false;
    try {
        // The sink runs for each parsed update and refers to the local flag, which is sound
        // because this coroutine stays suspended on the stream for as long as the sink can be
        // called.
        QCoro::Task<DashboardSseClient::StreamEnd> streaming = m_stream.streamAllModules(
            full, m_scope, [self, generation, &abandoned](DashboardModuleUpdate update) -> QCoro::Task<bool> {
                if (!self || self->m_generation != generation) {
                    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] SSE stream abandoned (team switch)"));
                    abandoned = true;
                    co_return false;
                }
                // Memory is updated before the save is awaited, so a reader during the save
                // already sees the new data.
                self->store(update);
                QCoro::Task<void> saving = self->m_cache->saveModuleData(
                    update.module, update.data, update.computedAt, update.hash, self->m_scope);
                co_await saving;
                // Saving suspends, and the orchestrator may have been destroyed meanwhile; members
                // are touched only after this test.
                if (!self)
                    co_return false;
                self->m_freshModules.insert(update.module);
                self->notify(update.module);
                co_return true;
            });
        const DashboardSseClient::StreamEnd end = co_await streaming;
        // Returns without lowering the count, because whatever raised the generation has already
        // set it to zero.
        if (!self || abandoned || self->m_generation != generation)
            co_return;
        --m_runningStreams;
        orchestratorConsole(QStringLiteral("[WidgetOrchestrator] SSE complete: %1 modules").arg(m_freshModules.size()));
        // Only "complete" counts as live; a reply that ended without it is shown as dropped,
        // though the modules it brought are kept.
        setStreamState(end == DashboardSseClient::StreamEnd::Completed ? StreamState::live : StreamState::dropped);
        notify();
    } catch (const std::exception &error) {
        orchestratorConsole(
            QStringLiteral("[WidgetOrchestrator] Background fetch failed: ") + orchestratorFailureText(error));
        // Tested before any member is used, as the exception may arrive after the object is gone
        // or its generation has passed.
        if (!self || self->m_generation != generation)
            co_return;
        --m_runningStreams;
        // A refused request never delivered anything; a broken-off one may
        // have, and what arrived stays.
        setStreamState(dynamic_cast<const HttpError *>(&error) ? StreamState::failed : StreamState::dropped);
        notify();
    }
}

QCoro::Task<void> StreamingWidgetOrchestrator::refreshModule(QString moduleKey)
{
    const quint64 generation = m_generation;
    QPointer<StreamingWidgetOrchestrator> self(this);
    try {
        QCoro::Task<std::optional<DashboardModuleUpdate>> refreshing = m_stream.refreshModule(moduleKey, m_scope);
        const std::optional<DashboardModuleUpdate> update = co_await refreshing;
        // A refresh asked for the previous team or scope would put its data
        // on the new one's dashboard.
        if (!update || !self || m_generation != generation)
            co_return;
        // Stored and announced like a streamed update, but the module is not added to the fresh
        // set and the stream state is left alone.
        store(*update);
        QCoro::Task<void> saving
            = m_cache->saveModuleData(update->module, update->data, update->computedAt, update->hash, m_scope);
        co_await saving;
        if (self)
            notify(update->module);
    } catch (const std::exception &error) {
        orchestratorConsole(QStringLiteral("[WidgetOrchestrator] refreshModule(") + moduleKey
            + QStringLiteral(") failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> StreamingWidgetOrchestrator::dismissWidget(QString widgetId)
{
    const std::shared_ptr<WidgetProvider> provider = m_providers.providerFor(widgetId);
    std::optional<QString> hash;
    if (provider) {
        QCoro::Task<std::optional<QString>> hashing = m_cache->getModuleHash(provider->moduleId(), m_scope);
        hash = co_await hashing;
    }
    // The hash at this moment is what collectWidgets later compares with. Without a provider or a
    // stored hash an empty text is held, so any non-empty hash saved afterwards brings the card
    // back.
    m_dismissed.insert(widgetId, hash.value_or(QString()));
    QCoro::Task<void> storing = m_cache->addDismissedWidget(widgetId, hash);
    co_await storing;
    // The provider is told last, once the dismissal is held in memory and passed to the cache.
    if (provider) {
        QCoro::Task<void> telling = provider->onWidgetDismissed(widgetId);
        co_await telling;
    }
    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Dismissed: ") + widgetId);
}

QCoro::Task<void> StreamingWidgetOrchestrator::handleWidgetTap(QString widgetId)
{
    if (const std::shared_ptr<WidgetProvider> provider = m_providers.providerFor(widgetId)) {
        QCoro::Task<void> telling = provider->onWidgetTapped(widgetId);
        co_await telling;
    }
}

void StreamingWidgetOrchestrator::clearModuleDataInMemory()
{
    m_data.clear();
    m_order.clear();
    m_shapeIds.clear();
    m_freshModules.clear();
}

// Changes still waiting to be announced are dropped too, since they name modules that are no
// longer held; the reset signal takes their place.
void StreamingWidgetOrchestrator::dropModules()
{
    clearModuleDataInMemory();
    m_changedModules.clear();
    emit moduleSetReset();
}

QCoro::Task<void> StreamingWidgetOrchestrator::setScope(std::optional<QString> subjectId)
{
    // Choosing the current scope again does nothing, so it neither clears the dashboard nor starts
    // a stream.
    if (subjectId == m_scope)
        co_return;
    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Scope change: ") + orchestratorOrNull(m_scope)
        + QStringLiteral(" → ") + orchestratorOrNull(subjectId));
    m_scope = std::move(subjectId);
    // Raised before the new stream starts, so that stream records the new number while those
    // already running hold the old one.
    ++m_generation;
    // The streams of the old scope stop counting: they drop their results.
    m_runningStreams = 0;
    dropModules();
    notify();
    detachTask(runBackgroundStream(true), this, "streaming the dashboard modules");
}

QCoro::Task<void> StreamingWidgetOrchestrator::resetForTeamSwitch()
{
    // All state in memory is reset before the cache is awaited, so code running during that wait
    // meets an empty dashboard and not the old team's. The freshness timer and its watch count are
    // left as they are, so polling goes on and the next beacon seeds again.
    ++m_generation;
    m_initialized = false;
    m_runningStreams = 0;
    m_beaconSeeded = false;
    m_lastBeacon.clear();
    m_scope.reset();
    m_dismissed.clear();
    dropModules();
    setStreamState(StreamState::idle);
    QCoro::Task<void> clearing = m_cache->clearAll();
    co_await clearing;
    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Reset for team switch"));
}

int StreamingWidgetOrchestrator::addUpdateListener(std::function<void()> listener)
{
    // Handles count upwards and are not reused, so removing one twice cannot remove a later
    // listener.
    const int handle = m_nextListener++;
    m_listeners.append({ handle, std::move(listener) });
    return handle;
}

void StreamingWidgetOrchestrator::removeUpdateListener(int handle)
{
    m_listeners.removeIf([handle](const auto &entry) { return entry.first == handle; });
}

void StreamingWidgetOrchestrator::notify(const QString &changedModule)
{
    // A module that changes several times before delivery is listed once. An empty id only asks
    // for a pass, as the stream does when its state changes.
    if (!changedModule.isEmpty() && !m_changedModules.contains(changedModule))
        m_changedModules.append(changedModule);
    if (m_notificationPending)
        return;
    m_notificationPending = true;
    // After the current turn of the event loop, so a burst of modules costs
    // one pass of the listeners and one repaint.
    QTimer::singleShot(0, this, &StreamingWidgetOrchestrator::deliverNotification);
}

void StreamingWidgetOrchestrator::deliverNotification()
{
    // Cleared before anyone is called, so a notify() made by a listener schedules another pass
    // instead of being lost. The list is swapped out for the same reason: changes added meanwhile
    // belong to that next pass.
    m_notificationPending = false;
    const QStringList changed = std::exchange(m_changedModules, {});
    for (const QString &module : changed)
        emit moduleDataChanged(module);
    // A copy, so listeners may add or remove entries while it is walked; one removed during the
    // pass may still be called this once.
    const auto listeners = m_listeners;
    for (const auto &entry : listeners) {
        try {
            entry.second();
        } catch (const std::exception &error) {
            orchestratorConsole(
                QStringLiteral("[WidgetOrchestrator] Listener error: ") + QString::fromUtf8(error.what()));
        }
    }
    emit updated();
}

// Signals real changes only, so setting loading twice for two streams is reported once.
void StreamingWidgetOrchestrator::setStreamState(StreamState state)
{
    if (state == m_streamState)
        return;
    m_streamState = state;
    emit streamStateChanged(state);
}

void StreamingWidgetOrchestrator::startFreshnessWatch()
{
    // Watches are counted, so several users can share one timer: the first starts it and the last
    // to leave stops it. Starting does not check at once; the first check comes one interval
    // later.
    if (++m_watchCount != 1)
        return;
    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Freshness watch started"));
    m_freshnessTimer.start();
}

void StreamingWidgetOrchestrator::stopFreshnessWatch()
{
    // Without this test an extra stop would take the count below zero, and the next start would
    // not reach 1.
    if (m_watchCount == 0)
        return;
    if (--m_watchCount != 0)
        return;
    orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Freshness watch stopped"));
    m_freshnessTimer.stop();
}

void StreamingWidgetOrchestrator::applicationResumed()
{
    // Checks at once on return, without waiting for the next tick, but only while somebody is
    // watching.
    if (m_watchCount > 0)
        detachTask(checkFreshness(), this, "checking the dashboard's freshness");
}

QStringList StreamingWidgetOrchestrator::computeDirtyModules(
    const FreshnessBeacon &previous, const FreshnessBeacon &current)
{
    // A newer "*" stamp outranks the rest and is returned alone. Otherwise modules are compared
    // one by one: from a=5, b=7 to a=6, b=7, c=1 the result is a and c. A module missing from the
    // current beacon is not reported.
    const QString all = QStringLiteral("*");
    if (const qint64 *now = orchestratorStampIn(current, all)) {
        const qint64 *before = orchestratorStampIn(previous, all);
        if (!before || *before < *now)
            return { all };
    }
    QStringList dirty;
    for (const auto &[module, stamp] : current) {
        if (module == all)
            continue;
        const qint64 *before = orchestratorStampIn(previous, module);
        if (!before || *before < stamp)
            dirty.append(module);
    }
    return dirty;
}

QCoro::Task<void> StreamingWidgetOrchestrator::checkFreshness()
{
    // One check at a time: a tick or a resume that falls into a running check returns without a
    // signal.
    if (m_checking)
        co_return;
    m_checking = true;
    QPointer<StreamingWidgetOrchestrator> self(this);
    try {
        QCoro::Task<std::optional<FreshnessBeacon>> asking = m_freshness.getFreshness();
        const std::optional<FreshnessBeacon> beacon = co_await asking;
        if (!self)
            co_return;
        if (beacon && !m_beaconSeeded) {
            // The first beacon after start or a team switch only seeds.
            m_lastBeacon = *beacon;
            m_beaconSeeded = true;
        } else if (beacon) {
            const QStringList dirty = computeDirtyModules(m_lastBeacon, *beacon);
            m_lastBeacon = *beacon;
            if (!dirty.isEmpty()) {
                orchestratorConsole(QStringLiteral("[WidgetOrchestrator] Freshness beacon: dirty=[")
                    + dirty.join(QStringLiteral(", ")) + QLatin1Char(']'));
                // "*" or seven or more modules reload everything in one stream; fewer are fetched
                // singly. The cards from this call are not used, as the page learns of changes
                // through notify.
                if (dirty.contains(QStringLiteral("*")) || dirty.size() >= 7) {
                    QCoro::Task<QList<HomeWidget>> loading = getAllWidgets();
                    co_await loading;
                } else {
                    // Refreshes run in pairs: a task starts when it is created, so both are under
                    // way before the first is awaited. With five modules the rounds are 0 and 1, 2
                    // and 3, then 4 alone. The loop also ends if the object goes away between
                    // rounds.
                    for (qsizetype i = 0; i < dirty.size() && self; i += 2) {
                        QCoro::Task<void> first = refreshModule(dirty.at(i));
                        if (i + 1 < dirty.size()) {
                            QCoro::Task<void> second = refreshModule(dirty.at(i + 1));
                            co_await first;
                            co_await second;
                        } else {
                            co_await first;
                        }
                    }
                }
            }
        }
    } catch (const std::exception &error) {
        orchestratorConsole(
            QStringLiteral("[WidgetOrchestrator] Freshness check failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    // Reached after success and after a caught failure alike, so a failed check does not block
    // later ones.
    m_checking = false;
    emit freshnessCheckFinished();
}
