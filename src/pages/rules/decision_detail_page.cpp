/*
 * Shows one decision and lets permitted users pause, delete or edit it and change its response
 * options. The constructor hands a DetailPage the fetch and the section builder; after that the
 * loaded record is the single source for what is drawn. Changes to the responses all end in
 * persistResponses, which shows the new list first, then saves it and restores the old one on
 * failure. m_toggling and m_savingResponses each block a second request of their kind and are part
 * of the prints of the cards that show them. The coroutines hold a guarded pointer to the page and
 * test it after a wait, before using members again.
 */
#include "pages/rules/decision_detail_page.h"

#include "pages/rules/rule_pieces.h"
#include "services/goals/decision_repository.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "state/active_screen_context.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/decision_display_utils.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {
namespace decision_detail {

// Picks the lighter shade for the dark theme. It is passed on as a function, not as a colour, so
// the theme is asked again at each call.
QColor violet()
{
    return AppTheme::isDark() ? QColor(0xB3, 0x9D, 0xDB) : QColor(0x7E, 0x57, 0xC2);
}

// An empty titleColor falls back to the secondary text colour. The child goes into the card's
// layout, which makes the card responsible for deleting it.
QWidget *sectionCard(const QString &title, QWidget *child, std::function<QColor()> titleColor = {})
{
    auto *card = new ElegantCard;
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(12);
    column->addWidget(kit::text(TextRole::BodyMedium, title,
        titleColor ? std::move(titleColor) : std::function<QColor()>([] { return AppTheme::txtSecondary(); }), 700));
    column->addWidget(child);
    return card;
}

QWidget *bodyText(const QString &text, const QString &name)
{
    auto *label = kit::text(TextRole::BodyLarge, text);
    label->setWordWrap(true);
    label->setObjectName(name);
    return label;
}

QWidget *factRow(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *name = kit::text(
        TextRole::LabelSmall, label, [] { return AppTheme::txtTertiary(); }, 600);
    name->setFixedWidth(120);
    line->addWidget(name);
    // The emphasis depends on the exact text "Critical", not on a priority value, so rewording
    // that label elsewhere would silently drop it. The test is made for every fact row, whatever
    // its label.
    const bool critical = value == QLatin1String("Critical");
    auto *shown = kit::text(TextRole::BodyMedium, value,
        critical ? std::function<QColor()>([] { return AppTheme::accent(); })
                 : std::function<QColor()>([] { return AppTheme::txtSecondary(); }),
        critical ? 700 : 0);
    shown->setObjectName(QStringLiteral("fact:") + label);
    shown->setWordWrap(true);
    line->addWidget(shown, 1);
    return row;
}

QWidget *metadataRow(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(kit::text(TextRole::BodyMedium, label, [] { return AppTheme::txtSecondary(); }));
    line->addStretch(1);
    auto *shown = kit::text(TextRole::BodyMedium, value);
    shown->setObjectName(QStringLiteral("meta:") + label);
    line->addWidget(shown);
    return row;
}

// The service answers a 2xx for a missing rule too; the page says so and
// offers Retry instead of a form over defaults.
QCoro::Task<Decision> loadDecision(DioClient *http, QString id)
{
    // http must outlive the request. The id is a by-value parameter and the repository a local, so
    // both live in the coroutine's frame until the answer arrives.
    DecisionRepository decisions(*http);
    Decision decision = co_await decisions.fetchDecision(std::move(id));
    co_return decision;
}

} // namespace decision_detail
} // namespace

using namespace decision_detail;

DecisionDetailPage::DecisionDetailPage(const PageContext &context, QString id, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("decisionDetailPage"));
    // Read once and kept for the life of the page. It decides here whether there are Edit and
    // Delete actions, and later whether the cards show their buttons.
    m_mayManage = rulepieces::permits(m_context, QStringLiteral("mandates_management"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DetailPage<Decision>::Spec spec;
    // A copy for the fetch closure, which this way needs neither the page pointer nor m_id.
    const QString ruleId = m_id;
    spec.subject = QStringLiteral("this decision");
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [http = &m_context.http, ruleId]() { return loadDecision(http, ruleId); };
    spec.title = [](const Decision *) { return QStringLiteral("Decision Details"); };
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/decisions"));
    // A rule the service does not know leads back to the list; any other
    // failure keeps Retry, since the rule may well still be there.
    spec.notFound = PageFailureWords { QStringLiteral("Decision not found"),
        QStringLiteral("The decision may have been deleted"), QStringLiteral("Back to Decisions"), [this] {
            if (m_context.navigator)
                m_context.navigator->go(QStringLiteral("/decisions"));
        } };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const Decision &decision) { return sections(decision); };
    if (m_mayManage) {
        // Both actions belong to the page and are created once; the closure below hands out the
        // same two pointers at each call.
        auto *edit = kit::action(this, QStringLiteral("Edit"), QStringLiteral("editDecisionAction"), [this] {
            if (const std::optional<QString> location
                = pathsegment::location(QStringLiteral("/decisions"), m_id, QStringLiteral("/edit"));
                location && m_context.navigator)
                m_context.navigator->go(*location);
        });
        auto *remove = new QAction(QStringLiteral("Delete"), this);
        remove->setObjectName(QStringLiteral("deleteDecisionAction"));
        connect(
            remove, &QAction::triggered, this, [this] { detachTask(deleteDecision(), this, "deleting a decision"); });
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        spec.actions = [edit, remove](const Decision &) { return QList<QAction *> { edit, remove }; };
    }
    m_view = new DetailPage<Decision>(m_context, spec);
    layout->addWidget(m_view);

    SingleEntityScreenContext::Config screen;
    screen.moduleId = QStringLiteral("decisions.detail");
    // Gives nothing until a decision is loaded, so no half-empty entity is described. A
    // description that is blank is left out of the map instead of being sent as an empty string.
    screen.serialize = [this]() -> std::optional<QJsonObject> {
        const Decision *shown = decision();
        if (!shown)
            return std::nullopt;
        QJsonObject map { { QStringLiteral("id"), shown->id }, { QStringLiteral("condition"), shown->condition },
            { QStringLiteral("action"), shown->action }, { QStringLiteral("status"), toWire(shown->status) },
            { QStringLiteral("priority"), toWire(shown->priority) } };
        if (!shown->description.trimmed().isEmpty())
            map.insert(QStringLiteral("description"), shown->description);
        return map;
    };
    // If the id can't be made into a location, the context is registered under the list's route
    // instead.
    m_screen = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, screen,
        pathsegment::location(QStringLiteral("/decisions"), m_id).value_or(QStringLiteral("/decisions")));
}

DecisionDetailPage::~DecisionDetailPage() = default;

// Turns a moment into words relative to now, which is passed in so the result depends on the
// arguments alone. Two to six days read as "3 days ago"; from seven days on the date is shown as
// day/month/year without padding.
QString DecisionDetailPage::formatDateTime(const QDateTime &time, const QDateTime &now)
{
    // Counts whole spans of 86400 seconds and drops the rest: 90000 seconds give 1, 604800 give 7.
    // A time ahead of now gives zero or a negative number.
    const qint64 days = time.secsTo(now) / 86400;
    // Pads both parts to two digits, so five past nine reads 09:05.
    const QString clock = QStringLiteral("%1:%2")
                              .arg(time.time().hour(), 2, 10, QLatin1Char('0'))
                              .arg(time.time().minute(), 2, 10, QLatin1Char('0'));
    // A time ahead of the clock reads as today.
    if (days <= 0)
        return QStringLiteral("Today at ") + clock;
    if (days == 1)
        return QStringLiteral("Yesterday at ") + clock;
    if (days < 7)
        return QString::number(days) + QStringLiteral(" days ago");
    const QDate date = time.date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Makes sortOrder match the position in the list. Removing the second of four leaves the values 0,
// 2, 3, which become 0, 1, 2. The list is taken by value, so the caller's copy stays as it was.
QList<DecisionAction> DecisionDetailPage::resequence(QList<DecisionAction> list)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].sortOrder = int(i);
    return list;
}

// Describes the page as keyed entries, in display order. The print of an entry has to cover
// everything its builder draws, including flags that are not part of the decision.
QList<KeyedColumn::Entry> DecisionDetailPage::sections(const Decision &decision)
{
    // The whole decision as JSON plus a mark for each running request. While a status change is
    // under way the print ends in "|t", with a save as well in "|t|s", so starting or finishing a
    // request changes it.
    const QByteArray print = ordered_json::writeOrderedJson(decision.toJson()) + (m_toggling ? "|t" : "")
        + (m_savingResponses ? "|s" : "");
    // The builders run later and the argument is only a reference, so they capture this copy.
    const Decision shown = decision;
    QList<KeyedColumn::Entry> entries;
    entries.append({ QStringLiteral("header"), print, [this, shown](QWidget *) { return headerCard(shown); }, {} });
    // The three text cards use just their own text as print, so a status change or a saved
    // response leaves their prints unchanged.
    entries.append({ QStringLiteral("description"), shown.description.toUtf8(),
        [shown](QWidget *) {
            return sectionCard(
                QStringLiteral("Description"), bodyText(shown.description, QStringLiteral("description")));
        },
        {} });
    entries.append({ QStringLiteral("condition"), shown.condition.toUtf8(),
        [shown](QWidget *) {
            return sectionCard(
                QStringLiteral("Condition (IF)"), bodyText(shown.condition, QStringLiteral("condition")), violet);
        },
        {} });
    entries.append({ QStringLiteral("action"), shown.action.toUtf8(),
        [shown](QWidget *) {
            return sectionCard(QStringLiteral("Action (THEN)"), bodyText(shown.action, QStringLiteral("action")),
                [] { return AppTheme::accent(); });
        },
        {} });
    // Shares the full print with the header, because this card depends on the list of actions and
    // on m_savingResponses.
    entries.append(
        { QStringLiteral("responses"), print, [this, shown](QWidget *) { return responsesCard(shown); }, {} });
    const QDateTime now = m_context.now();
    // The rows contain relative times such as "3 days ago", which change although the decision
    // does not. That is why the time, to the second, is part of this print.
    entries.append({ QStringLiteral("details"), print + now.toString(Qt::ISODate).toUtf8(),
        [shown, now](QWidget *) {
            auto *rows = new QWidget;
            auto *column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(metadataRow(QStringLiteral("Created"), formatDateTime(shown.createdAt, now)));
            column->addWidget(metadataRow(QStringLiteral("Last Updated"), formatDateTime(shown.updatedAt, now)));
            // A rule that has never fired has no such time, and the row is left out.
            if (shown.lastTriggeredAt)
                column->addWidget(
                    metadataRow(QStringLiteral("Last Triggered"), formatDateTime(*shown.lastTriggeredAt, now)));
            return sectionCard(QStringLiteral("Details"), rows);
        },
        {} });
    return entries;
}

// Shows status, facts and, for those who may manage rules, the button that switches the status.
QWidget *DecisionDetailPage::headerCard(const Decision &decision)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("decisionHeader"));
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    // Any status other than ACTIVE gets the warning tone and the Activate button. toggleStatus
    // makes the same distinction, so the button's text matches what a press does.
    const bool active = decision.status == DecisionStatus::ACTIVE;
    auto *chip = new ElegantToneChip(
        decisionStatusLabel(decision.status), active ? ElegantTone::Success : ElegantTone::Warning);
    chip->setObjectName(QStringLiteral("statusChip"));
    left->addWidget(chip, 0, Qt::AlignLeft);
    left->addWidget(factRow(QStringLiteral("SOURCE"), decisionScopeLabel(decision.boundTo)));
    // Not every rule has an importance label; without one the row is left out instead of being
    // shown empty.
    if (const std::optional<QString> importance
        = decisionImportanceLabel(decision.boundTo, decision.priority, decision.relevanceScore))
        left->addWidget(factRow(QStringLiteral("IMPORTANCE"), *importance));
    left->addWidget(factRow(QStringLiteral("WHAT I'LL DO"), decisionActionLabel(decision.actions, decision.boundTo)));
    // A count of 0 shows no line, 1 reads "Triggered 1 time" and 2 reads "Triggered 2 times".
    if (decision.triggerCount > 0) {
        auto *fired = kit::text(TextRole::BodySmall,
            QStringLiteral("Triggered ") + QString::number(decision.triggerCount) + QStringLiteral(" time")
                + (decision.triggerCount >= 2 ? QStringLiteral("s") : QString()),
            [] { return AppTheme::txtSecondary(); });
        fired->setObjectName(QStringLiteral("triggeredLine"));
        left->addWidget(fired);
    }
    row->addLayout(left, 1);
    if (m_mayManage) {
        // While a change is running, the button shows "…", has an empty handler and is disabled.
        auto *toggle = new PrimaryButton(
            m_toggling   ? QStringLiteral("…")
                : active ? QStringLiteral("Pause")
                         : QStringLiteral("Activate"),
            m_toggling ? std::function<void()>()
                       : [this] { detachTask(toggleStatus(), this, "changing a rule's status"); });
        toggle->setObjectName(QStringLiteral("statusToggle"));
        toggle->setEnabled(!m_toggling);
        row->addWidget(toggle, 0, Qt::AlignTop);
    }
    card->contentLayout()->addLayout(row);
    return card;
}

// Lists the response options with a menu for each, or explains that there are none. The controls
// stay visible to managers during a save but do nothing until it ends, so the layout does not
// jump.
QWidget *DecisionDetailPage::responsesCard(const Decision &decision)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("responsesCard"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(makeElegantSectionLabel(QStringLiteral("How I'd respond")));
    head->addStretch(1);
    // Two different conditions: m_mayManage alone decides whether controls exist, editable whether
    // they work at the moment.
    const bool editable = m_mayManage && !m_savingResponses;
    // Left out for an empty list, where the larger button below offers the same step.
    if (m_mayManage && !decision.actions.isEmpty()) {
        auto *another = new TextActionButton(QStringLiteral("+ Add another"),
            editable ? std::function<void()>(
                [this] { detachTask(openResponseEditor(std::nullopt), this, "adding a response"); })
                     : std::function<void()>());
        another->setObjectName(QStringLiteral("addAnotherResponse"));
        head->addWidget(another);
    }
    column->addLayout(head);
    if (decision.actions.isEmpty()) {
        auto *none = kit::text(TextRole::BodyMedium,
            QStringLiteral("No response options yet — this Decision just notifies you when it fires."),
            [] { return AppTheme::txtSecondary(); });
        none->setWordWrap(true);
        none->setObjectName(QStringLiteral("noResponseOptions"));
        column->addWidget(none);
        if (m_mayManage) {
            auto *add = new PrimaryButton(QStringLiteral("Add a response option"),
                editable ? std::function<void()>(
                    [this] { detachTask(openResponseEditor(std::nullopt), this, "adding a response"); })
                         : std::function<void()>());
            add->setObjectName(QStringLiteral("addResponseOption"));
            column->addWidget(add, 0, Qt::AlignLeft);
        }
        return card;
    }
    const int count = int(decision.actions.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            column->addWidget(new ElegantDivider);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("responseOption:") + QString::number(i));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto *prose = kit::text(TextRole::BodyMedium, decision.actions.at(i).prose);
        prose->setWordWrap(true);
        line->addWidget(prose, 1);
        if (m_mayManage) {
            auto *menu = rulepieces::compactButton(QStringLiteral("⋯"), QStringLiteral("Edit, reorder, or remove"),
                QStringLiteral("responseOptionMenu"), {});
            menu->setEnabled(editable);
            // Set after construction because the handler needs the button itself as the popup's
            // anchor. i and count are copied and describe the list as it was when the card was
            // built; moveResponse and removeResponse check positions against the current list
            // again.
            menu->setOnPressed([this, menu, i, count] { openMenu(menu, i, count); });
            line->addWidget(menu, 0, Qt::AlignTop);
        }
        column->addWidget(row);
    }
    return card;
}

// Offers only moves that are possible. With three options the first has no "Move up", the last no
// "Move down" and the middle one both; a single option has just Edit and Remove.
void DecisionDetailPage::openMenu(QWidget *anchor, int position, int count)
{
    enum Choice { Edit, Up, Down, Remove };
    QList<ElegantPopupItem<int>> items { { Edit, QStringLiteral("Edit") } };
    if (position > 0)
        items.append({ Up, QStringLiteral("Move up") });
    if (position < count - 1)
        items.append({ Down, QStringLiteral("Move down") });
    items.append({ Remove, QStringLiteral("Remove"), std::nullopt, std::nullopt, true, true });
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    // The popup's callback may run after the page is gone, so it holds a guarded pointer and
    // captures the position by value.
    QPointer<DecisionDetailPage> self(this);
    showElegantPopup<int>(
        anchor, items,
        [self, position](const int &choice) {
            if (!self)
                return;
            switch (choice) {
            case Edit:
                detachTask(self->openResponseEditor(position), self, "editing a response");
                break;
            case Up:
                detachTask(self->moveResponse(position, position - 1), self, "moving a response");
                break;
            case Down:
                detachTask(self->moveResponse(position, position + 1), self, "moving a response");
                break;
            // Takes Remove, the one choice without a case of its own. A further entry in Choice
            // needs its own case, or it would delete a response.
            default:
                detachTask(self->removeResponse(position), self, "removing a response");
                break;
            }
        },
        options);
}

// Switches between active and paused. The shown status changes only once the service has answered,
// unlike persistResponses, which shows its change at once.
QCoro::Task<void> DecisionDetailPage::toggleStatus()
{
    const Decision *shown = decision();
    if (!shown || m_toggling)
        co_return;
    // Taken before the wait, so that the code after it can tell whether the page still exists.
    QPointer<DecisionDetailPage> self(this);
    m_toggling = true;
    m_view->frame()->refresh();
    // Worked out before the request: shown points into the loaded record and is not used after the
    // wait, when that record may have been replaced.
    const DecisionStatus next
        = shown->status == DecisionStatus::ACTIVE ? DecisionStatus::PAUSED : DecisionStatus::ACTIVE;
    DecisionRepository decisions(m_context.http);
    // Stays empty when the call throws as well as when it returns nothing, so both cases take the
    // same failure path below.
    std::optional<Decision> updated;
    try {
        updated = co_await decisions.toggleDecisionStatus(m_id, next);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[DecisionDetailPage] Error toggling status:" << error.what();
    }
    if (!self)
        co_return;
    // Cleared before either refresh, so the header is drawn with a working button again on success
    // and on failure.
    m_toggling = false;
    if (!updated) {
        m_view->frame()->refresh();
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to update decision status"));
        co_return;
    }
    // Takes over the decision as the service returned it instead of just changing the status
    // locally.
    m_view->resource()->setValue(*updated);
    m_view->frame()->refresh();
    if (next == DecisionStatus::PAUSED)
        m_context.toast(ToastVariant::Warning, QStringLiteral("Decision paused"));
    else
        m_context.toast(ToastVariant::Success, QStringLiteral("Decision activated"));
}

// Asks for confirmation first; declining ends the task without a request or a message. A failed
// deletion leaves the page open, and a successful one goes back to the list, since there is
// nothing left to show.
QCoro::Task<void> DecisionDetailPage::deleteDecision()
{
    QPointer<DecisionDetailPage> self(this);
    const QString title = QStringLiteral("Delete Decision");
    const QString body = QStringLiteral("Are you sure you want to delete this decision? This action cannot be undone.");
    const QString confirmLabel = QStringLiteral("Delete");
    if (!co_await confirmDestructive(this, title, body, confirmLabel))
        co_return;
    DecisionRepository decisions(m_context.http);
    const bool deleted = co_await decisions.deleteDecision(m_id);
    if (!self)
        co_return;
    if (!deleted) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to delete decision"));
        co_return;
    }
    m_context.toast(ToastVariant::Success, QStringLiteral("Decision deleted"));
    if (m_context.navigator)
        m_context.navigator->go(QStringLiteral("/decisions"));
}

// Moves one option to a new place and saves the whole list. Moving the third of A, B, C from 2 to
// 1 gives A, C, B, numbered again 0, 1, 2.
QCoro::Task<void> DecisionDetailPage::moveResponse(int from, int to)
{
    const Decision *shown = decision();
    // The positions come from a menu that may be older than the current list, so both are checked
    // here, and a move onto itself sends nothing.
    if (!shown || m_savingResponses || from == to || to < 0 || to >= shown->actions.size() || from < 0
        || from >= shown->actions.size())
        co_return;
    // Works on a copy; the record itself is changed only by persistResponses.
    QList<DecisionAction> list = shown->actions;
    list.move(from, to);
    const QList<DecisionAction> ordered = resequence(list);
    co_await persistResponses(ordered);
}

// Drops one option and renumbers the rest, so sortOrder has no gap. Removing the last one left
// saves an empty list.
QCoro::Task<void> DecisionDetailPage::removeResponse(int position)
{
    const Decision *shown = decision();
    if (!shown || m_savingResponses || position < 0 || position >= shown->actions.size())
        co_return;
    QList<DecisionAction> list = shown->actions;
    list.removeAt(position);
    const QList<DecisionAction> ordered = resequence(list);
    co_await persistResponses(ordered);
}

// The common end of adding, editing, moving and removing. It replaces the whole list of actions,
// so callers pass the complete list in its new order, not just the changed item.
QCoro::Task<void> DecisionDetailPage::persistResponses(QList<DecisionAction> list)
{
    const Decision *shown = decision();
    if (!shown || m_savingResponses)
        co_return;
    // One save at a time: a change computed from a list still on its way
    // would be overwritten by that list's answer, or by its undo.
    const Decision before = *shown;
    QPointer<DecisionDetailPage> self(this);
    // Set before the refresh, so the card is drawn with its controls switched off along with the
    // new list, and reset after the wait before the next drawing.
    m_savingResponses = true;
    // Shows the new list before the service has confirmed it; before is a full copy of the old
    // record for the undo.
    m_view->resource()->setValue(before.copyWith(list));
    m_view->frame()->refresh();
    DecisionRepository decisions(m_context.http);
    const std::optional<Decision> saved = co_await decisions.updateDecisionActions(list, m_id);
    if (!self)
        co_return;
    m_savingResponses = false;
    if (!saved) {
        // Puts back the whole decision as it was before the change, so the list on screen again
        // matches the last known state.
        m_view->resource()->setValue(before);
        m_view->frame()->refresh();
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't save"), QStringLiteral("Please try again."));
        co_return;
    }
    // The service's answer replaces the version shown in advance, so anything it set or adjusted
    // appears from here on.
    m_view->resource()->setValue(*saved);
    m_view->frame()->refresh();
    m_context.toast(ToastVariant::Success, QStringLiteral("Saved"));
}

// Adds a response when existingIndex is empty and edits one otherwise. It builds a modal panel,
// waits for it to close, then applies the entered values to the list as it is at that point and
// passes the result to persistResponses.
QCoro::Task<void> DecisionDetailPage::openResponseEditor(std::optional<int> existingIndex)
{
    const Decision *shown = decision();
    if (!shown || m_savingResponses)
        co_return;
    std::optional<DecisionAction> editing;
    // An index outside the list leaves editing empty, so the dialog opens in its adding form.
    if (existingIndex && *existingIndex >= 0 && *existingIndex < shown->actions.size())
        editing = shown->actions.at(*existingIndex);

    auto *panel = new ElegantCard;
    panel->setObjectName(QStringLiteral("responseEditor"));
    panel->setMinimumWidth(420);
    QVBoxLayout *column = panel->contentLayout();
    column->setSpacing(12);
    column->addWidget(kit::text(TextRole::HeadlineSmall,
        editing ? QStringLiteral("Edit response option") : QStringLiteral("Add a response option"), {}, 600));
    column->addWidget(kit::text(
        TextRole::BodyMedium, QStringLiteral("What would you have me do?"), [] { return AppTheme::txtSecondary(); }));
    ElegantTextFieldOptions proseOptions;
    proseOptions.hint = QStringLiteral("e.g. draft a measured reply on Twitter");
    proseOptions.minLines = 3;
    proseOptions.maxLines = 6;
    proseOptions.autofocus = true;
    auto *prose = new ElegantTextField(proseOptions);
    prose->setObjectName(QStringLiteral("responseProseField"));
    prose->setText(editing ? editing->prose : QString());
    column->addWidget(prose);
    auto *importance = new QHBoxLayout;
    importance->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("How important is this option?")));
    importance->addStretch(1);
    // Brings a stored score into the slider's range of 1 to 10, so chip and slider start with the
    // same number: 0 becomes 1 and 14 becomes 10. A new option starts at 6.
    const int startRelevance = editing ? std::clamp(editing->relevanceScore, 1, 10) : 6;
    auto *score = new ElegantToneChip(QString::number(startRelevance) + QStringLiteral("/10"));
    score->setObjectName(QStringLiteral("relevanceChip"));
    importance->addWidget(score);
    column->addLayout(importance);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("relevanceSlider"));
    slider->setRange(1, 10);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(startRelevance);
    // score is the receiver as well, so Qt drops the connection when the chip is destroyed and the
    // captured pointer is never used after that.
    connect(slider, &QSlider::valueChanged, score,
        [score](int value) { score->setLabel(QString::number(value) + QStringLiteral("/10"), ElegantTone::Neutral); });
    column->addWidget(slider);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new TextActionButton(QStringLiteral("Cancel"), [panel] { closeModal(panel); });
    cancel->setObjectName(QStringLiteral("responseEditorCancel"));
    buttons->addWidget(cancel);
    // Closes with true as the sign that the input should be kept. The text is tested again here,
    // so a blank one keeps the dialog open however the handler was reached.
    auto *save = new PrimaryButton(QStringLiteral("Save"), [panel, prose] {
        if (!prose->text().trimmed().isEmpty())
            closeModal(panel, QVariant(true));
    });
    save->setObjectName(QStringLiteral("responseEditorSave"));
    // The field got its text before the connection below exists, so the starting state has to be
    // set by hand: enabled when editing existing prose, disabled for a new option.
    save->setEnabled(!prose->text().trimmed().isEmpty());
    connect(prose, &ElegantTextField::textChanged, save,
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [save](const QString &text) { save->setEnabled(!text.trimmed().isEmpty()); });
    buttons->addWidget(save);
    column->addLayout(buttons);

    QPointer<ModalOverlay> overlay = m_context.modals.open(this, panel);
    // These receive the field values at the moment the dialog finishes, because the widgets may
    // already be deleted when the coroutine resumes. The handler writes to them by reference; they
    // live in the coroutine's frame and so last through the wait.
    QString proseText;
    int relevance = startRelevance;
    QObject::connect(
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        overlay, &ModalOverlay::finished, panel, [&, prose, slider](const std::optional<QVariant> &) {
            proseText = prose->text();
            relevance = slider->value();
        });
    QPointer<DecisionDetailPage> self(this);
    const std::optional<QVariant> answer = co_await ModalHost::result(overlay);
    // Cancelling, closing the dialog in another way and blank text all end here without a change.
    if (!self || !answer || !answer->toBool() || proseText.trimmed().isEmpty())
        co_return;
    // Read again because shown dates from before the wait, and the record may have been replaced
    // while the dialog was open.
    const Decision *now = decision();
    if (!now)
        co_return;
    DecisionAction made;
    made.prose = proseText.trimmed();
    made.relevanceScore = std::clamp(relevance, 1, 10);
    QList<DecisionAction> list = now->actions;
    // If the index still exists, the edited option keeps its id and sortOrder. If the list has
    // become shorter in the meantime, the text is appended as a new option instead.
    if (editing && *existingIndex < list.size()) {
        made.id = editing->id;
        made.sortOrder = editing->sortOrder;
        list[*existingIndex] = made;
    } else {
        // The next free position: with options numbered 0 to 2, the new one gets 3. An append or a
        // replacement leaves the order intact, so resequence is not needed.
        made.sortOrder = int(list.size());
        list.append(made);
    }
    co_await persistResponses(list);
}
