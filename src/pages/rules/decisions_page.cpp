/*
 * Builds the list page of standing rules out of closures that fetch, read, search and draw its
 * rows. The status filter goes to the service with the request, while the search works on the
 * rules already loaded. Each rule becomes an accordion whose buttons lead to the rule's page or
 * its edit form, and whose responses can be removed in place. A removal changes the loaded row
 * first, then sends the shortened list, and afterwards either takes over the service's answer or
 * puts the old row back. m_mayManage decides which editing controls are drawn, and m_expanded
 * remembers which rules are open when rows are built again.
 */
#include "pages/rules/decisions_page.h"

#include "pages/rules/rule_pieces.h"
#include "services/goals/decision_repository.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/decision_display_utils.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page_composer.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {
namespace decisions_page {

bool isActive(const Decision &decision)
{
    return decision.status == DecisionStatus::ACTIVE;
}

// Draws one response, its prose above a relevance chip: a score of 7 reads "Relevance 7/10". When
// not editable the row gets no menu, so neither callback can run.
QWidget *responseRow(
    const DecisionAction &response, bool editable, std::function<void()> onEdit, std::function<void()> onRemove)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("responseRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *prose = kit::text(TextRole::BodyMedium, response.prose);
    prose->setWordWrap(true);
    prose->setObjectName(QStringLiteral("responseProse"));
    column->addWidget(prose);
    column->addWidget(new ElegantToneChip(QStringLiteral("Relevance ") + QString::number(response.relevanceScore)
                              + QStringLiteral("/10"),
                          ElegantTone::Neutral),
        0, Qt::AlignLeft);
    line->addLayout(column, 1);
    if (editable) {
        auto *menu = rulepieces::compactButton(
            QStringLiteral("⋯"), QStringLiteral("Edit or remove"), QStringLiteral("responseMenu"), {});
        // Set after construction because the handler needs the button itself, as the anchor the
        // popup opens from.
        menu->setOnPressed([menu, onEdit, onRemove] {
            // The ids carry the choice: 0 edits and any other value removes, so a third entry
            // would need its own branch in the handler.
            const QList<ElegantPopupItem<int>> items { { 0, QStringLiteral("Edit") },
                { 1, QStringLiteral("Remove"), std::nullopt, std::nullopt, true, true } };
            ElegantPopupOptions options;
            options.align = PopupAlign::end;
            showElegantPopup<int>(
                menu, items, [onEdit, onRemove](const int &choice) { choice == 0 ? onEdit() : onRemove(); }, options);
        });
        line->addWidget(menu, 0, Qt::AlignTop);
    }
    return row;
}

} // namespace decisions_page
} // namespace

using namespace decisions_page;

// spec and rows run before the base class and this page's own members are constructed. That is why
// they are static and may only store the page pointer in closures, not use the page yet. The HTTP
// client is kept by address, so it has to outlive those closures.
DecisionsPage::DecisionsPage(const PageContext &context, QWidget *parent)
    : ListPage<Decision>(context, spec(this), rows(this, &context.http), parent)
{
    setObjectName(QStringLiteral("decisionsPage"));
    // Read once, here. The header action, the empty card, the Edit button and the response menus
    // all follow this one value for as long as the page lives.
    m_mayManage = rulepieces::permits(m_context, QStringLiteral("mandates_management"));
    if (m_mayManage) {
        auto *add = kit::action(
            this, QStringLiteral("Add a rule"), QStringLiteral("addRuleAction"), [this] { askForRule(); });
        setActions({ add });
    }
    // summaryOf counts over the objects that forComposer makes, so the "status" key and its
    // wording have to stay the same in both.
    shareRowsWithComposer<Decision>(this, m_context.screenContext,
        { QStringLiteral("decisions.list"), QStringLiteral("Decisions"), QStringLiteral("decisions"),
            QStringLiteral("No decisions yet."), &DecisionsPage::summaryOf },
        &DecisionsPage::forComposer, ComposerRows::OnEveryChange);
}

QString DecisionsPage::composerSeed()
{
    return QStringLiteral("I'd like to add a decision — ");
}

// Counts the ACTIVE entries and shows the second number only when it is not zero: ACTIVE, ACTIVE,
// PAUSED gives "2 active, 1 paused", three ACTIVE give "3 active". An empty list gives "0 active".
QString DecisionsPage::summaryOf(const QList<QJsonObject> &items)
{
    qsizetype active = 0;
    for (const QJsonObject &item : items)
        active += item.value(QStringLiteral("status")).toString() == QLatin1String("ACTIVE");
    if (active == items.size())
        return QString::number(active) + QStringLiteral(" active");
    return QString::number(active) + QStringLiteral(" active, ") + QString::number(items.size() - active)
        + QStringLiteral(" paused");
}

ListPageBase::Spec DecisionsPage::spec(DecisionsPage *page)
{
    Spec spec = rulepieces::listSpec(QStringLiteral("Decisions"), QStringLiteral("Search your rules"),
        QStringLiteral("I had trouble loading your decisions"));
    // The first value of each pair is what arrives as query.filter; the empty one means no filter.
    // All has to stay first, because the "Show all rules" button taps segment 0.
    spec.filters = { { QString(), QStringLiteral("All") }, { QStringLiteral("ACTIVE"), QStringLiteral("Active") },
        { QStringLiteral("PAUSED"), QStringLiteral("Paused") },
        { QStringLiteral("ARCHIVED"), QStringLiteral("Archived") } };
    spec.intro = new PageIntroCard(QStringLiteral("decisions"), QStringLiteral("I do when"),
        QStringLiteral("Standing rules I follow without asking. \"Whenever X happens, do Y.\""),
        QStringLiteral("What would"),
        QStringLiteral(
            "\"If a competitor lowers prices below ours, alert me within an hour\" or \"Auto-reply to vendor "
            "delivery confirmations.\""));
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [page](const ListQuery &query) -> QWidget * {
        // Rules are loaded but none is shown, so it is the search that hid them. With nothing
        // loaded the cases below give the better explanation, even if a search is typed.
        if (!query.search.isEmpty() && !page->items().isEmpty())
            return rulepieces::emptyCard(
                QStringLiteral("Nothing matches your search."), QStringLiteral("Try other words from the condition."));
        if (!query.filter.isEmpty())
            return rulepieces::emptyCard(
                QStringLiteral("No rules match this filter"), QStringLiteral("Every rule is filtered out right now."),
                QStringLiteral("Show all rules"),
                [page] {
                    // Filter and search cleared together.
                    if (page->searchField())
                        page->searchField()->lineEdit()->clear();
                    // Goes through the control's own signal, as a tap by the user would, so the
                    // chips and the query change together.
                    if (auto *chips = page->findChild<ElegantSegmentedControlBase *>())
                        emit chips->segmentTapped(0);
                },
                QStringLiteral("showAllRules"));
        // Read when the card is built, not when the closure is made: at that time the constructor
        // has not set it yet.
        if (!page->m_mayManage)
            return rulepieces::emptyCard(QStringLiteral("You haven't set any rules yet"),
                QStringLiteral("Tell me when to act on your behalf and I'll handle the rest."));
        return rulepieces::emptyCard(
            QStringLiteral("You haven't set any rules yet"),
            QStringLiteral("Tell me when to act on your behalf and I'll handle the rest."),
            QStringLiteral("Add a rule"), [page] { page->askForRule(); }, QStringLiteral("emptyAddRule"));
    };
    return spec;
}

ListPage<Decision>::Rows DecisionsPage::rows(DecisionsPage *page, DioClient *http)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // The parameters come by value because a coroutine can outlive the caller's arguments once it
    // suspends.
    rows.fetchReply = [http](PaginationParams params, ListQuery query) -> QCoro::Task<QJsonValue> {
        DecisionRepository decisions(*http);
        // The empty All filter becomes no status at all, rather than a status that is an empty
        // string.
        const std::optional<QString> status = query.filter.isEmpty() ? std::nullopt : std::optional(query.filter);
        co_return co_await decisions.getDecisionsReply(params, status);
    };
    rows.read = &Decision::fromJson;
    // The search reads the condition of the rules loaded so far, whatever
    // case, and never reaches the service.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.searches = [](const Decision &decision, const QString &search) {
        return decision.condition.toLower().contains(search.toLower());
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Decision &decision) { return decision.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const Decision &decision) { return ordered_json::writeOrderedJson(decision.toJson()); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Decision &decision, ListRowState) { return page->ruleRow(decision); };
    return rows;
}

// Builds the three parts of one accordion: a header with the condition and facts, trailing
// buttons, and a body with the responses. The closures capture copies of the id and the response,
// since the decision reference need not live as long as the widgets.
QWidget *DecisionsPage::ruleRow(const Decision &decision)
{
    const QString id = decision.id;
    // Does nothing when the id yields no usable path or there is no navigator. The Open button,
    // "Add a response" and a response's Edit entry share this one closure, so all three lead to
    // the rule's page.
    const auto open = [this, id] {
        if (const std::optional<QString> location = pathsegment::location(QStringLiteral("/decisions"), id);
            location && m_context.navigator)
            m_context.navigator->push(*location);
    };

    auto [header, headerColumn] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 6);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    titleLine->addWidget(
        rulepieces::statusDot(isActive(decision) ? ElegantTone::Success : ElegantTone::Warning), 0, Qt::AlignVCenter);
    auto *condition = kit::text(TextRole::BodyLarge, decision.condition, {}, 600);
    condition->setObjectName(QStringLiteral("ruleCondition"));
    condition->setWordWrap(true);
    titleLine->addWidget(condition, 1);
    if (!isActive(decision)) {
        auto *paused
            = kit::text(TextRole::LabelSmall, QStringLiteral("  (paused)"), [] { return AppTheme::txtTertiary(); });
        paused->setObjectName(QStringLiteral("pausedSuffix"));
        titleLine->addWidget(paused, 0, Qt::AlignVCenter);
    }
    headerColumn->addLayout(titleLine);
    QList<QPair<QString, QString>> facts { { QStringLiteral("SOURCE"), decisionScopeLabel(decision.boundTo) } };
    // The importance is optional: when no label comes back, the line goes straight from SOURCE to
    // WHAT I'LL DO.
    if (const std::optional<QString> importance
        = decisionImportanceLabel(decision.boundTo, decision.priority, decision.relevanceScore))
        facts.append({ QStringLiteral("IMPORTANCE"), *importance });
    facts.append({ QStringLiteral("WHAT I'LL DO"), decisionActionLabel(decision.actions, decision.boundTo) });
    auto *factsRow = new QHBoxLayout;
    factsRow->setContentsMargins(15, 0, 0, 0);
    factsRow->addWidget(rulepieces::factsLine(facts), 1);
    headerColumn->addLayout(factsRow);

    auto [trailing, trailingRow] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
    // A rule that has not fired yet gets no chip, instead of one reading "0 fired".
    if (decision.triggerCount >= 1) {
        auto *fired = new ElegantToneChip(QString::number(decision.triggerCount) + QStringLiteral(" fired"));
        fired->setObjectName(QStringLiteral("firedChip"));
        trailingRow->addWidget(fired);
    }
    trailingRow->addWidget(rulepieces::compactButton(
        QStringLiteral("Open"), QStringLiteral("Open this rule"), QStringLiteral("openRule"), open));
    if (m_mayManage) {
        trailingRow->addWidget(rulepieces::compactButton(
            QStringLiteral("Edit"), QStringLiteral("Edit this rule"), QStringLiteral("editRule"), [this, id] {
                if (const std::optional<QString> location
                    = pathsegment::location(QStringLiteral("/decisions"), id, QStringLiteral("/edit"));
                    location && m_context.navigator)
                    m_context.navigator->push(*location);
            }));
    }

    auto [body, bodyColumn] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);
    if (decision.actions.isEmpty()) {
        auto *none = kit::text(
            TextRole::BodyMedium, QStringLiteral("No responses attached yet"), [] { return AppTheme::txtSecondary(); });
        none->setObjectName(QStringLiteral("noResponses"));
        bodyColumn->addWidget(none);
        if (m_mayManage) {
            auto *add = new PrimaryButton(QStringLiteral("Add a response"), open);
            add->setObjectName(QStringLiteral("addResponse"));
            bodyColumn->addSpacing(8);
            bodyColumn->addWidget(add, 0, Qt::AlignLeft);
        }
    } else {
        // Dividers go between responses only, so three responses get two of them.
        for (qsizetype i = 0; i < decision.actions.size(); ++i) {
            if (i > 0)
                bodyColumn->addWidget(new ElegantDivider);
            // The whole response is copied, not its index, because removeResponse has to find it
            // again in a list that may have changed by then.
            const DecisionAction response = decision.actions.at(i);
            bodyColumn->addWidget(responseRow(response, m_mayManage, open, [this, id, response] {
                detachTask(removeResponse(id, response), this, "removing a rule's response");
            }));
        }
    }

    ElegantAccordionOptions options;
    options.header = header;
    options.body = body;
    options.trailing = trailing;
    // A rebuilt row starts in the state the user left it in. The set is keyed by rule id, so it
    // still fits when rules change places.
    options.initiallyExpanded = m_expanded.contains(id);
    options.onExpansionChanged = [this, id](bool open) {
        if (open)
            m_expanded.insert(id);
        else
            m_expanded.remove(id);
    };
    auto *accordion = new ElegantAccordion(options);
    accordion->setObjectName(QStringLiteral("rule:") + id);
    return kit::insetBox(accordion, { 0, 0, 0, 12 });
}

// Gives the place of a rule among the loaded items, or -1 when it is not there. The result holds
// only until the next suspension, so callers look it up again after each co_await.
int DecisionsPage::rowOf(const QString &id) const
{
    for (qsizetype i = 0; i < items().size(); ++i)
        if (items().at(i).id == id)
            return int(i);
    return -1;
}

// Asks, shows the shorter list at once, then saves it. The arguments are copies because the
// coroutine runs on after the click that started it has returned.
QCoro::Task<void> DecisionsPage::removeResponse(QString decisionId, DecisionAction response)
{
    // The page can be closed while the question or the request is pending, so this pointer is
    // tested after each co_await before a member is touched.
    QPointer<DecisionsPage> self(this);
    ElegantConfirmOptions confirm;
    confirm.title = QStringLiteral("Remove this response?");
    confirm.body = QStringLiteral("I'll stop offering this response when this rule fires.");
    confirm.confirmLabel = QStringLiteral("Remove");
    const std::optional<bool> agreed = co_await showElegantConfirm(this, confirm);
    // A dismissed question gives an empty optional, which also differs from true, so only an
    // explicit yes goes on.
    if (!self || agreed != true)
        co_return;
    // The rule as shown now: the response is found again by what it is, not
    // by the place it had when the question opened, so another change in
    // the meantime cannot make this remove a different one.
    const int row = rowOf(decisionId);
    if (row < 0)
        co_return;
    // A full copy, kept so that the row can be put back if the save fails.
    const Decision before = items().at(row);
    QList<DecisionAction> remaining;
    bool found = false;
    for (const DecisionAction &shown : before.actions) {
        // A response with an id is matched by id alone. One without an id is compared only with
        // others that have none, by prose and score.
        const bool same = response.id
            ? shown.id == response.id
            : !shown.id && shown.prose == response.prose && shown.relevanceScore == response.relevanceScore;
        // Only the first match is dropped: of two identical responses without ids, the second one
        // stays.
        if (same && !found) {
            found = true;
            continue;
        }
        // The order is numbered afresh without a gap: with responses A, B and C, removing B leaves
        // A at 0 and C at 1, as each takes the length of the list before it is appended.
        DecisionAction renumbered = shown;
        renumbered.sortOrder = int(remaining.size());
        remaining.append(renumbered);
    }
    // The response is already gone from the rule, so there is nothing to save and no message to
    // show.
    if (!found)
        co_return;
    resource()->replaceItem(row, before.copyWith(remaining));
    frame()->refresh();
    DecisionRepository decisions(m_context.http);
    const std::optional<Decision> saved = co_await decisions.updateDecisionActions(remaining, decisionId);
    if (!self)
        co_return;
    // The list may have been reloaded or reordered during the request, so the earlier index is not
    // reused. A value of -1 means the rule is no longer loaded and there is no row to update,
    // though the toast still appears.
    const int now = rowOf(decisionId);
    if (!saved) {
        if (now >= 0)
            resource()->replaceItem(now, before);
        frame()->refresh();
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't remove"), QStringLiteral("Please try again."));
        co_return;
    }
    // Only the responses come from the service's answer; the other fields stay as the row has them
    // now.
    if (now >= 0)
        resource()->replaceItem(now, items().at(now).copyWith(saved->actions));
    frame()->refresh();
    m_context.toast(ToastVariant::Success, QStringLiteral("Response removed"));
}

// Keeps to a few fields of the rule. The status is the wire word, which summaryOf compares with
// "ACTIVE".
QJsonObject DecisionsPage::forComposer(const Decision &decision)
{
    return QJsonObject { { QStringLiteral("id"), decision.id }, { QStringLiteral("condition"), decision.condition },
        { QStringLiteral("status"), toWire(decision.status) },
        { QStringLiteral("triggerCount"), decision.triggerCount } };
}

// Opens no form: it puts the unfinished sentence into the composer for the user to complete.
// Without a composer the click does nothing.
void DecisionsPage::askForRule()
{
    if (m_context.composer)
        m_context.composer->focus(composerSeed());
}
