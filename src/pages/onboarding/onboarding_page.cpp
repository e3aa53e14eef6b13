/*
 * Presents one of three stacked bodies, a loading skeleton, an error with a retry button, or a
 * scrolling column with the progress header and one card, chosen from the provider's state.
 * Submit, skip, retry and dismissal each run as a detached coroutine against the provider. The
 * provider's changed signal leads back to refresh, which derives the whole body anew, so the step
 * handlers touch no step widgets themselves and only report failures. The user's answers in flight
 * are kept by step id, so a card built again can start from them.
 */
#include "pages/onboarding/onboarding_page.h"

#include "services/user_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/flow_layout.h"
#include "utils/app_route_context.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_progress.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/onboarding_step_card.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/page/page_host.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

using proposal_fields::ChoiceChip;

namespace {

// These must equal the step id and platform names the provider uses, since they are compared with
// both. The JSON keys in runSubmit are spelled out separately, so changing a constant here does
// not change what is sent.
const QString kIntroduction = QStringLiteral("introduction");
const QString kTwitter = QStringLiteral("twitter");
const QString kLinkedin = QStringLiteral("linkedin");

// The page's own background colour under everything.
class PageBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The colour is read at each paint, so a repaint after a theme change picks up the new one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bg());
    }
};

// Centres the child and caps its width. The stretches are 1, 100 and 1, so a narrow holder goes
// almost wholly to the child, and once the cap is reached the rest is shared by the sides. With a
// cap of 760 in a holder 1020 wide, the child is offered 1000, stops at 760, and 130 is left on
// each side.
QWidget *centered(QWidget *child, QWidget *parent, int maxWidth)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    child->setParent(holder);
    child->setMaximumWidth(maxWidth);
    row->addWidget(child, 100);
    row->addStretch(1);
    return holder;
}

// The profile over the page's client; the service lives as long as the read.
QCoro::Task<QJsonObject> readProfile(DioClient *http)
{
    // The service lives in this coroutine's frame, so the read has to be awaited here. Returning
    // the service's task directly would destroy the service while the read could still be using
    // it.
    UserService users(*http);
    QJsonObject profile = co_await users.fetchUserProfile();
    co_return profile;
}

} // namespace

OnboardingPage::ProviderFactory OnboardingPage::defaultProvider(DioClient &http)
{
    // Only the client's address is captured, so the client must outlive the factory and the
    // providers made from it. Each call makes a separate provider.
    return [client = &http] {
        // This lambda is not a coroutine itself. It passes the pointer by value to readProfile, so
        // a suspended read does not depend on the lambda's captures still being there.
        OnboardingProvider::ProfileSource profile = [client] { return readProfile(client); };
        return std::make_unique<OnboardingProvider>(
            OnboardingRepository(), OneShotScheduler::qtTimers(), std::move(profile));
    };
}

OnboardingPage::OnboardingPage(ProviderFactory makeProvider, QWidget *parent)
    : QWidget(parent)
    , m_provider(makeProvider())
    , m_options(new ChromeIconButton)
    , m_stack(new QStackedWidget(this))
    , m_loading(new QWidget)
    , m_error(new QWidget)
    , m_scroll(new QScrollArea)
    , m_content(new QVBoxLayout)
{
    setObjectName(QStringLiteral("onboardingPage"));
    auto *background = new PageBackground(this);
    pagehost::fill(this, background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new PageTopBar(background);
    bar->setTitle(std::nullopt);
    bar->setShowBack(false);
    bar->setFallbackRoute(QStringLiteral("/dashboard"));
    m_options->setObjectName(QStringLiteral("onboardingOptions"));
    m_options->setGlyph(char16_t(onboardingglyph::kMore));
    m_options->setToolTip(QStringLiteral("Onboarding options"));
    connect(m_options, &ChromeIconButton::clicked, this, &OnboardingPage::openOptions);
    bar->setActions({ m_options });
    column->addWidget(bar);
    column->addWidget(m_stack, 1);

    // Loading: the skeleton with a small spinner and a line over it.
    m_loading->setObjectName(QStringLiteral("onboardingLoading"));
    auto *loading = new QGridLayout(m_loading);
    loading->setContentsMargins(0, 0, 0, 0);
    // The skeleton and the spinner line share grid cell 0, 0 and so overlap. The skeleton is
    // created first, which leaves the spinner line above it in the stacking order.
    loading->addWidget(new OnboardingSkeleton(m_loading), 0, 0);
    auto *spinnerLine = new QWidget(m_loading);
    auto *spinnerRow = new QHBoxLayout(spinnerLine);
    spinnerRow->setContentsMargins(0, 16, 0, 0);
    spinnerRow->setSpacing(8);
    spinnerRow->addWidget(new CircularLoader(spinnerLine, 16, 2, AppTheme::accent()));
    auto *loadingText = onboardingtext::body(QStringLiteral("Loading onboarding…"), spinnerLine);
    loadingText->setWordWrap(false);
    spinnerRow->addWidget(loadingText);
    loading->addWidget(spinnerLine, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_stack->addWidget(m_loading);

    // Error: a failure mark, the holder's sentence and "Try Again".
    m_error->setObjectName(QStringLiteral("onboardingError"));
    auto *error = new QVBoxLayout(m_error);
    error->setContentsMargins(24, 24, 24, 24);
    error->setSpacing(12);
    error->addStretch(1);
    auto *mark = new OnboardingGlyph(
        onboardingglyph::kFailure, [] { return AppTheme::error(); }, 28, m_error);
    mark->setBackdrop(
        OnboardingGlyph::Backdrop::circle, [] { return AppTheme::withOpacity(AppTheme::error(), 0.12); }, 64);
    error->addWidget(mark, 0, Qt::AlignHCenter);
    auto *title = onboardingtext::heading(QStringLiteral("Something went wrong"), m_error, 20);
    title->setAlignment(Qt::AlignHCenter);
    error->addWidget(title);
    // Starts empty; refresh writes the provider's error into it just before switching to this
    // body. The label belongs to m_error, and m_errorText only points at it.
    auto *detail = onboardingtext::body(QString(), m_error);
    detail->setObjectName(QStringLiteral("onboardingErrorText"));
    detail->setAlignment(Qt::AlignHCenter);
    m_errorText = detail;
    error->addWidget(centered(detail, m_error, 520));
    // Runs the same load as the constructor. The outcome is not read here: it arrives through the
    // changed signal and refresh.
    auto *tryAgain = new PrimaryButton(
        QStringLiteral("Try Again"), [this] { detachTask(m_provider->initialize(), this, "onboarding load"); },
        m_error);
    tryAgain->setObjectName(QStringLiteral("onboardingTryAgain"));
    tryAgain->setIcon(QStringLiteral("refresh-cw"));
    error->addWidget(tryAgain, 0, Qt::AlignHCenter);
    // Two parts of spare height below against one above put the block over the middle: 300 spare
    // pixels split into 100 above and 200 below.
    error->addStretch(2);
    m_stack->addWidget(m_error);

    // Steps: the progress header and one card, scrolling.
    m_scroll->setObjectName(QStringLiteral("onboardingSteps"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(24, 20, 24, 32);
    auto *contentHolder = new QWidget;
    // Installing the layout makes contentHolder its parent widget. refresh relies on this, as it
    // uses m_content->parentWidget() as the parent of the progress header and the cards.
    contentHolder->setLayout(m_content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(20);
    innerColumn->addWidget(centered(contentHolder, inner, 760));
    innerColumn->addStretch(1);
    // The layout is filled in before the widget is handed over, as QScrollArea requires, and from
    // here the scroll area owns it.
    m_scroll->setWidget(inner);
    m_stack->addWidget(m_scroll);

    // Connected before the load begins, because a QCoro task starts running at the call and may
    // signal before it first suspends. The direct refresh gives the page a body without waiting
    // for a signal.
    connect(m_provider.get(), &OnboardingProvider::changed, this, &OnboardingPage::refresh);
    refresh();
    detachTask(m_provider->initialize(), this, "onboarding load");
}

OnboardingPage::~OnboardingPage()
{
    // Disposed while the page's members still exist. The provider itself is freed next, with the
    // members, and the child widgets go last, in the QWidget destructor, so they must not use the
    // provider while being destroyed.
    m_provider->dispose();
}

std::optional<QString> OnboardingPage::shownStepId() const
{
    // A card alone is not enough: refresh leaves it in place behind the loading and error bodies,
    // so the body state must say step as well.
    if (!m_stepCard || m_bodyState != BodyState::step)
        return std::nullopt;
    return m_stepCard->inputs().step.id;
}

std::optional<OnboardingStep> OnboardingPage::stepToShow() const
{
    // The provider's current step wins. Without one, the first pending or in-progress step in list
    // order is taken: with completed, skipped, pending, the third is shown. Completed, skipped and
    // failed steps are passed over by this fallback, and if nothing is left the result is empty,
    // which refresh shows as all done.
    if (std::optional<OnboardingStep> current = m_provider->currentStep())
        return current;
    for (const OnboardingStep &step : m_provider->steps()) {
        const OnboardingStepState state = m_provider->getStepStatus(step.id).status;
        if (state == OnboardingStepState::pending || state == OnboardingStepState::inProgress)
            return step;
    }
    return std::nullopt;
}

// Derives the body from the provider in a fixed order of precedence: loading, error, no steps, no
// step left to show, then the step card. It runs on each change, so it must be repeatable:
// existing widgets are updated or reused instead of being added again.
void OnboardingPage::refresh()
{
    const std::optional<OnboardingStatus> &status = m_provider->status();
    if (status && status->overallStatus == OnboardingState::completed && !m_leftForSummary) {
        // Once: every later notification while completed would otherwise
        // schedule the move again.
        m_leftForSummary = true;
        // The zero timer moves the navigation out of the provider's signal, so this pass and the
        // other receivers finish first. With the page as context, the call is dropped if the page
        // goes away before it fires. There is no return here: the body is still brought up to date
        // for the time until the move.
        QTimer::singleShot(
            0, this, [this] { ContextUtils::safeNavigate(this, QStringLiteral("/onboarding/summary")); });
    }
    // Leaves early without removing the card or the header, so they are still there to update when
    // loading ends.
    if (m_provider->isLoading()) {
        m_bodyState = BodyState::loading;
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    // An error covers the steps even when some are already loaded, since this test comes before
    // they are looked at.
    if (const std::optional<QString> &error = m_provider->error()) {
        m_bodyState = BodyState::error;
        m_errorText->setText(*error);
        m_stack->setCurrentWidget(m_error);
        return;
    }
    m_stack->setCurrentWidget(m_scroll);

    if (m_provider->config() && status) {
        // Made the first time both the config and the status are there, then only given new
        // values. Index 0 keeps it above the cards, which are appended. A widget added under a
        // visible parent starts hidden, hence the show.
        if (!m_progress) {
            m_progress = new OnboardingProgress(
                m_provider->steps(), *status, m_provider->progress(), status->currentStepId, m_content->parentWidget());
            m_content->insertWidget(0, m_progress);
            m_progress->show();
        } else {
            m_progress->setInputs(m_provider->steps(), *status, m_provider->progress(), status->currentStepId);
        }
    }

    // deleteLater takes effect only back in the event loop, so the card is hidden at once to keep
    // it from appearing beside its replacement. The pointer is cleared by hand because a QPointer
    // becomes null only on the actual deletion, and later tests would still find the old card.
    const auto dropCard = [this] {
        if (m_stepCard) {
            m_stepCard->hide();
            m_stepCard->deleteLater();
            m_stepCard.clear();
        }
    };
    const auto dropAllDone = [this] {
        if (m_allDone) {
            m_allDone->hide();
            m_allDone->deleteLater();
            m_allDone.clear();
        }
    };
    // The scrolling body stays up with no card in it, showing just the progress header if there is
    // one.
    if (m_provider->steps().isEmpty()) {
        m_bodyState = BodyState::empty;
        dropCard();
        dropAllDone();
        return;
    }
    const std::optional<OnboardingStep> step = stepToShow();
    if (!step) {
        m_bodyState = BodyState::allDone;
        dropCard();
        // Reused if already present, so repeated notifications do not stack up more of these
        // cards.
        if (!m_allDone) {
            auto *card = new ElegantCard(m_content->parentWidget());
            card->setObjectName(QStringLiteral("onboardingAllDone"));
            QVBoxLayout *column = card->contentLayout();
            column->setSpacing(10);
            auto *mark = new OnboardingGlyph(
                onboardingglyph::kCheck, [] { return AppTheme::successClr(); }, 28, card);
            mark->setBackdrop(
                OnboardingGlyph::Backdrop::circle, [] { return AppTheme::withOpacity(AppTheme::successClr(), 0.14); },
                60);
            column->addWidget(mark, 0, Qt::AlignHCenter);
            auto *title = onboardingtext::heading(QStringLiteral("All steps complete!"), card, 18);
            title->setAlignment(Qt::AlignHCenter);
            column->addWidget(title);
            auto *line = onboardingtext::body(QStringLiteral("Taking you to your dashboard..."), card);
            line->setAlignment(Qt::AlignHCenter);
            column->addWidget(line);
            m_allDone = card;
            m_content->addWidget(card);
            card->show();
        }
        return;
    }
    m_bodyState = BodyState::step;
    dropAllDone();

    // Copied, because the callbacks below outlive the local step and must keep acting on the id
    // their card was given.
    const QString id = step->id;
    const bool intro = id == kIntroduction;
    const StepStatus stepStatus = m_provider->getStepStatus(id);
    OnboardingStepCard::Inputs inputs;
    inputs.step = *step;
    inputs.stepStatus = stepStatus;
    inputs.isSubmitting = m_provider->isSubmitting();
    // Each callback is set only where the step allows the action: answering needs
    // requiresUserInput, skipping needs canSkip, and retrying needs a failed status.
    if (step->requiresUserInput)
        inputs.onSubmit = [this, id](const QString &text) { submitInput(id, text); };
    if (step->canSkip)
        inputs.onSkip = [this, id] { skipStep(id); };
    if (stepStatus.status == OnboardingStepState::failed)
        inputs.onRetry = [this, id] { retryStep(id); };
    if (intro) {
        inputs.extraContent = platformSelection();
        const std::optional<QString> &name = m_provider->linkedinUsername();
        // LinkedIn needs a name that is not blank: with it chosen, an unset name or one of spaces
        // blocks the submit, and "johndoe" allows it. Without LinkedIn the name does not matter.
        inputs.canSubmit
            = !m_provider->onboardingPlatforms().contains(kLinkedin) || (name && !name->trimmed().isEmpty());
    }
    // An answer already sent comes before the prefilled introduction. The test is for the key and
    // not for text, so an empty answer that was sent also counts.
    if (m_unsent.contains(id))
        inputs.initialValue = m_unsent.value(id);
    else if (intro)
        inputs.initialValue = m_provider->initialIntroduction();
    // One card widget serves successive steps through setInputs, so a notification in the middle
    // of a submit updates it instead of replacing it under the user.
    if (!m_stepCard) {
        m_stepCard = new OnboardingStepCard(std::move(inputs), m_content->parentWidget());
        m_content->addWidget(m_stepCard);
        m_stepCard->show();
    } else {
        m_stepCard->setInputs(std::move(inputs));
    }
    // Comes after platformSelection may have built the chips, since building them does not set
    // their chosen state or hide the LinkedIn field.
    refreshPlatformSelection();
}

QWidget *OnboardingPage::platformSelection()
{
    // Built on first use and handed out again on later refreshes, which keeps the typed username.
    // The QPointer turns null if the box is destroyed along with a widget holding it, and the next
    // call then builds a new one.
    if (m_platforms)
        return m_platforms;
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("onboardingPlatforms"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    column->addWidget(onboardingtext::colored(
        QStringLiteral("Which platforms should we analyze?"), [] { return AppTheme::txtPrimary(); }, 14, 600, box));
    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(chips, 8, 8);
    m_twitterChip = new ChoiceChip(
        QStringLiteral("Twitter / X"), [this] { m_provider->togglePlatform(kTwitter); }, chips);
    m_twitterChip->setObjectName(QStringLiteral("platformTwitter"));
    m_linkedinChip = new ChoiceChip(
        QStringLiteral("LinkedIn"),
        [this] {
            // Read before the toggle, which changes the answer. The field is also cleared first,
            // so it is already empty if the toggle's notification makes it visible.
            const bool wasOn = m_provider->onboardingPlatforms().contains(kLinkedin);
            // Shown again: the field starts empty.
            if (!wasOn && m_linkedin)
                m_linkedin->clear();
            m_provider->togglePlatform(kLinkedin);
        },
        chips);
    m_linkedinChip->setObjectName(QStringLiteral("platformLinkedin"));
    flow->addWidget(m_twitterChip);
    flow->addWidget(m_linkedinChip);
    column->addWidget(chips);
    m_linkedinBox = new QWidget(box);
    auto *linkedin = new QVBoxLayout(m_linkedinBox);
    linkedin->setContentsMargins(0, 0, 0, 0);
    linkedin->setSpacing(4);
    m_linkedin = new QLineEdit(m_linkedinBox);
    m_linkedin->setObjectName(QStringLiteral("linkedinUsername"));
    m_linkedin->setPlaceholderText(QStringLiteral("LinkedIn username (e.g. johndoe)"));
    m_linkedin->setMinimumHeight(36);
    // textEdited reports the user's typing and not clear(), so emptying the field from the chip
    // does not call the provider from here.
    connect(m_linkedin, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_provider->setLinkedinUsername(text); });
    linkedin->addWidget(m_linkedin);
    linkedin->addWidget(onboardingtext::muted(
        QStringLiteral("Enter your LinkedIn username so we can analyze your profile"), m_linkedinBox));
    column->addWidget(m_linkedinBox);
    // Set last, once the chips and the field exist, because refreshPlatformSelection takes it as
    // the sign that they all do.
    m_platforms = box;
    return box;
}

void OnboardingPage::refreshPlatformSelection()
{
    // Testing the box is enough: the chips and the LinkedIn box are its descendants, so they are
    // created and destroyed with it. On pages that never showed the introduction step there is
    // nothing to update.
    if (!m_platforms)
        return;
    const QStringList &platforms = m_provider->onboardingPlatforms();
    m_twitterChip->setChosen(platforms.contains(kTwitter));
    m_linkedinChip->setChosen(platforms.contains(kLinkedin));
    m_linkedinBox->setVisible(platforms.contains(kLinkedin));
}

void OnboardingPage::toastFailure(const QString &fallback)
{
    // The provider's own message is preferred; the fallback is used only when it holds none.
    ContextUtils::safeShowSnackBar(this, m_provider->error().value_or(fallback));
}

void OnboardingPage::submitInput(const QString &stepId, const QString &text)
{
    detachTask(runSubmit(stepId, text), this, "onboarding step submit");
}

// The arguments are taken by value because the coroutine goes on after submitInput has returned,
// when references to the caller's strings could be dangling.
QCoro::Task<void> OnboardingPage::runSubmit(QString stepId, QString text)
{
    QPointer<OnboardingPage> self(this);
    QJsonObject data;
    // The introduction has its own payload, and other steps send only "input". With just Twitter
    // chosen and no username, the object holds the text under "introduction" and ["twitter"] under
    // "onboardingPlatforms"; the username key is left out, not sent empty.
    if (stepId == kIntroduction) {
        data.insert(QStringLiteral("introduction"), text);
        data.insert(
            QStringLiteral("onboardingPlatforms"), QJsonArray::fromStringList(m_provider->onboardingPlatforms()));
        const QString name = m_provider->linkedinUsername().value_or(QString());
        if (!name.isEmpty())
            data.insert(QStringLiteral("linkedinUsername"), name);
    } else {
        data.insert(QStringLiteral("input"), text);
    }
    // Kept until the server has it, so a failure does not lose the answer.
    m_unsent.insert(stepId, text);
    // The answer is stored before this call because a change signalled during the submit runs
    // refresh, which looks in m_unsent for the card's initial value.
    QCoro::Task<bool> submitting = m_provider->submitStep(stepId, data);
    const bool ok = co_await std::move(submitting);
    // The page may have been destroyed during the wait, so no member is touched before this test.
    if (!self)
        co_return;
    if (ok) {
        m_unsent.remove(stepId);
        co_return;
    }
    toastFailure(QStringLiteral("Failed to submit"));
}

void OnboardingPage::skipStep(const QString &stepId)
{
    detachTask(runSkip(stepId), this, "onboarding step skip");
}

QCoro::Task<void> OnboardingPage::runSkip(QString stepId)
{
    QPointer<OnboardingPage> self(this);
    // The id is not needed after this, so it can be moved into the call.
    QCoro::Task<bool> skipping = m_provider->skipStep(std::move(stepId));
    const bool ok = co_await std::move(skipping);
    if (self && !ok)
        toastFailure(QStringLiteral("Failed to skip step"));
}

void OnboardingPage::retryStep(const QString &stepId)
{
    detachTask(runRetry(stepId), this, "onboarding step retry");
}

QCoro::Task<void> OnboardingPage::runRetry(QString stepId)
{
    QPointer<OnboardingPage> self(this);
    QCoro::Task<bool> retrying = m_provider->retryStep(std::move(stepId));
    const bool ok = co_await std::move(retrying);
    if (self && !ok)
        toastFailure(QStringLiteral("Failed to retry step"));
}

void OnboardingPage::openOptions()
{
    // The first string of each item is what the callback receives. A new item needs its own branch
    // there, otherwise choosing it does nothing.
    const QList<ElegantPopupItem<QString>> items {
        { QStringLiteral("skip_now"), QStringLiteral("Skip for now"), onboardingglyph::kSkip },
        { QStringLiteral("dont_show"), QStringLiteral("Don't show again"), onboardingglyph::kStop },
    };
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 220;
    showElegantPopup<QString>(
        m_options, items,
        [this](const QString &value) {
            if (value == QLatin1String("skip_now"))
                skipForNow();
            else if (value == QLatin1String("dont_show"))
                dontShowAgain();
        },
        options);
}

void OnboardingPage::goHome()
{
    // The route depends on the width of the whole window, not of this page, and on the installed
    // team context, which is filled in separately before the route is asked for.
    RouteContext context = AppRouteContext::make(this, window() ? window()->width() : width());
    context.teamContext = TeamContextViewModel::installed();
    ContextUtils::safeNavigate(this, RoleBasedNavigation::homeForBreakpoint(context));
}

void OnboardingPage::skipForNow()
{
    // Nothing is sent to the provider, so leaving this way does not mark the onboarding completed;
    // dontShowAgain does that.
    goHome();
}

void OnboardingPage::dontShowAgain()
{
    detachTask(runDontShowAgain(), this, "onboarding dismissal");
}

QCoro::Task<void> OnboardingPage::runDontShowAgain()
{
    QPointer<OnboardingPage> self(this);
    QCoro::Task<bool> completing = m_provider->completeOnboarding();
    const bool ok = co_await std::move(completing);
    if (!self)
        co_return;
    // The page is left only once the completion has gone through. On failure the user stays here
    // and sees the reason.
    if (ok)
        goHome();
    else
        toastFailure(QStringLiteral("Failed to complete onboarding"));
}
