/*
 * Shows each goal as a card together with the strategies that serve it, which come from two
 * separate reads: the base list pages through the goals, and loadStrategies() fetches the
 * strategies and groups them by goal. m_strategies and m_busy are drawn into the cards but are not
 * part of a Goal, so they enter the row fingerprint, and a change of either is followed by
 * frame()->refresh(). Searching filters the goals already loaded. A delete runs from the menu
 * through a confirmation to the request, then announces itself on the refresh bus, which this page
 * also listens to. Coroutines that touch the page after waiting first check a QPointer to it.
 */
#include "pages/office/goals_page.h"

#include "pages/office/office_pieces.h"
#include "pages/rules/strategy_labels.h"
#include "services/goals/goal_service.h"
#include "services/goals/strategy_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page_composer.h"
#include "widgets/proposals/restrategize.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace {
namespace goals_page {

ElegantTone goalTone(GoalStatus status)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a status is added. Pending and active leave the switch and share the neutral tone.
    switch (status) {
    case GoalStatus::offPace:
        return ElegantTone::Warning;
    case GoalStatus::onPace:
    case GoalStatus::achieved:
        return ElegantTone::Success;
    case GoalStatus::abandoned:
        return ElegantTone::Critical;
    case GoalStatus::pending:
    case GoalStatus::active:
        break;
    }
    return ElegantTone::Neutral;
}

QCoro::Task<PaginatedResponse<Goal>> fetchGoals(DioClient *http, PaginationParams params)
{
    // The service is a local of the coroutine, so it stays in the frame until the answer has come.
    GoalService goals(*http);
    PaginatedResponse<Goal> page = co_await goals.listGoalsPaginated(params);
    co_return page;
}

QCoro::Task<QList<Strategy>> strategiesWith(DioClient *http, QString status)
{
    StrategyService strategies(*http);
    QList<Strategy> read = co_await strategies.listStrategies(std::move(status));
    co_return read;
}

} // namespace goals_page
} // namespace

using namespace goals_page;

GoalsPage::GoalsPage(const PageContext &context, QWidget *parent)
    : ListPage<Goal>(context, spec(this), rows(this), parent)
{
    setObjectName(QStringLiteral("goalsPage"));
    // spec() made this button before the page's members existed, so it could not be stored there;
    // it is found again by its object name, which must stay the same in both places.
    m_newGoal = findChild<QWidget *>(QStringLiteral("newGoal"));
    auto *strategies = new QAction(QStringLiteral("Strategies"), this);
    strategies->setToolTip(QStringLiteral("Strategies"));
    strategies->setObjectName(QStringLiteral("openStrategies"));
    connect(strategies, &QAction::triggered, this, [this] {
        if (m_context.navigator)
            m_context.navigator->push(QStringLiteral("/strategies"));
    });
    setActions({ strategies });
    // Remembers the counter before connecting, so busChanged() has a value to compare the first
    // signal with.
    m_listVersion = context.refreshBus.goals();
    connect(&context.refreshBus, &EntityRefreshBus::changed, this, &GoalsPage::busChanged);
    // The visibility of the search field depends on whether a goal is loaded, so it is checked
    // again after a reset, after an append and after a change of the resource's state.
    connect(resource(), &PagedResourceBase::rowsReset, this, &GoalsPage::itemsShown);
    connect(resource(), &PagedResourceBase::rowsAppended, this, &GoalsPage::itemsShown);
    connect(resource(), &ResourceBase::changed, this, &GoalsPage::itemsShown);
    m_screen = std::make_unique<ScreenContextRegistrar>(
        this, context.screenContext, [this] { return buildScreenSnapshot(); }, QStringLiteral("/goals"));
    // Sets the visibility once by hand, since no signal has reached the slot yet.
    itemsShown();
    detachTask(loadStrategies(), this, "reading the goals' strategies");
}

GoalsPage::~GoalsPage() = default;

// Turns strategies that name their goals into a lookup from goal to strategies. With running S1
// for goals A and B and paused S2 for A, the result is A: S1, S2 and B: S1. The running list is
// walked first, so running strategies come before paused ones under each goal.
GoalsPage::StrategiesByGoal GoalsPage::strategiesByGoal(const QList<Strategy> &running, const QList<Strategy> &paused)
{
    StrategiesByGoal byGoal;
    for (const QList<Strategy> *list : { &running, &paused }) {
        for (const Strategy &strategy : *list) {
            for (const QString &goal : strategy.goalIds) {
                // An empty goal id would otherwise open a group under the empty key.
                if (!goal.isEmpty())
                    byGoal[goal].append(strategy);
            }
        }
    }
    return byGoal;
}

bool GoalsPage::matchesSearch(const Goal &goal, const QString &query)
{
    // Trimming and lowering both happen before the comparison, so " Rev " becomes "rev" and finds
    // "Grow revenue". A query of blanks matches every goal, and a goal without a target
    // description is judged by its name alone.
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    return goal.name.toLower().contains(needle)
        || goal.targetDescription.value_or(QString()).toLower().contains(needle);
}

QString GoalsPage::statusLabel(GoalStatus status)
{
    switch (status) {
    case GoalStatus::pending:
        return QStringLiteral("Pending");
    case GoalStatus::active:
        return QStringLiteral("Active");
    case GoalStatus::offPace:
        return QStringLiteral("Off pace");
    case GoalStatus::onPace:
        return QStringLiteral("On pace");
    case GoalStatus::achieved:
        return QStringLiteral("Achieved");
    case GoalStatus::abandoned:
        return QStringLiteral("Abandoned");
    }
    // Reached when the value is none of the enumerators above, which C++ allows for an enum; the
    // function still has to return a text.
    return QStringLiteral("Pending");
}

ListPageBase::Spec GoalsPage::spec(GoalsPage *page)
{
    Spec spec;
    spec.title = QStringLiteral("Goals");
    spec.searchHint = QStringLiteral("Search your goals");
    // No delay is needed because a keystroke is answered by matchesSearch() over loaded goals and
    // sends no search to the server.
    spec.debounce = std::chrono::milliseconds(0);
    spec.loadMoreAt = 0.85;
    spec.skeletonRows = 4;
    spec.failure.title = QStringLiteral("I had trouble loading your goals");
    spec.intro = new PageIntroCard(QStringLiteral("goals"), QStringLiteral("Goals"),
        QStringLiteral("The big outcomes you're driving toward. Things you'd tell a co-founder are the difference "
                       "between a good and a bad quarter."),
        QStringLiteral("What are"),
        QStringLiteral("\"Win the Coimbatore South seat by April 2026\" or \"Grow recurring revenue to ₹2L/month by "
                       "December.\""));
    // The handler uses page when the button is pressed, long after construction. Here, in the
    // initializer list, page must not be read.
    auto *newGoal = new PrimaryButton(QStringLiteral("New goal"), [page] { page->summonAddGoal(); });
    newGoal->setObjectName(QStringLiteral("newGoal"));
    spec.searchTrailing = newGoal;
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [page](const ListQuery &) -> QWidget * {
        // Two reasons can leave the list empty. If no goal is loaded, the user is invited to add
        // one; if goals are loaded, the search has hidden them all.
        if (page->items().isEmpty())
            return page->emptyCard();
        return officepieces::noMatches();
    };
    return spec;
}

ListPage<Goal>::Rows GoalsPage::rows(GoalsPage *page)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // The query is left unnamed because it is not sent: the fetch gets only the paging, and
    // filtering is done by rows.matches.
    rows.fetch
        = [page](PaginationParams params, const ListQuery &) { return fetchGoals(&page->m_context.http, params); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Goal &goal) { return goal.id; };
    // The strategies and the busy mark are drawn into the card, so a change
    // of either builds it again.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [page](const Goal &goal) {
        // The '|' between the parts keeps neighbouring values apart: without it, "ab" followed by
        // "c" and "a" followed by "bc" would give the same print.
        QByteArray print = (goal.name + u'|' + toWire(goal.status) + u'|' + goal.anchorSubjectName.value_or(QString())
            + u'|' + goal.targetLabel() + u'|' + goal.horizonLabel())
                               .toUtf8();
        // value() returns an empty list for a goal without strategies and, unlike operator[], adds
        // no entry to the map.
        for (const Strategy &strategy : page->m_strategies.value(goal.id))
            print += (strategy.id + u'|' + strategy.name + u'|' + toWire(strategy.status)).toUtf8();
        // When a delete starts, the print gains "|busy" and the card is made again with its menu
        // disabled; when the mark goes, the print returns to what it was.
        if (page->m_busy.contains(goal.id))
            print += "|busy";
        return print;
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Goal &goal, ListRowState) { return page->row(goal); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.matches = [](const Goal &goal, const ListQuery &query) { return matchesSearch(goal, query.search); };
    return rows;
}

void GoalsPage::itemsShown()
{
    // The search and "New goal" only once a goal is loaded.
    const bool any = !items().isEmpty();
    // Goes by the loaded goals, not by the matches, so a search that finds nothing does not hide
    // the field the user is typing in.
    if (searchField())
        searchField()->setVisible(any);
    if (m_newGoal)
        m_newGoal->setVisible(any);
}

// Runs for each change on the bus, whichever counter it was, and goes on only if the goals counter
// differs from the remembered one. The new value is stored before the reads start, so a repeated
// signal with the same value starts nothing.
void GoalsPage::busChanged()
{
    const int counter = m_context.refreshBus.goals();
    if (counter == m_listVersion)
        return;
    m_listVersion = counter;
    reload();
    detachTask(loadStrategies(), this, "reading the goals' strategies");
}

// Reads the running and paused strategies and swaps them in together, so the cards do not show one
// half without the other.
QCoro::Task<void> GoalsPage::loadStrategies()
{
    QPointer<GoalsPage> self(this);
    // Numbers this read. If read 1 is still waiting when read 2 begins, m_strategyRead is 2, and
    // read 1 drops its result when it returns, whichever finishes first.
    const quint64 read = ++m_strategyRead;
    // A QCoro task starts running when it is called, so both requests are under way before the
    // first is awaited.
    QCoro::Task<QList<Strategy>> runningRead = strategiesWith(&m_context.http, QStringLiteral("ACTIVE"));
    QCoro::Task<QList<Strategy>> pausedRead = strategiesWith(&m_context.http, QStringLiteral("PAUSED"));
    QList<Strategy> running;
    QList<Strategy> paused;
    try {
        running = co_await std::move(runningRead);
        paused = co_await std::move(pausedRead);
    } catch (const std::exception &error) {
        // If either request fails, m_strategies keeps its earlier content and the goals stay on
        // show; the failure goes to the debug log alone.
        qDebug().noquote() << "[GoalsPage] The strategies could not be read:" << error.what();
        co_return;
    }
    // self is tested first because m_strategyRead belongs to the page and cannot be read once the
    // page is gone.
    if (!self || read != m_strategyRead)
        co_return;
    m_strategies = strategiesByGoal(running, paused);
    // The new strategies change the fingerprints of the goals they serve; the refresh is what gets
    // them compared and those cards made again.
    frame()->refresh();
}

// Carries its own button because itemsShown() hides "New goal" while no goal is loaded. Both
// buttons call summonAddGoal().
QWidget *GoalsPage::emptyCard()
{
    auto *card = new ElegantEmptyState(U'◎', QStringLiteral("You haven't declared a goal yet"),
        QStringLiteral("Tell me what you're driving toward and I'll structure it."));
    card->setObjectName(QStringLiteral("goalsEmpty"));
    auto *add = new PrimaryButton(QStringLiteral("Add a goal"), [this] { summonAddGoal(); });
    add->setObjectName(QStringLiteral("addGoal"));
    card->card()->contentLayout()->addWidget(add, 0, Qt::AlignHCenter);
    return card;
}

QWidget *GoalsPage::row(const Goal &goal)
{
    const QList<Strategy> strategies = m_strategies.value(goal.id);
    auto *status = new ElegantToneChip(statusLabel(goal.status), goalTone(goal.status));
    status->setObjectName(QStringLiteral("goalStatus"));
    const officepieces::RowHead head = officepieces::rowHead(
        goal.name.isEmpty() ? QStringLiteral("(Untitled goal)") : goal.name, QStringLiteral("goalName"), 700, status);
    QWidget *body = head.body;
    QVBoxLayout *column = head.column;
    QHBoxLayout *titleLine = head.line;
    auto *menu = officepieces::menuButton(QStringLiteral("Goal actions"), QStringLiteral("goalActions"), {});
    // Disabled while a delete of this goal is running. The card is made again when the mark
    // changes, so the state need not be updated here later.
    menu->setEnabled(!m_busy.contains(goal.id));
    // The handler is set after the button exists because it needs the button's own pointer. It
    // copies the goal, since the reference passed to row() does not last until a press.
    menu->setOnPressed(
        [this, goal, menu] { detachTask(openMenu(goal, QPointer<QWidget>(menu)), this, "opening a goal's menu"); });
    titleLine->addWidget(menu, 0, Qt::AlignTop);

    // An absent anchor and one made of blanks both end up empty, and the card then has no "On ..."
    // line.
    const QString anchor = goal.anchorSubjectName.value_or(QString()).trimmed();
    if (!anchor.isEmpty())
        column->addWidget(
            kit::text(TextRole::BodySmall, QStringLiteral("On ") + anchor, [] { return AppTheme::txtSecondary(); }));
    auto *target = kit::text(TextRole::BodySmall, goal.targetLabel() + QStringLiteral(" · ") + goal.horizonLabel(),
        [] { return AppTheme::txtTertiary(); });
    target->setObjectName(QStringLiteral("goalTarget"));
    column->addWidget(target);
    column->addWidget(new ElegantDivider({ 0, 4, 0, 4 }));

    auto *strategyHead = new QHBoxLayout;
    strategyHead->addWidget(kit::text(
        TextRole::LabelMedium,
        strategies.isEmpty() ? QStringLiteral("Strategies") : QStringLiteral("Strategies running"),
        [] { return AppTheme::txtSecondary(); }, 600));
    strategyHead->addStretch(1);
    // Fixed when the card is built, and it decides both the label and the dialog that opens, so
    // the two agree. Once strategies arrive for the goal, the fingerprint changes and a new card
    // takes the other form.
    const bool has = !strategies.isEmpty();
    auto *pill = new TextActionButton(
        has ? QStringLiteral("Restrategize") : QStringLiteral("Strategize"), [this, goal, has] {
            if (has)
                detachTask(showRestrategizeDialog(this, m_context.http, goal.id, std::nullopt, goal.name), this,
                    "restrategizing a goal");
            else
                detachTask(showStrategizeDialog(this, m_context.http, goal.id, goal.name), this, "strategizing a goal");
        });
    pill->setObjectName(QStringLiteral("goalStrategize"));
    strategyHead->addWidget(pill);
    column->addLayout(strategyHead);
    if (strategies.isEmpty()) {
        auto *none = kit::text(
            TextRole::BodySmall, QStringLiteral("No strategies running yet."), [] { return AppTheme::txtTertiary(); });
        none->setItalic(true);
        column->addWidget(none);
    }
    for (const Strategy &strategy : strategies)
        column->addWidget(strategyLine(strategy));
    return officepieces::rowCard(body, QStringLiteral("goalRow"), 12);
}

QWidget *GoalsPage::strategyLine(const Strategy &strategy)
{
    auto [line, row] = kit::rowBox(QString(), { 10, 6, 10, 6 }, 8);
    auto *name = kit::text(
        TextRole::BodyMedium, strategy.name.isEmpty() ? QStringLiteral("(Untitled strategy)") : strategy.name);
    name->setMaxLines(1);
    row->addWidget(name, 1);
    row->addWidget(
        new ElegantToneChip(strategylabels::statusLabel(strategy.status), strategylabels::statusTone(strategy.status)));
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("goalStrategy"));
    card->setPadding({});
    card->setElevation(ElegantElevation::Flat);
    card->setChild(line);
    // Copies only the id. location() may return nothing, in which case a tap does not navigate.
    card->setOnTap([this, id = strategy.id] {
        const std::optional<QString> location = pathsegment::location(QStringLiteral("/strategies"), id);
        if (location && m_context.navigator)
            m_context.navigator->push(*location);
    });
    return card;
}

// Both parameters are by value: the coroutine waits while the menu is open, and in that time a
// refresh may replace the card whose handler started it.
QCoro::Task<void> GoalsPage::openMenu(Goal goal, QPointer<QWidget> button)
{
    QPointer<GoalsPage> self(this);
    // A button that is already gone leaves the menu nothing to open from, and a goal being deleted
    // gets no second menu.
    if (!button || m_busy.contains(goal.id))
        co_return;
    const QList<officepieces::MenuChoice> choices { { 0, QStringLiteral("Delete"), true } };
    const std::optional<int> picked = co_await officepieces::chooseAction(button, choices);
    // Comparing an empty optional with 0 also gives "not equal", so a menu that returns no choice
    // ends here as well.
    if (!self || picked != 0)
        co_return;
    co_await deleteGoal(goal);
}

QCoro::Task<void> GoalsPage::deleteGoal(Goal goal)
{
    QPointer<GoalsPage> self(this);
    const QString title = QStringLiteral("Delete this goal?");
    const QString body = QStringLiteral("I'll remove it from your goals. Strategies that served it are untouched.");
    const QString confirmLabel = QStringLiteral("Delete");
    const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
    // The busy mark is checked again because the dialog may have stood open for a while, and
    // another delete of the same goal could have begun meanwhile.
    if (!self || !agreed || m_busy.contains(goal.id))
        co_return;
    // The mark goes in before the refresh, so the refreshed card already has its menu disabled
    // while the request runs.
    m_busy.insert(goal.id);
    frame()->refresh();
    bool deleted = false;
    std::optional<QString> failure;
    try {
        GoalService goals(m_context.http);
        deleted = co_await goals.deleteGoal(goal.id);
    } catch (const std::exception &error) {
        // Keeps the text for later, so one place below reports both kinds of failure: an
        // exception, which has a text, and a plain false from deleteGoal(), which leaves failure
        // empty.
        failure = friendlyErrorMessage(error);
    }
    // The request may have outlived the page; there is then no busy mark to clear and no context
    // to show a toast through.
    if (!self)
        co_return;
    // Cleared after success and failure alike, so that the menu works again if the goal is still
    // there.
    m_busy.remove(goal.id);
    if (deleted) {
        m_context.toast(ToastVariant::Success, QStringLiteral("Deleted"));
        // The goal is not taken out of the list here. The page hears of the change through the
        // bus, and busChanged() reads the goals and strategies again.
        m_context.refreshBus.notifyGoalsChanged();
    } else {
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not delete this goal"), failure);
    }
    frame()->refresh();
}

void GoalsPage::summonAddGoal()
{
    QPointer<GoalsPage> self(this);
    // The callback may be called after the page has closed, so it holds a QPointer instead of this
    // and answers with no snapshot once the page is gone.
    ScreenContextDeeplinkButton::summon(
        [self](std::optional<ScreenIntent> intent, std::optional<QString> target) -> std::optional<ScreenSnapshot> {
            if (!self)
                return std::nullopt;
            return self->buildScreenSnapshot(intent, std::move(target));
        });
}

std::optional<ScreenSnapshot> GoalsPage::buildScreenSnapshot(
    std::optional<ScreenIntent> intent, std::optional<QString> targetEntityId) const
{
    QStringList labels;
    QJsonArray goals;
    // Goes through all the loaded goals, including those the search has hidden. The labels hold
    // the displayed status and the JSON holds the wire form, both in the same order.
    for (const Goal &goal : items()) {
        labels.append(statusLabel(goal.status));
        // The anchor's key is present for each goal: QJsonValue() is a JSON null, so a goal
        // without an anchor is sent as null rather than with the key missing.
        goals.append(QJsonObject { { QStringLiteral("id"), goal.id }, { QStringLiteral("name"), goal.name },
            { QStringLiteral("status"), toWire(goal.status) },
            { QStringLiteral("anchorSubjectName"),
                goal.anchorSubjectName ? QJsonValue(*goal.anchorSubjectName) : QJsonValue() } });
    }
    const ScreenSnapshotModule module = officepieces::listModule(QStringLiteral("goals"), QStringLiteral("Goals"),
        QStringLiteral("No goals declared yet."), labels, QStringLiteral("goals"), goals);
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("goals.list");
    snapshot.capturedAt = m_context.now().toUTC().toString(Qt::ISODateWithMs);
    snapshot.modules = { module };
    snapshot.intent = intent;
    snapshot.targetEntityId = std::move(targetEntityId);
    return snapshot;
}
