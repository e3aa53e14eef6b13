/*
 * Lists the follow-up plans as searchable cards and changes a plan's status from its menu. The
 * reply is first brought into one shape, then read plan by plan by the list base, which gets its
 * rules for identity, comparison, search and drawing from rows. A menu choice passes from openMenu
 * to act, which asks before archiving, calls the service, shows a toast and refreshes the rows.
 * The menu works on a copy of the plan, and the page is tested for still being there after each
 * wait that precedes its use.
 */
#include "pages/plans/follow_up_plans_page.h"

#include "pages/plans/plan_pieces.h"
#include "services/http/dio_client.h"
#include "services/work/sequences_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace follow_up_plans {

// The list arrives as "data" itself or as its "items": both are read as
// the page of items, one item at a time.
QCoro::Task<QJsonValue> fetchPlans(DioClient *http)
{
    SequencesService plans(*http);
    const QJsonValue body = co_await plans.listSequencesReply();
    const QJsonObject reply = body.toObject();
    const QJsonValue data = reply.value(QStringLiteral("data"));
    // Anything but an array under "data" is passed on as it came, including a body that isn't an
    // object, since toObject gives an empty object for it.
    if (!data.isArray())
        co_return body;
    // Starts from a copy of the reply so its other keys survive. {"data": [a, b]} becomes {"data":
    // {"items": [a, b]}}.
    QJsonObject page = reply;
    page.insert(QStringLiteral("data"), QJsonObject { { QStringLiteral("items"), data } });
    co_return page;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The texts for one action: label for the menu, done as the toast title, verb inside the toast
// sentence, failure as the title when the request throws.
struct PlanActionLook
{
    FollowUpPlansPage::PlanAction action;
    const char *label;
    const char *done;
    const char *verb;
    const char *failure;
};

// Each action needs its row: the lookup below answers with the first one, Pause, when it finds no
// match, and the wrong words would be shown.
constexpr PlanActionLook kPlanActions[] = {
    { FollowUpPlansPage::PlanAction::Pause, "Pause", "Paused", "paused", "I couldn't pause that" },
    { FollowUpPlansPage::PlanAction::Resume, "Resume", "Resumed", "resumed", "I couldn't resume that" },
    { FollowUpPlansPage::PlanAction::Archive, "Archive", "Archived", "archived", "I couldn't archive that" },
};

const PlanActionLook &planActionLook(FollowUpPlansPage::PlanAction action)
{
    for (const PlanActionLook &look : kPlanActions)
        if (look.action == action)
            return look;
    return kPlanActions[0];
}

QWidget *planSkeleton()
{
    return planpieces::skeletonCard({ { QSize(200, 18), 0.3 }, { QSize(140, 14), 0.2 } });
}

} // namespace follow_up_plans
} // namespace

using namespace follow_up_plans;

// The page pointer is handed out before the page is fully built; rows may keep it in a closure but
// must not use it yet.
FollowUpPlansPage::FollowUpPlansPage(const PageContext &context, QWidget *parent)
    : ListPage<Sequence>(context, spec(), rows(this, &context.http), parent)
{
    setObjectName(QStringLiteral("followUpPlansPage"));
}

ListPageBase::Spec FollowUpPlansPage::spec()
{
    Spec made = planpieces::listSpec(
        QStringLiteral("Follow-up plans"), QStringLiteral("I couldn't load your follow-up plans"), 5, &planSkeleton);
    made.searchHint = QStringLiteral("Search your follow-up plans");
    made.introCard = new PageIntroCard(QStringLiteral("sequences"), QStringLiteral("Follow-up plans"),
        QStringLiteral("Follow-up plans keep gentle pressure on the people you are waiting on. Every message waits "
                       "for your approval before it goes out."),
        QStringLiteral("What are"), QStringLiteral("Nudge a prospect on day 0, day 3, and day 7 until they reply."));
    // An empty list has two causes. With a search text the plans merely don't match, so a short
    // line is enough; without one there are no plans, and the card tells how to get the first.
    made.empty = [](const ListQuery &query) -> QWidget * {
        if (!query.search.isEmpty())
            return planpieces::noMatchLine(QStringLiteral("plansNoMatch"));
        return planpieces::centredCard(QStringLiteral("No follow-up plans yet"),
            QStringLiteral("Ask me in chat to set up a follow-up plan for the people you are waiting on."),
            QStringLiteral("plansEmpty"));
    };
    return made;
}

ListPage<Sequence>::Rows FollowUpPlansPage::rows(FollowUpPlansPage *page, DioClient *http)
{
    Rows made;
    // The requested page and the query are both ignored: each read asks for the plans in the same
    // way, and the search is applied by matches below.
    made.fetchReply = [http](PaginationParams, ListQuery) { return fetchPlans(http); };
    made.read = &Sequence::fromJson;
    made.pageSize = 1000;
    made.id = [](const Sequence &plan) { return plan.id; };
    // Built from what the card shows: name, status, footer and description. Using the finished
    // footer brings in the touch and people counts, so a changed step count is noticed without
    // listing the steps. The separator keeps neighbouring fields from running together.
    made.fingerprint = [](const Sequence &plan) {
        return (plan.name + QChar(0x1f) + SequenceStatusX::toWire(plan.status) + QChar(0x1f) + footerOf(plan)
            + QChar(0x1f) + plan.description.value_or(QString()))
            .toUtf8();
    };
    made.row = [page](const Sequence &plan, ListRowState) { return page->rowOf(plan); };
    made.detailLocation
        = [](const Sequence &plan) { return pathsegment::location(QStringLiteral("/sequences"), plan.id); };
    // The name only, case-blind; the description is not searched.
    made.matches = [](const Sequence &plan, const ListQuery &query) {
        return query.search.isEmpty() || plan.name.toLower().contains(query.search.toLower());
    };
    return made;
}

// Without a default case, a compiler can point out a newly added status; unknown and values
// outside the enum end at the final return.
QString FollowUpPlansPage::statusLabel(SequenceStatus status)
{
    switch (status) {
    case SequenceStatus::active:
        return QStringLiteral("Active");
    case SequenceStatus::paused:
        return QStringLiteral("Paused");
    case SequenceStatus::archived:
        return QStringLiteral("Archived");
    case SequenceStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

ElegantTone FollowUpPlansPage::statusTone(SequenceStatus status)
{
    switch (status) {
    case SequenceStatus::active:
        return ElegantTone::Success;
    case SequenceStatus::paused:
        return ElegantTone::Warning;
    case SequenceStatus::archived:
    case SequenceStatus::unknown:
        break;
    }
    return ElegantTone::Neutral;
}

// The number of messages a person can get: the steps, capped by maxSteps when that is smaller. 5
// steps with a maximum of 3 give 3, with a maximum of 8 or none they give 5.
qint64 FollowUpPlansPage::touchesOf(const Sequence &plan)
{
    const auto steps = static_cast<qint64>(plan.steps.size());
    return plan.maxSteps && *plan.maxSteps < steps ? *plan.maxSteps : steps;
}

// One step and four people read "1 touch · 4 people". A people count of zero is still shown as "0
// people"; an absent count drops that part.
QString FollowUpPlansPage::footerOf(const Sequence &plan)
{
    const qint64 touches = touchesOf(plan);
    QStringList parts { QString::number(touches)
        + (touches == 1 ? QStringLiteral(" touch") : QStringLiteral(" touches")) };
    if (plan.enrollments)
        parts.append(QString::number(*plan.enrollments)
            + (*plan.enrollments == 1 ? QStringLiteral(" person") : QStringLiteral(" people")));
    return parts.join(QStringLiteral(" · "));
}

// Rows appear in this order and are picked by index, so the order matters to openMenu. An unknown
// status offers Archive alone, as neither Pause nor Resume can be told to fit. Archived plans have
// no menu.
QList<FollowUpPlansPage::PlanAction> FollowUpPlansPage::actionsFor(SequenceStatus status)
{
    switch (status) {
    case SequenceStatus::active:
        return { PlanAction::Pause, PlanAction::Archive };
    case SequenceStatus::paused:
        return { PlanAction::Resume, PlanAction::Archive };
    case SequenceStatus::unknown:
        return { PlanAction::Archive };
    case SequenceStatus::archived:
        break;
    }
    return {};
}

QWidget *FollowUpPlansPage::rowOf(const Sequence &plan)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("plan:") + plan.id);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    ElegantLabel *name = kit::text(TextRole::BodyLarge, plan.name, {}, 700);
    name->setWordWrap(true);
    name->setMaxLines(2);
    top->addWidget(name, 1);
    auto *chip = new ElegantToneChip(statusLabel(plan.status), statusTone(plan.status));
    chip->setObjectName(QStringLiteral("planStatus"));
    top->addWidget(chip, 0, Qt::AlignVCenter);
    auto *manage = new TextActionButton(QStringLiteral("⋯"));
    manage->setObjectName(QStringLiteral("planManage"));
    manage->setToolTip(QStringLiteral("Manage"));
    // Guarded because the button can be destroyed before the closure runs, while the plan is a
    // copy and stays as it was when this card was drawn.
    QPointer<TextActionButton> anchor(manage);
    manage->setOnPressed([this, anchor, plan] {
        if (anchor)
            detachTask(openMenu(anchor, plan), this, "opening a plan's menu");
    });
    top->addWidget(manage, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(top);
    const QString description = plan.description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        ElegantLabel *text = kit::text(TextRole::BodyMedium, description, [] { return AppTheme::txtSecondary(); });
        text->setWordWrap(true);
        text->setMaxLines(2);
        card->contentLayout()->addWidget(text);
    }
    ElegantLabel *footer = kit::text(TextRole::BodySmall, footerOf(plan), [] { return AppTheme::txtTertiary(); });
    footer->setObjectName(QStringLiteral("planFooter"));
    card->contentLayout()->addWidget(footer);
    // The location is optional: a plan for which none can be formed gets a card that doesn't react
    // to taps, instead of one leading nowhere.
    if (const std::optional<QString> location = pathsegment::location(QStringLiteral("/sequences"), plan.id)) {
        card->setOnTap([this, target = *location] {
            if (m_context.navigator)
                m_context.navigator->push(target);
        });
    }
    return card;
}

// The plan is held by value so that a refresh of the list while the menu is open can't pull it
// away.
QCoro::Task<void> FollowUpPlansPage::openMenu(QWidget *anchor, Sequence plan)
{
    const QList<PlanAction> actions = actionsFor(plan.status);
    if (actions.isEmpty())
        co_return;
    QPointer<FollowUpPlansPage> self(this);
    QList<planpieces::MenuRow> rows;
    // Rows and actions share their order, which lets the picked index find the action again. The
    // flag marks Archive alone.
    for (const PlanAction action : actions)
        rows.append({ QString::fromLatin1(planActionLook(action).label), action == PlanAction::Archive });
    const std::optional<int> picked = co_await planpieces::chooseFromMenu(anchor, rows);
    // Ends here when the page has gone or nothing was picked; the guard has to be tested before
    // act is called on this page.
    if (!self || !picked)
        co_return;
    const PlanAction action = actions.at(*picked);
    co_await act(std::move(plan), action);
}

// The plan stays in the coroutine's own frame, since its id and name are needed after the waits.
QCoro::Task<void> FollowUpPlansPage::act(Sequence plan, PlanAction action)
{
    QPointer<FollowUpPlansPage> self(this);
    const PlanActionLook &look = planActionLook(action);
    // Archiving stops the nudges for everyone on the plan, so it is the one action that asks
    // first. Declining ends the call before any request or toast.
    if (action == PlanAction::Archive) {
        const QString title = QStringLiteral("Archive ") + quoted(plan.name) + QStringLiteral("?");
        const QString body = QStringLiteral("I'll stop nudging everyone on this plan. You can bring it back any time.");
        const QString confirmLabel = QStringLiteral("Archive");
        const QString cancelLabel = QStringLiteral("Keep it");
        const bool confirmed = co_await confirmDestructive(this, title, body, confirmLabel, cancelLabel);
        if (!self || !confirmed)
            co_return;
    }
    // Carries the outcome out of the handler, so one guard test serves both the failure and the
    // success path.
    bool done = true;
    try {
        SequencesService plans(m_context.http);
        // The last branch takes whatever isn't Pause or Resume, so a new action would archive the
        // plan unless it gets a branch of its own.
        if (action == PlanAction::Pause)
            co_await plans.pause(plan.id);
        else if (action == PlanAction::Resume)
            co_await plans.resume(plan.id);
        else
            co_await plans.archive(plan.id);
    } catch (...) {
        qWarning().noquote() << "A follow-up plan's change failed:" << exceptionText(std::current_exception());
        done = false;
    }
    // The service call may have finished after the page closed; the toast and the refresh both go
    // through the page and are skipped then.
    if (!self)
        co_return;
    if (!done) {
        m_context.toast(ToastVariant::Error, QString::fromLatin1(look.failure), QStringLiteral("Please try again."));
        co_return;
    }
    m_context.toast(ToastVariant::Success, QString::fromLatin1(look.done),
        QStringLiteral("I ") + QLatin1String(look.verb) + QLatin1Char(' ') + quoted(plan.name) + QLatin1Char('.'));
    // The newest of overlapping reads applies.
    refreshRows();
}
