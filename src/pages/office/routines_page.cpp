/*
 * Shows scheduled check-ins as a named, searchable list and runs the action picked from a row's
 * menu. Closures given to the list base fetch through RoutinesService and build the cards; a press
 * goes from the row through openMenu to act. The set of busy ids ties these together: act fills it
 * before calling the service, the row reads it to disable its button, and the fingerprint carries
 * it so the change shows. act takes the id out again before it refreshes or reloads. Coroutines
 * that wait test a QPointer to the page before touching it again.
 */
#include "pages/office/routines_page.h"

#include "models/pagination/whole_page.h"
#include "pages/office/office_pieces.h"
#include "services/work/routines_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/calendar/cron_labels.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
namespace routines_page {

// The service object lives in the coroutine for as long as the request is awaited; the client is
// only pointed to and must outlive it.
QCoro::Task<PaginatedResponse<Routine>> fetchRoutines(DioClient *http)
{
    RoutinesService routines(*http);
    QList<Routine> all = co_await routines.listRoutines();
    co_return pagination::wholePage<Routine>(std::move(all));
}

QString routineActionLabel(RoutinesPage::Action action)
{
    switch (action) {
    case RoutinesPage::Action::pause:
        return QStringLiteral("Pause");
    case RoutinesPage::Action::resume:
        return QStringLiteral("Resume");
    case RoutinesPage::Action::runNow:
        return QStringLiteral("Run now");
    case RoutinesPage::Action::remove:
        break;
    }
    return QStringLiteral("Remove");
}

// The toast texts of each action: success title, what I did, failure title.
struct ActionWords
{
    QString done;
    // Ends in a space, because act puts the quoted name and a full stop straight after it.
    QString did;
    QString failed;
};

// Looked up once per action, so act needs one success toast and one failure toast for all four.
// Remove falls out of the switch to the last return.
ActionWords wordsFor(RoutinesPage::Action action)
{
    switch (action) {
    case RoutinesPage::Action::pause:
        return { QStringLiteral("Paused"), QStringLiteral("I paused "), QStringLiteral("I couldn't pause that") };
    case RoutinesPage::Action::resume:
        return { QStringLiteral("Resumed"), QStringLiteral("I resumed "), QStringLiteral("I couldn't resume that") };
    case RoutinesPage::Action::runNow:
        return { QStringLiteral("Running now"), QStringLiteral("I ran "), QStringLiteral("I couldn't run that") };
    case RoutinesPage::Action::remove:
        break;
    }
    return { QStringLiteral("Removed"), QStringLiteral("I removed "), QStringLiteral("I couldn't remove that") };
}

} // namespace routines_page
} // namespace

using namespace routines_page;

// spec and rows run before the base and m_busy are constructed, so they may keep the page pointer
// in closures but not read through it.
RoutinesPage::RoutinesPage(const PageContext &context, QWidget *parent)
    : ListPage<Routine>(context, spec(this), rows(this), parent)
{
    setObjectName(QStringLiteral("routinesPage"));
    connect(resource(), &ResourceBase::changed, this, &RoutinesPage::itemsShown);
    // Sets the search field for the starting state; the signal above only reports changes after
    // this.
    itemsShown();
}

// These are the user's words, not the enum's: scheduled reads "Active" and cancelled "Stopped".
QString RoutinesPage::statusLabel(RoutineStatus status)
{
    switch (status) {
    case RoutineStatus::scheduled:
        return QStringLiteral("Active");
    case RoutineStatus::paused:
        return QStringLiteral("Paused");
    case RoutineStatus::completed:
        return QStringLiteral("Done");
    case RoutineStatus::cancelled:
        return QStringLiteral("Stopped");
    case RoutineStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// Completed and unknown share the neutral tone, as neither asks anything of the user.
ElegantTone RoutinesPage::statusTone(RoutineStatus status)
{
    switch (status) {
    case RoutineStatus::scheduled:
        return ElegantTone::Success;
    case RoutineStatus::paused:
        return ElegantTone::Warning;
    case RoutineStatus::cancelled:
        return ElegantTone::Critical;
    case RoutineStatus::completed:
    case RoutineStatus::unknown:
        break;
    }
    return ElegantTone::Neutral;
}

QList<RoutinesPage::Action> RoutinesPage::actionsFor(RoutineStatus status)
{
    QList<Action> actions;
    if (status == RoutineStatus::scheduled)
        actions.append(Action::pause);
    if (status == RoutineStatus::paused)
        actions.append(Action::resume);
    // Offered whatever the status, after the one entry that depends on it: a scheduled check-in
    // gets Pause, Run now, Remove; a paused one Resume, Run now, Remove; a completed, cancelled or
    // unknown one just the last two.
    actions.append({ Action::runNow, Action::remove });
    return actions;
}

// The time is passed in rather than read here, so the result depends only on the arguments and the
// caller picks the clock.
QString RoutinesPage::scheduleLine(const Routine &routine, const QDateTime &now)
{
    const QString last = routine.lastFiredAt
        ? QStringLiteral("Last run ") + formatRelativeTime(*routine.lastFiredAt, now)
        : QStringLiteral("Not run yet");
    return cadenceLabel(routine.cronExpression, routine.intervalMinutes) + QStringLiteral(" · ") + last;
}

ListPageBase::Spec RoutinesPage::spec(RoutinesPage *page)
{
    officepieces::NamedListWords words;
    words.title = QStringLiteral("Scheduled check-ins");
    words.searchHint = QStringLiteral("Search your check-ins");
    words.failureTitle = QStringLiteral("I couldn't load your check-ins");
    words.intro = new PageIntroCard(QStringLiteral("routines"), QStringLiteral("Scheduled check-ins"),
        QStringLiteral("I run these check-ins for you automatically. Pause any of them whenever you want."),
        QStringLiteral("What are"),
        QStringLiteral("Every morning at 7, pull the overnight numbers and flag anything odd."));
    words.emptyGlyph = U'◷';
    words.emptyTitle = QStringLiteral("No check-ins running yet");
    words.emptyBody = QStringLiteral("Ask me in chat to run something on a schedule and it will show up here.");
    words.emptyObject = QStringLiteral("routinesEmpty");
    // Asked when the closure is called; there are no items to look at while the spec is built.
    return officepieces::namedListSpec(words, [page] { return page->items().isEmpty(); });
}

ListPage<Routine>::Rows RoutinesPage::rows(RoutinesPage *page)
{
    Rows rows = officepieces::namedRows<Routine>([page] { return fetchRoutines(&page->m_context.http); },
        [page](const Routine &routine) { return page->row(routine); });
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [page](const Routine &routine) {
        // Captures the page because two parts are not in the routine: the clock behind the "Last
        // run" age and the busy mark. Without the mark, a row whose action has just started would
        // give the same bytes as before. With no error message the text ends in "|-" when idle and
        // "|b" when busy.
        return (routine.name + u'|' + RoutineStatusX::toWire(routine.status) + u'|'
            + routine.description.value_or(QString()) + u'|' + scheduleLine(routine, page->m_context.now()) + u'|'
            + routine.lastErrorMessage.value_or(QString()).trimmed() + (page->isBusy(routine.id) ? u'b' : u'-'))
            .toUtf8();
    };
    return rows;
}

// Runs at construction and on the resource's changed signal, so the search field follows what is
// loaded now.
void RoutinesPage::itemsShown()
{
    officepieces::showSearchWhenFilled(searchField(), resource()->state(), !items().isEmpty());
}

// The button's handler keeps its own copy of the routine, as the reference may be gone by the time
// it is pressed.
QWidget *RoutinesPage::row(const Routine &routine)
{
    auto *status = new ElegantToneChip(statusLabel(routine.status), statusTone(routine.status));
    status->setObjectName(QStringLiteral("routineStatus"));
    const officepieces::RowHead head = officepieces::rowHead(routine.name, QStringLiteral("routineName"), 600, status);
    QWidget *body = head.body;
    QVBoxLayout *column = head.column;
    QHBoxLayout *titleLine = head.line;
    auto *manage = officepieces::menuButton(QStringLiteral("Manage"), QStringLiteral("manageRoutine"), {});
    // Read once, when the row is built. A later change to the busy set reaches the button only
    // through a new row, which is why act refreshes the frame.
    manage->setEnabled(!isBusy(routine.id));
    // Set after creation because the handler needs the button's pointer; the QPointer covers a row
    // replaced while the menu is open.
    manage->setOnPressed(
        [this, routine, manage] { detachTask(openMenu(routine, QPointer<QWidget>(manage)), this, "a check-in menu"); });
    titleLine->addWidget(manage, 0, Qt::AlignTop);
    officepieces::addSummary(column, routine.description.value_or(QString()));
    // Uses the same clock as the fingerprint, so the age shown and the age compared come from one
    // source.
    auto *schedule = kit::text(
        TextRole::BodySmall, scheduleLine(routine, m_context.now()), [] { return AppTheme::txtTertiary(); });
    schedule->setObjectName(QStringLiteral("routineSchedule"));
    column->addWidget(schedule);
    // A message of nothing but spaces counts as none. The message's own text is not shown, only
    // this fixed sentence.
    if (!routine.lastErrorMessage.value_or(QString()).trimmed().isEmpty()) {
        auto *warning = kit::text(TextRole::BodySmall,
            QStringLiteral("Last time it didn't finish. I'll try again on the next run."),
            [] { return AppTheme::warningClr(); });
        warning->setItalic(true);
        warning->setObjectName(QStringLiteral("routineWarning"));
        column->addWidget(warning);
    }
    return officepieces::rowCard(body, QStringLiteral("routineRow"), 8);
}

// Takes the routine by value, since the coroutine outlives the press that started it.
QCoro::Task<void> RoutinesPage::openMenu(Routine routine, QPointer<QWidget> button)
{
    QPointer<RoutinesPage> self(this);
    // A press can still arrive from a button built before the routine became busy.
    if (isBusy(routine.id))
        co_return;
    QCoro::Task<std::optional<Action>> choosing
        = officepieces::chooseRowAction(std::move(button), actionsFor(routine.status), &routineActionLabel);
    const std::optional<Action> picked = co_await std::move(choosing);
    // act tests the busy set again, because the answer above may be out of date after the wait for
    // the menu.
    if (self && picked)
        co_await act(routine, *picked);
}

// The id is in m_busy from just before the service call until just after it, and that is what
// keeps two actions on one routine from overlapping. Both outcomes pass through the removal below.
QCoro::Task<void> RoutinesPage::act(Routine routine, Action action)
{
    QPointer<RoutinesPage> self(this);
    if (isBusy(routine.id))
        co_return;
    const QString name = officepieces::quoted(routine.name);
    if (action == Action::remove) {
        const QString body
            = QStringLiteral("I'll stop running this check-in. You can ask me to set it up again any time.");
        const ElegantConfirmOptions ask = officepieces::removeQuestion(name, body);
        const std::optional<bool> answer = co_await showElegantConfirm(this, ask);
        // Another action on this routine may have started while the question was open, so the busy
        // test is repeated. The page test comes first, as isBusy reads a member of the page. An
        // empty answer counts as a no.
        if (!self || answer != true || isBusy(routine.id))
            co_return;
    }
    const ActionWords words = wordsFor(action);
    // There is no wait between the last busy test and this line, so no other action on the page's
    // thread can slip in between.
    m_busy.insert(routine.id);
    // Lets the row be rebuilt with its button disabled before the request goes out.
    frame()->refresh();
    bool failed = false;
    try {
        RoutinesService routines(m_context.http);
        switch (action) {
        case Action::pause:
            co_await routines.pause(routine.id);
            break;
        case Action::resume:
            co_await routines.resume(routine.id);
            break;
        case Action::runNow:
            co_await routines.trigger(routine.id);
            break;
        case Action::remove:
            co_await routines.remove(routine.id);
            break;
        }
    } catch (const std::exception &) {
        // Only noted here, so that a failed call also reaches the line that clears the busy mark.
        failed = true;
    }
    // m_busy went with the page, so there is nothing left to clear.
    if (!self)
        co_return;
    // Has to come before the refresh or reload below: rows built while the id is still in the set
    // would keep a disabled button.
    m_busy.remove(routine.id);
    if (failed) {
        m_context.toast(ToastVariant::Error, words.failed, QStringLiteral("Please try again."));
        // Nothing changed at the service as far as is known, so the rows are only redrawn to free
        // the button, not fetched again.
        frame()->refresh();
        co_return;
    }
    m_context.toast(ToastVariant::Success, words.done, words.did + name + u'.');
    // The routine's new status and last run come from the service's answer; the copy held here is
    // never edited.
    reload();
}
