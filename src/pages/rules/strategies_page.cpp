/*
 * Shows a list of strategies, either across goals or for a single one, by handing the list base
 * class a spec and a set of row functions. A page of the reply is fetched through the strategy
 * service, stripped of setup drafts, read into Strategy values and drawn as cards. The status
 * filter travels to the service, while the search runs over the rows already loaded. Both the spec
 * and the row functions are made before this class's own members exist, so they may keep the page
 * pointer for later but must not read members through it while being built. The same rows are also
 * shared with the composer in a shortened JSON form.
 */
#include "pages/rules/strategies_page.h"

#include "pages/rules/rule_pieces.h"
#include "pages/rules/strategy_labels.h"
#include "services/goals/strategy_service.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page_composer.h"
#include "widgets/proposals/restrategize.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

namespace {
namespace strategies_page {

// The reply without the setup drafts.
QJsonValue shownOnly(const QJsonValue &reply)
{
    // Filtering happens on the raw reply, before items become Strategy values. If a page of ten
    // holds one setup draft, nine items go on to the reader.
    return rulepieces::keepItems(reply, [](const QJsonValue &item) {
        // An item that is no strategy stays, so the list reader names it.
        return !item.isObject() || !StrategiesPage::isAbandonedSetupDraft(item.toObject());
    });
}

// The parameters are taken by value because the coroutine is suspended while the request runs, and
// references to the caller's variables could dangle by then. The client is held as a bare pointer,
// so it must live until the reply is in.
QCoro::Task<QJsonValue> fetchPage(DioClient *http, PaginationParams params, ListQuery query, QString goal)
{
    StrategyService strategies(*http);
    const QJsonValue reply = co_await strategies.listStrategiesReply(params, query.filter, goal);
    co_return shownOnly(reply);
}

} // namespace strategies_page
} // namespace

using namespace strategies_page;

// The base class is initialised before m_goalId, so rows gets its copy of goalId first and the
// move afterwards takes nothing away from it. Moving the goal any earlier would leave the fetch
// without it.
StrategiesPage::StrategiesPage(const PageContext &context, std::optional<QString> goalId, QWidget *parent)
    : ListPage<Strategy>(context, spec(this), rows(this, &context.http, goalId), parent)
    , m_goalId(std::move(goalId))
{
    setObjectName(QStringLiteral("strategiesPage"));
    shareRowsWithComposer<Strategy>(this, m_context.screenContext,
        { QStringLiteral("strategies.list"), QStringLiteral("Strategies"), QStringLiteral("strategies"),
            QStringLiteral("No strategies to show."), &StrategiesPage::summaryOf },
        &StrategiesPage::forComposer, ComposerRows::OnResetAndAppend);
}

bool StrategiesPage::isAbandonedSetupDraft(const QJsonObject &item)
{
    // Both tests must hold, so a pending strategy with a name of its own stays listed. The status
    // is compared in any case and the name without outer spaces, but otherwise the name must match
    // to the letter, dash included. A missing field reads as an empty string and therefore never
    // matches.
    return item.value(QStringLiteral("status")).toString().toUpper() == QLatin1String("PENDING")
        && item.value(QStringLiteral("name")).toString().trimmed() == QStringLiteral("(draft — Setup Session)");
}

QString StrategiesPage::summaryOf(const QList<QJsonObject> &items)
{
    // One label goes in per item, repeats included, because the counting is left to countedLabels;
    // removing duplicates here would spoil the counts.
    QStringList labels;
    for (const QJsonObject &item : items)
        labels.append(
            strategylabels::statusLabel(strategyStatusFromWire(item.value(QStringLiteral("status")).toString())));
    return countedLabels(labels);
}

ListPageBase::Spec StrategiesPage::spec(StrategiesPage *page)
{
    Spec spec = rulepieces::listSpec(QStringLiteral("Strategies"), QStringLiteral("Search your strategies"),
        QStringLiteral("I had trouble loading your strategies"));
    // Each pair joins a filter value to the words shown for it, so ACTIVE reads as "Running".
    // fetchPage passes the chosen filter on to the service unchanged, so rewording a label is
    // harmless but altering a value changes the request.
    spec.filters = { { QString(), QStringLiteral("Everything") },
        { QStringLiteral("ACTIVE"), QStringLiteral("Running") },
        { QStringLiteral("PENDING"), QStringLiteral("Drafts") }, { QStringLiteral("PAUSED"), QStringLiteral("Paused") },
        { QStringLiteral("ACHIEVED"), QStringLiteral("Reached") },
        { QStringLiteral("ABANDONED"), QStringLiteral("Stopped") } };
    spec.intro = new PageIntroCard(QStringLiteral("strategies"), QStringLiteral("Strategies"),
        QStringLiteral("The plays I'm running in pursuit of each Goal — the theory of how we'll actually win."),
        QStringLiteral("What are"),
        QStringLiteral("\"Win Coimbatore South by maxing out OBC turnout in 3 wards\" or \"Grow revenue by upselling "
                       "existing customers to the Pro tier.\""));
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [page](const ListQuery &query) -> QWidget * {
        // Loaded rows together with a search text mean that the search hid them. If nothing was
        // loaded, the search is not to blame and one of the cards below is shown instead, even
        // while text is typed.
        if (!query.search.isEmpty() && !page->items().isEmpty())
            return rulepieces::emptyCard(QStringLiteral("Nothing matches your search."),
                QStringLiteral("Try a word from its name or its plan."));
        // Without a goal there is nothing to draft a play for, so the button leads to the goals.
        // It merely navigates, which is why no permission is asked here.
        if (!page->m_goalId)
            return rulepieces::emptyCard(
                QStringLiteral("No play in motion yet"),
                QStringLiteral("Add a goal, then I'll draft a play to hit it. You ratify; I run it."),
                QStringLiteral("Go to goals"),
                [page] {
                    if (page->m_context.navigator)
                        page->m_context.navigator->push(QStringLiteral("/goals"));
                },
                QStringLiteral("goToGoals"));
        const QString text = QStringLiteral("I can draft one — you ratify it; I run it. Tell me anything to focus on, "
                                            "or skip and I'll work from what I know.");
        // A member without the permission gets the same title and sentence, but no button to start
        // a new draft.
        if (!rulepieces::permits(page->m_context, QStringLiteral("strategies_management")))
            return rulepieces::emptyCard(QStringLiteral("No strategy on this goal yet"), text);
        return rulepieces::emptyCard(
            QStringLiteral("No strategy on this goal yet"), text, QStringLiteral("Restrategize"),
            [page] {
                // The goal can be dereferenced because the case without one has already returned
                // above. The dialog is a coroutine and a click handler cannot wait for it, so it
                // runs as a detached task.
                detachTask(
                    showRestrategizeDialog(page, page->m_context.http, *page->m_goalId), page, "restrategizing a goal");
            },
            QStringLiteral("restrategize"));
    };
    return spec;
}

ListPage<Strategy>::Rows StrategiesPage::rows(StrategiesPage *page, DioClient *http, std::optional<QString> goalId)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // The first page is asked for while the page is still being made: the
    // goal is the fetch's own.
    rows.fetchReply = [http, goal = goalId.value_or(QString())](PaginationParams params, ListQuery query) {
        return fetchPage(http, params, std::move(query), goal);
    };
    rows.read = &Strategy::fromJson;
    // The search reads the name and the narrative of the plays loaded so
    // far, whatever case, and never reaches the service.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.searches = [](const Strategy &strategy, const QString &search) {
        // Both sides are lowered, so "obc" finds "OBC turnout". An empty search matches every
        // strategy, since any text contains the empty string.
        const QString needle = search.toLower();
        return strategy.name.toLower().contains(needle) || strategy.narrative.toLower().contains(needle);
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Strategy &strategy) { return strategy.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const Strategy &strategy) {
        // The fingerprint joins what row draws from. The two dates count only as set or unset,
        // since row asks no more of them: name "A", narrative "B", status PAUSED and scope "S",
        // activated but never proposed, give "A|B|PAUSED|Sa-". Anything further that row comes to
        // show belongs in here too, or a change to it would leave the fingerprint the same.
        return (strategy.name + u'|' + strategy.narrative + u'|' + toWire(strategy.status) + u'|'
            + strategylabels::scopeLine(strategy) + (strategy.activatedAt ? u'a' : u'-')
            + (strategy.proposedAt ? u'p' : u'-'))
            .toUtf8();
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Strategy &strategy, ListRowState) { return page->row(strategy); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation
        = [](const Strategy &strategy) { return pathsegment::location(QStringLiteral("/strategies"), strategy.id); };
    return rows;
}

QWidget *StrategiesPage::row(const Strategy &strategy) const
{
    auto [body, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 6);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    auto *name = kit::text(TextRole::BodyLarge, strategylabels::displayName(strategy), {}, 700);
    name->setObjectName(QStringLiteral("strategyName"));
    titleLine->addWidget(name);
    // The Draft chip depends on the dates, not on the status, and stands beside the status chip
    // instead of replacing it. A strategy that was proposed but not yet activated shows both; once
    // activatedAt is set the Draft chip goes, although proposedAt remains.
    if (strategy.proposedAt && !strategy.activatedAt)
        titleLine->addWidget(new ElegantToneChip(QStringLiteral("Draft"), ElegantTone::Info));
    auto *status = new ElegantToneChip(
        strategylabels::statusLabel(strategy.status), strategylabels::statusTone(strategy.status));
    status->setObjectName(QStringLiteral("strategyStatus"));
    titleLine->addWidget(status);
    // The stretch takes up the spare width, which keeps the name and its chips together at the
    // left.
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    // A narrative of nothing but spaces adds no line, so the card closes up instead of showing a
    // gap. Longer ones are limited to two lines.
    if (!strategy.narrative.trimmed().isEmpty()) {
        auto *narrative
            = kit::text(TextRole::BodyMedium, strategy.narrative.trimmed(), [] { return AppTheme::txtSecondary(); });
        narrative->setWordWrap(true);
        narrative->setMaxLines(2);
        column->addWidget(narrative);
    }
    auto *scope
        = kit::text(TextRole::BodySmall, strategylabels::scopeLine(strategy), [] { return AppTheme::txtTertiary(); });
    scope->setObjectName(QStringLiteral("strategyScope"));
    column->addWidget(scope);
    auto *card = new CleanContainer(body);
    card->setObjectName(QStringLiteral("strategyRow"));
    card->setPadding({ 16, 14, 16, 14 });
    return rulepieces::spacedRow(card, 8);
}

QJsonObject StrategiesPage::forComposer(const Strategy &strategy)
{
    QJsonObject item { { QStringLiteral("id"), strategy.id }, { QStringLiteral("name"), strategy.name },
        { QStringLiteral("status"), toWire(strategy.status) } };
    // Without goals the key is left out altogether rather than sent as an empty array. The
    // narrative is not passed on either, and the status goes in its wire spelling, the form that
    // summaryOf reads back from the same key.
    if (!strategy.goalIds.isEmpty())
        item.insert(QStringLiteral("goalIds"), QJsonArray::fromStringList(strategy.goalIds));
    return item;
}
