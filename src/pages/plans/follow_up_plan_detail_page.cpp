/*
 * Loads one follow-up plan with its people and draws them as keyed sections: a header card, a
 * label, then a card per person or a single card when there is nobody. Each section carries a
 * print of its values and a builder that captures copies, so building it later doesn't depend on
 * the view it came from. A person's menu leads from openMenu to act, which patches the enrollment,
 * shows a toast and reloads the page. Coroutines here can outlast the page, so they test a guarded
 * pointer after waiting and before using members.
 */
#include "pages/plans/follow_up_plan_detail_page.h"

#include "pages/plans/plan_pieces.h"
#include "services/http/dio_client.h"
#include "services/work/sequences_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/format_utils.h"
#include "utils/task_visuals.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace follow_up_plan_detail {

// Reads the plan, then its people, one after the other. If either read throws, the whole fetch
// fails and no half-filled view is returned. The id is a copy because the second request needs it
// after the first suspension.
QCoro::Task<FollowUpPlanView> fetchPlanView(DioClient *http, QString id)
{
    SequencesService plans(*http);
    FollowUpPlanView view;
    view.plan = co_await plans.getSequence(id);
    view.enrollments = co_await plans.listEnrollments(id);
    co_return view;
}

// Ties a menu action to its label, the status sent to the service, and the word used in the
// success toast.
struct EnrollActionLook
{
    FollowUpPlanDetailPage::EnrollAction action;
    const char *label;
    EnrollmentStatus status;
    const char *verb;
};

// Resume has no status of its own: it sends active. An action added to the enum needs a row here,
// or the lookup below falls back to Pause.
constexpr EnrollActionLook kEnrollActions[] = {
    { FollowUpPlanDetailPage::EnrollAction::Pause, "Pause", EnrollmentStatus::paused, "paused" },
    { FollowUpPlanDetailPage::EnrollAction::Resume, "Resume", EnrollmentStatus::active, "resumed" },
    { FollowUpPlanDetailPage::EnrollAction::Stop, "Stop", EnrollmentStatus::stopped, "stopped" },
};

// The reference points into a constant table, so a coroutine may keep it across a suspension.
const EnrollActionLook &enrollActionLook(FollowUpPlanDetailPage::EnrollAction action)
{
    for (const EnrollActionLook &look : kEnrollActions)
        if (look.action == action)
            return look;
    return kEnrollActions[0];
}

// The colour is a function rather than a value, which lets the label ask the theme for it instead
// of being tied to the colour at construction.
ElegantLabel *secondary(
    const QString &text, std::function<QColor()> color = [] { return AppTheme::txtSecondary(); })
{
    ElegantLabel *label = kit::text(TextRole::BodySmall, text, std::move(color));
    label->setWordWrap(true);
    return label;
}

// Joins with the unit separator so that neighbouring values can't run together: "ab", "c" and "a",
// "bc" give different prints. The hash serves to compare content and protects nothing.
QByteArray printOf(const QStringList &parts)
{
    return QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1);
}

} // namespace follow_up_plan_detail
} // namespace

using namespace follow_up_plan_detail;

// The base is built before the members, so spec gets its copy of the id before the parameter is
// moved into m_id. The page pointer passed along is not yet a finished page; spec may store it in
// closures but must not call through it.
FollowUpPlanDetailPage::FollowUpPlanDetailPage(const PageContext &context, QString id, QWidget *parent)
    : DetailPage<FollowUpPlanView>(context, spec(this, &context.http, id), parent)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("followUpPlanDetailPage"));
}

DetailPage<FollowUpPlanView>::Spec FollowUpPlanDetailPage::spec(
    FollowUpPlanDetailPage *page, DioClient *http, QString id)
{
    Spec made;
    made.subject = QStringLiteral("this plan");
    made.failure.title = QStringLiteral("I couldn't load this plan");
    made.fetch = [http, id] { return fetchPlanView(http, id); };
    // Called with null when there is no view; that, a missing plan and an empty name all give the
    // general title.
    made.title = [](const FollowUpPlanView *view) {
        return view && view->plan && !view->plan->name.isEmpty() ? view->plan->name : QStringLiteral("Follow-up plan");
    };
    made.actions = [page](const FollowUpPlanView &) {
        return planpieces::refreshAction(
            page->m_refresh, page, QStringLiteral("planRefresh"), [page] { page->reload(); });
    };
    made.sections = [page](const FollowUpPlanView &view) { return page->sectionsOf(view); };
    made.maxWidth = 900;
    return made;
}

// The switch has no default, so a compiler can warn when a status is added. Unknown leaves the
// switch and shares the final return with any value outside the enum.
QString FollowUpPlanDetailPage::statusLabel(EnrollmentStatus status)
{
    switch (status) {
    case EnrollmentStatus::active:
        return QStringLiteral("In progress");
    case EnrollmentStatus::paused:
        return QStringLiteral("Paused");
    case EnrollmentStatus::replied:
        return QStringLiteral("Replied");
    case EnrollmentStatus::completed:
        return QStringLiteral("Done");
    case EnrollmentStatus::stopped:
        return QStringLiteral("Stopped");
    case EnrollmentStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// Completed is neutral on purpose of the mapping here: it shares the tone of unknown, and Success
// belongs to people still in progress.
ElegantTone FollowUpPlanDetailPage::statusTone(EnrollmentStatus status)
{
    switch (status) {
    case EnrollmentStatus::active:
        return ElegantTone::Success;
    case EnrollmentStatus::paused:
        return ElegantTone::Warning;
    case EnrollmentStatus::replied:
        return ElegantTone::Info;
    case EnrollmentStatus::stopped:
        return ElegantTone::Critical;
    case EnrollmentStatus::completed:
    case EnrollmentStatus::unknown:
        break;
    }
    return ElegantTone::Neutral;
}

// With 1440 minutes to a day, 4320 gives day 3 and 1439 gives day 0. Integer division rounds
// towards zero, which would put -1 on day 0 as well; the negative branch gives -((1 + 1439) /
// 1440) = -1, keeps -1440 on day -1 and puts -1441 on day -2.
qint64 FollowUpPlanDetailPage::dayOf(qint64 offsetMinutes)
{
    // Whole days, rounded down also before the start.
    return offsetMinutes >= 0 ? offsetMinutes / 1440 : -((-offsetMinutes + 1439) / 1440);
}

// The total is the number of steps, lowered by maxSteps when that is smaller. currentStep counts
// from zero: with 5 steps, a maximum of 3 and currentStep 1 the text is "Step 2 of 3"; currentStep
// 7 would be 8 and is held at 3.
std::optional<QString> FollowUpPlanDetailPage::stepText(
    const std::optional<Sequence> &plan, const SequenceEnrollment &enrollment)
{
    qint64 total = 0;
    if (plan) {
        total = static_cast<qint64>(plan->steps.size());
        if (plan->maxSteps && *plan->maxSteps < total)
            total = *plan->maxSteps;
    }
    // Covers a missing plan, a plan without steps and a maximum below one. It must come before the
    // clamp, whose upper bound may not lie under its lower bound.
    if (total < 1)
        return std::nullopt;
    const qint64 shown = std::clamp<qint64>(enrollment.currentStep + 1, 1, total);
    return QStringLiteral("Step %1 of %2").arg(shown).arg(total);
}

// The order is the order of the menu rows, and openMenu turns the picked row back into an action
// by its index. Completed and stopped people get an empty list, for which no menu opens.
QList<FollowUpPlanDetailPage::EnrollAction> FollowUpPlanDetailPage::actionsFor(EnrollmentStatus status)
{
    switch (status) {
    case EnrollmentStatus::active:
        return { EnrollAction::Pause, EnrollAction::Stop };
    case EnrollmentStatus::paused:
        return { EnrollAction::Resume, EnrollAction::Stop };
    case EnrollmentStatus::replied:
    case EnrollmentStatus::unknown:
        return { EnrollAction::Stop };
    case EnrollmentStatus::completed:
    case EnrollmentStatus::stopped:
        break;
    }
    return {};
}

// Keys name the sections across reloads, and the prints tell whether their content differs. A
// value newly shown in a card belongs in its print too.
QList<KeyedColumn::Entry> FollowUpPlanDetailPage::sectionsOf(const FollowUpPlanView &view)
{
    QList<KeyedColumn::Entry> entries;
    if (view.plan) {
        // A copy, since the builder below may run after the view reference has ended.
        const Sequence plan = *view.plan;
        QStringList parts { plan.description.value_or(QString()), plan.stopOnReply ? "stops" : "keeps" };
        for (const SequenceStep &step : plan.steps)
            parts << QString::number(step.offsetMinutes) << step.brief.value_or(QString());
        entries.append(
            { QStringLiteral("plan"), printOf(parts), [this, plan](QWidget *) { return planHeader(plan); }, {} });
    }
    // The label has two wordings, so its print needs just two values; the number of people doesn't
    // matter to it.
    const bool nobody = view.enrollments.isEmpty();
    entries.append({ QStringLiteral("people:label"), nobody ? "none" : "some",
        [nobody](QWidget *) -> QWidget * {
            ElegantLabel *label = makeElegantSectionLabel(
                nobody ? QStringLiteral("Nobody on this plan yet") : QStringLiteral("Who's on this plan"));
            label->setObjectName(QStringLiteral("peopleLabel"));
            return label;
        },
        {} });
    if (nobody) {
        entries.append({ QStringLiteral("people:none"), {},
            [](QWidget *) -> QWidget * {
                auto *card = new ElegantCard;
                card->setObjectName(QStringLiteral("nobodyOnPlan"));
                card->contentLayout()->addWidget(
                    secondary(QStringLiteral("Nobody is on this plan yet. Ask me in chat to add someone.")));
                return card;
            },
            {} });
        return entries;
    }
    // Read once so the relative times in these prints share the same moment.
    const QDateTime now = m_context.now();
    for (const SequenceEnrollment &enrollment : view.enrollments) {
        // The step text is included beside currentStep because it also depends on the plan: a
        // changed step count alters the person's card though the enrollment is the same. The
        // relative time is included as worded, so the print changes when "last message" would read
        // differently.
        const QStringList parts { EnrollmentStatusX::toWire(enrollment.status), enrollment.displayContact(),
            enrollment.email.value_or(QString()), enrollment.stage.value_or(QString()),
            QString::number(enrollment.currentStep), stepText(view.plan, enrollment).value_or(QString()),
            enrollment.nextFireAt ? enrollment.nextFireAt->toString(Qt::ISODate) : QString(),
            enrollment.lastTouchAt ? formatRelativeTime(enrollment.lastTouchAt, now) : QString() };
        const std::optional<Sequence> plan = view.plan;
        entries.append({ QStringLiteral("person:") + enrollment.id, printOf(parts),
            [this, plan, enrollment](QWidget *) { return enrollmentRow(plan, enrollment); }, {} });
    }
    return entries;
}

QWidget *FollowUpPlanDetailPage::planHeader(const Sequence &plan) const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("planHeader"));
    card->contentLayout()->setSpacing(10);
    const QString description = plan.description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        ElegantLabel *text = kit::text(TextRole::BodyMedium, description);
        text->setWordWrap(true);
        card->contentLayout()->addWidget(text);
    }
    card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("The plan")));
    if (plan.steps.isEmpty()) {
        card->contentLayout()->addWidget(secondary(QStringLiteral("This plan has no steps yet.")));
    } else {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(6);
        // Chips give the rhythm at a glance, the lines below repeat the days with their briefs.
        // Both use dayOf, so offsets 0, 4320 and 10080 read Day 0, Day 3 and Day 7 in either
        // place.
        for (const SequenceStep &step : plan.steps) {
            auto *chip
                = new ElegantToneChip(QStringLiteral("Day %1").arg(dayOf(step.offsetMinutes)), ElegantTone::Info);
            chip->setObjectName(QStringLiteral("stepDay"));
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        card->contentLayout()->addLayout(chips);
        for (const SequenceStep &step : plan.steps) {
            auto *line = new QHBoxLayout;
            ElegantLabel *day = kit::text(
                TextRole::BodySmall, QStringLiteral("Day %1").arg(dayOf(step.offsetMinutes)),
                [] { return AppTheme::txtSecondary(); }, 600);
            day->setFixedWidth(56);
            line->addWidget(day, 0, Qt::AlignTop);
            const QString brief = step.brief.value_or(QString()).trimmed();
            // A missing brief and one of blanks alone both show the stock sentence, so no day
            // stands without text.
            ElegantLabel *text
                = kit::text(TextRole::BodyMedium, brief.isEmpty() ? QStringLiteral("A gentle nudge.") : brief);
            text->setObjectName(QStringLiteral("stepBrief"));
            text->setWordWrap(true);
            line->addWidget(text, 1);
            card->contentLayout()->addLayout(line);
        }
    }
    ElegantLabel *footnote = secondary(plan.stopOnReply ? QStringLiteral("Stops automatically for anyone who replies.")
                                                        : QStringLiteral("Keeps going even after someone replies."));
    footnote->setItalic(true);
    footnote->setObjectName(QStringLiteral("planFootnote"));
    card->contentLayout()->addWidget(footnote);
    return card;
}

QWidget *FollowUpPlanDetailPage::enrollmentRow(
    const std::optional<Sequence> &plan, const SequenceEnrollment &enrollment)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("person:") + enrollment.id);
    auto *top = new QHBoxLayout;
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    const QString contact = enrollment.displayContact();
    ElegantLabel *name = kit::text(TextRole::BodyMedium, contact, {}, 700);
    name->setObjectName(QStringLiteral("personName"));
    name->setMaxLines(1);
    who->addWidget(name);
    const QString email = enrollment.email.value_or(QString()).trimmed();
    // The contact's display text can be the address itself; it isn't shown twice then.
    if (!email.isEmpty() && email != contact)
        who->addWidget(secondary(email));
    top->addLayout(who, 1);
    auto *chip = new ElegantToneChip(statusLabel(enrollment.status), statusTone(enrollment.status));
    chip->setObjectName(QStringLiteral("personStatus"));
    top->addWidget(chip, 0, Qt::AlignTop);
    auto *manage = new TextActionButton(QStringLiteral("⋯"));
    manage->setObjectName(QStringLiteral("personManage"));
    manage->setToolTip(QStringLiteral("Manage"));
    // The button may be gone by the time the closure runs, so it is held through a guarded
    // pointer. The enrollment is captured by value and is the state this card was drawn from.
    QPointer<TextActionButton> anchor(manage);
    manage->setOnPressed([this, anchor, enrollment] {
        if (anchor)
            detachTask(openMenu(anchor, enrollment), this, "opening a person's menu");
    });
    top->addWidget(manage, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(top);
    QStringList standing;
    // Step and stage are both optional; the line is left out when neither has anything to say,
    // which avoids an empty label.
    if (const std::optional<QString> step = stepText(plan, enrollment))
        standing.append(*step);
    if (const QString stage = enrollment.stage.value_or(QString()).trimmed(); !stage.isEmpty())
        standing.append(stage);
    if (!standing.isEmpty()) {
        ElegantLabel *line = secondary(standing.join(QStringLiteral(" · ")));
        line->setObjectName(QStringLiteral("personStanding"));
        card->contentLayout()->addWidget(line);
    }
    QStringList times;
    const QDateTime now = m_context.now();
    // The next send is a moment, not a day: it is said on the user's own
    // calendar, so a UTC time is handed over in local time.
    const std::optional<QDateTime> nextSend
        = enrollment.nextFireAt ? std::optional(enrollment.nextFireAt->toLocalTime()) : std::nullopt;
    if (const std::optional<QString> next = taskrules::formatTaskDueDate(nextSend, now.toLocalTime().date()))
        times.append(QStringLiteral("Next message ") + *next);
    if (enrollment.lastTouchAt)
        times.append(QStringLiteral("Last message ") + formatRelativeTime(enrollment.lastTouchAt, now));
    if (!times.isEmpty()) {
        ElegantLabel *line = secondary(times.join(QStringLiteral(" · ")), [] { return AppTheme::txtTertiary(); });
        line->setObjectName(QStringLiteral("personTimes"));
        card->contentLayout()->addWidget(line);
    }
    return card;
}

// The enrollment is taken by value because it must last while the menu is open, even if the card
// it came from is replaced.
QCoro::Task<void> FollowUpPlanDetailPage::openMenu(QWidget *anchor, SequenceEnrollment enrollment)
{
    const QList<EnrollAction> actions = actionsFor(enrollment.status);
    if (actions.isEmpty())
        co_return;
    QPointer<FollowUpPlanDetailPage> self(this);
    QList<planpieces::MenuRow> rows;
    // One row per action in the same order, so the picked index can be used on the actions list.
    // The flag is set for Stop alone.
    for (const EnrollAction action : actions)
        rows.append({ QString::fromLatin1(enrollActionLook(action).label), action == EnrollAction::Stop });
    const std::optional<int> picked = co_await planpieces::chooseFromMenu(anchor, rows);
    // No pick means the menu was left without a choice. The list and the guard live in the
    // coroutine, so testing them is fine even when the page has gone.
    if (!self || !picked)
        co_return;
    const EnrollAction action = actions.at(*picked);
    co_await act(std::move(enrollment), action);
}

// Also callable without the menu; it doesn't check the action against actionsFor, so the caller
// has to pass one that suits the person's status.
QCoro::Task<void> FollowUpPlanDetailPage::act(SequenceEnrollment enrollment, EnrollAction action)
{
    QPointer<FollowUpPlanDetailPage> self(this);
    const EnrollActionLook &look = enrollActionLook(action);
    // Success and failure both go on below the handler, where a single test of the guard covers
    // the two toasts and the reload.
    bool done = true;
    try {
        SequencesService plans(m_context.http);
        co_await plans.patchEnrollment(m_id, enrollment.id, look.status);
    } catch (...) {
        qWarning().noquote() << "A person's follow-up change failed:" << exceptionText(std::current_exception());
        done = false;
    }
    // The request isn't undone when the page closes meanwhile; there is just nobody left to tell.
    if (!self)
        co_return;
    if (!done) {
        m_context.toast(
            ToastVariant::Error, QStringLiteral("I couldn't update that"), QStringLiteral("Please try again."));
        co_return;
    }
    // The same word serves as title and in the sentence: for Pause and a contact shown as "Sam"
    // the toast reads "paused" and "Sam paused."
    const QString verb = QString::fromLatin1(look.verb);
    m_context.toast(
        ToastVariant::Success, verb, enrollment.displayContact() + QLatin1Char(' ') + verb + QLatin1Char('.'));
    // The newest of overlapping reads applies.
    reload();
}
