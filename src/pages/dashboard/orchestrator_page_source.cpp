/*
 * Supplies the dashboard page with cards from a streaming orchestrator and carries the page's
 * actions out to services, the layout model and the navigator. attach launches start, which
 * resolves the session, finds the orchestrator if none was handed in, connects its signals and
 * runs the first load. Later updates lead to reread; both it and load pass their cards to apply,
 * which keeps them as m_order and m_cards and chooses between a full reset signal and single-card
 * ones. Work runs as detached coroutines, and those that touch members after a wait first check a
 * QPointer to this, as the source may be gone by then.
 */
#include "pages/dashboard/orchestrator_page_source.h"

#include "models/dashboard/widget_provider.h"
#include "pages/dashboard/dashboard_rules.h"
#include "platform/core/audio/device_playback_sink.h"
#include "services/auth/auth_service.h"
#include "services/dashboard/dashboard_config_service.h"
#include "services/dashboard/dashboard_service.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/navigator.h"
#include "services/pending_actions/review_link_opener.h"
#include "services/reports/mentions_dossier_service.h"
#include "services/reports/reports_service.h"
#include "services/service_locator.h"
#include "services/storage/preference_store.h"
#include "utils/detached_task.h"
#include "view_models/dashboard_config_view_model.h"
#include "view_models/home_context_bridge.h"
#include "view_models/team_context_view_model.h"
#include "widgets/dashboard/config/reorder_widgets_sheet.h"
#include "widgets/dashboard/config/widget_catalog_drawer.h"

#include <QDebug>
#include <QEvent>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace {
// An HTTP error gives its own message; any other exception falls back to what().
QString pageSourceFailureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return http->message();
    return QString::fromUtf8(error.what());
}
} // namespace

// The orchestrator may still be null here, in which case start looks it up. The layout model is
// connected just if one is available at this moment.
OrchestratorPageSource::OrchestratorPageSource(DioClient &http, Deps deps, QObject *parent)
    : DashboardPageSource(parent)
    , m_http(http)
    , m_deps(std::move(deps))
    , m_orchestrator(m_deps.orchestrator)
{
    if (DashboardConfigViewModel *model = config())
        connect(model, &DashboardConfigViewModel::changed, this, &DashboardPageSource::configChanged);
}

// Ends a freshness watch this source began; if none is running, setWatching returns at once.
OrchestratorPageSource::~OrchestratorPageSource()
{
    setWatching(false);
}

// Ties the source to its page and starts loading without waiting for it. The page's show and hide
// events, seen through the filter, decide when freshness is watched.
void OrchestratorPageSource::attach(QWidget *page)
{
    m_page = page;
    // The breadcrumb follows the focused subject.
    if (ScopeContextViewModel *focus = scope(); focus && focus != m_followedScope) {
        // Remembering the scope keeps a second attach from connecting the same one twice, which
        // would emit focusChanged twice per change.
        m_followedScope = focus;
        connect(focus, &ScopeContextViewModel::changed, this, &DashboardPageSource::focusChanged);
    }
    page->installEventFilter(this);
    detachTask(start(), this, "loading the dashboard");
}

bool OrchestratorPageSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page) {
        if (event->type() == QEvent::Show)
            setWatching(true);
        else if (event->type() == QEvent::Hide)
            setWatching(false);
    }
    return DashboardPageSource::eventFilter(watched, event);
}

// Keeps start and stop calls to the orchestrator paired: asking for the state already held does
// nothing. Without an orchestrator it returns before recording the wish, which is why start asks
// again once one is found.
void OrchestratorPageSource::setWatching(bool watch)
{
    if (!m_orchestrator || watch == m_watching)
        return;
    m_watching = watch;
    if (watch)
        m_orchestrator->startFreshnessWatch();
    else
        m_orchestrator->stopFreshnessWatch();
}

// A scope handed in through the dependencies wins over the installed one. The result can be null,
// and callers check for that.
ScopeContextViewModel *OrchestratorPageSource::scope() const
{
    return m_deps.scope ? m_deps.scope.data() : ScopeContextViewModel::installed();
}

// A name of nothing but spaces counts as no subject. Trimming is for that test alone; the name is
// returned as stored.
std::optional<QString> OrchestratorPageSource::focusedSubjectName() const
{
    const ScopeContextViewModel *focus = scope();
    const std::optional<Subject> subject = focus ? focus->currentSubject() : std::nullopt;
    if (!subject || subject->name.trimmed().isEmpty())
        return std::nullopt;
    return subject->name;
}

void OrchestratorPageSource::clearFocusedSubject()
{
    if (ScopeContextViewModel *focus = scope())
        detachTask(focus->setCurrent(std::nullopt), this, "clearing the focused subject");
}

std::unique_ptr<AudioPlaybackSink> OrchestratorPageSource::createDigestPlayer()
{
    if (m_deps.makeDigestPlayer)
        return m_deps.makeDigestPlayer();
    return std::make_unique<DevicePlaybackSink>();
}

// A coroutine of its own and not a plain forwarding call, so that the local service lives in the
// coroutine frame until the answer has arrived.
QCoro::Task<QUrl> OrchestratorPageSource::digestAudioUrl(QString itemId)
{
    DashboardService service(m_http);
    QCoro::Task<QUrl> asking = service.digestAudioUrl(std::move(itemId));
    co_return co_await asking;
}

DashboardConfigViewModel *OrchestratorPageSource::config() const
{
    return m_deps.config ? m_deps.config.data() : DashboardConfigViewModel::installed();
}

// Tries the sources in order: a supplied permission function, then a session context combined with
// the team, then the team alone. With neither a session nor a team model the result is empty.
std::optional<WidgetPermissionContext> OrchestratorPageSource::permissionContext() const
{
    if (m_deps.permissions)
        return m_deps.permissions();
    const TeamContextViewModel *team = TeamContextViewModel::installed();
    std::optional<SessionContext> session;
    if (m_deps.session)
        session = m_deps.session();
    else if (m_deps.auth)
        session = m_deps.auth->sessionContext();
    if (session) {
        // The session says whether the user has a workspace of their own. An
        // owner acting inside a team sees only what that membership grants,
        // so the own workspace counts only while no team is selected.
        const HomeContextBridge bridge = HomeContextBridge::build(session, team);
        WidgetPermissionContext context;
        context.hasOwnWorkspace = bridge.hasOwnWorkspace && !bridge.currentTeam;
        // The bridge is copied into the function, so its answers stay those of the moment the
        // context was built.
        context.hasPermission = [bridge](const QString &name) { return bridge.hasPermission(name); };
        return context;
    }
    if (!team)
        return std::nullopt;
    // No session context held yet: outside a team the user is taken to be in
    // their own workspace.
    WidgetPermissionContext context;
    context.hasOwnWorkspace = !team->currentTeam().has_value();
    // This one asks the team model at call time; if the model has been destroyed by then, the
    // permission is denied.
    context.hasPermission = [team = QPointer<const TeamContextViewModel>(team)](
                                const QString &name) { return team && team->hasPermission(name); };
    return context;
}

// Settles whether there is a session, and returns true just when one was obtained. The supplied
// function comes first, then the context the auth service already holds, and a fetch last. Having
// no source at all ends like a fetch that returned nothing, with the generic failure text.
QCoro::Task<bool> OrchestratorPageSource::resolveSession()
{
    QPointer<OrchestratorPageSource> self(this);
    std::optional<SessionContext> session;
    std::optional<QString> failure;
    try {
        if (m_deps.session) {
            session = m_deps.session();
        } else if (m_deps.auth && m_deps.auth->sessionContext()) {
            session = m_deps.auth->sessionContext();
        } else if (m_deps.auth) {
            QCoro::Task<std::optional<SessionContext>> fetching = m_deps.auth->fetchSessionContext();
            session = co_await std::move(fetching);
        }
    } catch (const std::exception &error) {
        // The failure is kept as text and handled below, so success and failure leave by the same
        // path and both clear the resolving flag.
        failure = pageSourceFailureText(error);
    }
    if (!self)
        co_return false;
    m_resolvingSession = false;
    if (!failure && !session)
        failure = QStringLiteral("Unable to load session");
    m_sessionFailure = failure;
    // Sent on success as well, because the end of resolving is itself a change for whoever shows
    // the state.
    emit streamStateChanged();
    co_return !failure.has_value();
}

// Runs the start-up steps in order; an early return leaves the later ones undone. The layout model
// loads detached alongside, so the cards do not wait for it.
QCoro::Task<void> OrchestratorPageSource::start()
{
    QPointer<OrchestratorPageSource> self(this);
    // Nothing of the dashboard is loaded without the user's session context.
    QCoro::Task<bool> resolving = resolveSession();
    if (!co_await std::move(resolving) || !self)
        co_return;
    if (DashboardConfigViewModel *model = config(); model && !model->isLoaded())
        detachTask(model->load(), this, "loading the dashboard layout");
    if (!m_orchestrator) {
        try {
            if (!m_deps.locator)
                throw std::runtime_error("no dashboard data layer is registered");
            QCoro::Task<WidgetOrchestrator *> waiting = m_deps.locator->widgetOrchestratorAsync();
            WidgetOrchestrator *found = co_await waiting;
            if (!self)
                co_return;
            // Another kind of orchestrator makes the cast null; the throw below then sends it
            // through the same handler as a missing locator or a failed wait.
            m_orchestrator = dynamic_cast<StreamingWidgetOrchestrator *>(found);
            if (!m_orchestrator)
                throw std::runtime_error("the dashboard data layer is not the streaming one");
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            // Recorded as a load failure, so streamState reports failed although no orchestrator
            // exists.
            m_loadFailed = true;
            m_error = pageSourceFailureText(error);
            emit streamStateChanged();
            co_return;
        }
    }
    // Connected before the first load, so updates that arrive while it runs are not missed.
    connectOrchestrator();
    // The page may have been shown while the orchestrator was still being found. That show event
    // could not start the watch, so it is started here.
    if (m_page && m_page->isVisible())
        setWatching(true);
    QCoro::Task<void> loading = load(false);
    co_await loading;
}

void OrchestratorPageSource::connectOrchestrator()
{
    StreamingWidgetOrchestrator *source = m_orchestrator;
    connect(source, &StreamingWidgetOrchestrator::updated, this,
        [this] { detachTask(reread(), this, "re-reading the dashboard"); });
    connect(source, &StreamingWidgetOrchestrator::moduleSetReset, this, &OrchestratorPageSource::dropAll);
    connect(source, &StreamingWidgetOrchestrator::streamStateChanged, this,
        [this] { emit DashboardPageSource::streamStateChanged(); });
}

// Fetches the cards, with fullRefresh set when refreshAll asks. On failure the cards already held
// stay in place, and just the failure flag and its text change.
QCoro::Task<void> OrchestratorPageSource::load(bool full)
{
    if (!m_orchestrator)
        co_return;
    QPointer<OrchestratorPageSource> self(this);
    try {
        WidgetLoadFlags flags;
        flags.fullRefresh = full;
        QCoro::Task<QList<HomeWidget>> loading = m_orchestrator->getAllWidgets(flags);
        const QList<HomeWidget> cards = co_await loading;
        if (!self)
            co_return;
        // The flags are set before apply, so a listener that reads the stream state during its
        // signals already sees a finished load.
        m_loaded = true;
        m_loadFailed = false;
        m_error.clear();
        apply(cards);
        emit streamStateChanged();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[Dashboard] loading the widgets failed: ") + pageSourceFailureText(error);
        if (!self)
            co_return;
        m_loadFailed = true;
        m_error = pageSourceFailureText(error);
        emit streamStateChanged();
    }
}

// Reads the cards again after the orchestrator reports an update, folding bursts together: three
// notifications during one read lead to one further read, not three.
QCoro::Task<void> OrchestratorPageSource::reread()
{
    // One re-read at a time; notifications during one ask for another after it.
    if (m_rereading) {
        m_rereadAgain = true;
        co_return;
    }
    if (!m_orchestrator)
        co_return;
    m_rereading = true;
    QPointer<OrchestratorPageSource> self(this);
    do {
        // Cleared before the read and not after it, so a notification that comes in during the
        // wait is kept and the loop runs again.
        m_rereadAgain = false;
        WidgetLoadFlags flags;
        flags.skipBackgroundFetch = true;
        try {
            QCoro::Task<QList<HomeWidget>> reading = m_orchestrator->getAllWidgets(flags);
            const QList<HomeWidget> cards = co_await reading;
            if (!self)
                co_return;
            apply(cards);
        } catch (const std::exception &error) {
            // A failed re-read is logged and goes no further: the shown cards stay and the page is
            // not put into the failed state.
            qDebug().noquote() << QStringLiteral("[Dashboard] refresh failed: ") + pageSourceFailureText(error);
            if (!self)
                co_return;
        }
    } while (m_rereadAgain && m_orchestrator);
    m_rereading = false;
}

// Turns a raw list into what the page shows: filtered by permission, sorted by module arrival and
// free of repeated ids. It then signals the smallest change that covers the difference from the
// cards held before.
void OrchestratorPageSource::apply(const QList<HomeWidget> &cards)
{
    QList<HomeWidget> shown = WidgetPermissionFilter::filter(cards, permissionContext());
    // In the order their modules arrived; cards of one module keep theirs.
    const QStringList arrival = m_orchestrator ? m_orchestrator->moduleOrder() : QStringList();
    const WidgetProviderRegistry *registry = m_orchestrator ? &m_orchestrator->providerRegistry() : nullptr;
    // A card whose provider is unknown, or whose module has not arrived, ranks after the rest.
    // With two modules in the arrival list, cards of the second rank 1 and such a card ranks 2.
    auto rank = [&](const HomeWidget &card) {
        const std::shared_ptr<WidgetProvider> provider = registry ? registry->providerFor(card.id) : nullptr;
        const qsizetype at = provider ? arrival.indexOf(provider->moduleId()) : -1;
        return at < 0 ? arrival.size() : at;
    };
    std::stable_sort(shown.begin(), shown.end(),
        [&](const HomeWidget &left, const HomeWidget &right) { return rank(left) < rank(right); });

    QStringList order;
    QHash<QString, HomeWidget> next;
    for (const HomeWidget &card : shown) {
        // For a repeated id the first card in sorted order is kept.
        if (next.contains(card.id))
            continue;
        order.append(card.id);
        next.insert(card.id, card);
    }
    // Any difference in ids or their order is a reset, so [a, b] becoming [b, a] rebuilds the
    // page. With the same order, a change in b alone gives one moduleChanged for b.
    if (order != m_order) {
        m_order = order;
        m_cards = next;
        emit modulesReset();
        return;
    }
    // The changed ids are gathered while m_cards still holds the old cards and signalled after it
    // is replaced, so a listener calling widget() gets the new card.
    QStringList changed;
    for (const QString &id : order)
        if (!(m_cards.value(id) == next.value(id)))
            changed.append(id);
    m_cards = next;
    for (const QString &id : changed)
        emit moduleChanged(id);
}

// Forgets the cards when the orchestrator resets its module set. Clearing m_refreshing also means
// a refresh still under way ends without signalling a module that was dropped.
void OrchestratorPageSource::dropAll()
{
    m_order.clear();
    m_cards.clear();
    m_refreshing.clear();
    emit modulesReset();
}

std::optional<HomeWidget> OrchestratorPageSource::widget(const QString &moduleId) const
{
    const auto it = m_cards.constFind(moduleId);
    if (it == m_cards.constEnd())
        return std::nullopt;
    return *it;
}

// Combines the source's own state with the orchestrator's. A failed load comes first, then the
// time before the first successful load counts as loading, and after that the orchestrator's state
// decides.
DashboardPageSource::StreamState OrchestratorPageSource::streamState() const
{
    if (m_loadFailed)
        return StreamState::failed;
    if (!m_orchestrator || !m_loaded)
        return StreamState::loading;
    switch (m_orchestrator->streamState()) {
    case StreamingWidgetOrchestrator::StreamState::idle:
    case StreamingWidgetOrchestrator::StreamState::loading:
        return StreamState::loading;
    case StreamingWidgetOrchestrator::StreamState::live:
        return StreamState::live;
    case StreamingWidgetOrchestrator::StreamState::dropped:
        return StreamState::dropped;
    case StreamingWidgetOrchestrator::StreamState::failed:
        // Cards held from before still show; the banner says the stream broke.
        return m_order.isEmpty() ? StreamState::failed : StreamState::dropped;
    }
    return StreamState::loading;
}

bool OrchestratorPageSource::isStreaming() const
{
    return m_orchestrator && m_orchestrator->isStreaming();
}

// Empty means the layout is not loaded yet, which differs from a loaded layout with no
// customizations.
std::optional<QList<WidgetCustomization>> OrchestratorPageSource::customizations() const
{
    const DashboardConfigViewModel *model = config();
    if (!model || !model->isLoaded())
        return std::nullopt;
    return model->customizations();
}

// Shapes are looked up by the provider's module id, which can differ from the card's id. Without a
// provider the given id is used as it stands.
std::optional<QString> OrchestratorPageSource::shapeIdForModule(const QString &moduleId) const
{
    if (!m_orchestrator)
        return std::nullopt;
    const std::shared_ptr<WidgetProvider> provider = m_orchestrator->providerRegistry().providerFor(moduleId);
    return m_orchestrator->getShapeIdForModule(provider ? provider->moduleId() : moduleId);
}

std::optional<QString> OrchestratorPageSource::storedViewMode() const
{
    if (!m_deps.preferences)
        return std::nullopt;
    return m_deps.preferences->getString(QString::fromLatin1(kDashboardViewModePreference));
}

void OrchestratorPageSource::storeViewMode(const QString &word)
{
    if (m_deps.preferences)
        m_deps.preferences->setString(QString::fromLatin1(kDashboardViewModePreference), word);
}

QCoro::Task<PeriodActivityReport> OrchestratorPageSource::activityReport(
    QString window, QString module, QString subjectId)
{
    MemoryApi api(m_http);
    QCoro::Task<PeriodActivityReport> asking
        = api.getActivityReport(std::move(window), std::move(module), std::move(subjectId));
    co_return co_await asking;
}

QCoro::Task<std::optional<QString>> OrchestratorPageSource::latestReportIdForSubject(QString subjectId)
{
    ReportsService reports(m_http);
    QCoro::Task<std::optional<QString>> asking = reports.getLatestReportIdForSubject(std::move(subjectId));
    co_return co_await asking;
}

// Clears the failure and announces it before the load begins, so a retry leaves the failed state
// at once. The cards on show stay until the new ones reach apply.
void OrchestratorPageSource::refreshAll()
{
    m_loadFailed = false;
    m_error.clear();
    emit streamStateChanged();
    detachTask(load(true), this, "refreshing the dashboard");
}

// Refreshes one card, ignoring a repeat while the first is under way. The busy mark uses the
// card's id and the orchestrator is asked by the provider's module id, so refreshOne needs both.
void OrchestratorPageSource::refreshModule(const QString &moduleId, const std::optional<QString> &shapeId)
{
    if (!m_orchestrator || m_refreshing.contains(moduleId))
        return;
    const std::shared_ptr<WidgetProvider> provider = m_orchestrator->providerRegistry().providerFor(moduleId);
    const QString module = provider ? provider->moduleId() : moduleId;
    // Marked before the signal, so a listener that looks already finds the card refreshing.
    m_refreshing.insert(moduleId);
    emit moduleChanged(moduleId);
    detachTask(refreshOne(moduleId, module, shapeId), this, "refreshing a dashboard module");
}

// Runs the optional resync and then the module refresh. A failed resync is logged and swallowed; a
// failure of the refresh itself is held until the busy mark is cleared.
QCoro::Task<void> OrchestratorPageSource::refreshOne(QString widgetId, QString moduleId, std::optional<QString> shapeId)
{
    QPointer<OrchestratorPageSource> self(this);
    std::exception_ptr failure;
    try {
        if (shapeId && !shapeId->isEmpty()) {
            // The server recomputes the shape first; when it cannot, the
            // module is still streamed again.
            try {
                DashboardService service(m_http);
                QCoro::Task<void> asking = service.resyncWidget(*shapeId);
                co_await asking;
            } catch (const std::exception &error) {
                qDebug().noquote() << QStringLiteral("[V2Dashboard] widget resync failed shapeId=") + *shapeId
                        + QStringLiteral(": ") + pageSourceFailureText(error);
            }
        }
        // The resync may have taken a while, so both this source and the orchestrator are checked
        // again before use.
        if (self && m_orchestrator) {
            QCoro::Task<void> refreshing = m_orchestrator->refreshModule(moduleId);
            co_await refreshing;
        }
    } catch (...) {
        // Held and not let through at once, because the busy mark has to come off first; otherwise
        // the card would stay marked and refreshModule would refuse it from then on.
        failure = std::current_exception();
    }
    // The tile's shade ends however the steps ended.
    if (self && m_refreshing.remove(widgetId))
        emit moduleChanged(widgetId);
    // Passed on to whoever runs the task, now that the card is released.
    if (failure)
        std::rethrow_exception(failure);
}

// The orchestrator hears of the tap whether or not the card leads anywhere; navigation follows
// just for a card that is held and has a non-empty route.
void OrchestratorPageSource::openModule(const QString &moduleId)
{
    if (m_orchestrator)
        detachTask(m_orchestrator->handleWidgetTap(moduleId), this, "telling a dashboard provider of a tap");
    const std::optional<HomeWidget> card = widget(moduleId);
    if (!card || !card->actionRoute || card->actionRoute->isEmpty())
        return;
    // The card's own route is always in the app.
    if (m_deps.navigator)
        m_deps.navigator->push(*card->actionRoute);
}

void OrchestratorPageSource::openRoute(const QString &route)
{
    reviewlinks::openCardLink(m_deps.navigator, route);
}

// Prefers the layout model's own error text and uses the caller's sentence when there is none.
void OrchestratorPageSource::failed(const QString &fallback)
{
    const DashboardConfigViewModel *model = config();
    const std::optional<QString> error = model ? model->error() : std::nullopt;
    emit notice(error && !error->isEmpty() ? *error : fallback);
}

// Two kinds of dismissal. The passing one takes the card off the page and tells the orchestrator.
// The persistent one hides the card's shape in the layout model, and so needs a shape id.
void OrchestratorPageSource::dismissModule(const QString &moduleId, bool persistent)
{
    if (!persistent) {
        if (!m_orchestrator)
            return;
        // The card goes at once, without waiting for the orchestrator. The reset is sent just if
        // the card was actually on show.
        if (m_order.removeAll(moduleId) > 0) {
            m_cards.remove(moduleId);
            emit modulesReset();
        }
        detachTask(m_orchestrator->dismissWidget(moduleId), this, "dismissing a dashboard widget");
        return;
    }
    DashboardConfigViewModel *model = config();
    const std::optional<QString> shapeId = shapeIdForModule(moduleId);
    if (!model || !shapeId || shapeId->isEmpty()) {
        emit notice(QStringLiteral("Widget metadata not loaded yet — try again in a moment."));
        detachTask(reread(), this, "re-reading the dashboard");
        return;
    }
    // If the model reports the change as not taken, the user gets a notice and the cards are read
    // again.
    detachTask(model->hide(*shapeId), this, "removing a dashboard widget", [this](bool taken) {
        if (taken)
            return;
        failed(QStringLiteral("Couldn't remove widget"));
        detachTask(reread(), this, "re-reading the dashboard");
    });
}

// A refused resize gives a notice but no re-read, unlike a refused removal or reorder.
void OrchestratorPageSource::resizeShape(const QString &shapeId, WidgetSizeOption size)
{
    DashboardConfigViewModel *model = config();
    if (!model)
        return;
    detachTask(model->setSize(shapeId, size), this, "resizing a dashboard widget", [this](bool taken) {
        if (!taken)
            failed(QStringLiteral("Couldn't resize widget"));
    });
}

// Expects shape ids, not card ids, since the order is saved in the layout model. An empty list is
// ignored.
void OrchestratorPageSource::reorderRequested(const QStringList &shapeIds)
{
    DashboardConfigViewModel *model = config();
    if (!model || shapeIds.isEmpty())
        return;
    detachTask(model->reorderVisible(shapeIds), this, "reordering the dashboard", [this](bool taken) {
        if (taken)
            return;
        failed(QStringLiteral("Couldn't save new order"));
        detachTask(reread(), this, "re-reading the dashboard");
    });
}

// Opens the widget catalogue over the page, and does nothing without a layout model or a page. The
// orchestrator's registered modules tell the drawer which widgets can be drawn.
void OrchestratorPageSource::editRequested()
{
    DashboardConfigViewModel *model = config();
    if (!model || !m_page)
        return;
    WidgetCatalogDrawer::Params params;
    params.model = model;
    if (m_orchestrator) {
        const QStringList ids = m_orchestrator->registeredProviderModuleIds();
        params.drawableModuleIds = QSet<QString>(ids.begin(), ids.end());
    }
    // A widget switched on may be one the held modules never had: the
    // cards are streamed again in full, as the refresh button does.
    params.onChanged = [self = QPointer<OrchestratorPageSource>(this)] {
        // The drawer holds this callback and may outlast the source, hence the guarded pointer.
        if (self)
            self->refreshAll();
    };
    params.service = std::make_shared<DashboardConfigService>(m_http);
    params.context = m_page;
    detachTask(showWidgetCatalogDrawer(m_page, std::move(params)), this, "showing the widget catalogue");
}

// Gives the reorder sheet its titles keyed by shape id, translating from the card ids in m_order.
// Cards without a known shape id get no title entry, and if two share a shape the later title
// stays.
void OrchestratorPageSource::reorderSheetRequested()
{
    DashboardConfigViewModel *model = config();
    if (!model || !m_page)
        return;
    QHash<QString, QString> titles;
    for (const QString &id : std::as_const(m_order))
        if (const std::optional<QString> shapeId = shapeIdForModule(id))
            titles.insert(*shapeId, m_cards.value(id).title);
    detachTask(showReorderWidgetsSheet(m_page, model, std::move(titles)), this, "showing the reorder sheet");
}

// Resets the layout model and reloads just if the reset was taken; on refusal the present cards
// are left alone.
void OrchestratorPageSource::resetRequested()
{
    DashboardConfigViewModel *model = config();
    if (!model)
        return;
    detachTask(model->resetToSeed(), this, "resetting the dashboard", [this](bool taken) {
        if (!taken) {
            failed(QStringLiteral("Couldn't reset dashboard"));
            return;
        }
        // The module data in memory is cleared before refreshAll, because that call starts the
        // full load straight away.
        if (m_orchestrator)
            m_orchestrator->clearModuleDataInMemory();
        refreshAll();
    });
}

// Without an installed team model the answer is false.
bool OrchestratorPageSource::isDemoWorkspace() const
{
    const TeamContextViewModel *team = TeamContextViewModel::installed();
    return team && team->isActiveWorkspaceDemo();
}

void OrchestratorPageSource::openSetupLab()
{
    // In place of the dashboard: going back does not return to the lab.
    if (m_deps.navigator)
        m_deps.navigator->go(QString::fromLatin1(dashrules::kSetupLabRoute));
}

// Opens a Markdown document from the server in the artifact panel; without a panel the request is
// dropped.
void OrchestratorPageSource::openPitchDocument()
{
    ArtifactPanelController *panel = m_deps.panel;
    if (!panel)
        return;
    ArtifactOpenRequest request;
    request.url = DioClient::url(QStringLiteral("/demo/pitch-document?format=md"));
    request.format = DocumentFormat::Markdown;
    request.title = QStringLiteral("Why Dunmir");
    // The panel owns the loading state and shows its own sentence for a failure.
    detachTask(panel->openFromUrl(std::move(request)), this, "opening the pitch document");
}
