/*
 * Supplies the app's pages with ways to describe what they show as a ScreenSnapshot. Pages put a
 * builder into an ActiveScreenContext under their own widget as the key, and the snapshot is made
 * when that builder runs, not when it is registered. Dashboard tiles instead put finished modules
 * into a ScreenContextRegistry under their id. The goal button builds a snapshot on the spot and
 * passes it on with the navigation. Exceptions from the page's own callbacks are logged and cost
 * at most the snapshot or its summary.
 */
#include "widgets/composer/screen_context.h"

#include "services/navigator.h"
#include "state/active_screen_context.h"
#include "state/screen_context_registry.h"
#include "utils/conversation_handoff.h"
#include "utils/iso8601.h"

#include <QDebug>
#include <QJsonArray>
#include <QTimer>
#include <cmath>

ScreenContextRegistrar::ScreenContextRegistrar(
    QWidget *page, ActiveScreenContext *holder, Builder buildScreenSnapshot, QString routePath)
    : m_page(page)
    , m_holder(holder)
{
    // The registration below runs later from the event loop, when the holder may already be gone,
    // so both pointers are guarded. The page is also the timer's context object, so its
    // destruction cancels the call.
    QPointer<QWidget> guard(page);
    QPointer<ActiveScreenContext> target(holder);
    Builder safe = [build = std::move(buildScreenSnapshot)]() -> std::optional<ScreenSnapshot> {
        try {
            return build ? build() : std::nullopt;
        } catch (const std::exception &error) {
            qDebug().noquote() << "[ScreenContextRegistrar] The screen could not be read:" << error.what();
            return std::nullopt;
        }
    };
    // After the first frame: a page dropped before it registers nothing.
    QTimer::singleShot(0, page, [guard, target, safe = std::move(safe), routePath = std::move(routePath)] {
        if (guard && target)
            target->setBuilder(guard, safe, routePath);
    });
}

ScreenContextRegistrar::~ScreenContextRegistrar()
{
    // Keyed by the page: a newer page's builder stays.
    if (m_holder && m_page)
        m_holder->clearBuilder(m_page);
}

// The clock is read inside the lambda, so capturedAt is the moment the snapshot is built, not the
// moment the page opened.
SingleEntityScreenContext::SingleEntityScreenContext(
    QWidget *page, ActiveScreenContext *holder, Config config, QString routePath)
    : m_registrar(
        page, holder, [config = std::move(config)] { return build(config, QDateTime::currentDateTimeUtc()); },
        std::move(routePath))
{ }

SingleEntityScreenContext::~SingleEntityScreenContext() = default;

QString SingleEntityScreenContext::defaultTitle(const QString &moduleId)
{
    // Only the part before the first dot counts, and just one trailing "s" is cut. A kind with
    // another plural form needs config.title.
    QString kind = moduleId.section(QLatin1Char('.'), 0, 0);
    if (kind.endsWith(QLatin1Char('s')))
        kind.chop(1);
    kind.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("This ") + kind;
}

std::optional<QString> SingleEntityScreenContext::targetIdOf(const QJsonObject &envelope)
{
    const QJsonValue id = envelope.value(QStringLiteral("id"));
    if (id.isString())
        return id.toString();
    if (id.isDouble()) {
        // Below 9e15, which is under 2^53, a double holds integers exactly and the cast to qint64
        // cannot overflow. Other values get 17 significant digits, enough to tell any two doubles
        // apart: 1.5 gives "1.5" and 1e20 gives "1e+20".
        const double value = id.toDouble();
        // QJsonValue cannot tell 42 from 42.0; an integral value reads as 42.
        if (std::floor(value) == value && std::abs(value) < 9e15)
            return QString::number(static_cast<qint64>(value));
        return QString::number(value, 'g', 17);
    }
    return std::nullopt;
}

std::optional<ScreenSnapshot> SingleEntityScreenContext::build(const Config &config, const QDateTime &now)
{
    std::optional<QJsonObject> envelope;
    // The builder runs inside the composer's send: a failing serializer
    // costs the snapshot, never the conversation.
    try {
        // An unset serializer counts as a record that is still loading: no envelope, and so no
        // snapshot at all.
        envelope = config.serialize ? config.serialize() : std::nullopt;
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[SingleEntityScreenContext] %1 could not be read: %2")
                                  .arg(config.moduleId, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (!envelope)
        return std::nullopt;
    ScreenSnapshot snapshot;
    snapshot.source = config.moduleId;
    snapshot.capturedAt = formatIso8601Utc(now);
    ScreenSnapshotModule module;
    module.moduleId = config.moduleId;
    module.title = config.title.value_or(defaultTitle(config.moduleId));
    module.itemCount = 1;
    module.envelope = *envelope;
    snapshot.modules = { module };
    snapshot.targetEntityId = targetIdOf(*envelope);
    return snapshot;
}

ContextualListView::ContextualListView(ActiveScreenContext *holder, Config config, QWidget *parent)
    : QWidget(parent)
    , m_holder(holder)
    , m_config(std::move(config))
{
    registerBuilder();
}

ContextualListView::~ContextualListView()
{
    // The holder may be destroyed before the view, which the guarded pointer shows as null.
    if (m_holder)
        m_holder->clearBuilder(this);
}

void ContextualListView::setItems(QList<QJsonObject> items)
{
    // A registered builder carries its own copy of the items, so new ones reach the composer only
    // through another registration. While the view is hidden and not the owner, they wait in
    // m_items until showEvent registers them.
    m_items = std::move(items);
    // A list covered by a detail page reloads too; taking the holder back
    // then would send the list instead of the record on screen.
    if (isVisible() || (m_holder && m_holder->isOwner(this)))
        registerBuilder();
}

void ContextualListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes the holder back when the list is shown again after another page had it. An owner needs
    // nothing here, since setItems has already registered its latest items.
    if (m_holder && !m_holder->isOwner(this))
        registerBuilder();
}

void ContextualListView::registerBuilder()
{
    if (!m_holder)
        return;
    // Configuration and items are captured by value, so running the builder never reads the view's
    // members.
    m_holder->setBuilder(
        this, [config = m_config, items = m_items] { return build(config, items, QDateTime::currentDateTimeUtc()); });
}

std::optional<ScreenSnapshot> ContextualListView::build(
    const Config &config, const QList<QJsonObject> &items, const QDateTime &now)
{
    // An empty list still gives a snapshot, with itemCount 0, the emptySummary text and no
    // envelope set. Three notes under the key "notes" give itemCount 3 and the envelope {"notes":
    // [a, b, c]}.
    ScreenSnapshot snapshot;
    snapshot.source = config.moduleId;
    snapshot.capturedAt = formatIso8601Utc(now);
    ScreenSnapshotModule module;
    module.moduleId = config.moduleId;
    module.title = config.title;
    module.itemCount = items.size();
    if (items.isEmpty()) {
        module.summary = config.emptySummary;
    } else {
        try {
            module.summary = config.summaryBuilder ? config.summaryBuilder(items) : QString();
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("[ContextualListView] %1 summary failed: %2")
                                      .arg(config.moduleId, QString::fromUtf8(error.what()));
            // Only the summary is lost; the items are still put in the envelope below.
            module.summary.reset();
        }
        QJsonArray list;
        for (const QJsonObject &item : items)
            list.append(item);
        module.envelope = QJsonObject { { config.envelopeKey, list } };
    }
    snapshot.modules = { module };
    return snapshot;
}

ScreenContextScope::ScreenContextScope(ScreenContextRegistry *registry, Tile tile, QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
{
    // m_tile is still empty here, so this first call only registers and has no earlier id to
    // remove.
    setTile(std::move(tile));
}

ScreenContextScope::~ScreenContextScope()
{
    // The registry is held by a plain pointer and must outlive this widget. An empty id means
    // nothing was ever registered.
    if (m_registry && !m_tile.id.isEmpty())
        m_registry->unregisterModule(m_tile.id);
}

ScreenSnapshotModule ScreenContextScope::moduleFor(const Tile &tile)
{
    ScreenSnapshotModule module;
    module.moduleId = tile.id;
    module.title = tile.title;
    // The count covers the items previewed plus those left out: 3 previewed and a remainder of 5
    // give 8. A remainder sent as the text "5" is no number, so the count stays 3.
    const qint64 remainder
        = tile.previewRemainder.isDouble() ? static_cast<qint64>(tile.previewRemainder.toDouble()) : 0;
    module.itemCount = tile.previewItems + remainder;
    module.summary = tile.subtitle;
    module.envelope = tile.metadata.isObject() ? tile.metadata.toObject() : QJsonObject();
    return module;
}

void ScreenContextScope::setTile(Tile tile)
{
    if (!m_registry)
        return;
    // An empty id names nothing: the old registration stays as it is.
    if (tile.id.isEmpty())
        return;
    // When the id changes, the old module must go while m_tile still holds its id; after the move
    // below that id is lost.
    if (tile.id != m_tile.id && !m_tile.id.isEmpty())
        m_registry->unregisterModule(m_tile.id);
    m_tile = std::move(tile);
    m_registry->registerModule(m_tile.id, moduleFor(m_tile));
}

QString ScreenContextDeeplinkButton::addGoalOpening()
{
    return QStringLiteral("I'd like to add a goal — ");
}

void ScreenContextDeeplinkButton::summon(const SnapshotBuilder &buildSnapshot)
{
    ConversationHandoff handoff;
    // Set before the snapshot is tried, so the conversation opens with its prepared line even when
    // the builder throws or is unset.
    handoff.prefillText = addGoalOpening();
    try {
        if (buildSnapshot)
            handoff.screenSnapshot = buildSnapshot(ScreenIntent::addGoal, std::nullopt);
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[ScreenContextDeeplinkButton] snapshot failed: %1").arg(QString::fromUtf8(error.what()));
    }
    // With no current navigator the handoff is dropped and nothing opens.
    if (Navigator *navigator = Navigator::current())
        navigator->push(QStringLiteral("/conversation/new"), QVariant::fromValue(handoff));
}
