/*
 * Lists the accounts that the user's chosen outcomes still need, and lets them sign in to each,
 * ask for a specialist, continue or skip. readStep() fills m_gaps and m_requested from the walker,
 * and render() builds the whole body anew from the members, so every change of state has to be
 * followed by a render(). Gaps come in two kinds: native ones, with a sign-in and perhaps a group
 * in which one account covers the others, and assisted ones, which people set up and which never
 * hold back Continue. An empty list is answered without the user. The work runs in detached
 * coroutines, and m_connecting, m_requesting and m_saving keep actions from overlapping.
 */
#include "pages/onboarding_v2/onboarding_conditional_connect_page.h"

#include "pages/onboarding_v2/connection_step_support.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/connections/oauth_connection_service.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>

namespace {

// "lead-gen_form" → "Lead gen form".
QString neededForChipText(const QString &type)
{
    QString words = type;
    words.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return words.isEmpty() ? words : words.left(1).toUpper() + words.mid(1);
}

QWidget *neededForChips(const QStringList &types, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("neededFor"));
    auto *flow = new FlowLayout(box, 6, 4);
    auto *lead = connectionstep::label(
        QStringLiteral("Needed for:"), 12, 400, [] { return AppTheme::txtMuted(); }, box);
    // Kept on one line so the flow layout can treat it as a single item in front of the chips.
    lead->setWordWrap(false);
    flow->addWidget(lead);
    // Shows the first two types at most; mid() copes with shorter lists, so no length check is
    // needed.
    for (const QString &type : types.mid(0, 2))
        flow->addWidget(new ElegantToneChip(neededForChipText(type), ElegantTone::Neutral, false, box));
    return box;
}

// Any category not listed gets the last icon, including the empty string that assistedTile()
// passes when a gap has no category.
char32_t assistedCategoryIcon(const QString &category)
{
    if (category == QLatin1String("erp"))
        return 0xE1BC;
    if (category == QLatin1String("crm"))
        return 0xE1A4;
    if (category == QLatin1String("pos"))
        return 0xE3D3;
    if (category == QLatin1String("camera_iot"))
        return 0xE064;
    return 0xE062;
}

ElegantCard *gapTileCard(const QString &name, QWidget *parent)
{
    auto *card = new ElegantCard(parent);
    card->setObjectName(name);
    return card;
}

// Appends to the caller's column. Each spacing sits inside the condition for its part, so a gap
// without a rationale or types leaves no blank space behind.
QWidget *gapNameAndDetail(
    const QString &name, const ConditionalConnectionGap &gap, QWidget *parent, QVBoxLayout *column)
{
    auto *title = connectionstep::label(name, 16, 700, connectionstep::primaryText, parent);
    title->setMaxLines(1);
    column->addWidget(title);
    if (!gap.rationale.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(connectionstep::label(gap.rationale, 14, 400, connectionstep::secondaryText, parent));
    }
    if (!gap.achievementTypes.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(neededForChips(gap.achievementTypes, parent));
    }
    return title;
}

// What gapTile() needs to know beyond the gap itself. The flags are tested in the order connected,
// covered, connecting, and the first that is set decides the action, so an account that is
// connected shows as such whatever else holds.
struct GapInputs
{
    bool connected = false;
    bool covered = false;
    bool connecting = false;
    bool busy = false;
    std::function<void()> onConnect;
};

QWidget *gapTile(const ConditionalConnectionGap &gap, const GapInputs &in, QWidget *parent)
{
    ElegantCard *card = gapTileCard(QStringLiteral("gapTile-") + gap.provider, parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Empty for a provider the table doesn't know; the glyph and the name below both have to allow
    // for that.
    const std::optional<connectionstep::ProviderChrome> chrome
        = connectionstep::providerChrome(gap.provider, connectionstep::ChromeTable::conditionalConnect);
    row->addWidget(connectionstep::makeProviderGlyph(chrome, 44, chrome && !chrome->svgAsset.isEmpty() ? 22 : 20, card),
        0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(0);
    // The name comes from the gap itself if it has one, then from the provider table, and last
    // from the provider's id.
    gapNameAndDetail(gap.displayName ? *gap.displayName
            : chrome                 ? chrome->name
                                     : connectionstep::fallbackName(gap.provider),
        gap, card, middle);
    row->addLayout(middle, 1);
    QWidget *action = nullptr;
    if (in.connected) {
        action = connectionstep::makeStatusPill(QStringLiteral("Connected"), 16, 700, card);
    } else if (in.covered) {
        // Another account of the same group already does the job, so the tile offers no button.
        action = connectionstep::makeMutedPill(QStringLiteral("Covered"), card);
    } else if (in.connecting) {
        action = connectionstep::makeSpinner(card);
    } else {
        // While another sign-in or request runs, the button gets an empty callback and so has
        // nothing to start.
        auto *button
            = new PrimaryButton(QStringLiteral("Connect"), in.busy ? std::function<void()>() : in.onConnect, card);
        button->setObjectName(QStringLiteral("connectButton"));
        action = button;
    }
    row->addWidget(action, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

// The neutral tile with the category's line icon.
class AssistedCategoryGlyph : public QWidget
{
public:
    AssistedCategoryGlyph(char32_t icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        // The same 44 pixels as the provider glyph in gapTile(), so the texts of both kinds of
        // tile line up in the list.
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::bgSecondary(), AppTheme::bdrLight(), 6);
        Icon::paintGlyph(painter, m_icon, AppTheme::txtSecondary(), rect(), 20);
    }

private:
    char32_t m_icon;
};

// The counterpart of GapInputs for assisted gaps: requested is tested before requesting, and busy
// matters only for the button that remains when neither is set.
struct AssistedInputs
{
    bool requested = false;
    bool requesting = false;
    bool busy = false;
    std::function<void()> onRequest;
};

QWidget *assistedTile(const ConditionalConnectionGap &gap, const AssistedInputs &in, QWidget *parent)
{
    const QString category = gap.category.value_or(QString());
    ElegantCard *card = gapTileCard(QStringLiteral("assistedTile-") + category, parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new AssistedCategoryGlyph(assistedCategoryIcon(category), card), 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(0);
    // Prefers the gap's own name, then one made from the category, and uses the provider only when
    // there is no category.
    const QString name = gap.displayName ? *gap.displayName
                                         : connectionstep::fallbackName(gap.category ? *gap.category : gap.provider);
    gapNameAndDetail(name, gap, card, middle);
    middle->addSpacing(8);
    auto *status = connectionstep::label(in.requested
            ? QStringLiteral("A specialist will reach out within a day or two.")
            : QStringLiteral("We don't have a one-click connection for this yet. Our team can "
                             "set it up with you."),
        14, 400, connectionstep::tertiaryText, card);
    status->setObjectName(QStringLiteral("assistedStatus"));
    middle->addWidget(status);
    row->addLayout(middle, 1);
    QWidget *action = nullptr;
    if (in.requested) {
        action = connectionstep::makeStatusPill(QStringLiteral("On it"), 0, 600, card);
    } else if (in.requesting) {
        action = connectionstep::makeSpinner(card);
    } else {
        auto *button = new PrimaryButton(
            QStringLiteral("Request setup"), in.busy ? std::function<void()>() : in.onRequest, card);
        button->setObjectName(QStringLiteral("requestButton"));
        action = button;
    }
    row->addWidget(action, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// Makes its own walker API over the given client; the other constructor takes one from the caller
// and does the actual set-up.
OnboardingConditionalConnectPage::OnboardingConditionalConnectPage(DioClient &http, QWidget *parent)
    : OnboardingConditionalConnectPage(http, std::make_shared<OnboardingWalkerApi>(http), parent)
{ }

OnboardingConditionalConnectPage::OnboardingConditionalConnectPage(
    DioClient &http, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent)
    : OnboardingConnectionStepPage(
        http, std::move(api), Accounts::signInsOnly, "conditional connect resume read", parent)
{
    setObjectName(QStringLiteral("onboardingConditionalConnectPage"));
    // Drawn before the read starts: with no gaps and no error yet, render() shows the skeleton.
    render();
    detachTask(bootstrap(), this, "conditional connect first read");
}

OnboardingConditionalConnectPage::~OnboardingConditionalConnectPage() = default;

QCoro::Task<void> OnboardingConditionalConnectPage::readStep()
{
    // A new read starts with a clean slate, so a failed empty commit from an earlier attempt isn't
    // carried over.
    m_emptyCommitFailed = false;
    // A visit while the walk stands elsewhere shows and commits nothing.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a closure beside a coroutine
    auto reading = readStepAndAccounts(kModule, [](const QJsonObject &config) {
        QList<ConditionalConnectionGap> gaps;
        // A missing or mistyped "gaps" value turns into an empty array, and entries that aren't
        // objects are skipped.
        for (const QJsonValue &value : config.value(QStringLiteral("gaps")).toArray()) {
            if (value.isObject())
                gaps << ConditionalConnectionGap::fromJson(value.toObject());
        }
        return gaps;
    });
    auto own = co_await std::move(reading);
    // Without a result the gaps and requests of an earlier read stay as they were.
    if (!own)
        co_return;
    const WalkerState &state = own->state;
    m_gaps = std::move(own->own);
    // Rebuilt from what the walker reports, so requests made on an earlier visit show as sent.
    // Only gaps with a category can be entered, since the category is the key.
    m_requested.clear();
    for (const ConditionalConnectionGap &gap : std::as_const(m_gaps)) {
        if (gap.isAssisted() && gap.requested && gap.category)
            m_requested.insert(*gap.category);
    }
    // Has to be cleared before render(), which otherwise keeps showing the skeleton.
    m_loading = false;
    render();
    // With nothing to list there is nothing for the user to decide, so the page answers for them.
    // The skeleton stays up meanwhile, as render() shows it for an empty list without an error.
    if (m_gaps.isEmpty()) {
        // Without a substep of its own there is nothing to answer.
        if (!state.currentSubstep) {
            walkerstep::goAfterFrame(this, QString::fromLatin1(walkerstep::kWalkerRoute));
            co_return;
        }
        detachTask(commitEmpty(), this, "conditional connect empty commit");
    }
}

// Answers the step with no providers and not as a skip, then returns to the walker.
QCoro::Task<void> OnboardingConditionalConnectPage::commitEmpty()
{
    // The page can be destroyed while the call is under way; the pointer then turns null, and both
    // paths check it before touching a member.
    QPointer<OnboardingConditionalConnectPage> self(this);
    try {
        const QStringList selectedProviders = {};
        co_await m_api->commitConditionalConnect(selectedProviders, false);
        if (!self)
            co_return;
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
    } catch (...) {
        if (!self)
            co_return;
        // Back at the walker this step would open again and fail again:
        // stay, say so, and let Retry read and commit afresh.
        m_error = std::current_exception();
        m_emptyCommitFailed = true;
        render();
    }
}

// Groups in which at least one native account is connected. If A and B share the group "ads" and
// only A is connected, the result holds "ads", and B counts as covered.
QSet<QString> OnboardingConditionalConnectPage::satisfiedGroups() const
{
    QSet<QString> groups;
    for (const ConditionalConnectionGap &gap : m_gaps) {
        if (!gap.isAssisted() && gap.satisfyGroup && m_connections.value(gap.provider, false))
            groups.insert(*gap.satisfyGroup);
    }
    return groups;
}

bool OnboardingConditionalConnectPage::allGapsSatisfied() const
{
    // The loop below would find nothing missing in an empty list and return true, which would
    // enable Continue with nothing to answer.
    if (m_gaps.isEmpty())
        return false;
    const QSet<QString> groups = satisfiedGroups();
    for (const ConditionalConnectionGap &gap : m_gaps) {
        // A specialist's work can take days, so it doesn't block the step; a list of assisted gaps
        // alone counts as satisfied.
        if (gap.isAssisted())
            continue;
        // Either the account itself or another of its group will do. With A connected and B in the
        // same group, both pass; a connected C without a group satisfies only itself.
        const bool own = m_connections.value(gap.provider, false);
        const bool grouped = gap.satisfyGroup && groups.contains(*gap.satisfyGroup);
        if (!own && !grouped)
            return false;
    }
    return true;
}

// Lists the accounts that are really connected, in the order of the gaps. One that is merely
// covered by its group is left out: with A connected and B covered, only A is sent.
QStringList OnboardingConditionalConnectPage::connectedNativeProviders() const
{
    QStringList providers;
    for (const ConditionalConnectionGap &gap : m_gaps) {
        if (!gap.isAssisted() && m_connections.value(gap.provider, false))
            providers << gap.provider;
    }
    return providers;
}

void OnboardingConditionalConnectPage::connectProvider(const QString &provider)
{
    detachTask(handleConnect(provider), this, "conditional connect sign-in");
}

// Takes the provider by value so the coroutine owns its copy; a reference could dangle once the
// caller has gone on during the sign-in.
QCoro::Task<void> OnboardingConditionalConnectPage::handleConnect(QString provider)
{
    // One sign-in or request at a time: the tiles disable the rest too.
    if (m_connecting || m_requesting)
        co_return;
    QCoro::Task<std::optional<OAuthConnectionService::ConnectResult>> signingIn
        = signIn(provider, provider, std::nullopt);
    const std::optional<OAuthConnectionService::ConnectResult> result = co_await std::move(signingIn);
    // No result means there is nothing to draw or report, so the page isn't touched again.
    if (!result)
        co_return;
    // Redrawn first, so the tiles already show the new state when a refusal is reported.
    render();
    connectionstep::reportRefusal(this, *result);
}

void OnboardingConditionalConnectPage::requestAssisted(const QString &category)
{
    detachTask(handleAssistedRequest(category), this, "conditional connect assisted request");
}

// Asks for confirmation, sends the request and records its outcome. The category is taken by value
// because it is needed again after each wait.
QCoro::Task<void> OnboardingConditionalConnectPage::handleAssistedRequest(QString category)
{
    if (m_requesting || m_connecting)
        co_return;
    QPointer<OnboardingConditionalConnectPage> self(this);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Get help connecting");
    options.body = QStringLiteral("We'll send a request so a specialist can reach out and help you get this set up.");
    options.confirmLabel = QStringLiteral("Yes, send for me");
    options.cancelLabel = QStringLiteral("Not now");
    const std::optional<bool> answer = co_await showElegantConfirm(this, std::move(options));
    // The checks are repeated because the page may have gone, or another action begun, while the
    // dialog was open. Comparing with true turns away both a "Not now" and a dialog closed without
    // an answer; testing the optional alone would let a "no" through.
    if (!self || answer != true || m_requesting || m_connecting)
        co_return;
    // Set only after the confirmation, so the spinner appears on the tile once something is really
    // being sent.
    m_requesting = category;
    render();
    try {
        co_await m_api->requestAssistedConnect(category);
        if (!self)
            co_return;
        // Recorded before the redraw, so the tile goes straight from the spinner to "On it"
        // without showing the button in between.
        m_requested.insert(category);
        m_requesting.reset();
        render();
    } catch (...) {
        if (!self)
            co_return;
        // Must be cleared on failure too, or every tile would stay busy. The category isn't
        // recorded, so its button comes back for another try.
        m_requesting.reset();
        render();
        connectionstep::showSnack(this, QStringLiteral("Couldn't send the request. Try again."));
    }
}

void OnboardingConditionalConnectPage::continueStep()
{
    // Checks again what enables the button, so a call from elsewhere can't commit twice or with
    // accounts still missing.
    if (m_saving || !allGapsSatisfied())
        return;
    detachTask(commit(connectedNativeProviders(), false), this, "conditional connect commit");
}

// Needs no satisfied gaps, unlike continueStep(), but still sends the accounts that were connected
// before skipping.
void OnboardingConditionalConnectPage::skipStep()
{
    if (m_saving)
        return;
    detachTask(commit(connectedNativeProviders(), true), this, "conditional connect skip");
}

void OnboardingConditionalConnectPage::retry()
{
    detachTask(bootstrap(), this, "conditional connect first read");
}

// Shared by Continue and Skip, which differ only in the flag.
QCoro::Task<void> OnboardingConditionalConnectPage::commit(QStringList providers, bool skipped)
{
    QCoro::Task<void> call = m_api->commitConditionalConnect(providers, skipped);
    const std::optional<std::exception_ptr> failure = co_await sendAnswer(std::move(call), skipped);
    if (!failure)
        co_return;
    // Where there are gaps, render() goes on showing the list and not the retry message, so the
    // user keeps their tiles and can press again.
    m_error = *failure;
    render();
}

// Picks one of three bodies, and the order of the tests matters: the skeleton while loading or
// while an empty list is being answered, the retry message when an error leaves nothing to list,
// and otherwise the list.
void OnboardingConditionalConnectPage::render()
{
    if (m_loading || (m_gaps.isEmpty() && !m_error)) {
        m_frame->setBody(connectionstep::skeletonBody());
        return;
    }
    if (m_error && m_gaps.isEmpty()) {
        m_frame->setBody(
            connectionstep::retryMessage(QStringLiteral("We couldn't pull up the accounts you still need to connect."),
                m_error, [this] { retry(); }));
        return;
    }
    m_frame->setBody(buildList());
}

// Makes fresh widgets on each call and keeps no pointers to them, so nothing may rely on a tile
// surviving a render().
QWidget *OnboardingConditionalConnectPage::buildList()
{
    auto *box = new QWidget;
    QVBoxLayout *column
        = connectionstep::listColumn(box, QStringLiteral("One last thing: these unlock what you asked for"),
            QStringLiteral("The outcomes you picked rely on these accounts. Connect them now and we can "
                           "deliver everything you asked for end-to-end."));
    // One running sign-in or request holds back the buttons on every tile, matching the checks in
    // handleConnect() and handleAssistedRequest().
    const bool busy = m_connecting || m_requesting;
    const QSet<QString> groups = satisfiedGroups();
    for (const ConditionalConnectionGap &gap : std::as_const(m_gaps)) {
        if (gap.isAssisted()) {
            const QString category = gap.category.value_or(QString());
            AssistedInputs in;
            // Either source is enough: the set also knows requests sent since the last read, while
            // the gap's own flag serves a gap without a category, which readStep() can't enter in
            // the set.
            in.requested = m_requested.contains(category) || gap.requested;
            // An unset optional equals no string, not even the empty one, so a gap without a
            // category shows no spinner while nothing is being requested.
            in.requesting = m_requesting == category;
            in.busy = busy;
            in.onRequest = [this, category] { requestAssisted(category); };
            column->addWidget(assistedTile(gap, in, box));
        } else {
            GapInputs in;
            in.connected = m_connections.value(gap.provider, false);
            // Covered means that another account of the group is connected, so the tile's own
            // connection rules it out.
            in.covered = gap.satisfyGroup && groups.contains(*gap.satisfyGroup) && !in.connected;
            in.connecting = m_connecting == gap.provider;
            in.busy = busy;
            // The closure keeps its own copy, because a later read replaces m_gaps while the tile
            // may still exist.
            const QString provider = gap.provider;
            in.onConnect = [this, provider] { connectProvider(provider); };
            column->addWidget(gapTile(gap, in, box));
        }
        column->addSpacing(12);
    }

    const bool can = allGapsSatisfied() && !m_saving;
    // The hint is for a user who still has accounts to connect; while saving, Continue is off for
    // a different reason and the hint would mislead.
    if (!can && !m_saving) {
        connectionstep::addContinueHint(column,
            QStringLiteral("Wire each account so we can deliver what you asked for. If now isn't the "
                           "moment, skip and we'll nudge you later."),
            box);
    }
    connectionstep::addSkipAndContinue(
        column, box, m_saving, can, [this] { skipStep(); }, [this] { continueStep(); });
    return box;
}
