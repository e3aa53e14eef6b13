/*
 * Lets a new user connect the accounts they post from, then commits the connected providers or a
 * skip as the step's answer. A read resolves the profession type, loads the suggested connections
 * and the account state into members, and every later change goes through those members followed
 * by render(), which builds the body anew. Since widgets don't outlive a rebuild, anything that
 * must last, such as the chosen LinkedIn page or a half-finished fade, is kept on the page or in
 * its shared KeyedTweens. The network work runs as detached coroutines that hold a QPointer to the
 * page and check it after waiting, before they touch members again.
 */
#include "pages/onboarding_v2/onboarding_connect_page.h"

#include "data/persona_catalog.h"
#include "pages/onboarding_v2/connection_step_support.h"
#include "services/connections/oauth_connection_service.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/vertical_onboarding_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace {

// Two provider ids count as LinkedIn. A successful sign-in to either one starts the page lookup,
// and the picker is placed by the last tile that matches.
bool isLinkedInProvider(const QString &provider)
{
    return provider == QLatin1String("linkedin") || provider == QLatin1String("linkedinCommunity");
}

// A small label in a colour on the same colour at 12 %.
class ConnectBadgePill : public FilledBox
{
public:
    // The colour comes as a function, so the fill and the text each ask for it themselves instead
    // of keeping one value fixed at construction.
    ConnectBadgePill(const QString &label, const std::function<QColor()> &color, QWidget *parent)
        : FilledBox(
            [color] {
                QColor fill = color();
                fill.setAlphaF(0.12);
                return fill;
            },
            4, parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(6, 2, 6, 2);
        auto *line = new ElegantLabel(label, this);
        line->setStyle(TextStyle { 12, 700, 0.4, 1.3, color() });
        line->setColorFunction(color);
        row->addWidget(line);
        setObjectName(QStringLiteral("requirementBadge"));
    }
};

// The first match wins, so an entry that is both required and recommended shows only "Required".
// Returns null when no badge applies, and the caller has to check for that before adding it to a
// layout.
QWidget *requirementBadge(const PersonaConnectionEntry &entry, QWidget *parent)
{
    if (entry.isRequired())
        return new ConnectBadgePill(
            QStringLiteral("Required"), [] { return AppTheme::warningClr(); }, parent);
    if (entry.atLeastOneOfGroup())
        return new ConnectBadgePill(
            QStringLiteral("One of these is enough"), [] { return AppTheme::infoClr(); }, parent);
    if (entry.recommended)
        return new ConnectBadgePill(
            QStringLiteral("Recommended"),
            [] { return AppTheme::accentAdapted(QColor::fromRgba(connectionstep::kAccent)); }, parent);
    return nullptr;
}

// What one tile needs to draw itself, filled in afresh by buildList() on each rebuild. `tweens`
// must be set, because providerTile() uses it without a check.
struct ConnectTileInputs
{
    bool connected = false;
    bool connecting = false;
    // True while a sign-in runs for any provider, including this one. It takes the handler away
    // from the other tiles' buttons, in line with handleConnect() accepting one sign-in at a time.
    bool busy = false;
    bool justConnected = false;
    std::function<void()> onConnect;
    // The page's tweens, which carry the marker's fade across rebuilds.
    KeyedTweens *tweens = nullptr;
};

// The order of the tests matters: a connected provider shows its pill even if a sign-in is
// running, and the connecting one shows a spinner, though `busy` is true for it too.
QWidget *connectTileAction(const ConnectTileInputs &in, QWidget *parent)
{
    if (in.connected)
        return connectionstep::makeStatusPill(QStringLiteral("Connected"), 16, 700, parent);
    if (in.connecting)
        return connectionstep::makeSpinner(parent);
    // An empty function leaves the button in place with nothing to call, so the row keeps its
    // shape while another provider signs in.
    auto *button
        = new PrimaryButton(QStringLiteral("Connect"), in.busy ? std::function<void()>() : in.onConnect, parent);
    button->setObjectName(QStringLiteral("connectButton"));
    return button;
}

// Builds one provider's card: glyph, name, optional badge and rationale, the action at the right,
// and the reading marker below.
QWidget *providerTile(const PersonaConnectionEntry &entry, const ConnectTileInputs &in, QWidget *parent)
{
    auto *card = new ElegantCard(parent);
    card->setObjectName(QStringLiteral("providerTile-") + entry.provider);
    QVBoxLayout *column = card->contentLayout();
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Empty for a provider the connect table doesn't know. The name then comes from
    // fallbackName(), so an unfamiliar entry still gets a usable tile.
    const std::optional<connectionstep::ProviderChrome> chrome
        = connectionstep::providerChrome(entry.provider, connectionstep::ChromeTable::connect);
    row->addWidget(connectionstep::makeProviderGlyph(chrome, 44, 22, card), 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto *name = connectionstep::label(chrome ? chrome->name : connectionstep::fallbackName(entry.provider), 16, 700,
        connectionstep::primaryText, card);
    name->setWordWrap(false);
    name->setMaxLines(1);
    nameRow->addWidget(name);
    if (QWidget *badge = requirementBadge(entry, card))
        nameRow->addWidget(badge);
    nameRow->addStretch(1);
    middle->addLayout(nameRow);
    if (entry.rationale && !entry.rationale->isEmpty())
        middle->addWidget(connectionstep::label(*entry.rationale, 14, 400, connectionstep::secondaryText, card));
    row->addLayout(middle, 1);
    row->addWidget(connectTileAction(in, card), 0, Qt::AlignVCenter);
    column->addLayout(row);

    auto *marker = connectionstep::label(
        QStringLiteral("Reading your recent posts now."), 12, 400, connectionstep::secondaryText, card);
    marker->setObjectName(QStringLiteral("readingMarker"));
    marker->setContentsMargins(4, 6, 0, 0);
    // The marker keeps its room and fades in while the provider is just
    // connected, and out again afterwards.
    const QString key = QStringLiteral("reading-") + entry.provider;
    // The key holds the provider and not the widget, so a tile rebuilt halfway through a fade
    // picks up the value the previous tile had reached. The target has to be set before value() is
    // read below.
    in.tweens->track(key, in.justConnected ? 1 : 0, OnboardingConnectPage::kMarkerFadeMs);
    auto *fade = new QGraphicsOpacityEffect(marker);
    fade->setOpacity(in.tweens->value(key));
    marker->setGraphicsEffect(fade);
    // Records the state the fade is heading for, not the current opacity: it turns false as soon
    // as the flash ends, while the text is still fading.
    marker->setProperty("shown", in.justConnected);
    // The signal serves every key of the page, hence the comparison. With `fade` as the context
    // object, Qt drops the connection when the effect is destroyed, so the tweens, which live
    // longer than the tile, never call into a dead one.
    QObject::connect(in.tweens, &KeyedTweens::stepped, fade, [fade, key](const QString &stepKey, qreal value) {
        if (stepKey == key)
            fade->setOpacity(value);
    });
    column->addWidget(marker);
    return card;
}

// A copy of the page's LinkedIn state for one build of the picker. Several flags can be set at
// once; companyPicker() decides which one shows.
struct CompanyPickerInputs
{
    bool loading = false;
    QList<LinkedInCompanyOption> options;
    std::optional<QString> selected;
    bool confirmed = false;
    bool saving = false;
    std::optional<QString> error;
    std::function<void(QString)> onSelect;
    std::function<void()> onConfirm;
    KeyedTweens *tweens = nullptr;
};

// A page chip: accent when chosen, neutral otherwise.
class CompanyChip : public QWidget
{
public:
    CompanyChip(const LinkedInCompanyOption &option, bool selected, KeyedTweens *tweens, std::function<void()> onTap,
        QWidget *parent)
        : QWidget(parent)
        , m_selected(selected)
        , m_tweens(tweens)
        , m_key(QStringLiteral("company-") + option.slug)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("companyChip-") + option.slug);
        // Keyed by slug, so when a tap moves the choice, the rebuilt old chip fades from 1 to 0
        // and the new one from 0 to 1, instead of both jumping.
        m_tweens->track(m_key, selected ? 1 : 0, OnboardingConnectPage::kChipChangeMs);
        m_tweens->repaintOnStep(m_key, this);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(4);
        // The text colour and weight follow the choice at once; only the fill and border drawn in
        // paintEvent() are blended over time.
        const auto color = [selected] {
            return selected ? AppTheme::accentAdapted(QColor::fromRgba(connectionstep::kAccent))
                            : AppTheme::txtPrimary();
        };
        if (!option.isCompany)
            row->addWidget(new OnboardingGlyph(onboardingglyph::kPerson, color, 16, this));
        row->addWidget(connectionstep::label(option.displayName, 16, selected ? 600 : 400, color, this));
        if (option.isCompany)
            row->addWidget(new ElegantToneChip(QStringLiteral("Page"), ElegantTone::Neutral, false, this));
    }

protected:
    // `chosen` runs from 0, the neutral look, to 1, the accent look. The fill ends at 8 % accent
    // and the border at 32 %, so the outline stays stronger than the surface.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTheme::accentAdapted(QColor::fromRgba(connectionstep::kAccent));
        const qreal chosen = m_tweens->value(m_key, m_selected ? 1 : 0);
        const QColor fill = KeyedTweens::blend(AppTheme::bgSecondary(), AppTheme::withOpacity(accent, 0.08), chosen);
        const QColor border = KeyedTweens::blend(AppTheme::bdrLight(), AppTheme::withOpacity(accent, 0.32), chosen);
        paintOutlinedRoundedRect(painter, QRectF(rect()), fill, border, 8);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }

private:
    bool m_selected;
    KeyedTweens *m_tweens;
    QString m_key;
    std::function<void()> m_onTap;
};

// Draws one of three states, tested in this order: the confirmed line, the loading bar, then the
// choice itself. A confirmed page therefore keeps its line even while a new lookup is loading.
QWidget *companyPicker(const CompanyPickerInputs &in, QWidget *parent)
{
    auto *card = new ElegantCard(parent);
    card->setObjectName(QStringLiteral("linkedInPicker"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    if (in.confirmed) {
        QString name = QStringLiteral("your page");
        for (const LinkedInCompanyOption &option : in.options) {
            if (in.selected && option.slug == *in.selected)
                name = option.displayName;
        }
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new OnboardingGlyph(onboardingglyph::kCheckCircle, connectionstep::connectedGreen, 16, card));
        auto *line = connectionstep::label(
            QStringLiteral("I'll read ") + name + QStringLiteral("."), 14, 400, connectionstep::secondaryText, card);
        line->setObjectName(QStringLiteral("companyConfirmed"));
        row->addWidget(line, 1);
        column->addLayout(row);
        return card;
    }
    if (in.loading) {
        auto *bar = new QWidget(card);
        bar->setObjectName(QStringLiteral("companiesLoading"));
        bar->setFixedSize(120, 16);
        bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(AppTheme::bgSecondary().name()));
        column->addWidget(bar);
        return card;
    }
    column->addWidget(connectionstep::label(
        QStringLiteral("Which LinkedIn page should I read?"), 16, 600, connectionstep::primaryText, card));
    column->addWidget(connectionstep::label(
        QStringLiteral("I'll read this page's posts to learn your voice and track what's resonating."), 14, 400,
        connectionstep::secondaryText, card));
    auto *chips = new QWidget(card);
    auto *flow = new FlowLayout(chips, 8, 8);
    for (const LinkedInCompanyOption &option : in.options) {
        // The slug and the handler are copied because the tap comes long after this function
        // returns, when `in`, a local of buildList(), is gone.
        const QString slug = option.slug;
        const auto onSelect = in.onSelect;
        flow->addWidget(new CompanyChip(
            option, in.selected && *in.selected == slug, in.tweens, [onSelect, slug] { onSelect(slug); }, chips));
    }
    column->addWidget(chips);
    if (in.error) {
        auto *line = connectionstep::label(
            *in.error, 14, 400, [] { return QColor::fromRgba(0xFFE53E3E); }, card);
        line->setObjectName(QStringLiteral("companyError"));
        column->addWidget(line);
    }
    // Without a choice, or while one is being saved, the button gets no handler.
    // confirmLinkedInCompany() makes the same two checks itself.
    const bool canConfirm = in.selected.has_value() && !in.saving;
    auto *confirm = new PrimaryButton(in.saving ? QStringLiteral("Saving…") : QStringLiteral("Confirm"),
        canConfirm ? in.onConfirm : std::function<void()>(), card);
    confirm->setObjectName(QStringLiteral("confirmCompany"));
    column->addWidget(confirm, 0, Qt::AlignRight);
    return card;
}

} // namespace

// Builds the walker API over the same client the accounts are read with. The other constructor
// takes the API from outside.
OnboardingConnectPage::OnboardingConnectPage(DioClient &http, QWidget *parent)
    : OnboardingConnectPage(http, std::make_shared<OnboardingWalkerApi>(http), parent)
{ }

// The tweens are created in the initialiser list because render() may reach the tiles, which need
// them. Rendering before bootstrap() gives the page a body while the first read is still under
// way.
OnboardingConnectPage::OnboardingConnectPage(DioClient &http, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent)
    : OnboardingConnectionStepPage(http, std::move(api), Accounts::withProducts, "connect step resume read", parent)
    , m_tweens(new KeyedTweens(this))
{
    setObjectName(QStringLiteral("onboardingConnectPage"));
    render();
    detachTask(bootstrap(), this, "connect step first read");
}

// The timer goes with the page, so a late marker clears nothing.
OnboardingConnectPage::~OnboardingConnectPage() = default;

// Maps the stored role choice to the profession type that the connection list is asked for. With
// no role stored, or one the catalog doesn't know, it falls back to "OTHER", so the read still
// goes ahead.
QCoro::Task<QString> OnboardingConnectPage::resolveProfessionType() const
{
    VerticalOnboardingService holder;
    const VerticalOnboardingState state = co_await holder.loadState();
    const QString roleId = state.selections.value(QStringLiteral("role"));
    if (!roleId.isEmpty()) {
        if (const std::optional<PersonaRole> role = findRoleById(roleId))
            co_return role->professionType;
    }
    co_return QStringLiteral("OTHER");
}

// Loads the entries and the accounts, then shows them. Nothing is stored until both reads have
// succeeded, so one that throws leaves the previous entries in place.
QCoro::Task<void> OnboardingConnectPage::readStep()
{
    QPointer<OnboardingConnectPage> self(this);
    const QString professionType = co_await resolveProfessionType();
    if (!self)
        co_return;
    // Taken before the requests go out, so takeAccounts() is told when this read began, not when
    // it happened to finish.
    const quint64 serial = ++m_readSerial;
    // QCoro tasks start when they are called, so making both calls before the first co_await lets
    // the two requests overlap.
    auto entriesTask = m_api->listPersonaConnections(professionType);
    auto readTask = readAccounts();
    QList<PersonaConnectionEntry> entries = co_await std::move(entriesTask);
    connectionstep::ConnectionsRead read = co_await std::move(readTask);
    if (!self)
        co_return;
    // Entries and accounts change together, with no co_await between them, so no render can pair
    // the new list with the old connections.
    m_entries = std::move(entries);
    takeAccounts(serial, std::move(read));
    m_loading = false;
    render();
    bool anyConnected = false;
    for (const PersonaConnectionEntry &entry : std::as_const(m_entries))
        anyConnected = anyConnected || isConnected(entry.provider);
    // Keeps repeated reads, such as a retry, from starting the post reading again. The flag
    // belongs to this path only: a new sign-in and a confirmed LinkedIn page call startScrape()
    // directly, since each of them gives a fresh reason to read.
    if (!m_scrapeTriggered && anyConnected) {
        m_scrapeTriggered = true;
        startScrape();
    }
    // Runs detached after the render above, so the list is usable while the pages are still being
    // looked up.
    if (m_connections.value(QStringLiteral("linkedin")) || m_connections.value(QStringLiteral("linkedinCommunity")))
        detachTask(fetchLinkedInCompanies(), this, "connect step LinkedIn pages");
}

// Nobody waits for the result, so a slow or failed request holds up neither the tiles nor
// Continue.
void OnboardingConnectPage::startScrape()
{
    detachTask(m_api->triggerScrape(), this, "connect step post reading");
}

// The one test behind the tiles, canContinue(), the hint and the committed list. Keeping them all
// on it means that what shows as connected is also what gets sent.
bool OnboardingConnectPage::isConnected(const QString &provider) const
{
    return connectionstep::isConnected(provider, m_connections, m_products);
}

void OnboardingConnectPage::connectProvider(const QString &provider)
{
    detachTask(handleConnect(provider), this, "connect step sign-in");
}

// Runs one sign-in from tap to marker: OAuth, then the asset picker if the result calls for it,
// then the post reading and the "just connected" flash.
QCoro::Task<void> OnboardingConnectPage::handleConnect(QString provider)
{
    if (m_connecting)
        co_return;
    QPointer<OnboardingConnectPage> self(this);
    // An entry may sign in through a different OAuth provider, with a product to tell the two
    // apart. `provider` keeps the entry's own id, which the flash below has to match against the
    // tile.
    QString through = provider;
    std::optional<QString> product;
    if (const std::optional<connectionstep::OAuthTarget> target = connectionstep::oauthTarget(provider)) {
        through = target->provider;
        product = target->product;
    }
    QCoro::Task<std::optional<OAuthConnectionService::ConnectResult>> signingIn = signIn(provider, through, product);
    const std::optional<OAuthConnectionService::ConnectResult> result = co_await std::move(signingIn);
    // An empty result ends the flow with no redraw and no message, unlike a refusal, which is
    // explained to the user below.
    if (!result)
        co_return;
    render();
    if (!connectionstep::succeeded(*result)) {
        connectionstep::showSnack(this, connectionstep::refusalText(*result));
        co_return;
    }
    // Covers the picker and the refresh that may follow. The sign-in was awaited above, so an
    // exception from it doesn't reach this handler.
    try {
        const OAuthAssetPickerResult picked = co_await maybePresentOAuthAssetPickerForResult(this, m_http, *result);
        if (!self)
            co_return;
        // Only an attached asset leads to a new read of the connections. With any other outcome
        // the flow still goes on to the reading and the flash.
        if (picked.outcome == OAuthAssetPickerOutcome::attached) {
            co_await refreshConnections();
            if (!self)
                co_return;
        }
        startScrape();
        m_justConnected = provider;
        // A new timer takes the place of the previous one. If a second account is connected while
        // the first still shows its marker, the marker moves to the second and stays there for a
        // full kJustConnectedFor.
        m_flashTimer = KitTimer::create();
        m_flashTimer->start(kJustConnectedFor, [this] {
            m_justConnected.reset();
            render();
        });
        render();
        if (isLinkedInProvider(provider))
            detachTask(fetchLinkedInCompanies(), this, "connect step LinkedIn pages");
    } catch (...) {
        if (!self)
            co_return;
        const std::exception_ptr error = std::current_exception();
        render();
        connectionstep::reportFailure(this, error);
    }
}

// Finds out whether the user has to pick a LinkedIn page. Both readStep() and a fresh sign-in can
// start it, so a call made while one is loading returns at once.
QCoro::Task<void> OnboardingConnectPage::fetchLinkedInCompanies()
{
    if (m_linkedInLoading)
        co_return;
    QPointer<OnboardingConnectPage> self(this);
    m_linkedInLoading = true;
    m_linkedInError.reset();
    render();
    try {
        const LinkedInCompanyAnchor anchor = co_await m_api->getLinkedInCompanies();
        if (!self)
            co_return;
        // No choice is needed, so the options go and Continue isn't held back. An earlier
        // confirmation is left as it is.
        if (!anchor.needsSelection) {
            m_linkedInNeedsSelection = false;
            m_linkedInOptions.clear();
        } else {
            m_linkedInNeedsSelection = true;
            m_linkedInOptions = anchor.options;
            for (const LinkedInCompanyOption &option : anchor.options) {
                // A page already chosen on the server counts as confirmed. With options "a" and
                // "b" and target "b", the picker goes straight to its confirmed line. A target
                // missing from the options leaves the question open.
                if (anchor.target && option.slug == *anchor.target) {
                    m_selectedSlug = option.slug;
                    m_linkedInConfirmed = true;
                }
            }
        }
        m_linkedInLoading = false;
        render();
    } catch (...) {
        if (!self)
            co_return;
        // A failed lookup only ends the loading state. If no earlier lookup asked for a choice,
        // the picker disappears and LinkedIn doesn't block Continue.
        m_linkedInLoading = false;
        render();
    }
}

// Changes the choice locally only; nothing is sent before Confirm. The old error is dropped
// because it was about the previous attempt.
void OnboardingConnectPage::selectCompany(const QString &slug)
{
    m_selectedSlug = slug;
    m_linkedInError.reset();
    render();
}

void OnboardingConnectPage::confirmCompany()
{
    detachTask(confirmLinkedInCompany(), this, "connect step LinkedIn choice");
}

// Saves the chosen page. The guard stops a second tap from sending the choice twice while the
// first request is running.
QCoro::Task<void> OnboardingConnectPage::confirmLinkedInCompany()
{
    if (!m_selectedSlug || m_linkedInSaving)
        co_return;
    QPointer<OnboardingConnectPage> self(this);
    m_linkedInSaving = true;
    m_linkedInError.reset();
    render();
    try {
        co_await m_api->selectLinkedInCompany(*m_selectedSlug);
        if (!self)
            co_return;
        m_linkedInConfirmed = true;
        m_linkedInNeedsSelection = false;
        m_linkedInSaving = false;
        render();
        // Started only after the choice is stored, so this reading can take the chosen page into
        // account.
        startScrape();
    } catch (...) {
        if (!self)
            co_return;
        m_linkedInSaving = false;
        // The selection is kept, so the picker comes back with the same chip chosen and Confirm
        // can be pressed again.
        m_linkedInError = QStringLiteral("Couldn't save that choice. Please try again.");
        render();
    }
}

// True only when a lookup has asked for a choice and none is confirmed. While a lookup is running
// it is false, so loading alone doesn't block Continue.
bool OnboardingConnectPage::linkedInOutstanding() const
{
    return m_linkedInNeedsSelection && !m_linkedInConfirmed && !m_linkedInLoading;
}

// Needs every required entry, at least one entry from each group, at least one connection overall
// and no open LinkedIn question. Say A is required, B and C share a group and D is optional: A
// alone fails because the group is unmet, A with D fails too, and A with C passes.
bool OnboardingConnectPage::canContinue() const
{
    if (m_loading || m_saving)
        return false;
    bool any = false;
    QStringList groups;
    for (const PersonaConnectionEntry &entry : m_entries) {
        const bool connected = isConnected(entry.provider);
        any = any || connected;
        if (entry.isRequired() && !connected)
            return false;
        if (const std::optional<QString> group = entry.atLeastOneOfGroup(); group && !groups.contains(*group))
            groups << *group;
    }
    // Matters when nothing is required and there are no groups: the checks around it would then
    // pass with no account connected at all.
    if (!any)
        return false;
    for (const QString &group : std::as_const(groups)) {
        bool met = false;
        // An entry without a group holds an empty optional, which never equals a group name, so it
        // can't satisfy one by accident.
        for (const PersonaConnectionEntry &entry : m_entries)
            met = met || (entry.atLeastOneOfGroup() == group && isConnected(entry.provider));
        if (!met)
            return false;
    }
    return !linkedInOutstanding();
}

// Names the first thing in the way, from the most specific to the most general. The conditions
// mirror those of canContinue(), so a rule added there needs a matching line here, or the user is
// given the wrong reason.
QString OnboardingConnectPage::continueHint() const
{
    if (linkedInOutstanding())
        return QStringLiteral("Choose which LinkedIn page I should read.");
    for (const PersonaConnectionEntry &entry : m_entries) {
        if (entry.isRequired() && !isConnected(entry.provider))
            return QStringLiteral("Connect the required account to continue.");
    }
    for (const PersonaConnectionEntry &entry : m_entries) {
        const std::optional<QString> group = entry.atLeastOneOfGroup();
        if (!group)
            continue;
        bool met = false;
        for (const PersonaConnectionEntry &other : m_entries)
            met = met || (other.atLeastOneOfGroup() == group && isConnected(other.provider));
        if (!met)
            return QStringLiteral("Connect at least one highlighted account to continue.");
    }
    // Reached when every required entry and group is met, or there are none, which leaves having
    // no connection at all as the reason.
    return QStringLiteral("Connect one account so we have somewhere to start.");
}

void OnboardingConnectPage::continueStep()
{
    if (m_saving)
        return;
    // Collected in the order of the list and limited to it: an account that is connected but not
    // suggested on this page isn't sent.
    QStringList selected;
    for (const PersonaConnectionEntry &entry : std::as_const(m_entries)) {
        if (isConnected(entry.provider))
            selected << entry.provider;
    }
    if (selected.isEmpty())
        return;
    detachTask(commit(selected, false), this, "connect step commit");
}

// Sends an empty list even if some accounts are connected; the flag tells the server it was a
// skip. It also serves the "Keep going" button shown when there is nothing to connect.
void OnboardingConnectPage::skipStep()
{
    if (m_saving || m_loading)
        return;
    detachTask(commit({}, true), this, "connect step skip");
}

void OnboardingConnectPage::retry()
{
    detachTask(bootstrap(), this, "connect step first read");
}

// An empty result from sendAnswer() means there is nothing left to do here, so the page isn't
// touched again. Otherwise the failure is kept and the page redrawn.
QCoro::Task<void> OnboardingConnectPage::commit(QStringList providers, bool skipped)
{
    QCoro::Task<void> call = m_api->commitConnect(providers, skipped);
    const std::optional<std::exception_ptr> failure = co_await sendAnswer(std::move(call), skipped);
    if (!failure)
        co_return;
    m_error = *failure;
    render();
}

// Chooses the body from the current state, so it has to be called after each change to a member
// that the page shows.
void OnboardingConnectPage::render()
{
    if (m_loading) {
        m_frame->setBody(connectionstep::skeletonBody());
        return;
    }
    // Has to come before the check for an empty list: a failed first read leaves the list empty
    // too, and would otherwise claim there is nothing to connect. Once entries exist, an error
    // doesn't take the list away.
    if (m_error && m_entries.isEmpty()) {
        m_frame->setBody(connectionstep::retryMessage(
            QStringLiteral("We couldn't pull up your accounts to connect yet."), m_error, [this] { retry(); }));
        return;
    }
    if (m_entries.isEmpty()) {
        m_frame->setBody(connectionstep::centredMessage(
            QStringLiteral("Nothing to connect right now. We'll wire accounts in when we need them."),
            QStringLiteral("Keep going. When an account is needed to deliver an outcome you picked, we'll ask for "
                           "it then."),
            QStringLiteral("Keep going"), [this] { skipStep(); }, QStringLiteral("keepGoing")));
        return;
    }
    m_frame->setBody(buildList());
}

// Returns a box without a parent, which render() hands straight to the frame.
QWidget *OnboardingConnectPage::buildList()
{
    auto *box = new QWidget;
    QVBoxLayout *column = connectionstep::listColumn(box, QStringLiteral("Where do you post?"),
        QStringLiteral("Connect the accounts you actively post and respond on. This is where we "
                       "start watching and working from."));

    // Finds the one place for the picker. With "linkedin" at index 0 and "linkedinCommunity" at 2,
    // the result is 2, so it appears once, under the third tile. With no LinkedIn entry it stays
    // -1 and no tile matches.
    int lastLinkedIn = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (isLinkedInProvider(m_entries.at(i).provider))
            lastLinkedIn = i;
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        const PersonaConnectionEntry &entry = m_entries.at(i);
        ConnectTileInputs in;
        in.connected = isConnected(entry.provider);
        in.connecting = m_connecting == entry.provider;
        in.busy = m_connecting.has_value();
        in.justConnected = m_justConnected == entry.provider;
        in.tweens = m_tweens;
        // Copied for the handler, because `entry` refers into m_entries, which the next read
        // replaces.
        const QString provider = entry.provider;
        in.onConnect = [this, provider] { connectProvider(provider); };
        column->addWidget(providerTile(entry, in, box));
        column->addSpacing(12);
        if (i == lastLinkedIn && (m_linkedInNeedsSelection || m_linkedInLoading || m_linkedInConfirmed)) {
            CompanyPickerInputs picker;
            picker.loading = m_linkedInLoading;
            picker.options = m_linkedInOptions;
            picker.selected = m_selectedSlug;
            picker.confirmed = m_linkedInConfirmed;
            picker.saving = m_linkedInSaving;
            picker.error = m_linkedInError;
            picker.onSelect = [this](const QString &slug) { selectCompany(slug); };
            picker.onConfirm = [this] { confirmCompany(); };
            picker.tweens = m_tweens;
            column->addWidget(companyPicker(picker, box));
            column->addSpacing(12);
        }
    }
    column->addSpacing(16);

    const bool can = canContinue();
    // Saving also makes canContinue() false, but then no account is missing, so a hint would give
    // the wrong reason.
    if (!can && !m_saving)
        connectionstep::addContinueHint(column, continueHint(), box);
    auto *next = new PrimaryButton(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Continue"),
        can ? std::function<void()>([this] { continueStep(); }) : std::function<void()>(), box);
    next->setObjectName(QStringLiteral("continueButton"));
    column->addWidget(next, 0, Qt::AlignRight);
    column->addSpacing(8);
    // Open whenever no answer is being saved, even if a required account is missing, so the user
    // is never stuck on this step.
    auto *skip = new TextActionButton(QStringLiteral("Skip for now, I'll connect later"),
        m_saving ? std::function<void()>() : std::function<void()>([this] { skipStep(); }), box);
    skip->setObjectName(QStringLiteral("skipButton"));
    skip->setTextStyleColor(connectionstep::tertiaryText);
    column->addWidget(skip, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addStretch(1);
    return box;
}
