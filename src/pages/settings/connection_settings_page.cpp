#include "pages/settings/connection_settings_page.h"

#include "pages/settings/accounts_connections_page.h"
#include "pages/settings/accounts_parts.h"
#include "services/connections/connection_settings_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "utils/tracking_surfaces.h"
#include "widgets/onboarding/manual_cadence_picker.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr char32_t kTickGlyph = 0xE07C; // circle-check
constexpr char32_t kEmptyGlyph = 0xE076; // circle
constexpr char32_t kWarnGlyph = 0xE193;

// A glyph of the icon font in a fixed colour.
ElegantLabel *secondary(const QString &text)
{
    auto *label = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    label->setWordWrap(true);
    return label;
}

ElegantCard *sectionCard(const QString &label, std::optional<QColor> accent = std::nullopt)
{
    auto *card = new ElegantCard;
    card->setAccent(accent);
    card->contentLayout()->setSpacing(10);
    card->contentLayout()->addWidget(kit::text(TextRole::LabelLarge, label, {}, 600));
    return card;
}

// Insertion-ordered set equality: the same keys, whatever their order.
bool sameKeys(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    const QSet<QString> left(a.begin(), a.end());
    const QSet<QString> right(b.begin(), b.end());
    return left.contains(right) && right.contains(left);
}

} // namespace

ConnectionSettingsPage::ConnectionSettingsPage(const PageContext &context, Args args, Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_args(std::move(args))
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("connectionSettingsPage"));
    if (!m_sources.connect)
        m_sources.connect
            = [oauth = OAuthConnectionService(m_context.http)](QString provider, std::optional<QString> product) {
                  return oauth.connect(std::move(provider), std::move(product));
              };
    DetailPage<std::optional<ConnectionStreamSettings>>::Spec spec;
    spec.fetch = [this] { return load(); };
    spec.subject = QStringLiteral("this");
    spec.title
        = [](const std::optional<ConnectionStreamSettings> *) { return QStringLiteral("How I keep an eye on this"); };
    spec.onBack = pagehost::backPops(m_context);
    // The form shows the edited copy, which follows the record as each
    // answer lands (loaded()).
    spec.sections = [this](const std::optional<ConnectionStreamSettings> &) { return content(); };
    spec.isEmpty = [](const std::optional<ConnectionStreamSettings> &value) { return !value.has_value(); };
    spec.empty = [this]() -> QWidget * {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("notWatchingCard"));
        card->contentLayout()->addWidget(
            kit::text(TextRole::BodyLarge, QStringLiteral("I'm not watching this one yet"), {}, 600));
        card->contentLayout()->addWidget(secondary(QStringLiteral("Once ") + m_args.title
            + QStringLiteral(" starts sending me events, this is where you'll tune how often I tell you about them.")));
        return card;
    };
    spec.failure.title = QStringLiteral("I couldn't load this");
    spec.failure.message = QStringLiteral("Please try again in a moment.");
    m_view = new DetailPage<std::optional<ConnectionStreamSettings>>(m_context, std::move(spec), this);
    pagehost::fill(this, m_view);
    connect(m_view->resource(), &ResourceBase::changed, this, &ConnectionSettingsPage::loaded);
    loaded();
}

ConnectionSettingsPage::~ConnectionSettingsPage() = default;

Resource<std::optional<ConnectionStreamSettings>> *ConnectionSettingsPage::resource() const
{
    return m_view->resource();
}

// Every answer (a load, a retry, the reload after a reconnect) replaces both
// the baseline and the edited copy; unsaved edits go with them.
void ConnectionSettingsPage::loaded()
{
    const ResourceState state = resource()->state();
    if (state != ResourceState::Ready && state != ResourceState::Empty)
        return;
    m_loaded = resource()->value().value_or(std::nullopt);
    m_working = m_loaded;
    if (m_working)
        m_windowText = QString::number(m_working->aggregationWindowMinutes);
    redraw();
}

QCoro::Task<std::optional<ConnectionStreamSettings>> ConnectionSettingsPage::load()
{
    std::optional<ConnectionStreamSettings> settings;
    ConnectionSettingsService service(m_context.http);
    if (m_args.connectionId && !m_args.connectionId->isEmpty()) {
        settings = co_await service.fetchByConnectionId(*m_args.connectionId);
    } else {
        if (!m_args.provider || m_args.provider->isEmpty())
            throw std::invalid_argument("neither a connection nor a provider to look up");
        settings = co_await service.fetchByProduct(m_args.product, *m_args.provider);
    }
    if (settings && m_args.isFirstTime) {
        QStringList defaults;
        for (const TrackingSurface &surface :
            trackingSurfacesFor(m_args.product.value_or(QString()), settings->provider))
            if (surface.defaultOn)
                defaults.append(surface.key);
        settings->watchedSurfaces = defaults;
        settings->aggregationWindowMinutes = kFirstTimeWindowMinutes;
    }
    co_return settings;
}

bool ConnectionSettingsPage::isDirty() const
{
    if (!m_loaded || !m_working)
        return false;
    return m_loaded->webhookMode != m_working->webhookMode
        || m_loaded->aggregationWindowMinutes != m_working->aggregationWindowMinutes
        || m_loaded->cadenceMinutes != m_working->cadenceMinutes || m_loaded->status != m_working->status
        || !sameKeys(m_loaded->watchedSurfaces, m_working->watchedSurfaces);
}

bool ConnectionSettingsPage::canSave() const
{
    if (m_saving || !m_working)
        return false;
    return m_args.isFirstTime || isDirty();
}

void ConnectionSettingsPage::redraw()
{
    m_view->frame()->refresh();
}

void ConnectionSettingsPage::edit(const ConnectionStreamSettings::Changes &changes)
{
    if (!m_working)
        return;
    m_working = m_working->copyWith(changes);
    redraw();
}

void ConnectionSettingsPage::toggleSurface(const QString &key)
{
    if (!m_working)
        return;
    QStringList keys;
    for (const QString &k : m_working->watchedSurfaces)
        if (!keys.contains(k))
            keys.append(k);
    if (keys.contains(key))
        keys.removeAll(key);
    else
        keys.append(key);
    edit({ .watchedSurfaces = keys });
}

void ConnectionSettingsPage::setWebhookMode(const QString &mode)
{
    edit({ .webhookMode = mode });
}

void ConnectionSettingsPage::setWindowText(const QString &text)
{
    m_windowText = text;
    bool ok = false;
    const int minutes = text.toInt(&ok);
    if (ok && minutes >= 1 && minutes <= 1440)
        edit({ .aggregationWindowMinutes = minutes });
}

void ConnectionSettingsPage::setCadence(int minutes)
{
    edit({ .cadenceMinutes = minutes });
}

QString ConnectionSettingsPage::humanizeAgo(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = then.secsTo(now);
    auto plural = [](qint64 n, const char *unit) {
        return QString::number(n) + u' ' + QString::fromLatin1(unit) + (n == 1 ? QString() : QStringLiteral("s"))
            + QStringLiteral(" ago");
    };
    if (seconds < 30)
        return QStringLiteral("just now");
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral(" seconds ago");
    if (seconds < 3600)
        return plural(seconds / 60, "minute");
    if (seconds < 86400)
        return plural(seconds / 3600, "hour");
    return plural(seconds / 86400, "day");
}

QList<KeyedColumn::Entry> ConnectionSettingsPage::content()
{
    if (!m_working)
        return {};
    const ConnectionStreamSettings &w = *m_working;
    const QByteArray surfaces = w.watchedSurfaces.join(u',').toUtf8();
    const QByteArray health = QByteArray::number(m_syncing) + QByteArray::number(m_reconnecting)
        + (m_lastSyncedAt ? m_lastSyncedAt->toString(Qt::ISODate).toLatin1() : QByteArray()) + w.status.toUtf8();
    QList<KeyedColumn::Entry> rows;
    if (m_args.isFirstTime)
        rows.append({ QStringLiteral("intro"), {}, [this](QWidget *) { return buildIntro(); }, {} });
    rows.append({ QStringLiteral("header"), w.kind.toUtf8(), [this](QWidget *) { return buildHeader(); }, {} });
    if (!m_args.isFirstTime)
        rows.append({ QStringLiteral("health"), health, [this](QWidget *) { return buildHealth(); }, {} });
    if (!trackingSurfacesFor(m_args.product.value_or(QString()), w.provider).isEmpty())
        rows.append({ QStringLiteral("watch"), surfaces, [this](QWidget *) { return buildWatch(); }, {} });
    if (w.messagingBehavior) {
        rows.append({ QStringLiteral("messages"), {}, [this](QWidget *) { return buildMessaging(); }, {} });
        rows.append({ QStringLiteral("rules"), {}, [this](QWidget *) { return buildRules(); }, {} });
    } else if (w.isWebhookKind()) {
        rows.append({ QStringLiteral("mode"), w.webhookMode.toUtf8(), [this](QWidget *) { return buildMode(); }, {} });
    } else if (w.isPollKind()) {
        rows.append({ QStringLiteral("cadence"), {}, [this](QWidget *) { return buildCadence(); }, {} });
    }
    if (!w.messagingBehavior || m_args.isFirstTime)
        rows.append({ QStringLiteral("save"), QByteArray::number(canSave()) + QByteArray::number(m_saving),
            [this](QWidget *) { return buildSaveRow(); }, {} });
    return rows;
}

QWidget *ConnectionSettingsPage::buildIntro() const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("firstTimeIntro"));
    card->setAccent([] { return AppTheme::successClr(); });
    card->contentLayout()->addWidget(
        kit::text(TextRole::BodyLarge, QStringLiteral("Connected ") + m_args.title, {}, 600));
    card->contentLayout()->addWidget(secondary(QStringLiteral(
        "A couple of quick choices and I'll start watching this for you. You can tune any of it later from Connected "
        "Accounts.")));
    return card;
}

QWidget *ConnectionSettingsPage::buildHeader() const
{
    auto [box, column] = kit::columnBox(QString(), { 0, 4, 0, 4 }, 4);
    column->addWidget(kit::text(TextRole::HeadlineSmall, m_args.title));
    column->addWidget(secondary(m_working->isWebhookKind()
            ? QStringLiteral("Tell me how often I should tap you on the shoulder when things happen here.")
            : QStringLiteral("Tell me how often I should check in on this for you.")));
    column->addWidget(kit::text(TextRole::LabelSmall, m_working->provider + QStringLiteral(" · ") + m_working->source,
        [] { return AppTheme::txtTertiary(); }));
    return box;
}

QWidget *ConnectionSettingsPage::buildHealth()
{
    const bool failed = m_working->status == QLatin1String("FAILED");
    ElegantCard *card
        = sectionCard(QStringLiteral("Account health"), failed ? std::optional(AppTheme::accent()) : std::nullopt);
    card->setObjectName(QStringLiteral("accountHealth"));
    QString line;
    if (m_syncing)
        line = QStringLiteral("Syncing…");
    else if (m_lastSyncedAt)
        line = QStringLiteral("Synced ") + humanizeAgo(*m_lastSyncedAt, m_context.now());
    else if (failed)
        line = QStringLiteral("I can't reach this account right now");
    else
        line = QStringLiteral("I'm watching this account");
    auto *status = new QHBoxLayout;
    auto *mark = failed ? new GlyphView(
                     kWarnGlyph, 20, [] { return AppTheme::accent(); }, 20)
                        : new GlyphView(
                            kTickGlyph, 20, [] { return AppTheme::successClr(); }, 20);
    mark->setObjectName(QStringLiteral("healthMark"));
    status->addWidget(mark);
    auto *text = kit::text(TextRole::BodyMedium, line);
    text->setObjectName(QStringLiteral("healthLine"));
    status->addWidget(text, 1);
    card->contentLayout()->addLayout(status);
    if (failed)
        card->contentLayout()->addWidget(secondary(
            QStringLiteral("Re-grant access so I can keep watching for you. I'll pick up where I left off.")));
    auto *buttons = new QHBoxLayout;
    auto sync = [this] { detachTask(syncNow(), this, "syncing a connection"); };
    if (failed) {
        auto *again = new PrimaryButton(m_reconnecting ? QStringLiteral("Opening…") : QStringLiteral("Reconnect"),
            [this] { detachTask(reconnect(), this, "reconnecting a connection"); });
        again->setObjectName(QStringLiteral("reconnectButton"));
        again->setEnabled(!m_reconnecting && !m_syncing);
        buttons->addWidget(again, 1);
        auto *syncButton = new CleanButton(
            m_syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync now"), CleanButtonVariant::Outline, sync);
        syncButton->setObjectName(QStringLiteral("syncNowButton"));
        syncButton->setEnabled(!m_syncing && !m_reconnecting);
        buttons->addWidget(syncButton, 1);
    } else {
        auto *syncButton = new PrimaryButton(m_syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync now"), sync);
        syncButton->setObjectName(QStringLiteral("syncNowButton"));
        syncButton->setEnabled(!m_syncing && !m_reconnecting);
        buttons->addWidget(syncButton);
        buttons->addStretch(1);
    }
    card->contentLayout()->addLayout(buttons);
    return card;
}

QWidget *ConnectionSettingsPage::buildWatch()
{
    ElegantCard *card = sectionCard(QStringLiteral("What I'll watch"));
    card->contentLayout()->addWidget(
        secondary(QStringLiteral("Pick the things you want me to keep an eye on. You can change this any time.")));
    for (const TrackingSurface &surface :
        trackingSurfacesFor(m_args.product.value_or(QString()), m_working->provider)) {
        const bool on = m_working->watchedSurfaces.contains(surface.key);
        auto *row = new ElegantCard;
        row->setObjectName(QStringLiteral("surface:") + surface.key);
        row->setElevation(ElegantElevation::Flat);
        row->setPadding(QMargins(12, 10, 12, 10));
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->addWidget(kit::text(TextRole::BodyLarge, surface.label, {}, 600));
        texts->addWidget(secondary(surface.description));
        line->addLayout(texts, 1);
        line->addWidget(on ? new GlyphView(
                            kTickGlyph, 22, [] { return AppTheme::accent(); }, 22)
                           : new GlyphView(
                               kEmptyGlyph, 22, [] { return AppTheme::txtTertiary(); }, 22));
        row->contentLayout()->addLayout(line);
        row->setOnTap([this, key = surface.key] { toggleSurface(key); });
        card->contentLayout()->addWidget(row);
    }
    return card;
}

QWidget *ConnectionSettingsPage::buildMessaging() const
{
    ElegantCard *card = sectionCard(QStringLiteral("How I handle messages here"));
    for (const char *line : { "Urgent messages are flagged to you right away.",
             "Everything else is drafted and arrives as one hourly summary.",
             "No reply goes out without your approval." })
        card->contentLayout()->addWidget(new ElegantBulletRow(QString::fromUtf8(line)));
    return card;
}

QWidget *ConnectionSettingsPage::buildRules() const
{
    ElegantCard *card = sectionCard(QStringLiteral("Rules that apply here"));
    card->setObjectName(QStringLiteral("boundRules"));
    if (m_working->boundDecisions.isEmpty()) {
        card->contentLayout()->addWidget(
            secondary(QStringLiteral("No rules yet. Ask me in chat to create one for this channel.")));
        return card;
    }
    for (const BoundDecisionSummary &rule : m_working->boundDecisions) {
        auto *row = new ElegantCard;
        row->setElevation(ElegantElevation::Flat);
        auto *line = new QHBoxLayout;
        auto *summary = kit::text(TextRole::BodyMedium, rule.summary);
        summary->setWordWrap(true);
        line->addWidget(summary, 1);
        line->addWidget(new ElegantToneChip(rule.scope));
        row->contentLayout()->addLayout(line);
        const std::optional<QString> target = pathsegment::location(QStringLiteral("/decisions"), rule.id);
        if (target) {
            const PageContext *context = &m_context;
            row->setOnTap([context, where = *target] {
                if (context->navigator)
                    context->navigator->push(where);
            });
        }
        card->contentLayout()->addWidget(row);
    }
    return card;
}

QWidget *ConnectionSettingsPage::buildMode()
{
    ElegantCard *card = sectionCard(QStringLiteral("When I tell you"));
    auto *options = new QHBoxLayout;
    auto option = [this](const QString &word, const QString &title, const QString &subtitle) {
        const bool selected = m_working->webhookMode == word;
        auto *box = new ElegantCard;
        box->setObjectName(QStringLiteral("mode:") + word);
        box->setAccent(selected ? std::optional(AppTheme::accent()) : std::nullopt);
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->addWidget(kit::text(TextRole::BodyLarge, title, {}, 600));
        texts->addWidget(secondary(subtitle));
        line->addLayout(texts, 1);
        if (selected)
            line->addWidget(new GlyphView(
                kTickGlyph, 22, [] { return AppTheme::accent(); }, 22));
        box->contentLayout()->addLayout(line);
        box->setOnTap([this, word] { setWebhookMode(word); });
        return box;
    };
    options->addWidget(option(QStringLiteral("REALTIME"), QStringLiteral("Right away"),
                           QStringLiteral("Ping me the moment something happens.")),
        1);
    options->addWidget(option(QStringLiteral("AGGREGATED"), QStringLiteral("In batches"),
                           QStringLiteral("Roll them up and tell me on a schedule.")),
        1);
    card->contentLayout()->addLayout(options);
    if (m_working->isAggregated()) {
        card->contentLayout()->addWidget(new ElegantDivider);
        card->contentLayout()->addWidget(
            kit::text(TextRole::BodyLarge, QStringLiteral("How long I batch them up"), {}, 600));
        card->contentLayout()->addWidget(
            secondary(QStringLiteral("I'll roll everything into one update each window. 1 to 1440 minutes.")));
        auto *line = new QHBoxLayout;
        auto *field = new QLineEdit(m_windowText);
        field->setObjectName(QStringLiteral("windowMinutes"));
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        field->setMaximumWidth(120);
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) { setWindowText(text); });
        line->addWidget(field);
        line->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("minutes")));
        line->addStretch(1);
        card->contentLayout()->addLayout(line);
    }
    return card;
}

QWidget *ConnectionSettingsPage::buildCadence()
{
    ElegantCard *card = sectionCard(QStringLiteral("How often I check in"));
    card->contentLayout()->addWidget(secondary(
        QStringLiteral("I'll go look at this every so often and tell you what's new. Pick a preset or set your own.")));
    card->contentLayout()->addWidget(
        new ManualCadencePicker(int(m_working->cadenceMinutes), [this](int minutes) { setCadence(minutes); }));
    return card;
}

QWidget *ConnectionSettingsPage::buildSaveRow()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->addStretch(1);
    const QString label = m_args.isFirstTime ? QStringLiteral("Start watching") : QStringLiteral("Save changes");
    auto *button = new PrimaryButton(label, [this] { detachTask(save(), this, "saving watch settings"); });
    button->setObjectName(QStringLiteral("saveWatchSettings"));
    // While the save runs, the small white ring stands in place of the label.
    button->setBusy(m_saving);
    button->setEnabled(canSave());
    line->addWidget(button);
    return row;
}

QCoro::Task<void> ConnectionSettingsPage::save()
{
    if (!m_working || !canSave())
        co_return;
    QPointer<ConnectionSettingsPage> self(this);
    m_saving = true;
    redraw();
    const ConnectionStreamSettings w = *m_working;
    std::optional<ConnectionStreamSettings> saved;
    QString failure;
    ConnectionSettingsService service(m_context.http);
    try {
        saved = co_await service.patch(
            w.id, w.webhookMode, w.aggregationWindowMinutes, w.cadenceMinutes, w.status, w.watchedSurfaces);
    } catch (const std::exception &error) {
        failure = friendlyErrorMessage(error);
    } catch (...) {
        failure = QStringLiteral("Something went wrong");
    }
    if (!self)
        co_return;
    if (!saved) {
        m_saving = false;
        redraw();
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not save"), failure);
        co_return;
    }
    std::optional<AttachedWidget> attached;
    if (m_args.isFirstTime) {
        try {
            attached = co_await service.attachWidget(saved->id, m_args.title);
        } catch (const std::exception &error) {
            FileLogger::log(
                QStringLiteral("[ConnectionSettingsPage] attachWidget failed: ") + QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return;
    }
    m_saving = false;
    m_loaded = saved;
    m_working = saved;
    redraw();
    if (m_args.isFirstTime && attached && attached->isNew())
        m_context.toast(ToastVariant::Success,
            QStringLiteral("I'll watch ") + m_args.title + QStringLiteral(" on your dashboard."));
    else if (m_args.isFirstTime)
        m_context.toast(ToastVariant::Success, QStringLiteral("Watching ") + m_args.title + u'.');
    else
        m_context.toast(ToastVariant::Success, QStringLiteral("Saved"));
    if (m_context.navigator && m_context.navigator->canPop())
        m_context.navigator->popWhile(&AccountsConnectionsPage::isSetupLocation);
}

QCoro::Task<void> ConnectionSettingsPage::syncNow()
{
    if (!m_args.connectionId || m_args.connectionId->isEmpty()) {
        m_context.toast(ToastVariant::Warning, QStringLiteral("I don't know which account to sync"),
            QStringLiteral("Open this from the connections list so I can sync the right one."));
        co_return;
    }
    if (m_syncing)
        co_return;
    QPointer<ConnectionSettingsPage> self(this);
    m_syncing = true;
    redraw();
    const bool done = co_await accountparts::startSync(&m_context.http, *m_args.connectionId);
    if (!self)
        co_return;
    m_syncing = false;
    if (done)
        m_lastSyncedAt = m_context.now();
    accountparts::toastSync(m_context, done);
    redraw();
}

QCoro::Task<void> ConnectionSettingsPage::reconnect()
{
    if (!m_working || m_reconnecting)
        co_return;
    QPointer<ConnectionSettingsPage> self(this);
    m_reconnecting = true;
    redraw();
    try {
        const OAuthConnectionService::ConnectResult result
            = co_await m_sources.connect(m_working->provider, m_args.product);
        if (!self)
            co_return;
        m_reconnecting = false;
        redraw();
        if (result.value(QStringLiteral("status")) == QLatin1String("success")) {
            m_context.toast(ToastVariant::Success, QStringLiteral("Back online"));
            resource()->load();
        } else {
            m_context.toast(ToastVariant::Error, QStringLiteral("Reconnect didn't complete"),
                result.value(QStringLiteral("message")));
        }
    } catch (const OAuthConnectCanceled &) {
        if (self) {
            m_reconnecting = false;
            redraw();
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_reconnecting = false;
        redraw();
        const QString text = QString::fromUtf8(error.what());
        if (!text.contains(QLatin1String("CANCELED")) && !text.contains(QLatin1String("cancelled")))
            m_context.toast(
                ToastVariant::Error, QStringLiteral("Reconnect didn't complete"), QStringLiteral("Please try again."));
    }
}
