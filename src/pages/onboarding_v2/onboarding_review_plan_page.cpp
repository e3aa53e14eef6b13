/*
 * Shows the review plan, lets the user pick another schedule for a goal, and switches the plan on.
 * One Resource reads the plan; onPlanChanged() copies a ready value into m_plan, and rebuild()
 * redraws the whole column from the resource state, m_plan, m_done and the flags of running work.
 * Schedule changes and activation are detached coroutines that set their flag, redraw, await the
 * service and then show the outcome, so state must be set before rebuild() runs. Once m_done is
 * set it stays set. Inside the walk, a clean activation returns to the walker after a delay, while
 * failed sources leave that to a Continue button.
 */
#include "pages/onboarding_v2/onboarding_review_plan_page.h"

#include "pages/onboarding_v2/plan_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/logging/console_log_service.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/owned_popup.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/calendar/cron_labels.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_glyph.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <chrono>

namespace {

using namespace planpage;

constexpr char32_t kScheduleGlyphReview = 0xE087;
constexpr char32_t kChevronGlyphReview = 0xE06D;
constexpr char32_t kMomentsGlyphReview = 0xE059;

// Puts the number before the word that fits it: 1 gives "1 goal", 3 gives "3 goals", and 0 takes
// the plural, "0 goals".
QString counted(int count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// Joins with commas, but puts " and " before the last day: Monday, Wednesday, Friday becomes
// "Monday, Wednesday and Friday", and two days get no comma.
QString joinDays(const QStringList &days)
{
    // value(0) returns an empty string for an empty list, where first() or last() would be out of
    // range. One day comes back unchanged.
    if (days.size() <= 1)
        return days.value(0);
    return days.mid(0, days.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + days.last();
}

// The goal's schedule as a tappable chip: icon, phrase, chevron.
class ScheduleChip : public FilledBox
{
public:
    ScheduleChip(const QString &label, std::function<void()> onTap)
        : FilledBox([] { return AppTheme::bgSecondary(); }, 8)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("scheduleChip"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 8, 6);
        row->setSpacing(6);
        row->addWidget(new OnboardingGlyph(kScheduleGlyphReview, &AppTheme::txtSecondary, 14));
        m_label = text(label, TextRole::LabelMedium, &AppTheme::txtPrimary, 500);
        // Wrapping is off so the schedule phrase stays on one line between the two glyphs.
        m_label->setWordWrap(false);
        row->addWidget(m_label);
        row->addWidget(new OnboardingGlyph(kChevronGlyphReview, &AppTheme::txtTertiary, 14));
    }
    QString label() const { return m_label->text(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only if the pointer is still over the chip, so a user can
        // drag off it to cancel. An empty callback makes the chip inert instead of throwing
        // std::bad_function_call.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    ElegantLabel *m_label = nullptr;
};

// A card with the accent colour's border, a title, a line under it and
// optionally a button.
ElegantCard *statusCard(QRgb accent, const QString &title, const QString &line)
{
    auto *card = new ElegantCard;
    card->setAccent(QColor::fromRgba(accent));
    card->contentLayout()->setSpacing(6);
    card->contentLayout()->addWidget(text(title, TextRole::BodyLarge, &AppTheme::txtPrimary, 600));
    card->contentLayout()->addWidget(text(line, TextRole::BodyMedium, &AppTheme::txtSecondary));
    return card;
}

} // namespace

// The cron expression is what gets sent and compared, the label is what the menu shows. In cron
// terms these are 08:00 daily, 08:00 on Mondays and 09:00 on the first day of the month. The list
// is built on first use and lives as long as the program, so returning a reference is sound.
const QList<OnboardingReviewPlanPage::Preset> &OnboardingReviewPlanPage::presets()
{
    static const QList<Preset> kPresets {
        { QStringLiteral("0 8 * * *"), QStringLiteral("Every morning") },
        { QStringLiteral("0 8 * * 1"), QStringLiteral("Monday mornings") },
        { QStringLiteral("0 9 1 * *"), QStringLiteral("First of the month") },
    };
    return kPresets;
}

// The match is exact and case-sensitive: "news" is a source kind, "News" is not. A kind left out
// of this list has its activation failure dropped by runActivation(), with neither a log entry nor
// a place in the note on the done view.
bool OnboardingReviewPlanPage::isSourceKind(const QString &kind)
{
    static const QStringList kKinds { QStringLiteral("twitter"), QStringLiteral("instagram"),
        QStringLiteral("facebook"), QStringLiteral("linkedin"), QStringLiteral("reddit"), QStringLiteral("news"),
        QStringLiteral("youtube"), QStringLiteral("keyword"), QStringLiteral("trends") };
    return kKinds.contains(kind);
}

// Each moment adds at most one line, and none at all gives an empty list, on which buildContent()
// leaves out the card. Draft days Monday and Thursday give "Post drafts on Monday and Thursday,
// waiting for your OK".
QStringList OnboardingReviewPlanPage::momentLines(const ReviewMoments &moments)
{
    QStringList lines;
    if (moments.morningNote)
        lines << QStringLiteral("A short morning note every day");
    if (!moments.contentDraftDays.isEmpty())
        lines << QStringLiteral("Post drafts on ") + joinDays(moments.contentDraftDays)
                + QStringLiteral(", waiting for your OK");
    // Being enabled is not enough: a review with no goals would read "covering 0 goals", so the
    // count must be positive too. The monthly line follows the same rule.
    if (moments.weeklyReview.enabled && moments.weeklyReview.goalCount > 0)
        lines << QStringLiteral("One ") + moments.weeklyReview.day + QStringLiteral(" review covering ")
                + counted(moments.weeklyReview.goalCount, "goal", "goals");
    if (moments.monthly.enabled && moments.monthly.goalCount > 0)
        lines << QStringLiteral("A monthly look at ") + counted(moments.monthly.goalCount, "goal", "goals");
    if (moments.instantAlerts)
        lines << QStringLiteral("Instant alerts only for what cannot wait");
    return lines;
}

OnboardingReviewPlanPage::OnboardingReviewPlanPage(
    QString routePath, std::shared_ptr<OnboardingHttp> http, QWidget *parent)
    : QWidget(parent)
    , m_routePath(std::move(routePath))
    , m_api(std::make_unique<OnboardingReviewPlanApi>(http))
    , m_walkerApi(std::make_unique<OnboardingWalkerApi>(http))
    , m_leaveTimer(KitTimer::create())
{
    setObjectName(QStringLiteral("onboardingReviewPlanPage"));
    // The route decides whether Back exists at all; navigateToWalker() makes the same test before
    // it leaves.
    const bool inside = walkerstep::isInsideWalk(m_routePath);
    PlanPageFrameParams frame;
    frame.showBack = inside;
    if (inside)
        frame.onBack = [this] { detachTask(goBack(), this, "review plan back"); };
    frame.progressApi = std::make_shared<OnboardingWalkerApi>(http);
    // The column has to exist before the resource is connected and loaded, because each change
    // signal ends in rebuild(), which draws into it.
    m_column = buildPlanPageFrame(this, std::move(frame)).column;
    // The loader captures the plain pointer, not the page; m_api is set once in the constructor
    // and never replaced, so later reloads use the same object.
    OnboardingReviewPlanApi *api = m_api.get();
    m_resource = new Resource<ReviewPlanResponse>([api] { return api->getReviewPlan(); }, {}, this);
    // Connected before the first load so that no state change of that load goes unseen.
    connect(m_resource, &ResourceBase::changed, this, &OnboardingReviewPlanPage::onPlanChanged);
    m_resource->load();
}

// Defined here rather than in the header because the unique_ptr members point to types the header
// only forward-declares, and deleting them needs the full definitions.
OnboardingReviewPlanPage::~OnboardingReviewPlanPage() = default;

// The callback runs before the redraw, so whatever it changes is drawn at once: updateCron()
// releases its lock there and runActivation() sets its error text there.
void OnboardingReviewPlanPage::loadPlan(std::function<void()> then)
{
    m_resource->load();
    onceSettled(m_resource, this, [this, then = std::move(then)] {
        then();
        rebuild();
    });
}

void OnboardingReviewPlanPage::onPlanChanged()
{
    const ResourceState state = m_resource->state();
    if (state == ResourceState::Ready && m_resource->value()) {
        // A plan already switched on opens on the done view.
        if (m_resource->value()->activated)
            m_done = true;
        // This is a copy, separate from the resource's value, because updateCron() edits its rows
        // in place after the service accepts a change. States other than Ready do not touch it.
        m_plan = *m_resource->value();
    }
    rebuild();
}

// Opens nothing while a schedule change is running, before a plan is held, or when the goal has no
// live chip or no row.
void OnboardingReviewPlanPage::openPresets(const QString &goalId)
{
    if (m_updatingGoal || !m_plan)
        return;
    // rebuild() replaces the chips, so the chip is looked up afresh and held by a QPointer that
    // turns null if the widget is deleted.
    const QPointer<QWidget> chip = m_chips.value(goalId);
    if (!chip)
        return;
    std::optional<ReviewPlanRow> row;
    // If several rows share a goal id the first one wins, which matches the chip buildContent()
    // registers for that id.
    for (const ReviewPlanRow &candidate : m_plan->rows)
        if (candidate.goalId == goalId && !row)
            row = candidate;
    if (!row)
        return;
    QList<ElegantPopupItem<QString>> items;
    for (const Preset &preset : presets()) {
        ElegantPopupItem<QString> item { preset.cron, preset.label };
        item.icon = kScheduleGlyphReview;
        // Spaces around the stored expression are ignored here, so " 0 8 * * * " still marks
        // "Every morning". A schedule outside the presets leaves the menu with nothing selected.
        item.selected = preset.cron == row->cron.trimmed();
        items << item;
    }
    // The callback carries its own copy of the row, since the menu can stay open while m_plan is
    // replaced.
    showOwnedPopup<QString>(this, chip, items, [this, row = *row](const QString &cron) { applyCronUpdate(row, cron); });
}

void OnboardingReviewPlanPage::applyCronUpdate(ReviewPlanRow row, QString cron)
{
    // The same schedule again sends nothing; one change at a time.
    if (cron == row.cron || m_updatingGoal)
        return;
    detachTask(updateCron(std::move(row), std::move(cron)), this, "review plan schedule");
}

// Row and expression are taken by value because they must live in the coroutine across the await;
// references to the caller's arguments could dangle by then.
QCoro::Task<void> OnboardingReviewPlanPage::updateCron(ReviewPlanRow row, QString cron)
{
    // The page can be destroyed while the request is out, so self is checked after the await, on
    // the success path and again after the handlers, before a member is touched.
    QPointer<OnboardingReviewPlanPage> self(this);
    // Set before the first suspension, and QCoro tasks start running at once, so a second pick
    // made right afterwards already finds the lock. The redraw then puts a spinner in place of
    // this goal's chip.
    m_updatingGoal = row.goalId;
    rebuild();
    std::optional<QString> message;
    bool reload = false;
    try {
        co_await m_api->updateReviewLine(cron, row.goalId);
        if (!self)
            co_return;
        // Rows are searched again in the plan held now, as it may have been replaced during the
        // await. Storing the new expression here updates the chip without another read.
        if (m_plan) {
            for (ReviewPlanRow &held : m_plan->rows)
                if (held.goalId == row.goalId)
                    held.cron = cron;
        }
    } catch (const ReviewPlanInvalidCronException &refused) {
        // The two refusals the service explains leave the shown schedule as it was and need no
        // re-read; this one passes on the exception's own wording.
        message = refused.message();
    } catch (const ReviewPlanGoalNotFoundException &) {
        message = QStringLiteral("Could not find that goal. Try refreshing.");
    } catch (...) {
        message = QStringLiteral("Could not update the schedule. Please try again.");
        // Here it is unknown whether the service stored the change, so the shown schedule can't be
        // relied on and the plan is read again.
        reload = true;
    }
    if (!self)
        co_return;
    if (message)
        ContextUtils::safeShowSnackBar(self.data(), *message);
    // After an unexplained failure the schedule stays locked until the
    // re-read shows what the service holds.
    if (reload) {
        loadPlan([this] { m_updatingGoal.reset(); });
        co_return;
    }
    m_updatingGoal.reset();
    rebuild();
}

void OnboardingReviewPlanPage::activate()
{
    // Single-shot: nothing while one runs, nothing once done, nothing while
    // the service still names blockers.
    if (m_activating || m_done || !m_plan || !m_plan->blockers.isEmpty())
        return;
    detachTask(runActivation(), this, "review plan activation");
}

QCoro::Task<void> OnboardingReviewPlanPage::runActivation()
{
    QPointer<OnboardingReviewPlanPage> self(this);
    // Set before the await for the same reason as the schedule lock: a second press finds it true.
    // Clearing the old error keeps it from showing beside the busy button.
    m_activating = true;
    m_actionError.reset();
    rebuild();
    // The handlers just record what happened and the work follows after them. That gives all
    // outcomes one check that the page still exists, and keeps an exception from the drawing code
    // from being taken for a failed activation.
    enum class Outcome { Activated, AlreadyOn, Blocked, Failed };
    Outcome outcome = Outcome::Failed;
    ActivateResult result;
    bool blockersNamed = false;
    try {
        result = co_await m_api->activate();
        outcome = Outcome::Activated;
    } catch (const ReviewPlanAlreadyActivatedException &) {
        outcome = Outcome::AlreadyOn;
    } catch (const ReviewPlanBlockersException &blocked) {
        outcome = Outcome::Blocked;
        // The exception is gone once its handler ends, so the one fact needed later is copied out.
        blockersNamed = !blocked.blockers().isEmpty();
    } catch (...) {
        outcome = Outcome::Failed;
    }
    if (!self)
        co_return;
    m_activating = false;
    switch (outcome) {
    case Outcome::Activated:
        // Activation can succeed as a whole while single items fail. Failures of source kinds are
        // kept for the done view and logged with their reason; the others are skipped.
        m_failedSources.clear();
        for (const ActivateFailure &failure : result.failed) {
            if (!isSourceKind(failure.kind))
                continue;
            m_failedSources << failure;
            ConsoleLogService::instance().log(QStringLiteral("Setup: could not set up ") + failure.kind
                    + QStringLiteral(" \"") + failure.id + QStringLiteral("\" ") + QChar(0x2014) + QLatin1Char(' ')
                    + failure.reason,
                LogLevel::Error);
        }
        m_done = true;
        rebuild();
        // With sources still failing, the user reads the note and moves on.
        if (m_failedSources.isEmpty())
            maybeNavigateToWalker();
        break;
    case Outcome::AlreadyOn:
        // Switched on earlier: the same as a clean activation.
        m_done = true;
        rebuild();
        maybeNavigateToWalker();
        break;
    case Outcome::Blocked:
        // Drawn once before the re-read so the button stops looking busy straight away.
        rebuild();
        // The page shows the service's current blockers before it says why.
        loadPlan([this, blockersNamed] {
            m_actionError = blockersNamed ? QStringLiteral("There are still a few things to finish first.")
                                          : QStringLiteral("Something is not ready yet. Check the items above.");
        });
        break;
    case Outcome::Failed:
        // m_plan and m_done are unchanged, so the button works again and the user can retry from
        // the same view.
        m_actionError = QStringLiteral("Something went wrong. Please try again.");
        rebuild();
        break;
    }
}

// Leaves the done view up for kLeaveDelay before moving on. The timer belongs to the page, and the
// callback checks the page as well before using it.
void OnboardingReviewPlanPage::maybeNavigateToWalker()
{
    QPointer<OnboardingReviewPlanPage> self(this);
    m_leaveTimer->start(kLeaveDelay, [self] {
        if (self)
            self->navigateToWalker();
    });
}

// Does nothing when the page is routed on its own, so there the done view simply stays, for the
// timer and for the Continue button alike.
void OnboardingReviewPlanPage::navigateToWalker()
{
    if (walkerstep::isInsideWalk(m_routePath))
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
}

QCoro::Task<void> OnboardingReviewPlanPage::goBack()
{
    return walkerstep::stepBack(this, m_walkerApi.get());
}

// The order of the tests matters. Loading comes first, so a re-read shows the placeholder even
// over a held plan or the done view. An error gets its own view only when no plan is held;
// otherwise the last plan is drawn. A missing plan in the remaining states counts as loading,
// which guarantees buildContent() a plan.
void OnboardingReviewPlanPage::rebuild()
{
    // The map goes first because the next call clears away the widgets it points to;
    // buildContent() fills it again.
    m_chips.clear();
    clearPlanColumn(m_column);
    const ResourceState state = m_resource->state();
    if (state == ResourceState::Loading)
        buildLoading();
    else if (state == ResourceState::Error && !m_plan)
        buildLoadError();
    else if (m_done)
        buildDone();
    else if (!m_plan)
        buildLoading();
    else
        buildContent();
    // The stretch takes the spare height, so the cards stay at the top instead of spreading out.
    m_column->addStretch(1);
}

// The placeholder follows the layout of the real page, a heading, a card of goal rows and a card
// of moments, so that less shifts when the plan arrives.
void OnboardingReviewPlanPage::buildLoading()
{
    auto [holder, column] = kit::columnBox(QStringLiteral("reviewPlanLoading"), { 0, 0, 0, 0 }, 12);
    column->addWidget(bar(280, 28));
    column->addWidget(bar(ShimmerLoader::fill, 16));
    column->addWidget(bar(420, 16));
    auto *rows = new ElegantCard;
    rows->contentLayout()->setSpacing(12);
    rows->contentLayout()->addWidget(bar(160, 12));
    // A divider precedes each row but the first, giving three rows and two dividers, as in the
    // real card.
    for (int i = 0; i < 3; ++i) {
        if (i)
            rows->contentLayout()->addWidget(new ElegantDivider);
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->addWidget(bar(200, 14));
        texts->addWidget(bar(320, 12));
        line->addLayout(texts, 1);
        line->addWidget(bar(140, 30));
        rows->contentLayout()->addLayout(line);
    }
    column->addWidget(rows);
    auto *moments = new ElegantCard;
    moments->contentLayout()->setSpacing(10);
    moments->contentLayout()->addWidget(bar(180, 12));
    // The bars grow so they look like lines of text: 260, 290, 320 and 350 wide.
    for (int i = 0; i < 4; ++i)
        moments->contentLayout()->addWidget(bar(260 + 30 * i, 12));
    moments->contentLayout()->addWidget(bar(240, 12));
    column->addWidget(moments);
    m_column->addWidget(holder);
}

void OnboardingReviewPlanPage::buildLoadError()
{
    ElegantCard *card = statusCard(kTroubleAccent, QStringLiteral("I had trouble loading your schedule."),
        QStringLiteral("Check your connection and try again."));
    card->setObjectName(QStringLiteral("reviewPlanLoadError"));
    // Retrying needs no redraw here; the resource's change signal leads back to rebuild().
    auto *retry = new PrimaryButton(QStringLiteral("Try again"), [this] { m_resource->retry(); });
    retry->setObjectName(QStringLiteral("reviewPlanRetry"));
    card->contentLayout()->addSpacing(6);
    card->contentLayout()->addWidget(retry, 0, Qt::AlignLeft);
    m_column->addWidget(card);
}

void OnboardingReviewPlanPage::buildDone()
{
    QWidget *card
        = planpage::confirmedCard(QStringLiteral("Everything is on."), QStringLiteral("I'll take it from here."));
    card->setObjectName(QStringLiteral("reviewPlanDone"));
    m_column->addWidget(card);
    // Without failed sources the card stands alone, as runActivation() has then started the timer.
    // With them no timer runs, and the Continue button below is the way on.
    if (m_failedSources.isEmpty())
        return;
    const int count = int(m_failedSources.size());
    auto *note = new ElegantAdvisoryCard(QStringLiteral("Still working on this"),
        QString::number(count) + QStringLiteral(" of your ") + QLatin1String(count == 1 ? "source" : "sources")
            + QStringLiteral(
                " couldn't be set up right now. I'll keep trying, and you can add them anytime from Settings."),
        ElegantTone::Warning);
    note->setObjectName(QStringLiteral("reviewPlanFailedSources"));
    m_column->addWidget(note);
    auto *next = new PrimaryButton(QStringLiteral("Continue"), [this] { navigateToWalker(); });
    next->setObjectName(QStringLiteral("reviewPlanContinue"));
    m_column->addWidget(rightAligned(next));
}

void OnboardingReviewPlanPage::buildContent()
{
    // A reference into m_plan, valid for this call because nothing below replaces the plan.
    // Lambdas that outlive the call must not capture it or its rows.
    const ReviewPlanResponse &plan = *m_plan;
    m_column->addWidget(
        text(QStringLiteral("How you will hear from me"), TextRole::HeadlineSmall, &AppTheme::txtPrimary, 700));
    m_column->addWidget(
        text(QStringLiteral("Every goal gets a rhythm. Here's when I check each one, and when I speak up "
                            "without waiting."),
            TextRole::BodyMedium, &AppTheme::txtSecondary));

    if (!plan.blockers.isEmpty()) {
        auto *blockers = new ElegantAdvisoryCard(
            QStringLiteral("A couple of things first"), plan.blockers.join(QLatin1Char('\n')), ElegantTone::Warning);
        blockers->setObjectName(QStringLiteral("reviewPlanBlockers"));
        m_column->addWidget(blockers);
    }

    if (!plan.rows.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("reviewPlanRows"));
        card->contentLayout()->setSpacing(12);
        card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("When I check each goal")));
        bool first = true;
        for (const ReviewPlanRow &row : plan.rows) {
            if (!first)
                card->contentLayout()->addWidget(new ElegantDivider);
            first = false;
            auto *line = new QHBoxLayout;
            line->setSpacing(12);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(text(row.goalName, TextRole::BodyMedium, &AppTheme::txtPrimary, 600));
            if (!row.line.isEmpty())
                texts->addWidget(text(row.line, TextRole::BodySmall, &AppTheme::txtSecondary));
            line->addLayout(texts, 1);
            // An empty optional never equals a goal id, so with no change running each row gets
            // its chip. During a change the other chips stay visible, but openPresets() ignores
            // them.
            if (m_updatingGoal == row.goalId) {
                auto *spinner = new CircularLoader(nullptr, 20, 2);
                spinner->setObjectName(QStringLiteral("scheduleSpinner"));
                line->addWidget(spinner, 0, Qt::AlignVCenter);
            } else {
                // Copied because the tap comes long after this loop, when the row it refers to may
                // be gone.
                const QString goalId = row.goalId;
                auto *chip = new ScheduleChip(cronToLabel(row.cron), [this, goalId] { openPresets(goalId); });
                kit::setPlainToolTip(chip, cronTooltip(row.cron));
                line->addWidget(chip, 0, Qt::AlignVCenter);
                // Keeps the first chip for a repeated goal id, the same choice openPresets() makes
                // among the rows.
                if (!m_chips.contains(goalId))
                    m_chips.insert(goalId, chip);
            }
            card->contentLayout()->addLayout(line);
        }
        m_column->addWidget(card);
    }

    const QStringList moments = momentLines(plan.moments);
    if (!moments.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("reviewPlanMoments"));
        card->contentLayout()->setSpacing(10);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(new OnboardingGlyph(kMomentsGlyphReview, &AppTheme::txtSecondary, 16));
        head->addWidget(makeElegantSectionLabel(QStringLiteral("What that looks like")), 1);
        card->contentLayout()->addLayout(head);
        for (const QString &line : moments)
            card->contentLayout()->addWidget(new ElegantBulletRow(line));
        card->contentLayout()->addWidget(text(
            QStringLiteral("All of it arrives as app notifications."), TextRole::BodySmall, &AppTheme::txtSecondary));
        m_column->addWidget(card);
    }

    // Placed last before the button, so the reason for a failed start appears next to the control
    // that caused it.
    if (m_actionError) {
        auto *error = new ElegantAdvisoryCard(QStringLiteral("Error"), *m_actionError, ElegantTone::Critical);
        error->setObjectName(QStringLiteral("reviewPlanActionError"));
        m_column->addWidget(error);
    }

    auto *start = new OnboardingBusyButton(QStringLiteral("Start working"));
    start->setObjectName(QStringLiteral("reviewPlanStart"));
    start->setBusy(m_activating);
    // The button has an action only when activate() would accept the press; activate() still
    // repeats the checks because it is public and can be called without the button.
    if (plan.blockers.isEmpty() && !m_activating)
        start->setAction([this] { activate(); });
    else
        start->setAction({});
    m_column->addWidget(rightAligned(start));
}
