/*
 * Draws the settings page that lists the connectors, lets the user connect, repair or disconnect
 * them, and says which accounts need a look. loadSnapshot fills one AccountsSnapshot, and the
 * section, entry and action builders read it together with the view mode, the connected-only
 * filter and m_connecting. Actions run as coroutines that ask or sign in, then reload the snapshot
 * and wait for it, so the rows follow the service's answers and not local guesses. The page can
 * close during an await, so a QPointer to it is tested before its members are used again.
 */
#include "pages/settings/accounts_connections_page.h"

#include "pages/settings/accounts_parts.h"
#include "pages/settings/connector_icon.h"
#include "services/connections/connection_settings_service.h"
#include "services/connections/connector_setup_service.h"
#include "services/navigator.h"
#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "utils/tracking_surfaces.h"
#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/oauth/x_account_switch.h"
#include "widgets/oauth/x_link_hijack_guard.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_host.h"

#include <QCoroSignal>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

using namespace accountparts;

namespace {

// The prefix ends in a slash because a wizard's key is appended straight after it. The watch path
// has none, because a query follows it.
const QString kSetupPrefix = QStringLiteral("/settings/accounts/setup/");
const QString kWatchPath = QStringLiteral("/settings/accounts/watch");

// Gives the key under which the snapshot stores a connection and which sign-in and disconnect
// take. A product entry names its provider itself, while a plain entry has its platform name
// turned into a key by the service, so compare these keys and not platform names.
QString providerOf(const ConnectorEntry &entry)
{
    return entry.isProduct() ? entry.provider : OAuthConnectionService::providerKey(entry.platform);
}

// The key a row is known by in the column and to tests.
QString entryKey(const ConnectorEntry &entry)
{
    // Two products of one provider would share a key if rows were named by provider, so a product
    // row goes by its product.
    return entry.isProduct() ? entry.product : providerOf(entry);
}

QCoro::Task<AccountsSnapshot> loadSnapshot(DioClient *client)
{
    // The three reads run together; each logs its own failure and gives
    // the empty list, so the page always gets an answer.
    const OAuthConnectionService oauth(*client);
    // A QCoro task starts when it is called, not when it is awaited, so the three requests are
    // under way before the first co_await. Awaiting each one where it is called would run them one
    // after another. Both services are locals of this coroutine and stay alive until the tasks
    // have been awaited.
    QCoro::Task<QList<OAuthConnection>> connections = oauth.fetchConnections();
    QCoro::Task<QList<ProductConnection>> products = oauth.fetchProductConnections();
    ConnectionSettingsService health(*client);
    QCoro::Task<QList<ConnectionHealthIssue>> issues = health.fetchHealthIssues();
    AccountsSnapshot snapshot;
    // A provider that appears twice keeps its later state, because insert replaces the earlier
    // value.
    for (const OAuthConnection &c : co_await std::move(connections))
        snapshot.providers.insert(c.provider, c.connected);
    snapshot.products = co_await std::move(products);
    snapshot.issues = co_await std::move(issues);
    co_return snapshot;
}

} // namespace

const ProductConnection *AccountsSnapshot::product(const QString &key) const
{
    // The pointer given back points into this snapshot's own list, so it ends with the snapshot or
    // with a change to the list. A caller that defers work has to copy what it needs.
    for (const ProductConnection &p : products) {
        if (p.product == key)
            return &p;
    }
    return nullptr;
}

bool AccountsSnapshot::isConnected(const ConnectorEntry &entry) const
{
    // A product counts only by its own record: a signed-in provider does not make its products
    // connected. A product or provider that the answer does not mention is not connected, which is
    // also what an empty snapshot gives before the first load.
    if (entry.isProduct()) {
        const ProductConnection *p = product(entry.product);
        return p && p->connected;
    }
    return providers.value(providerOf(entry), false);
}

AccountsConnectionsPage::AccountsConnectionsPage(
    const PageContext &context, PreferenceStore &preferences, Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_preferences(preferences)
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("accountsConnectionsPage"));
    // A source the caller left empty gets the real service, and one the caller filled in replaces
    // just that call. Each closure owns its service object, so it does not depend on a local that
    // ends with this constructor.
    if (!m_sources.connect)
        m_sources.connect
            = [oauth = OAuthConnectionService(m_context.http)](QString provider, std::optional<QString> product) {
                  return oauth.connect(std::move(provider), std::move(product));
              };
    if (!m_sources.disconnectProvider)
        m_sources.disconnectProvider
            = [oauth = OAuthConnectionService(m_context.http)](QString key) { return oauth.disconnectProvider(key); };
    if (!m_sources.disconnectProduct)
        m_sources.disconnectProduct
            = [oauth = OAuthConnectionService(m_context.http)](QString key) { return oauth.disconnectProduct(key); };

    // Only the two known modes are taken from the store. With nothing stored, or another text,
    // m_viewMode keeps the value it was declared with.
    const std::optional<QString> stored = m_preferences.getString(QString::fromLatin1(kViewModeKey));
    if (stored == QLatin1String("provider") || stored == QLatin1String("function"))
        m_viewMode = *stored;

    DioClient *client = &m_context.http;
    DetailPage<AccountsSnapshot>::Spec spec;
    spec.subject = QStringLiteral("your connections");
    spec.fetch = [client] { return loadSnapshot(client); };
    spec.title = [](const AccountsSnapshot *) { return QStringLiteral("Accounts & Connections"); };
    spec.onBack = pagehost::backPops(m_context);
    spec.skeleton = [this] { return buildLoading(); };
    spec.sections = [this](const AccountsSnapshot &) { return content(); };
    // Set before the view is made, because the skeleton's heading picks its words by m_wide when
    // the view asks for it.
    m_wide = ResponsiveUtils::isExpanded(this);
    m_view = new DetailPage<AccountsSnapshot>(m_context, std::move(spec), this);
    pagehost::fill(this, m_view);
    // content() and the row builders read the snapshot through this pointer, which is not set
    // until here, so the view must not ask for its sections from within its constructor.
    m_snapshot = m_view->resource();
}

AccountsConnectionsPage::~AccountsConnectionsPage() = default;

QString AccountsConnectionsPage::wizardLocation(const QString &key)
{
    // Encoding keeps the key a single path segment: "a/b" becomes "a%2Fb" and adds no further
    // slash.
    return kSetupPrefix + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString AccountsConnectionsPage::watchLocation(const QString &title, const std::optional<QString> &provider,
    const std::optional<QString> &product, const std::optional<QString> &connectionId, bool firstTime)
{
    // Values are encoded one by one: title "A&B" with provider "x" gives "title=A%26B&provider=x",
    // where a raw & would have split the title. Unset values are left out altogether, so a reader
    // can tell a missing product from an empty one, and firstTime is either 1 or absent.
    QStringList query;
    auto add = [&query](const char *name, const QString &value) {
        query.append(QString::fromLatin1(name) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("title", title);
    if (provider)
        add("provider", *provider);
    if (product)
        add("product", *product);
    if (connectionId)
        add("connectionId", *connectionId);
    if (firstTime)
        add("firstTime", QStringLiteral("1"));
    return kWatchPath + u'?' + query.join(u'&');
}

bool AccountsConnectionsPage::isSetupLocation(const QString &location)
{
    // The watch path is matched whole or with a query after it. A bare prefix test would also
    // accept a longer path such as "/settings/accounts/watching".
    return location.startsWith(kSetupPrefix) || location == kWatchPath || location.startsWith(kWatchPath + u'?');
}

void AccountsConnectionsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Cards two to a line on a wide window, rows on a narrow one.
    if (ResponsiveUtils::isExpanded(this) != m_wide)
        redraw();
}

void AccountsConnectionsPage::redraw()
{
    // Brought up to date before the refresh, because content() puts m_wide into the fingerprints
    // and the builders choose their layout by it.
    m_wide = ResponsiveUtils::isExpanded(this);
    m_view->frame()->refresh();
}

void AccountsConnectionsPage::setViewMode(const QString &mode)
{
    // An unknown mode is dropped before it reaches the preference store, so what is written here
    // is what the constructor accepts the next time.
    if (mode != QLatin1String("function") && mode != QLatin1String("provider"))
        return;
    m_viewMode = mode;
    m_preferences.setString(QString::fromLatin1(kViewModeKey), mode);
    redraw();
}

void AccountsConnectionsPage::setConnectedOnly(bool on)
{
    // Unlike the view mode, the filter is not stored and ends with the page.
    m_connectedOnly = on;
    redraw();
}

QList<QPair<QString, QList<ConnectorEntry>>> AccountsConnectionsPage::sections() const
{
    // Groups the catalogue by function or by provider tag, then walks the catalogue's order list,
    // so sections keep fixed places whatever order the hash has. A key absent from that list is
    // never shown, so a new function or tag has to be added there too. Within a section the
    // entries keep their catalogue order.
    const bool byFunction = m_viewMode == QLatin1String("function");
    QHash<QString, QList<ConnectorEntry>> grouped;
    for (const ConnectorEntry &e : connectorcatalog::entries()) {
        // Their wizards are reached from the voice connectors' own pages.
        if (e.platform == QLatin1String("alohaa_stream") || e.platform == QLatin1String("gnani"))
            continue;
        // An entry with no key for the current mode is left out of it, though it may still show in
        // the other mode.
        const QString key = byFunction ? e.function : e.providerTag;
        if (!key.isEmpty())
            grouped[key].append(e);
    }
    // Before the first answer an empty snapshot stands in, so with the filter on nothing counts as
    // connected and no section is left.
    const AccountsSnapshot snapshot = m_snapshot->value().value_or(AccountsSnapshot {});
    QList<QPair<QString, QList<ConnectorEntry>>> out;
    const QStringList &order = byFunction ? connectorcatalog::functionOrder() : connectorcatalog::providerTagOrder();
    for (const QString &key : order) {
        QList<ConnectorEntry> list = grouped.value(key);
        if (m_connectedOnly) {
            QList<ConnectorEntry> kept;
            for (const ConnectorEntry &e : list) {
                if (snapshot.isConnected(e))
                    kept.append(e);
            }
            list = kept;
        }
        // A section emptied by the filter goes together with its heading. With A and B under one
        // key and only B connected, the filter leaves the key with B alone; with neither connected
        // the key is not appended.
        if (!list.isEmpty())
            out.append({ key, list });
    }
    return out;
}

QStringList AccountsConnectionsPage::sectionKeys() const
{
    // Follows the same mode and filter as the drawn rows, since both ask sections().
    QStringList keys;
    for (const auto &section : sections())
        keys.append(section.first);
    return keys;
}

QList<KeyedColumn::Entry> AccountsConnectionsPage::content() const
{
    // The cast is for the builders, which need a non-const page because their buttons act on it.
    auto *self = const_cast<AccountsConnectionsPage *>(this);
    // Every row follows the whole state: the lists are short (the catalogue
    // has 51 entries), so a change simply draws them again.
    QByteArray print = m_viewMode.toLatin1() + (m_connectedOnly ? "+" : "-") + (m_wide ? "w" : "n")
        + m_connecting.value_or(QString()).toUtf8();
    // Until there is an answer the print holds just the mode, the filter, the width and the key
    // being connected. Afterwards each provider adds its key and 1 or 0, so linking "abc" turns
    // "abc0" into "abc1" and the rows carrying the print no longer match the drawn ones.
    if (const auto &value = m_snapshot->value()) {
        for (auto it = value->providers.begin(); it != value->providers.end(); ++it)
            print += it.key().toUtf8() + (it.value() ? "1" : "0");
        for (const ProductConnection &p : value->products)
            print += p.product.toUtf8() + (p.connected ? "1" : "0") + p.status.toUtf8()
                + QByteArray::number(p.accountCount);
        print += QByteArray::number(value->issues.size());
    }
    QList<KeyedColumn::Entry> rows;
    // The heading's words depend on the width alone, so its print leaves the rest of the state
    // out.
    rows.append({ QStringLiteral("heading"), QByteArray(m_wide ? "w" : "n"),
        [this](QWidget *) { return buildHeading(); }, {} });
    rows.append({ QStringLiteral("health"), print, [this](QWidget *) { return buildHealthCard(); }, {} });
    rows.append({ QStringLiteral("viewBar"), print, [self](QWidget *) { return self->buildViewBar(); }, {} });
    for (const auto &section : sections()) {
        // The key and the entries are copied into the builder, because the section variable is
        // gone once the loop moves on. The width is read when the builder runs.
        rows.append({ QStringLiteral("section:") + section.first, print,
            [self, key = section.first, entries = section.second](
                QWidget *) { return self->buildSection(key, entries, self->m_wide); },
            {} });
    }
    return rows;
}

QWidget *AccountsConnectionsPage::buildHeading() const
{
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 8 }, 4);
    column->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Connected Accounts")));
    auto *line = kit::text(TextRole::BodyMedium,
        m_wide ? QStringLiteral("Link your social media and external accounts to enhance your experience")
               : QStringLiteral("Link your social media and external accounts"),
        [] { return AppTheme::txtSecondary(); });
    line->setWordWrap(true);
    column->addWidget(line);
    return box;
}

QWidget *AccountsConnectionsPage::buildLoading() const
{
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    // The same heading as on the loaded page, so buildHeading must not read the snapshot, which
    // has no value while this is shown.
    column->addWidget(buildHeading());
    column->addWidget(new CircularLoader(nullptr, 22, 2, AppTheme::accent()), 0, Qt::AlignHCenter);
    return box;
}

QWidget *AccountsConnectionsPage::buildHealthCard() const
{
    // With no answer yet, or no issues in it, the result is null, so the "Needs a look" title
    // never stands alone.
    const auto &value = m_snapshot->value();
    if (!value || value->issues.isEmpty())
        return nullptr;
    auto [card, column] = kit::columnBox(QStringLiteral("healthIssuesCard"), { 0, 0, 0, 8 }, 8);
    column->addWidget(kit::text(
        TextRole::LabelMedium, QStringLiteral("Needs a look").toUpper(), [] { return AppTheme::txtSecondary(); }, 600));
    auto *self = const_cast<AccountsConnectionsPage *>(this);
    for (const ConnectionHealthIssue &issue : value->issues) {
        // An issue may name a product or only a provider. The label is looked up under the product
        // key, then under the provider, and ends at "Connected account", so an issue the catalogue
        // does not know still gets a readable row.
        const QString key = issue.productKey.value_or(issue.provider);
        const QString label = connectorcatalog::labelForKey(key).value_or(
            connectorcatalog::labelForKey(issue.provider).value_or(QStringLiteral("Connected account")));
        // An expired grant is critical and is fixed by signing in again;
        // an account that cannot be reached is a warning, looked at on its
        // watch settings.
        const ElegantTone tone = issue.needsReconnect ? ElegantTone::Critical : ElegantTone::Warning;
        auto *row = new ElegantCard;
        row->setObjectName(QStringLiteral("health-issue-") + issue.connectionId);
        row->setAccent(toneColor(tone));
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(new ConnectorIcon(
            connectorcatalog::entryForKey(key) ? connectorcatalog::entryForKey(key)->icon : QStringLiteral("link"),
            32));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        ElegantLabel *title = kit::text(TextRole::BodyLarge, label, {}, 600);
        title->setObjectName(QStringLiteral("healthIssueTitle"));
        texts->addWidget(title);
        auto *sentence = kit::text(TextRole::BodyMedium,
            issue.needsReconnect ? label + QStringLiteral(" needs reconnecting. Its access expired.")
                                 : label + QStringLiteral(" can't be reached. The account may be disabled."),
            [] { return AppTheme::txtSecondary(); });
        sentence->setObjectName(QStringLiteral("healthIssueText"));
        sentence->setWordWrap(true);
        texts->addWidget(sentence);
        line->addLayout(texts, 1);
        // Reconnect goes through the same connectEntry as a row's own button, so the guard, the
        // wizards and the progress text apply here too. The closures copy the issue, since the
        // loop variable refers into a snapshot that a reload can replace.
        if (issue.needsReconnect) {
            auto *reconnect
                = new ElegantToneChipButton(QStringLiteral("Reconnect"), ElegantTone::Critical, true, [self, issue] {
                      detachTask(self->connectEntry(issue.provider, issue.productKey), self, "reconnecting an account");
                  });
            reconnect->setObjectName(QStringLiteral("healthIssueReconnect"));
            line->addWidget(reconnect, 0, Qt::AlignVCenter);
        } else {
            auto *gear = actionButton(kGearGlyph, QStringLiteral("How I keep an eye on this"), &AppTheme::txtSecondary,
                [self, label, issue] { self->openSettings(label, issue.provider, issue.productKey); });
            gear->setObjectName(QStringLiteral("healthIssueSettings"));
            line->addWidget(gear);
        }
        row->contentLayout()->addLayout(line);
        column->addWidget(row);
    }
    return card;
}

QWidget *AccountsConnectionsPage::buildViewBar()
{
    auto *bar = new QWidget;
    // The two branches of ?: need a common type. One cast to QBoxLayout is enough, as the other
    // pointer then converts to it, and QBoxLayout has the addStretch used below.
    auto *layout = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout(bar)) : new QVBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 8);
    auto *mode
        = new ElegantSegmentedControl<QString>({ { QStringLiteral("function"), QStringLiteral("By function") },
                                                   { QStringLiteral("provider"), QStringLiteral("By provider") } },
            m_viewMode, [this](const QString &value) { setViewMode(value); });
    mode->setObjectName(QStringLiteral("viewModeControl"));
    layout->addWidget(mode);
    layout->addStretch(1);
    // The press flips the value m_connectedOnly has at that moment. The filter's sign in the
    // fingerprint flips with it, so the bar is made anew with or without its tick.
    auto *only
        = new TextActionButton((m_connectedOnly ? QStringLiteral("✓ ") : QString()) + QStringLiteral("Connected only"),
            [this] { setConnectedOnly(!m_connectedOnly); });
    only->setObjectName(QStringLiteral("connectedOnlyChip"));
    if (m_connectedOnly)
        only->setTextStyleColor([] { return AppTheme::accent(); });
    layout->addWidget(only, 0, m_wide ? Qt::AlignVCenter : Qt::AlignLeft);
    return bar;
}

QWidget *AccountsConnectionsPage::buildSection(const QString &key, const QList<ConnectorEntry> &entries, bool wide)
{
    auto [box, column] = kit::columnBox(QStringLiteral("section:") + key, { 0, 8, 0, 8 }, 8);
    const QString label = m_viewMode == QLatin1String("function") ? connectorcatalog::functionLabel(key)
                                                                  : connectorcatalog::providerTagLabel(key);
    column->addWidget(kit::text(
        TextRole::LabelMedium, label.toUpper(), [] { return AppTheme::txtSecondary(); }, 600));
    if (wide) {
        auto *grid = new QWidget;
        // Two cards a line.
        auto *cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(12);
        cells->setColumnStretch(0, 1);
        cells->setColumnStretch(1, 1);
        // The index gives row i / 2 and column i % 2, so entry 3 lands in row 1, column 1. With an
        // odd count the last right-hand cell stays empty.
        for (qsizetype i = 0; i < entries.size(); ++i)
            cells->addWidget(buildEntry(entries.at(i), true), int(i / 2), int(i % 2));
        column->addWidget(grid);
        return box;
    }
    auto *card = new ElegantCard;
    card->setPadding(QMargins(12, 4, 12, 4));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        card->contentLayout()->addWidget(buildEntry(entries.at(i), false));
        // Dividers stand between rows only: three entries get two.
        if (i + 1 < entries.size())
            card->contentLayout()->addWidget(new ElegantDivider);
    }
    column->addWidget(card);
    return box;
}

QWidget *AccountsConnectionsPage::buildEntry(const ConnectorEntry &entry, bool wide)
{
    // The snapshot is a local copy and product points into it, so a button made here must capture
    // neither the pointer nor a reference.
    const AccountsSnapshot snapshot = m_snapshot->value().value_or(AccountsSnapshot {});
    const ProductConnection *product = entry.isProduct() ? snapshot.product(entry.product) : nullptr;
    const bool connected = snapshot.isConnected(entry);
    // A plain provider entry has no product record, so its count stays 0 and no number is shown
    // for it.
    const qint64 count = product ? product->accountCount : 0;

    QWidget *holder = nullptr;
    QVBoxLayout *inner = nullptr;
    if (wide) {
        auto *card = new ElegantCard;
        card->setPadding(QMargins(14, 12, 14, 12));
        inner = card->contentLayout();
        holder = card;
    } else {
        holder = new QWidget;
        inner = new QVBoxLayout(holder);
        inner->setContentsMargins(0, 8, 0, 8);
    }
    holder->setObjectName(QStringLiteral("connector:") + entryKey(entry));
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new ConnectorIcon(entry.icon, 40));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString title = entry.title;
    QString subtitle = entry.subtitle;
    // With three accounts a wide card reads "Title (3)", while a narrow row carries the "(3)"
    // after its subtitle.
    if (connected && count > 0) {
        if (wide)
            title += QStringLiteral(" (") + QString::number(count) + u')';
        else
            subtitle += QStringLiteral(" (") + QString::number(count) + u')';
    }
    texts->addWidget(kit::text(TextRole::BodyLarge, title, {}, 600));
    auto *sub = kit::text(TextRole::BodySmall, subtitle, [] { return AppTheme::txtSecondary(); });
    // A card leaves the subtitle unwrapped and repeats it in the tooltip; a narrow row wraps it
    // instead.
    if (wide)
        kit::setPlainToolTip(sub, entry.subtitle);
    else
        sub->setWordWrap(true);
    texts->addWidget(sub);
    // This is the status for which buildActions makes Finish setup a new sign-in. A product in
    // pending_assets gets that button without this hint.
    if (product && product->status == QLatin1String("needs_attention"))
        texts->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("One step left to finish connecting."),
            [] { return AppTheme::accent(); }));
    // The sheet is offered only for a connected product whose answer lists its accounts, and the
    // number is the length of that list, not accountCount. The closure copies the list because a
    // press comes after the local snapshot has gone.
    if (connected && product && !product->connections.isEmpty()) {
        const qsizetype n = product->connections.size();
        const QString providerKey = providerOf(entry);
        const QString label = n == 1 ? QStringLiteral("Manage account")
                                     : QStringLiteral("Manage ") + QString::number(n) + QStringLiteral(" accounts");
        auto *manage = new TextActionButton(
            label, [this, providerKey, key = entry.product, title = entry.title, accounts = product->connections] {
                showAccountsSheet(providerKey, key, title, accounts);
            });
        manage->setObjectName(QStringLiteral("manageAccounts"));
        manage->setTextStyleColor([] { return AppTheme::accent(); });
        texts->addWidget(manage, 0, Qt::AlignLeft);
    }
    line->addLayout(texts, 1);
    line->addWidget(buildActions(entry));
    inner->addLayout(line);
    return holder;
}

// Chooses what stands at the end of a row, the first match winning: read-only, sign-in under way,
// finish setup, connected, not connected. The early returns keep these apart, but the watch gear
// is added ahead of the last three and so can stand beside any of them.
QWidget *AccountsConnectionsPage::buildActions(const ConnectorEntry &entry)
{
    auto [box, row] = kit::rowBox(QStringLiteral("actions:") + entryKey(entry), { 0, 0, 0, 0 }, 2);
    const AccountsSnapshot snapshot = m_snapshot->value().value_or(AccountsSnapshot {});
    const bool connected = snapshot.isConnected(entry);
    const QString provider = providerOf(entry);
    const std::optional<QString> product = entry.isProduct() ? std::optional<QString>(entry.product) : std::nullopt;

    if (entry.readOnly) {
        if (connected) {
            auto *check = new ChromeIconButton;
            check->setGlyph(kCheckGlyph);
            check->setIconColor(&AppTheme::successClr);
            check->setToolTip(QStringLiteral("Connected"));
            row->addWidget(check);
        }
        return box;
    }
    // An empty m_connecting equals no key, so this matches only while the row's own product, or
    // the provider of a plain entry, is being connected. Other rows keep their buttons, and
    // connectEntry turns a second web sign-in away.
    if (m_connecting == (product ? *product : provider)) {
        row->addWidget(
            kit::text(TextRole::LabelMedium, QStringLiteral("Connecting…"), [] { return AppTheme::accent(); }));
        return box;
    }
    // Watch settings go by the product key or, for a plain entry, by the lower-cased platform:
    // "Twitter" is looked up as "twitter". That need not equal the provider key, so it is worked
    // out separately.
    const QString watchKey = product ? *product : entry.platform.toLower();
    if (connectorcatalog::hasWatchSettings(watchKey)) {
        const QString title = product ? connectorcatalog::labelForKey(*product).value_or(*product) : entry.platform;
        auto *gear = actionButton(kGearGlyph, QStringLiteral("How I keep an eye on this"), &AppTheme::txtSecondary,
            [this, title, provider, product] { openSettings(title, provider, product); });
        gear->setObjectName(QStringLiteral("watchSettings"));
        row->addWidget(gear);
    }
    auto connect
        = [this, provider, product] { detachTask(connectEntry(provider, product), this, "connecting an account"); };
    const ProductConnection *status = product ? snapshot.product(*product) : nullptr;
    // Tested before connected, so a product with unfinished setup offers Finish setup in place of
    // Reconnect and Disconnect even when its record says connected.
    if (status
        && (status->status == QLatin1String("pending_assets") || status->status == QLatin1String("needs_attention"))) {
        // needs_attention is settled by a new sign-in, pending_assets by the asset picker alone.
        // The status text is copied into the closure because its record lies in the local
        // snapshot.
        auto *finish
            = new PrimaryButton(QStringLiteral("Finish setup"), [this, provider, product, status = status->status] {
                  if (status == QLatin1String("needs_attention")) {
                      detachTask(connectEntry(provider, product), this, "finishing a connection");
                      return;
                  }
                  detachTask(finishAssets(this, provider, product.value_or(provider)), this, "finishing a connection");
              });
        finish->setObjectName(QStringLiteral("finishSetup"));
        row->addWidget(finish);
        return box;
    }
    if (connected) {
        auto *again = actionButton(kReconnectGlyph, QStringLiteral("Reconnect"), &AppTheme::successClr, connect);
        again->setObjectName(QStringLiteral("reconnect"));
        row->addWidget(again);
        auto *drop = actionButton(kDisconnectGlyph, QStringLiteral("Disconnect"), &AppTheme::error,
            [this, entry] { detachTask(disconnectEntry(entry), this, "disconnecting an account"); });
        drop->setObjectName(QStringLiteral("disconnect"));
        row->addWidget(drop);
    } else {
        auto *link = actionButton(kConnectGlyph, QStringLiteral("Connect"), &AppTheme::accent, connect);
        link->setObjectName(QStringLiteral("connect"));
        row->addWidget(link);
    }
    return box;
}

// Works through a QPointer, which turns null if the page closes while the picker is open. The page
// must be alive at the call, as it is used before the first await. The product's row shows
// "Connecting…" until the picker closes, and only an attached outcome reads the connections again.
QCoro::Task<void> AccountsConnectionsPage::finishAssets(
    QPointer<AccountsConnectionsPage> page, QString key, QString productKey)
{
    page->m_connecting = productKey;
    page->redraw();
    const OAuthAssetPickerResult picked = co_await presentOAuthAssetPicker(page, page->m_context.http, key);
    if (!page)
        co_return;
    page->m_connecting.reset();
    page->redraw();
    if (picked.outcome == OAuthAssetPickerOutcome::attached)
        co_await page->refreshAndWait();
}

void AccountsConnectionsPage::openSettings(
    const QString &title, const QString &provider, const std::optional<QString> &product)
{
    // No connection id and no first-time flag are passed, so the location carries the title, the
    // provider and the product if there is one. Without a navigator the press does nothing.
    if (m_context.navigator)
        m_context.navigator->push(watchLocation(title, provider, product, std::nullopt, false));
}

QCoro::Task<void> AccountsConnectionsPage::refreshAndWait()
{
    m_snapshot->reload();
    // Waits for the answer the reload started, so what follows sees it; a
    // page closed meanwhile ends the wait (the callers find it gone).
    co_await untilSettled(m_snapshot);
}

QCoro::Task<void> AccountsConnectionsPage::routeToFirstTimeSetup(std::optional<QString> product, QString provider)
{
    QPointer<AccountsConnectionsPage> self(this);
    // A connector with no tracking surfaces has nothing to set up, so the flow ends without
    // opening a screen.
    if (trackingSurfacesFor(product.value_or(QString()), provider).isEmpty() || !m_context.navigator)
        co_return;
    const QString key = product.value_or(provider);
    const QString title = connectorcatalog::labelForKey(key).value_or(key);
    const QString location = watchLocation(title, provider, product, std::nullopt, true);
    // Waits for the setup screen's result and then reads the connections again, since the setup
    // may have changed them.
    co_await m_context.navigator->pushForResult(location);
    if (self)
        co_await refreshAndWait();
}

// The one path for Connect, Reconnect, health issues and finishing a needs_attention product.
// After the guard it splits: connectors with a wizard get a pushed screen, the rest sign in on the
// web. The parameters are taken by value because they are used after awaits, when a redraw may
// have deleted the button that started this.
QCoro::Task<void> AccountsConnectionsPage::connectEntry(QString provider, std::optional<QString> product)
{
    QPointer<AccountsConnectionsPage> self(this);
    // The guard comes before both routes and may refuse. Nothing on the page has changed by then,
    // so there is nothing to undo.
    const bool proceed = co_await XLinkHijackGuard::guardOrProceed(this, provider);
    if (!self || !proceed)
        co_return;
    const ConnectorSetup setup = connectorcatalog::setupFor(provider, product);
    if (setup != ConnectorSetup::WebSignIn) {
        if (!m_context.navigator)
            co_return;
        // The catalogue must have a wizard key for each setup other than WebSignIn, since the
        // value is used without a test. A new kind of setup needs its key there too.
        const QString key = *connectorcatalog::wizardKey(provider, product);
        const QString location = wizardLocation(key);
        const QVariant result = co_await m_context.navigator->pushForResult(location);
        if (!self)
            co_return;
        co_await refreshAndWait();
        // The first-time screen follows only a tracked wizard that returned a bool true. The type
        // is tested because QVariant would turn a text such as "done" into true as well. The
        // reload above runs whatever the wizard returned.
        if (self && setup == ConnectorSetup::TrackedWizard && result.typeId() == QMetaType::Bool && result.toBool())
            co_await routeToFirstTimeSetup(product, provider);
        co_return;
    }

    // The web sign-in refuses a second window while one is open; a second
    // connect would only fail and clear the first's progress.
    if (m_connecting)
        co_return;
    // No await stands between the test above and this line, so two presses cannot both get
    // through. The value must be cleared on each way out that leaves the page open.
    m_connecting = product.value_or(provider);
    redraw();
    try {
        const OAuthConnectionService::ConnectResult result = co_await m_sources.connect(provider, product);
        if (!self)
            co_return;
        // The reload comes before m_connecting is cleared, so the row goes from "Connecting…"
        // straight to its new state and does not offer Connect again in between.
        co_await refreshAndWait();
        if (!self)
            co_return;
        m_connecting.reset();
        redraw();
        if (result.value(QStringLiteral("status")) == QLatin1String("success")) {
            const OAuthAssetPickerResult picked
                = co_await maybePresentOAuthAssetPickerForResult(this, m_context.http, result);
            if (!self)
                co_return;
            // Attached assets change what the rows show, so the connections are read a second time
            // before the toast. When the picker was neither used nor skipped, the sign-in result's
            // own assetOutcome picks the words.
            if (picked.outcome == OAuthAssetPickerOutcome::attached) {
                co_await refreshAndWait();
                if (!self)
                    co_return;
            }
            if (picked.outcome == OAuthAssetPickerOutcome::skipped) {
                m_context.toast(
                    ToastVariant::Info, QStringLiteral("Account linked. You can add Pages anytime from Settings."));
            } else if (picked.outcome == OAuthAssetPickerOutcome::attached) {
                // One attached Page reads "1 Page added.", three read "3 Pages added." With two of
                // them lacking a token the text goes on with "2 of them need a reconnect to finish
                // setting up."
                QString text = QStringLiteral("Connected. ") + QString::number(picked.attached)
                    + QStringLiteral(" Page") + (picked.attached == 1 ? QString() : QStringLiteral("s"))
                    + QStringLiteral(" added.");
                if (picked.attachedWithoutToken >= 1)
                    text += u' ' + QString::number(picked.attachedWithoutToken)
                        + QStringLiteral(" of them need a reconnect to finish setting up.");
                m_context.toast(ToastVariant::Success, text);
            } else {
                const QString outcome = result.value(QStringLiteral("assetOutcome"));
                if (outcome == QLatin1String("no_pages")) {
                    m_context.toast(ToastVariant::Info,
                        QStringLiteral("Connected. I didn't find any Pages you manage on this account yet."));
                } else if (outcome == QLatin1String("pages_fetch_failed")) {
                    m_context.toast(ToastVariant::Error,
                        QStringLiteral("Connected, but I couldn't load your Pages just now."),
                        QStringLiteral("Tap to try again from Settings."));
                    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): inside a coroutine
                    auto ignored = [](const OAuthAssetPickerResult &) {};
                    // Detached, so this flow ends while the picker is still open; on this path the
                    // first-time setup further down is not reached.
                    detachTask(presentOAuthAssetPicker(this, m_context.http, provider), this,
                        "reopening the page picker", ignored);
                    co_return;
                } else {
                    m_context.toast(ToastVariant::Success, QStringLiteral("Connected successfully!"));
                }
            }
            co_await routeToFirstTimeSetup(product, provider);
            co_return;
        }
        // A refusal at X leads to the question about switching accounts instead of an error toast.
        // m_connecting is already cleared here, which it must be: the new sign-in runs through
        // this same method and would otherwise be turned away.
        if (provider == QLatin1String("twitter")
            && result.value(QStringLiteral("error")) == QLatin1String("access_denied")) {
            co_await promptXAccountSwitch();
            co_return;
        }
        m_context.toast(ToastVariant::Error,
            result.contains(QStringLiteral("message")) ? result.value(QStringLiteral("message"))
                                                       : QStringLiteral("Connection failed"));
    } catch (...) {
        // A catch handler may not contain an await, so this only tidies up. Without the reset the
        // row would stay on "Connecting…" and later web sign-ins would be refused.
        if (!self)
            co_return;
        m_connecting.reset();
        redraw();
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to connect"));
    }
}

QCoro::Task<void> AccountsConnectionsPage::promptXAccountSwitch()
{
    QPointer<AccountsConnectionsPage> self(this);
    // One question at a time: a second refusal while the dialog is open ends here. This method and
    // connectEntry call each other, but each further round needs the user's yes, so declining ends
    // it.
    if (m_switchPromptOpen)
        co_return;
    m_switchPromptOpen = true;
    const bool switching = co_await confirmXAccountSwitch(this);
    if (!self)
        co_return;
    // Cleared before the new sign-in, so that one's refusal may ask again.
    m_switchPromptOpen = false;
    // Declining gives the error toast that connectEntry left out when it handed the refusal over.
    if (!switching) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to connect"));
        co_return;
    }
    m_context.toast(ToastVariant::Info, QStringLiteral("Switching X account"),
        QStringLiteral("Opening X sign-in so you can pick a different account."));
    const QString providerText = OAuthConnectionService::providerKey(QStringLiteral("Twitter"));
    co_await connectEntry(providerText, std::nullopt);
}

// The entry is taken by value, because it is needed after the question and the request, when its
// row may have been redrawn.
QCoro::Task<void> AccountsConnectionsPage::disconnectEntry(ConnectorEntry entry)
{
    QPointer<AccountsConnectionsPage> self(this);
    QString title = QStringLiteral("Disconnect?");
    QString body = QStringLiteral("This will deactivate associated accounts for this product.");
    // A product entry ends just that product, while a plain one ends the provider's access. The
    // words follow the same split as the two calls below.
    if (!entry.isProduct()) {
        title = QStringLiteral("Disconnect ") + entry.platform + u'?';
        body = QStringLiteral("This will revoke access and deactivate linked accounts.");
    }
    const QString confirmLabel = QStringLiteral("Disconnect");
    const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
    if (!self || !agreed)
        co_return;
    bool done = false;
    try {
        // One await a statement: an await inside a conditional expression
        // is miscompiled by GCC 12.
        if (entry.isProduct()) {
            done = co_await m_sources.disconnectProduct(entry.product);
        } else {
            const QString providerText = providerOf(entry);
            done = co_await m_sources.disconnectProvider(providerText);
        }
    } catch (...) {
        // A throw and a false answer are treated alike, so there is a single failure path below.
        done = false;
    }
    if (!self)
        co_return;
    if (!done) {
        m_context.toast(ToastVariant::Error,
            entry.isProduct() ? QStringLiteral("Failed to disconnect")
                              : QStringLiteral("Failed to disconnect ") + entry.platform);
        co_return;
    }
    // The toast waits for the reload, so by the time it reports the disconnect the connections
    // have been read again.
    co_await refreshAndWait();
    if (self)
        m_context.toast(ToastVariant::Success,
            entry.isProduct() ? QStringLiteral("Disconnected successfully")
                              : entry.platform + QStringLiteral(" disconnected"));
}
