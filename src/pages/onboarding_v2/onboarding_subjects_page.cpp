/*
 * Shows a setup step where the user picks subjects to watch, types their own and connects the
 * accounts behind them. State lives in the page's members, and after a change render() throws the
 * old body away and builds a new one from them; only the typing field and the tweens are kept
 * across rebuilds. The first read fills the proposals and the catalog, taps change picks,
 * expansion or custom items, and connecting runs in detached coroutines that record their outcome
 * and render again. One connection attempt runs at a time, marked by m_connecting. Continue
 * gathers everything into one JSON answer, while Skip sends only a skipped flag, and both go out
 * through commit().
 */
#include "pages/onboarding_v2/onboarding_subjects_page.h"

#include "pages/onboarding_v2/connection_step_support.h"
#include "services/connections/oauth_connection_service.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/reveal_box.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Painted as it stands in either theme, unlike subjectAccent(), which passes its colour through
// the theme's accent adaptation.
constexpr QRgb kSubjectTick = 0xFFD97548;
const QString kSubjectsDefaultTitle = QStringLiteral("What do you want to keep an eye on?");

QColor subjectAccent()
{
    return AppTheme::accentAdapted(QColor::fromRgba(connectionstep::kAccent));
}
// The accent with its opacity replaced, for tints: 0.05 gives the fill and 0.2 the border of
// picked cards and custom items.
QColor subjectAccentAt(qreal alpha)
{
    QColor color = subjectAccent();
    color.setAlphaF(alpha);
    return color;
}

// A tick box in the step's orange; `onToggle` empty makes it read-only.
class SubjectTickBox : public QWidget
{
public:
    // The tick is fixed when the box is built. A toggle does not flip it here; the callback
    // changes the page's picks and the rebuild makes a new box.
    SubjectTickBox(bool ticked, std::function<void()> onToggle, QWidget *parent)
        : QWidget(parent)
        , m_ticked(ticked)
        , m_onToggle(std::move(onToggle))
    {
        setFixedSize(20, 20);
        setObjectName(QStringLiteral("tickBox"));
        if (m_onToggle)
            setCursor(Qt::PointingHandCursor);
    }
    bool ticked() const { return m_ticked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by 1 turns the 20 px square into 18 px, so the 1.5 px outline, which reaches
        // 0.75 px beyond the box, is not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_ticked) {
            paintFilledRoundedRect(painter, box, QColor::fromRgba(kSubjectTick), 4);
            Icon::paintGlyph(painter, onboardingglyph::kCheck, Qt::white, box, 14);
        } else {
            painter.setPen(QPen(AppTheme::bdrStrong(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 4, 4);
        }
    }
    // Acts on release and only if the pointer is still inside, so dragging off cancels. The event
    // is not ignored, so it stops here: passed on to a header row whose tap also toggles the pick,
    // one tap would toggle twice and change nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onToggle && rect().contains(event->pos()))
            m_onToggle();
    }

private:
    bool m_ticked;
    std::function<void()> m_onToggle;
};

// The chevron that points down while closed and up while open; `turn` is
// the share of the half turn shown now.
class SubjectExpandIndicator : public QWidget
{
public:
    // `turn` is called on each paint without a check, so it must be set; `onTap` may be empty.
    SubjectExpandIndicator(std::function<qreal()> turn, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_turn(std::move(turn))
        , m_onTap(std::move(onTap))
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("expandIndicator"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving the origin to the centre makes the glyph turn in place. A turn of 0 leaves it
        // pointing down, 0.5 puts it at 90 degrees and 1 at 180, pointing up.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(180 * m_turn());
        Icon::paintGlyph(painter, onboardingglyph::kChevronDown, AppTheme::txtTertiary(), QRectF(-10, -10, 20, 20), 16);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && rect().contains(event->pos()))
            m_onTap();
    }

private:
    std::function<qreal()> m_turn;
    std::function<void()> m_onTap;
};

// A tappable row whose whole area runs one action.
class SubjectTapRow : public QWidget
{
public:
    SubjectTapRow(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && rect().contains(event->pos()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// A rounded box painted from theme colours asked for on every paint.
class SubjectPanel : public QWidget
{
public:
    // An empty `fill` means no background, as in the add-your-own box. `border` has no such
    // fallback: it is called unchecked on each paint and must be set.
    SubjectPanel(std::function<QColor()> fill, std::function<QColor()> border, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedRoundedRect(painter, QRectF(rect()), m_fill ? m_fill() : QColor(Qt::transparent), m_border(), 8);
    }

private:
    std::function<QColor()> m_fill;
    std::function<QColor()> m_border;
};

// A 1 px line in the light border colour, asked for on every paint.
class SubjectHairline : public QWidget
{
public:
    explicit SubjectHairline(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bdrLight());
    }
};

QWidget *subjectHairline(QWidget *parent)
{
    return new SubjectHairline(parent);
}

// A card's detail at a share of its cross-fade from nothing: cut to that
// share of its height and faded to it; settled open, it draws as built.
void showDetailShare(RevealBox *reveal, qreal share)
{
    // Called once when a card is built and then on each step of the detail's tween, so it must
    // cope with any share from 0 to 1 in either direction.
    reveal->setShare(share);
    reveal->setVisible(share > 0);
    if (share >= 1) {
        // Passing null makes Qt delete the installed effect, so a fully open detail paints
        // directly and not through an opacity pass. A later close creates a new effect below.
        reveal->setGraphicsEffect(nullptr);
        return;
    }
    // The effect is reused between steps; installing a new one on each step would delete and
    // recreate it throughout the fade.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(reveal->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(reveal);
        reveal->setGraphicsEffect(fade);
    }
    fade->setOpacity(share);
}

// The glyph square of a connector: the brand on its colour, a line icon on
// the neutral tile, or the generic icon.
QWidget *connectorGlyph(const QString &slug, QWidget *parent)
{
    std::optional<connectionstep::ProviderChrome> chrome
        = connectionstep::providerChrome(slug, connectionstep::ChromeTable::subjects);
    // A slug the subjects table does not know still gets a tile, made from this stand-alone
    // chrome, so connector rows keep the same layout.
    if (!chrome)
        chrome = connectionstep::ProviderChrome { QString(), QString(), QColor(), 0xE062 };
    return connectionstep::makeProviderGlyph(chrome, 32, 16, parent);
}

// Raises the first letter only and leaves separators alone: "my_tool" becomes "My_tool". It is the
// last resort for a row with neither a label nor a chrome name.
QString capitalizeSlug(const QString &slug)
{
    return slug.isEmpty() ? slug : slug.left(1).toUpper() + slug.mid(1);
}

// What a connector row needs to know of the page, taken afresh at each rebuild. `connecting` is
// about this row's slug, `busy` about a connection attempt on any row, and `hasRequest` about the
// whole proposal, so one request shows on its other rows too.
struct ConnectorRowInputs
{
    bool connected = false;
    bool connecting = false;
    bool busy = false;
    bool hasRequest = false;
    std::function<void()> onConnect;
    std::function<void()> onSetup;
};

// The first match decides: connected beats connecting, which beats the buttons. A connector gets
// "Connect" only if it is both integrated and has a native launch; the rest offer a setup request,
// and once one is made, the "On it" pill.
QWidget *connectorAction(const subjectsstep::ConnectorEntry &connector, const ConnectorRowInputs &in, QWidget *parent)
{
    if (in.connected)
        return connectionstep::makeStatusPill(QStringLiteral("Connected"), 14, 700, parent);
    if (in.connecting)
        return connectionstep::makeSpinner(parent);
    // While another row is connecting, the buttons here are built with an empty callback, so a
    // second attempt cannot be started from them.
    const bool disabled = in.busy && !in.connecting;
    if (connector.integrated && subjectsstep::slugHasNativeLaunch(connector.slug)) {
        auto *button
            = new PrimaryButton(QStringLiteral("Connect"), disabled ? std::function<void()>() : in.onConnect, parent);
        button->setObjectName(QStringLiteral("connectButton-") + connector.slug);
        return button;
    }
    if (!in.hasRequest) {
        auto *button = new PrimaryButton(
            QStringLiteral("We'll set this up for you"), disabled ? std::function<void()>() : in.onSetup, parent);
        button->setObjectName(QStringLiteral("setupButton-") + connector.slug);
        return button;
    }
    return connectionstep::makeStatusPill(QStringLiteral("On it"), 0, 600, parent);
}

QWidget *connectorRow(
    const subjectsstep::ConnectorEntry &connector, const ConnectorRowInputs &in, bool last, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("connectorRow-") + connector.slug);
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(connectorGlyph(connector.slug, box), 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    // The name falls back in steps: the connector's own label, then the name in the subjects
    // table, then the capitalized slug.
    QString name = connector.label;
    if (name.isEmpty()) {
        const std::optional<connectionstep::ProviderChrome> chrome
            = connectionstep::providerChrome(connector.slug, connectionstep::ChromeTable::subjects);
        name = chrome ? chrome->name : capitalizeSlug(connector.slug);
    }
    middle->addWidget(connectionstep::label(name, 14, 600, connectionstep::primaryText, box));
    if (!connector.rationale.isEmpty())
        middle->addWidget(connectionstep::label(connector.rationale, 13, 400, connectionstep::secondaryText, box));
    if (!connector.integrated && in.hasRequest) {
        middle->addSpacing(4);
        auto *note = connectionstep::label(
            QStringLiteral("Our team will set this up"), 12, 600, connectionstep::connectedGreen, box);
        note->setObjectName(QStringLiteral("teamWillSetUp"));
        middle->addWidget(note);
    }
    row->addLayout(middle, 1);
    row->addWidget(connectorAction(connector, in, box), 0, Qt::AlignTop);
    outer->addLayout(row);
    // The line separates rows, so the last one goes without.
    if (!last)
        outer->addWidget(subjectHairline(box));
    return box;
}

// The modal that asks which tool the team should set up: the trimmed-off
// connectionstep::label on "Confirm" (possibly empty), nothing on "Not now".
QCoro::Task<std::optional<QString>> askForTool(ModalHost *modals, QWidget *context, QString label)
{
    // The card has no parent while it is filled. It is handed to the modal host below, and stays
    // this function's to delete if no overlay comes back.
    auto *card = new ElegantCard;
    card->setRadius(16);
    card->setObjectName(QStringLiteral("fdeDialog"));
    QVBoxLayout *column = card->contentLayout();
    column->addWidget(connectionstep::label(QStringLiteral("Which tool do you use for ") + label + QStringLiteral("?"),
        18, 600, connectionstep::primaryText, card));
    column->addSpacing(8);
    column->addWidget(connectionstep::label(QStringLiteral("Our team will reach out and get it set up for you."), 14,
        400, connectionstep::secondaryText, card));
    column->addSpacing(16);
    auto *field = new QLineEdit(card);
    field->setObjectName(QStringLiteral("toolNameField"));
    field->setPlaceholderText(QStringLiteral("Tool name (optional)"));
    field->setMinimumHeight(38);
    column->addWidget(field);
    column->addSpacing(20);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *notNow = new TextActionButton(
        QStringLiteral("Not now"), [card] { closeModal(card); }, card);
    notNow->setObjectName(QStringLiteral("fdeNotNow"));
    row->addWidget(notNow);
    row->addSpacing(12);
    auto *confirm = new PrimaryButton(
        QStringLiteral("Confirm"), [card, field] { closeModal(card, QVariant(field->text())); }, card);
    confirm->setObjectName(QStringLiteral("fdeConfirm"));
    row->addWidget(confirm);
    column->addLayout(row);
    // Without an overlay there is nothing to wait for, so the card is deleted and the caller sees
    // the same as "Not now".
    QPointer<ModalOverlay> overlay = modals->open(context, card, {});
    if (!overlay) {
        delete card;
        co_return std::nullopt;
    }
    field->setFocus();
    const std::optional<QVariant> value = co_await ModalHost::result(overlay);
    // "Not now" closes without a value and ends here. "Confirm" on an empty field still carries a
    // valid QVariant holding an empty string, so it goes on as an answer; the caller relies on
    // that difference to accept a request with no tool named.
    if (!value || !value->isValid())
        co_return std::nullopt;
    co_return value->toString();
}

} // namespace

// Makes its own walker API over the same HTTP client and hands on to the constructor below, which
// takes one from the caller.
OnboardingSubjectsPage::OnboardingSubjectsPage(
    DioClient &http, ModalHost &modals, ConnectorSetupLauncher launchSetup, QWidget *parent)
    : OnboardingSubjectsPage(http, modals, std::move(launchSetup), std::make_shared<OnboardingWalkerApi>(http), parent)
{ }

OnboardingSubjectsPage::OnboardingSubjectsPage(DioClient &http, ModalHost &modals, ConnectorSetupLauncher launchSetup,
    std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent)
    : OnboardingConnectionStepPage(http, std::move(api), Accounts::withProducts, "subjects step resume read", parent)
    , m_modals(modals)
    , m_launchSetup(std::move(launchSetup))
    , m_tweens(new KeyedTweens(this))
    , m_title(kSubjectsDefaultTitle)
{
    setObjectName(QStringLiteral("onboardingSubjectsPage"));

    // The add box and its field are built once and moved into each new body by buildList(), so
    // half-typed text survives a rebuild. It stays hidden under the page until a list is shown.
    auto *addBox = new SubjectPanel(
        {}, [] { return AppTheme::bdrLight(); }, this);
    addBox->setObjectName(QStringLiteral("addYourOwn"));
    auto *row = new QHBoxLayout(addBox);
    row->setContentsMargins(12, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(new OnboardingGlyph(
        onboardingglyph::kPlus, [] { return AppTheme::txtTertiary(); }, 16, addBox));
    m_customField = new QLineEdit(addBox);
    m_customField->setObjectName(QStringLiteral("customField"));
    m_customField->setFrame(false);
    m_customField->setMinimumHeight(36);
    m_customField->setPlaceholderText(QStringLiteral("Add your own"));
    m_customField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // Enter and the "Add" button take the same path, so the duplicate and blank checks hold for
    // both.
    connect(m_customField, &QLineEdit::returnPressed, this, [this] { addCustomItem(); });
    row->addWidget(m_customField, 1);
    auto *add = new TextActionButton(
        QStringLiteral("Add"), [this] { addCustomItem(); }, addBox);
    add->setObjectName(QStringLiteral("addCustom"));
    add->setTextStyleColor(subjectAccent);
    row->addWidget(add);
    addBox->hide();
    m_addBox = addBox;

    // Draws the page once from its initial state, so there is a body before the read, which runs
    // detached, has an answer.
    render();
    detachTask(bootstrap(), this, "subjects step first read");
}

OnboardingSubjectsPage::~OnboardingSubjectsPage() = default;

// Reads the step's state and the accounts together, then takes over the config in one go and
// renders. The values are parsed into locals first, and the members are assigned after that with
// no await in between, so no render sees a half-updated page.
QCoro::Task<void> OnboardingSubjectsPage::readStep()
{
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a closure beside a coroutine
    auto reading = readStepAndAccounts(kModule, [](const QJsonObject &config) {
        return subjectsstep::proposalList(config, QStringLiteral("subjectProposals"));
    });
    auto own = co_await std::move(reading);
    // Nothing came back: the members, m_loading included, are left as they were by this function.
    if (!own)
        co_return;
    // A reference into `own`, which lives in the coroutine's frame. Only the proposal list is
    // moved out of `own` below, so the progress can still be read from here afterwards.
    const WalkerState &state = own->state;
    const QJsonObject config = walkerstep::substepConfig(state);
    QList<subjectsstep::ProposalEntry> catalog = subjectsstep::proposalList(config, QStringLiteral("catalogOptions"));
    const bool catalogOpen = json::boolean(config, QStringLiteral("expandCatalog"), false);
    const QString title = json::string(config, QStringLiteral("title"), kSubjectsDefaultTitle);
    const bool allowCustom = json::boolean(config, QStringLiteral("allowCustom"), true);
    m_title = title;
    m_proposals = std::move(own->own);
    m_catalog = std::move(catalog);
    m_catalogOpen = catalogOpen;
    m_allowCustom = allowCustom;
    m_progress = state.progress;
    m_loading = false;
    // Proposals start out picked, catalog entries do not. With proposals "a" and "b" the picks
    // become "a", "b" and Continue is open at once; the check keeps a repeated id from being
    // listed twice.
    for (const subjectsstep::ProposalEntry &entry : std::as_const(m_proposals)) {
        if (!m_picks.contains(entry.id))
            m_picks << entry.id;
    }
    m_frame->progressStrip()->setProgress(m_progress);
    render();
}

// A slug with an OAuth target counts as connected only when the product that proves it is
// connected, and the per-slug map is not asked. Other slugs pass on either their own product or a
// true entry in that map; a slug absent from both is not connected.
bool OnboardingSubjectsPage::isConnected(const QString &slug) const
{
    if (const std::optional<connectionstep::OAuthTarget> target = connectionstep::oauthTarget(slug))
        return connectionstep::productConnected(m_products, target->provingProduct);
    return connectionstep::productConnected(m_products, slug) || m_connections.value(slug, false);
}

// Picking also opens the card so its accounts come into view, and unpicking closes it. The two
// states are otherwise separate: toggleExpanded() can close a picked card or open an unpicked one.
void OnboardingSubjectsPage::toggleProposal(const QString &id)
{
    if (m_picks.contains(id)) {
        m_picks.removeAll(id);
        m_expanded.remove(id);
    } else {
        m_picks << id;
        m_expanded.insert(id);
    }
    render();
}

void OnboardingSubjectsPage::toggleExpanded(const QString &id)
{
    // remove() tells whether the id was there, so one call both closes an open card and detects a
    // closed one.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    render();
}

void OnboardingSubjectsPage::toggleCatalog()
{
    m_catalogOpen = !m_catalogOpen;
    render();
}

// Blank input is ignored without a word. Otherwise the text is compared without regard to case
// against the proposals' labels and the items already added, so "sales" is refused after "Sales".
// An accepted item keeps the case it was typed in.
void OnboardingSubjectsPage::addCustomItem()
{
    const QString typed = m_customField->text().trimmed();
    if (typed.isEmpty())
        return;
    const QString lower = typed.toLower();
    bool duplicate = false;
    for (const subjectsstep::ProposalEntry &entry : std::as_const(m_proposals))
        duplicate = duplicate || entry.label.toLower() == lower;
    for (const QString &item : std::as_const(m_custom))
        duplicate = duplicate || item.toLower() == lower;
    // A refused entry stays in the field, so the user can edit it instead of typing it again.
    if (duplicate) {
        connectionstep::showSnack(this, QStringLiteral("You've already added that one."));
        return;
    }
    m_custom << typed;
    m_customField->clear();
    render();
}

// The index is the one the row was built with. It stays right because each change to the list
// rebuilds the rows; the range check covers a call that comes with an outdated one.
void OnboardingSubjectsPage::removeCustomItem(int index)
{
    if (index < 0 || index >= m_custom.size())
        return;
    m_custom.removeAt(index);
    render();
}

void OnboardingSubjectsPage::connectSlug(
    const QString &slug, const QString &id, const QString &label, const QString &category)
{
    detachTask(handleConnect(slug, id, label, category), this, "subjects step connect");
}

// Chooses one of three ways to connect: the setup launcher for three named slugs, a sign-in for
// slugs with an OAuth call, and a request to the team for the rest. The strings are taken by value
// because the coroutine outlives the call, and the card that supplied them may be rebuilt while it
// waits.
QCoro::Task<void> OnboardingSubjectsPage::handleConnect(QString slug, QString id, QString label, QString category)
{
    // An attempt is already running, so this one is dropped, not queued. The rows' empty callbacks
    // say the same on screen; this check also holds for other callers.
    if (m_connecting)
        co_return;
    if (slug == QLatin1String("razorpay") || slug == QLatin1String("app_store_connect")
        || slug == QLatin1String("google_play_console")) {
        co_await launchSetup(slug, id);
        co_return;
    }
    const std::optional<subjectsstep::OAuthCall> call = subjectsstep::resolveOAuthCall(slug);
    if (!call) {
        co_await handleFde(label, category);
        co_return;
    }
    QCoro::Task<std::optional<OAuthConnectionService::ConnectResult>> signingIn
        = signIn(slug, call->provider, call->product);
    const std::optional<OAuthConnectionService::ConnectResult> result = co_await std::move(signingIn);
    if (!result)
        co_return;
    // Only a success is recorded for the answer. The page is redrawn either way, before a refusal
    // is reported.
    if (connectionstep::succeeded(*result))
        recordConnected(id, slug);
    render();
    connectionstep::reportRefusal(this, *result);
}

// Marks the slug as connecting, runs the launcher, refreshes the connections and only then decides
// whether it worked. The guard pointer is checked after the awaits, since the page may be
// destroyed while the launcher or the refresh is under way.
QCoro::Task<void> OnboardingSubjectsPage::launchSetup(QString slug, QString id)
{
    QPointer<OnboardingSubjectsPage> self(this);
    m_connecting = slug;
    render();
    // Stays false when no launcher is set or when it throws, so a failure there still goes on to
    // the refresh and clears the spinner.
    bool answered = false;
    try {
        if (m_launchSetup)
            answered = co_await m_launchSetup(this, slug);
    } catch (...) {
        answered = false;
    }
    if (!self)
        co_return;
    // m_connecting is still set during the refresh, so the row keeps its spinner until the new
    // state is known and does not flash a "Connect" button in between.
    co_await refreshConnections();
    if (!self)
        co_return;
    // Must be cleared before the render below, or the row would be drawn with a spinner and the
    // others would stay blocked.
    m_connecting.reset();
    // The billing setup says itself whether it connected; the store
    // consoles are believed only when their connection shows.
    const bool connected = slug == QLatin1String("razorpay") ? answered : isConnected(slug);
    // For the store consoles the launcher's own answer is not used: one that returned true but
    // whose connection is missing after the refresh is not recorded.
    if (connected)
        recordConnected(id, slug);
    render();
}

void OnboardingSubjectsPage::requestSetup(const QString &label, const QString &category)
{
    detachTask(handleFde(label, category), this, "subjects step setup request");
}

// Asks for the tool's name and notes one request for the proposal, to be sent with the step's
// answer. Nothing is sent from here.
QCoro::Task<void> OnboardingSubjectsPage::handleFde(QString label, QString category)
{
    QPointer<OnboardingSubjectsPage> self(this);
    const std::optional<QString> tool = co_await askForTool(&m_modals, this, label);
    // The page may be gone by the time the dialog closes, so the guard is tested before any member
    // is touched. No value means the user declined.
    if (!self || !tool)
        co_return;
    // One request per subject label, and the first one stands: a second answer for the same label
    // is dropped, even if it names another tool.
    for (const subjectsstep::FdeNeed &need : std::as_const(m_fdeNeeds)) {
        if (need.subjectLabel == label)
            co_return;
    }
    const QString name = tool->trimmed();
    // Blank strings become absent values. "  CRM " is kept as "CRM", while "   " records a request
    // with no tool name.
    m_fdeNeeds << subjectsstep::FdeNeed { label, name.isEmpty() ? std::nullopt : std::optional<QString>(name),
        category.isEmpty() ? std::nullopt : std::optional<QString>(category) };
    render();
}

// Pairs are unique as a whole: connecting the same slug again under the same id adds nothing, but
// under another id it makes a second entry.
void OnboardingSubjectsPage::recordConnected(const QString &id, const QString &slug)
{
    const subjectsstep::ConnectedProvider pair { id, slug };
    if (!m_connected.contains(pair))
        m_connected << pair;
}

// Needs one pick or one custom item, and no read or save in progress. buildList() uses it for the
// button and continueStep() for the action, so the two agree.
bool OnboardingSubjectsPage::canContinue() const
{
    return !m_saving && !m_loading && (!m_picks.isEmpty() || !m_custom.isEmpty());
}

// "picks" and "custom" are present even when empty; the other two keys appear only when they have
// entries. With one pick "a" and nothing else the result is {"picks":["a"],"custom":[]}.
QJsonObject OnboardingSubjectsPage::answer() const
{
    QJsonObject outputs { { QStringLiteral("picks"), QJsonArray::fromStringList(m_picks) },
        { QStringLiteral("custom"), QJsonArray::fromStringList(m_custom) } };
    if (!m_fdeNeeds.isEmpty()) {
        QJsonArray needs;
        for (const subjectsstep::FdeNeed &need : m_fdeNeeds)
            needs.append(need.toJson());
        outputs.insert(QStringLiteral("fdeNeeds"), needs);
    }
    if (!m_connected.isEmpty()) {
        QJsonArray connected;
        for (const subjectsstep::ConnectedProvider &pair : m_connected)
            connected.append(pair.toJson());
        outputs.insert(QStringLiteral("connectedProviders"), connected);
    }
    return outputs;
}

// Tests again at the moment of the tap, as the state may have changed since the button was built.
void OnboardingSubjectsPage::continueStep()
{
    if (!canContinue())
        return;
    detachTask(commit(answer(), false), this, "subjects step commit");
}

// Needs no picks, only that no save is running. The picks, custom items and requests made so far
// are left out of what is sent.
void OnboardingSubjectsPage::skipStep()
{
    if (m_saving)
        return;
    detachTask(commit(QJsonObject { { QStringLiteral("skipped"), true } }, true), this, "subjects step skip");
}

void OnboardingSubjectsPage::retry()
{
    detachTask(bootstrap(), this, "subjects step first read");
}

// Sends either kind of answer; `skipped` is handed on to the shared send. The answer is taken by
// value so that it lives in the coroutine's frame for as long as the call may need it.
QCoro::Task<void> OnboardingSubjectsPage::commit(QJsonObject answer, bool skipped)
{
    const QString moduleId = QLatin1String(kModule);
    const QString substepId = QLatin1String(kSubstep);
    QCoro::Task<QJsonObject> call = m_api->commitSubstep(answer, moduleId, substepId);
    const std::optional<std::exception_ptr> failure = co_await sendAnswer(std::move(call), skipped);
    // Only a failure redraws here, bringing the list back with the user's choices still in the
    // members.
    if (failure)
        render();
}

// Rebuilds the body from the members: the skeleton while loading, the retry message after a failed
// read, else the list. Call it after changing anything the list shows, as nothing here updates in
// place except the tweened parts.
void OnboardingSubjectsPage::render()
{
    // The field's box leaves the old body before that body goes.
    const bool typing = m_customField && m_customField->hasFocus();
    // Focus is read above, before this, because hiding the box takes it away from the field. The
    // box is a child of the body about to be replaced and would otherwise be deleted along with
    // it.
    if (m_addBox) {
        m_addBox->hide();
        m_addBox->setParent(this);
    }
    if (m_loading) {
        m_frame->setBody(connectionstep::skeletonBody());
        return;
    }
    // An error hides the page only if there are no proposals to show; with some already read, the
    // list stays.
    if (m_error && m_proposals.isEmpty()) {
        m_frame->setBody(connectionstep::retryMessage(
            QStringLiteral("We couldn't load the suggestions yet."), m_error, [this] { retry(); }));
        return;
    }
    m_frame->setBody(buildList());
    // Gives the focus back to the field in its new place, so adding several items in a row needs
    // no click between them.
    if (typing && m_customField)
        m_customField->setFocus();
}

// Builds one card, for the proposals and the catalog alike. Picks, expansion and tween keys all go
// by the entry's id, so the same id in both lists would share its state.
QWidget *OnboardingSubjectsPage::proposalCard(const subjectsstep::ProposalEntry &entry, bool striped, QWidget *parent)
{
    const bool selected = m_picks.contains(entry.id);
    const bool open = m_expanded.contains(entry.id);
    const bool hasDetail = !entry.connectors.isEmpty() || entry.watchNote.has_value();
    // The look, the chevron and the detail ease between their states; the
    // keys carry the motion over the page's rebuilds.
    KeyedTweens *tweens = m_tweens;
    const QString lookKey = QStringLiteral("look-") + entry.id;
    const QString turnKey = QStringLiteral("turn-") + entry.id;
    const QString detailKey = QStringLiteral("detail-") + entry.id;
    // Sets where each tween should end up. The card is new at each rebuild, but the tween keeps
    // its value under its key, so a change eases on from what was last shown.
    tweens->track(lookKey, selected ? 1 : 0, kCardChangeMs);
    tweens->track(turnKey, open ? 1 : 0, kCardChangeMs);
    // The target is 1 only when there is a detail to show, because toggleProposal() marks a card
    // as expanded whether or not it has one. The value returned is the share shown now, used below
    // to size the first paint.
    const qreal detailShown = tweens->track(detailKey, open && hasDetail ? 1 : 0, kDetailFadeMs);
    auto *card = new SubjectPanel(
        [tweens, lookKey, striped]() -> QColor {
            QColor rest = Qt::transparent;
            // Cards at odd positions rest on a 4% tint and the others on nothing; picking moves
            // both towards the same 5% accent.
            if (striped) {
                rest = AppTheme::bgSecondary();
                rest.setAlphaF(0.04);
            }
            return KeyedTweens::blend(rest, subjectAccentAt(0.05), tweens->value(lookKey));
        },
        [tweens, lookKey] {
            return KeyedTweens::blend(AppTheme::bdrLight(), subjectAccentAt(0.2), tweens->value(lookKey));
        },
        parent);
    // The colours are looked up while painting, so the card must be repainted as its tween steps
    // or the change would not be seen.
    tweens->repaintOnStep(lookKey, card);
    card->setObjectName(QStringLiteral("proposalCard-") + entry.id);
    card->setProperty("selected", selected);
    card->setProperty("expanded", open);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString id = entry.id;
    // Tapping the header opens or closes a card with a detail and toggles the pick on one without.
    // The tick box toggles the pick in both cases.
    auto *header = new SubjectTapRow(hasDetail ? std::function<void()>([this, id] { toggleExpanded(id); })
                                               : std::function<void()>([this, id] { toggleProposal(id); }),
        card);
    header->setObjectName(QStringLiteral("proposalHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    row->addWidget(new SubjectTickBox(
                       selected, [this, id] { toggleProposal(id); }, header),
        0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(connectionstep::label(entry.label, 16, 600, connectionstep::primaryText, header));
    if (entry.description) {
        auto *description = connectionstep::label(*entry.description, 14, 400, connectionstep::secondaryText, header);
        description->setMaxLines(2);
        middle->addWidget(description);
    }
    row->addLayout(middle, 1);
    if (hasDetail) {
        auto *indicator = new SubjectExpandIndicator(
            [tweens, turnKey] { return tweens->value(turnKey); }, [this, id] { toggleExpanded(id); }, header);
        tweens->repaintOnStep(turnKey, indicator);
        row->addWidget(indicator, 0, Qt::AlignTop);
    }
    column->addWidget(header);

    // The detail stays built while it fades out after a close.
    if (!hasDetail || (!open && detailShown <= 0))
        return card;
    auto [detail, detailColumn] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);
    // The watch note is shown only for an entry without connectors; one that has both gets the
    // connector rows alone.
    if (entry.connectors.isEmpty() && entry.watchNote) {
        detailColumn->addWidget(subjectHairline(detail));
        auto *note = connectionstep::label(*entry.watchNote, 14, 400, connectionstep::secondaryText, detail);
        note->setObjectName(QStringLiteral("watchNote"));
        note->setContentsMargins(14, 10, 14, 12);
        detailColumn->addWidget(note);
    } else if (!entry.connectors.isEmpty()) {
        detailColumn->addWidget(subjectHairline(detail));
        // Requests are matched by the proposal's label, the same key handleFde() stores, so one
        // request marks each non-connected row of this card that has no native launch.
        bool hasRequest = false;
        for (const subjectsstep::FdeNeed &need : std::as_const(m_fdeNeeds))
            hasRequest = hasRequest || need.subjectLabel == entry.label;
        for (int i = 0; i < entry.connectors.size(); ++i) {
            const subjectsstep::ConnectorEntry &connector = entry.connectors.at(i);
            ConnectorRowInputs in;
            in.connected = isConnected(connector.slug);
            in.connecting = m_connecting == connector.slug;
            in.busy = m_connecting.has_value();
            in.hasRequest = hasRequest;
            // Copied for the callbacks, which outlive this loop; capturing the references would
            // leave them dangling once the lists change.
            const QString slug = connector.slug;
            const QString label = entry.label;
            const QString category = entry.category;
            in.onConnect = [this, slug, id, label, category] { connectSlug(slug, id, label, category); };
            in.onSetup = [this, label, category] { requestSetup(label, category); };
            detailColumn->addWidget(connectorRow(connector, in, i == entry.connectors.size() - 1, detail));
        }
    }
    auto *reveal = new RevealBox(detail, card);
    reveal->setObjectName(QStringLiteral("proposalDetail"));
    // Sets the share at once, since the signal below reports only later steps. A card rebuilt
    // halfway through its fade therefore starts at that point.
    showDetailShare(reveal, detailShown);
    // The signal fires for the tweens of other cards and keys as well, hence the check. With the
    // reveal box as context, the connection ends when a rebuild deletes it.
    connect(tweens, &KeyedTweens::stepped, reveal, [reveal, detailKey](const QString &key, qreal value) {
        if (key == detailKey)
            showDetailShare(reveal, value);
    });
    column->addWidget(reveal);
    return card;
}

// Lays out the whole list in order: proposals, the folding catalog, custom items, the add box,
// then the hint and buttons. Nothing is remembered here, so it can be built again at any time.
QWidget *OnboardingSubjectsPage::buildList()
{
    auto *box = new QWidget;
    QVBoxLayout *column = connectionstep::listColumn(box, m_title,
        QStringLiteral("Pick what matters to you. For each one, we will show you what accounts you "
                       "can wire up right now."));
    for (int i = 0; i < m_proposals.size(); ++i) {
        if (i > 0)
            column->addSpacing(8);
        // The stripe falls on the second, fourth and further even cards; the catalog below starts
        // its own count.
        column->addWidget(proposalCard(m_proposals.at(i), i % 2 == 1, box));
    }
    // An empty catalog leaves out its header too, so there is no control that opens onto nothing.
    if (!m_catalog.isEmpty()) {
        column->addSpacing(24);
        auto *header = new SubjectTapRow([this] { toggleCatalog(); }, box);
        header->setObjectName(QStringLiteral("catalogHeader"));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(4, 6, 4, 6);
        auto *label = new ElegantLabel(QStringLiteral("More things we can watch"), header);
        label->setStyle(TextStyle { 14, 700, 0.4, 1.4, connectionstep::secondaryText() });
        label->setColorFunction(connectionstep::secondaryText);
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(new OnboardingGlyph(m_catalogOpen ? char32_t(0xE070) : onboardingglyph::kChevronDown,
            connectionstep::tertiaryText, 16, header));
        column->addWidget(header);
        if (m_catalogOpen) {
            column->addSpacing(12);
            for (int i = 0; i < m_catalog.size(); ++i) {
                if (i > 0)
                    column->addSpacing(8);
                column->addWidget(proposalCard(m_catalog.at(i), i % 2 == 1, box));
            }
        }
    }
    if (!m_custom.isEmpty()) {
        for (int i = 0; i < m_custom.size(); ++i) {
            column->addSpacing(8);
            auto *item
                = new SubjectPanel([] { return subjectAccentAt(0.05); }, [] { return subjectAccentAt(0.2); }, box);
            item->setObjectName(QStringLiteral("customItem"));
            auto *row = new QHBoxLayout(item);
            row->setContentsMargins(14, 10, 10, 10);
            row->setSpacing(12);
            // Read-only: a custom item counts as chosen for as long as it exists, and removing it
            // is the way to drop it.
            row->addWidget(new SubjectTickBox(true, {}, item));
            row->addWidget(connectionstep::label(m_custom.at(i), 16, 600, connectionstep::primaryText, item), 1);
            auto *remove = new QToolButton(item);
            remove->setObjectName(QStringLiteral("removeCustom"));
            remove->setAutoRaise(true);
            remove->setFont(AppTheme::iconFont(16));
            remove->setText(QString::fromUcs4(&onboardingglyph::kClose, 1));
            remove->setToolTip(QStringLiteral("Remove"));
            remove->setCursor(Qt::PointingHandCursor);
            connect(remove, &QToolButton::clicked, this, [this, i] { removeCustomItem(i); });
            row->addWidget(remove);
            column->addWidget(item);
        }
    }
    // render() took the box out of the previous body, so here it is only moved into the new one
    // and shown again. When custom items are not allowed it stays hidden under the page.
    if (m_allowCustom && m_addBox) {
        column->addSpacing(16);
        m_addBox->setParent(box);
        column->addWidget(m_addBox);
        m_addBox->show();
    }
    column->addSpacing(20);
    const bool can = canContinue();
    // canContinue() is also false during a save, when there may well be picks, so the hint is held
    // back then and does not ask for something already done.
    if (!can && !m_saving)
        connectionstep::addContinueHint(column, QStringLiteral("Pick at least one to continue."), box);
    connectionstep::addSkipAndContinue(
        column, box, m_saving, can, [this] { skipStep(); }, [this] { continueStep(); });
    return box;
}
