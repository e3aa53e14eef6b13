/*
 * Reads the walk's position from the service, draws a body for it, then decides whether to stay or
 * move to another page. Everything comes back to refresh: opening, Retry, a step back, a finished
 * review and a successful commit without reviews all end in a new read, so the page never works
 * out the next step itself. rebuild swaps the whole body according to m_error, m_busy, m_state and
 * m_pendingReviews, so those fields must be set before it is called. The service calls are
 * coroutines that can outlive the page, so they check a guarded pointer after waiting.
 */
#include "pages/onboarding_v2/onboarding_walker_page.h"

#include "pages/onboarding_v2/onboarding_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/ordered_json_writer.h"
#include "widgets/onboarding/category_review_panel.h"
#include "widgets/onboarding/ingestion_progress_strip.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_flavor_strip.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/onboarding/substeps/research_confirm_card.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QDebug>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The meta steps that have a page of their own, and where it is. Only the
// goals step's path differs from its module id.
const QList<QPair<QString, QString>> &offloadTable()
{
    // Built once, on the first call. A meta step whose id is not listed here has no page and gets
    // the introduction card in renderSubstep.
    static const QList<QPair<QString, QString>> table {
        { "module-picker", "/onboarding/module-picker" },
        { "team-invites", "/onboarding/team-invites" },
        { "connect", "/onboarding/connect" },
        { "achievement-proposal", "/onboarding/achievement-proposal" },
        { "conditional-connect", "/onboarding/conditional-connect" },
        { "footprint", "/onboarding/footprint" },
        { "subjects", "/onboarding/subjects" },
        { "competitors", "/onboarding/competitors" },
        { "important-dates", "/onboarding/important-dates" },
        { "goal-proposal", "/onboarding/goals" },
        { "strategize", "/onboarding/strategize" },
        { "connection-plan", "/onboarding/connection-plan" },
        { "watch-plan", "/onboarding/watch-plan" },
        { "plan-sheets", "/onboarding/plan-sheets" },
        { "review-plan", "/onboarding/review-plan" },
        { "rules-plan", "/onboarding/rules-plan" },
        { "brand-kit", "/onboarding/brand-kit" },
    };
    return table;
}

QString cardKey(const WalkerCurrentSubstep &substep, const QString &answerType)
{
    // The line break keeps neighbouring ids apart: "a" with "bc" and "ab" with "c" would otherwise
    // give the same key. The answer type is part of it, so a substep that changes its type gets a
    // new card.
    return substep.moduleId + u'\n' + substep.substepId + u'\n' + answerType;
}

// A box with a faint tint and border, for the explainer and the banner.
class TintedBox : public QWidget
{
public:
    // The tint is a function, not a colour, because it is asked again at each paint and so follows
    // a change of theme.
    TintedBox(std::function<QColor()> tint, QWidget *parent)
        : QWidget(parent)
        , m_tint(std::move(tint))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 18, 20, 18);
        layout->setSpacing(8);
    }
    // The cast holds because the constructor installs a QVBoxLayout; replacing the layout with
    // another kind would break it.
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = m_tint();
        // The plain card colour is painted as it is, while another tint, such as the error colour,
        // fills the box at 0.07 opacity. The border takes 0.35 in both cases.
        paintOutlinedRoundedRect(painter, QRectF(rect()),
            tint == AppTheme::bgCard() ? tint : AppTheme::withOpacity(tint, 0.07), AppTheme::withOpacity(tint, 0.35),
            12);
    }

private:
    std::function<QColor()> m_tint;
};

PrimaryButton *actionButton(const QString &text, std::function<void()> action, QWidget *parent)
{
    auto *button = new PrimaryButton(text, std::move(action), parent);
    button->setHeight(44);
    return button;
}

// The introduction step's card: the basics are in, on to the findings.
QWidget *introExplainer(const QString &title, std::function<void()> onContinue, QWidget *parent)
{
    auto *box = new TintedBox([] { return AppTheme::bgCard(); }, parent);
    box->setObjectName(QStringLiteral("walker-intro-explainer"));
    box->column()->addWidget(onboardingtext::heading(title, box, 16));
    box->column()->addWidget(onboardingtext::colored(
        QStringLiteral("We've got the basics from your earlier selections. Tap below and we'll move on to what we've "
                       "found about you."),
        [] { return AppTheme::txtSecondary(); }, 14, 400, box));
    auto *go = actionButton(QStringLiteral("Let's go"), std::move(onContinue), box);
    go->setObjectName(QStringLiteral("walker-intro-continue"));
    box->column()->addWidget(go, 0, Qt::AlignRight);
    return box;
}

// A step this client has no card for yet: say so, and let the user move on.
QWidget *unknownSubstepBanner(std::function<void()> onSkip, QWidget *parent)
{
    auto *box = new TintedBox([] { return AppTheme::error(); }, parent);
    box->setObjectName(QStringLiteral("walker-unknown-substep"));
    box->column()->addWidget(onboardingtext::heading(QStringLiteral("This step needs an update."), box, 15));
    box->column()->addWidget(onboardingtext::colored(
        QStringLiteral("Skip it for now and carry on. Nothing important is lost."),
        [] { return AppTheme::txtSecondary(); }, 14, 400, box));
    auto *skip = actionButton(QStringLiteral("Skip for now"), std::move(onSkip), box);
    skip->setObjectName(QStringLiteral("walker-unknown-skip"));
    box->column()->addWidget(skip, 0, Qt::AlignLeft);
    return box;
}

OrderedJson skippedAnswer()
{
    // Goes through handleCommit like a real answer, both from the unknown-step banner and from the
    // skip on a looping step.
    OrderedJson answer = OrderedJson::object();
    answer["skipped"] = true;
    return answer;
}

} // namespace

const QString OnboardingWalkerPage::kCommitFailure
    = QStringLiteral("Could not save your changes. Tap Retry to try again.");

bool WalkerHopMemory::repeats(const Hop &hop)
{
    // Compared before it is overwritten, so only two arrivals in a row count. The same route and
    // ids with completed at 3 give false, then true; with completed at 4 the next one gives false
    // again, because the walk has moved.
    const bool same = m_last && *m_last == hop;
    m_last = hop;
    return same;
}

OnboardingWalkerPage::OnboardingWalkerPage(DioClient &http, OnboardingWalkerPageParams params, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_params(std::move(params))
    , m_api(m_params.api ? m_params.api : std::make_shared<OnboardingWalkerApi>(http))
{
    setObjectName(QStringLiteral("onboardingWalkerPage"));

    // The strip is told the progress; it never reads the state itself.
    OnboardingProgressParams progress;
    progress.api = m_api;
    progress.progress = WalkerProgress {};
    m_progress = new OnboardingProgressStrip(std::move(progress));
    // Hidden until the first successful read, as there is no progress to show before that.
    m_progress->setVisible(false);

    onboardingframe::Options frame;
    frame.progressStrip = m_progress;
    frame.ingestionStrip = new IngestionProgressStrip(*m_api);
    frame.showBack = true;
    frame.onBack = [this] { handleBack(); };
    frame.showSkip = true;
    frame.maxWidth = kMaxBodyWidth;
    frame.margins = QMargins(24, 24, 24, 24);
    frame.scrollName = QStringLiteral("walker-scroll");
    const onboardingframe::Frame built = onboardingframe::build(this, std::move(frame));
    m_chrome = built.shell;
    m_column = built.column;

    // Comes after the frame is built, because rebuild adds to m_column and refresh uses the
    // shell's top bar and the progress strip.
    rebuild();
    refreshState();
}

OnboardingWalkerPage::~OnboardingWalkerPage() = default;

std::optional<QString> OnboardingWalkerPage::routeForOffloadSubstep(const WalkerCurrentSubstep &substep)
{
    // A research step has its page whatever its module id, and a module step never has one, even
    // if its id is in the table. Only meta steps are looked up.
    switch (substep.kind) {
    case WalkerSubstepKind::research:
        return QStringLiteral("/onboarding/research");
    case WalkerSubstepKind::module:
        return std::nullopt;
    case WalkerSubstepKind::meta:
        break;
    }
    for (const auto &[moduleId, route] : offloadTable()) {
        if (moduleId == substep.moduleId)
            return route;
    }
    return std::nullopt;
}

std::pair<QString, QJsonObject> OnboardingWalkerPage::cardInput(const WalkerCurrentSubstep &substep)
{
    QString answerType = substep.answerType;
    QJsonObject config = substep.config;
    const QJsonValue nested = substep.config.value(QLatin1String("config"));
    if (nested.isObject()) {
        // The nested map replaces the outer one whole and nothing is merged, so other outer keys
        // do not reach the card. With an outer type "text" and a nested "answerType" of "", the
        // type stays "text" but the nested configuration is still used.
        config = nested.toObject();
        const QJsonValue nestedType = config.value(QLatin1String("answerType"));
        if (nestedType.isString() && !nestedType.toString().isEmpty())
            answerType = nestedType.toString();
    }
    return { answerType, config };
}

QList<PendingCategoryReview> OnboardingWalkerPage::pendingReviewsIn(const QJsonObject &reply)
{
    QList<PendingCategoryReview> reviews;
    const QJsonValue inferences = reply.value(QLatin1String("categoryInferences"));
    if (!inferences.isArray())
        return reviews;
    for (const QJsonValue &entry : inferences.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        const QJsonValue flag = object.value(QLatin1String("needsConfirmation"));
        // Only a JSON true asks for confirmation; the string "true" or the number 1 does not.
        // Entries of the wrong shape are passed over one by one, so one bad entry does not lose
        // the others.
        if (!flag.isBool() || !flag.toBool())
            continue;
        if (std::optional<PendingCategoryReview> review = PendingCategoryReview::fromJson(object))
            reviews.append(*review);
    }
    return reviews;
}

void OnboardingWalkerPage::refreshState()
{
    detachTask(refresh(), this, "walker state read", [] {});
}

void OnboardingWalkerPage::handleBack()
{
    // A step back during a read or a commit would move the walk under a call still in progress, so
    // it is dropped, not queued.
    if (m_busy)
        return;
    detachTask(back(), this, "walker back", [] {});
}

void OnboardingWalkerPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        event->accept();
        handleBack();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void OnboardingWalkerPage::handleCommit(const SubstepResult &result)
{
    // commit dereferences both optionals without asking, so this check is its precondition.
    if (!m_state || !m_state->currentSubstep)
        return;
    detachTask(commit(result), this, "walker commit", [] {});
}

QCoro::Task<void> OnboardingWalkerPage::refresh()
{
    QPointer<OnboardingWalkerPage> self(this);
    // Busy is set and the error cleared before the rebuild, because buildBody looks at the error
    // first and then at busy; together they bring up the loading view. The old m_state stays in
    // place during the read and is only replaced when the read succeeds.
    m_busy = true;
    m_error.reset();
    m_loop.reset();
    rebuild();
    WalkerState state;
    try {
        state = co_await m_api->getState();
    } catch (...) {
        if (!self)
            co_return;
        m_error = walkerstep::failureText(std::current_exception());
        m_errorText = *m_error;
        m_busy = false;
        rebuild();
        co_return;
    }
    // The page may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_state = state;
    m_busy = false;
    // An earlier step back that went nowhere may have hidden the button; each successful read
    // brings it back.
    m_showBack = true;
    m_chrome->topBar()->setShowBack(true);
    m_progress->setProgress(state.progress);
    m_progress->setVisible(true);
    // The body is drawn before dispatch, so something stands on the page for the moment until
    // navigation, and dispatch can still replace it with the loop error.
    rebuild();
    dispatch(state);
}

void OnboardingWalkerPage::dispatch(const WalkerState &state)
{
    // A finished walk completes even without a persona.
    if (!state.currentSubstep) {
        // The remembered hop is dropped when the walk is finished or the step is shown here, so a
        // later visit to the same step page is not taken for a loop. The detour to the persona
        // pick leaves it alone.
        if (m_params.hops)
            m_params.hops->forget();
        detachTask(routeToComplete(), this, "walker completion", [] {});
        return;
    }
    if (!state.personaSet) {
        walkerstep::goAfterFrame(this, QStringLiteral("/onboarding/persona-pick"));
        return;
    }
    const std::optional<QString> route = routeForOffloadSubstep(*state.currentSubstep);
    if (!route) {
        if (m_params.hops)
            m_params.hops->forget();
        return;
    }
    const WalkerHopMemory::Hop hop { *route, state.currentSubstep->moduleId, state.currentSubstep->substepId,
        state.progress.completed };
    // Forgetting the hop here gives Retry a real second chance: the next read finds nothing
    // remembered and opens the page once more, and only another return without progress stops here
    // again.
    if (m_params.hops && m_params.hops->repeats(hop)) {
        // The page came straight back without the walk moving: opening it
        // again would only bring the user back here.
        m_params.hops->forget();
        m_loop = hop;
        m_error
            = QStringLiteral("This step didn't open properly, so I stopped here instead of going round in circles.");
        m_errorText = *m_error;
        rebuild();
        return;
    }
    walkerstep::goAfterFrame(this, *route);
}

QCoro::Task<void> OnboardingWalkerPage::routeToComplete()
{
    QPointer<OnboardingWalkerPage> self(this);
    // The completion page opens whether the call succeeds or fails; only the success passes the
    // counts along.
    try {
        const WalkerCompletion completion = co_await m_api->complete();
        if (self)
            walkerstep::goAfterFrame(this, QStringLiteral("/onboarding/complete"), QVariant::fromValue(completion));
    } catch (...) {
        // The completion page shows its form without counts.
        if (self)
            walkerstep::goAfterFrame(this, QStringLiteral("/onboarding/complete"));
    }
}

// Takes the result by value, because a reference could dangle once the coroutine is suspended.
QCoro::Task<void> OnboardingWalkerPage::commit(SubstepResult result)
{
    QPointer<OnboardingWalkerPage> self(this);
    // A copy, since m_state may be replaced while the commit is waiting.
    const WalkerCurrentSubstep substep = *m_state->currentSubstep;
    m_busy = true;
    rebuild();
    QJsonObject reply;
    try {
        const QJsonObject edited = ordered_json::toQtObject(result.editedOutputs);
        reply = co_await m_api->commitSubstep(edited, substep.moduleId, substep.substepId);
    } catch (...) {
        if (!self)
            co_return;
        qWarning().noquote() << "[OnboardingWalker] commit failed:" << exceptionText(std::current_exception());
        m_busy = false;
        m_error = kCommitFailure;
        // m_error switches the error view on, while m_errorText is what the user reads. This is
        // the one place where the two differ.
        m_errorText = QStringLiteral("Bad state: ") + kCommitFailure;
        rebuild();
        co_return;
    }
    if (!self)
        co_return;
    // The answer is in: its card is done with.
    if (m_keptCard)
        m_keptCard->deleteLater();
    // deleteLater leaves the card alive for a while, so the pointer would not clear itself in
    // time. With the key still matching, a return to the same substep could pick up a card that is
    // about to go.
    m_keptCard.clear();
    m_keptCardKey.clear();
    const QList<PendingCategoryReview> reviews = pendingReviewsIn(reply);
    // With no reviews the walk is read again at once. Otherwise m_state keeps the substep just
    // answered, the panel is drawn over it, and the read waits for onCategoryReviewComplete.
    if (reviews.isEmpty()) {
        co_await refresh();
        co_return;
    }
    m_busy = false;
    m_pendingReviews = reviews;
    rebuild();
}

QCoro::Task<void> OnboardingWalkerPage::back()
{
    QPointer<OnboardingWalkerPage> self(this);
    bool moved = false;
    // A flag, because C++ does not allow co_await inside a catch block and the new read has to
    // happen after it.
    bool failed = false;
    try {
        moved = co_await m_api->goBack();
    } catch (...) {
        // The service decides where the walk stands.
        failed = true;
    }
    if (!self)
        co_return;
    if (moved || failed) {
        co_await refresh();
        co_return;
    }
    // The call succeeded but the walk did not move, so the current body stays as it is and only
    // the button goes, until the next successful read.
    m_showBack = false;
    m_chrome->topBar()->setShowBack(false);
}

QCoro::Task<void> OnboardingWalkerPage::markIntroCompleteAndRefresh()
{
    QPointer<OnboardingWalkerPage> self(this);
    // A failure is let through on purpose: if the service still holds the introduction as the
    // current step, the new read simply shows its card again.
    try {
        co_await m_api->markIntroComplete();
    } catch (...) {
        // The next read decides either way.
    }
    if (self)
        co_await refresh();
}

void OnboardingWalkerPage::onCategoryReviewComplete()
{
    // Must be cleared before the rebuild, as renderSubstep returns the review panel for as long as
    // the list has entries, whatever the current step is.
    m_pendingReviews.clear();
    rebuild();
    refreshState();
}

void OnboardingWalkerPage::skipLoopingStep()
{
    // commit leaves m_error set, so the error view and its buttons stay up while the skip is being
    // sent. The busy check drops a second tap.
    if (!m_loop || m_busy)
        return;
    const WalkerHopMemory::Hop hop = *m_loop;
    // The skip names the substep the user saw stall, not whatever the walk
    // holds by now.
    if (!m_state || !m_state->currentSubstep || m_state->currentSubstep->moduleId != hop.moduleId
        || m_state->currentSubstep->substepId != hop.substepId) {
        refreshState();
        return;
    }
    handleCommit(SubstepResult { skippedAnswer() });
}

void OnboardingWalkerPage::rebuild()
{
    // The new body is built while the old one still stands, so renderSubstep can hand over the
    // kept card and buildSubstep can move it into the new box. A card that was moved is no longer
    // inside m_body, so the code below leaves it alone; one that was not is hidden and parked on
    // the page.
    QWidget *next = buildBody();
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        // The kept card must not go down with the body it sat in.
        if (m_keptCard && m_body->isAncestorOf(m_keptCard)) {
            m_keptCard->hide();
            m_keptCard->setParent(this);
        }
        // Not deleted directly, because a rebuild is often started by a button or panel inside
        // this very body, whose handler is still running. As it lives on for a moment, it was
        // taken out of the layout and hidden above.
        m_body->deleteLater();
    }
    m_body = next;
    m_column->addWidget(next);
}

QWidget *OnboardingWalkerPage::buildBody()
{
    // The order matters: an error wins over everything, even a call in progress, and a step is
    // shown only when no call is running. A finished walk has no current substep, so it stays on
    // the loading view until the completion page opens.
    if (m_error) {
        m_view = View::error;
        return buildError();
    }
    if (m_state && !m_busy && m_state->currentSubstep) {
        m_view = m_pendingReviews.isEmpty() ? View::substep : View::reviews;
        return buildSubstep(*m_state->currentSubstep);
    }
    m_view = View::loading;
    m_stepView.clear();
    return buildLoading();
}

QWidget *OnboardingWalkerPage::buildError()
{
    m_stepView.clear();
    auto [box, layout] = kit::columnBox(QStringLiteral("walker-error"), { 0, 48, 0, 48 }, 10);
    // Centred in the height the page gives it.
    layout->addStretch(1);
    auto *title = onboardingtext::heading(QStringLiteral("Something stalled."), box, 17);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    auto *text = onboardingtext::muted(m_errorText, box, 13);
    text->setObjectName(QStringLiteral("walker-error-text"));
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *retry = new TextActionButton(
        QStringLiteral("Retry"), [this] { refreshState(); }, box);
    retry->setObjectName(QStringLiteral("walker-retry"));
    retry->setTextStyleColor([] { return AppTheme::accent(); });
    actions->addWidget(retry);
    // Offered only after a loop. A skip that fails to commit keeps m_loop, so the button is still
    // there beside Retry.
    if (m_loop) {
        auto *skip = new TextActionButton(
            QStringLiteral("Skip for now"), [this] { skipLoopingStep(); }, box);
        skip->setObjectName(QStringLiteral("walker-loop-skip"));
        skip->setTextStyleColor([] { return AppTheme::accent(); });
        actions->addWidget(skip);
    }
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addStretch(1);
    return box;
}

QWidget *OnboardingWalkerPage::buildSubstep(const WalkerCurrentSubstep &substep)
{
    auto [box, layout] = kit::columnBox(QStringLiteral("walker-substep"), { 0, 8, 0, 8 }, 10);
    if (substep.title) {
        auto *title = onboardingtext::heading(*substep.title, box, 24);
        title->setObjectName(QStringLiteral("walker-substep-title"));
        title->setAlignment(Qt::AlignHCenter);
        layout->addWidget(title);
    }
    if (substep.description && !substep.description->isEmpty()) {
        auto *description = onboardingtext::colored(
            *substep.description, [] { return AppTheme::txtSecondary(); }, 14, 400, box);
        description->setObjectName(QStringLiteral("walker-substep-description"));
        description->setAlignment(Qt::AlignHCenter);
        layout->addWidget(description);
    }
    layout->addSpacing(8);
    QWidget *step = renderSubstep(substep);
    // A kept card still sits in the old body or on the page, and new cards may come without a
    // parent; either way the step has to move into this box.
    if (step->parentWidget() != box)
        step->setParent(box);
    // setParent hides a widget, and rebuild may have hidden a kept card as well, so it has to be
    // shown explicitly.
    step->show();
    layout->addWidget(step);
    layout->addStretch(1);
    m_stepView = step;
    return box;
}

QWidget *OnboardingWalkerPage::renderSubstep(const WalkerCurrentSubstep &substep)
{
    // Checked before the kind, so open reviews take the place of the step's own card.
    if (!m_pendingReviews.isEmpty()) {
        auto *panel = new CategoryReviewPanel(
            m_pendingReviews, [this] { onCategoryReviewComplete(); }, CategoryReviewPanel::goalServiceUpdate(m_http));
        panel->setObjectName(QStringLiteral("category-review-panel"));
        return panel;
    }
    switch (substep.kind) {
    // dispatch leaves this page for a research step or puts the loop error in its place, so the
    // card normally stands only for a moment. Its report leads straight to a new read and does not
    // go through commit.
    case WalkerSubstepKind::research: {
        ResearchConfirmParams params;
        params.moduleId = substep.moduleId;
        params.substepId = substep.substepId;
        params.title = substep.title.value_or(QStringLiteral("Tell us about you"));
        params.description = substep.description;
        params.onCommitted = [this] { refreshState(); };
        params.api = m_api;
        auto *card = new ResearchConfirmCard(std::move(params));
        card->setObjectName(QStringLiteral("research-") + substep.moduleId + u'-' + substep.substepId);
        return card;
    }
    case WalkerSubstepKind::meta:
        if (routeForOffloadSubstep(substep)) {
            // One frame before the step's own page opens.
            auto *skeleton = new OnboardingSkeleton;
            skeleton->setMinimumHeight(360);
            return skeleton;
        }
        return introExplainer(
            substep.title.value_or(QStringLiteral("Introduction")),
            [this] { detachTask(markIntroCompleteAndRefresh(), this, "walker introduction", [] {}); }, nullptr);
    case WalkerSubstepKind::module:
        break;
    }

    const auto [wireType, config] = cardInput(substep);
    // Only a starting value: the type is either overwritten below or the method returns with the
    // banner.
    SubstepAnswerType type = SubstepAnswerType::text;
    try {
        type = SubstepAnswerTypeX::fromWire(wireType);
    } catch (const std::invalid_argument &) {
        qDebug().noquote() << QStringLiteral(
            "[OnboardingWalker] Unknown answerType \"%1\" (module=%2, substep=%3). Add it "
            "to SubstepAnswerType + SubstepRendererRegistry.")
                                  .arg(wireType, substep.moduleId, substep.substepId);
        return unknownSubstepBanner([this] { handleCommit(SubstepResult { skippedAnswer() }); }, nullptr);
    }
    // Uses the type from cardInput, which may come from the nested configuration, and not
    // substep.answerType. On a match the same widget comes back with what the user had entered.
    const QString key = cardKey(substep, wireType);
    if (m_keptCard && m_keptCardKey == key)
        return m_keptCard;
    // A card for another substep or type is of no more use, and parked on the page it would
    // otherwise stay hidden there until the page is destroyed.
    if (m_keptCard)
        m_keptCard->deleteLater();
    SubstepDescriptor descriptor;
    descriptor.moduleId = substep.moduleId;
    descriptor.substepId = substep.substepId;
    descriptor.answerType = type;
    descriptor.config = config;
    QWidget *card = SubstepRendererRegistry::build(
        m_http, descriptor, [this](const SubstepResult &result) { handleCommit(result); });
    // Remembered as soon as it is built, not when a commit fails, so it is already protected when
    // commit's first rebuild takes its body down. Only a successful commit or a different key lets
    // it go.
    m_keptCard = card;
    m_keptCardKey = key;
    return card;
}

QWidget *OnboardingWalkerPage::buildLoading()
{
    auto [box, layout] = kit::columnBox(QStringLiteral("walker-loading"), { 0, 0, 0, 0 }, 12);
    auto *skeleton = new OnboardingSkeleton(box);
    skeleton->setMinimumHeight(420);
    layout->addWidget(skeleton);
    // Calling an empty std::function throws, so an unset source is treated as no role. A role
    // without lines also leaves the skeleton alone.
    const std::optional<PersonaRole> role = m_params.pickedRole ? m_params.pickedRole() : std::nullopt;
    if (role && !role->flavourLines.isEmpty()) {
        auto *flavor = new OnboardingFlavorStrip(
            FlavorPersona { role->id, role->flavourLines }, OnboardingFlavorStrip::kDefaultInterval, box);
        flavor->setObjectName(QStringLiteral("walker-flavor"));
        layout->addWidget(flavor);
    }
    return box;
}
