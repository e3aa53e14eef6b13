/*
 * Shows one strategy by id and lets a permitted user change its state. A DetailPage fetches the
 * strategy and calls back into sections(), which turns it into keyed entries: a proposal view for
 * a draft that was proposed but not activated, otherwise the full set of cards. Buttons, the
 * proposal card and the popup menu lead to activate() or run(), and the state changes among them
 * meet in transition(), which sends the request, stores the returned strategy in the view's
 * resource and refreshes the frame. Delete takes its own path and leaves the page on success.
 * m_busy is shared by these paths and by sections(), so it must be set before a refresh and
 * cleared after the reply.
 */
#include "pages/rules/strategy_detail_page.h"

#include "pages/rules/rule_pieces.h"
#include "pages/rules/strategy_labels.h"
#include "services/goals/strategy_service.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "state/active_screen_context.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "utils/calendar/cron_labels.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"
#include "widgets/proposals/restrategize.h"
#include "widgets/proposals/strategy_proposal_card.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <variant>

namespace {
namespace strategy_detail {

// Takes the id by value so that it lives in the coroutine's own frame while the request is
// pending. The client is only pointed to and must outlive the task.
QCoro::Task<Strategy> loadStrategy(DioClient *http, QString id)
{
    // A local of the coroutine, so the service object stays alive across the co_await below.
    StrategyService strategies(*http);
    Strategy strategy = co_await strategies.fetchStrategy(std::move(id));
    co_return strategy;
}

// Gives the status in lower case for the screen data, whatever case toWire uses.
QString lowerStatus(StrategyStatus status)
{
    return toWire(status).toLower();
}

// The return type is plain QWidget, but what is made is an ElegantCard, and callers static_cast
// back to it to reach contentLayout(). Returning another kind of widget here would break those
// casts.
QWidget *strategyCard(const QString &label, const QString &name)
{
    auto *made = new ElegantCard;
    made->setObjectName(name);
    made->contentLayout()->setSpacing(8);
    // An empty label adds no heading at all, so the card's content starts at the top.
    if (!label.isEmpty())
        made->contentLayout()->addWidget(makeElegantSectionLabel(label));
    return made;
}

// Body text that wraps to the card's width. The name becomes the object name, and stays empty when
// the caller gives none.
ElegantLabel *strategyLine(const QString &text, const QString &name = {})
{
    auto *label = kit::text(TextRole::BodyMedium, text);
    label->setWordWrap(true);
    label->setObjectName(name);
    return label;
}

// An icon of the line set, by font glyph or by file name, in a colour read
// when drawn; on a rounded tile of that colour at 10 % when `tiled`.
class StrategyIcon : public QWidget
{
public:
    // The type held by the variant decides how the icon is drawn: a char32_t is a font glyph, a
    // QString is a file name. The colour is a function, so each paint asks for it again and a
    // theme change shows at the next repaint.
    StrategyIcon(std::variant<char32_t, QString> icon, std::function<QColor()> color, int size, bool tiled)
        : m_icon(std::move(icon))
        , m_color(std::move(color))
        , m_tiled(tiled)
    {
        setFixedSize(size, size);
        // Lets clicks fall through to the widget beneath, so a tap on the icon or chevron still
        // counts as a tap on the card around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const QColor ink = m_color();
        QRectF glyph = box;
        // The tile takes 8 px on each side from the glyph. At size 36 the glyph gets 36 - 16 = 20
        // px; a tiled icon of 16 px or less would have no room left for it.
        if (m_tiled) {
            QPainterPath tile;
            tile.addRoundedRect(box, 8, 8);
            painter.fillPath(tile, AppTheme::withOpacity(ink, 0.10));
            glyph = box.marginsRemoved(QMarginsF(8, 8, 8, 8));
        }
        // get_if gives null when the variant holds a file name, so the else branch can read the
        // QString without throwing.
        if (const auto *code = std::get_if<char32_t>(&m_icon))
            Icon::paintGlyph(painter, *code, ink, glyph, glyph.height());
        else
            Icon::paint(painter, std::get<QString>(m_icon), ink, glyph);
    }

private:
    std::variant<char32_t, QString> m_icon;
    std::function<QColor()> m_color;
    bool m_tiled;
};

// Declared as char32_t so that they select the glyph branch of StrategyIcon. A plain integer type
// would not state which member of the variant is meant.
constexpr char32_t kApprovalsGlyph = 0xE07C;
constexpr char32_t kChevronRightGlyph = 0xE06F;

// A card drawn with a 1 px border of its colour at full strength.
class BorderedCard : public ElegantCard
{
public:
    explicit BorderedCard(std::function<QColor()> border)
        : m_border(std::move(border))
    { }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base card paints first and the border goes on top. In the other order the card's own
        // fill could cover the line.
        ElegantCard::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // No brush is used, so only the outline is added and the card's surface stays as the base
        // class drew it.
        paintOutlinedRoundedRect(painter, boxRect(), Qt::NoBrush, m_border(), 6);
    }

private:
    std::function<QColor()> m_border;
};

// A tappable card of one line of its own: the icon, the texts, then a
// chevron at the end; bordered in a colour when one is given.
ElegantCard *linkCard(
    const QString &name, QWidget *icon, const QList<QWidget *> &texts, std::function<QColor()> border = {})
{
    // An empty std::function tests false, so leaving out the border argument gives a plain card. A
    // given one is moved into the BorderedCard, which calls it at each paint.
    ElegantCard *made = border ? new BorderedCard(std::move(border)) : new ElegantCard;
    made->setObjectName(name);
    auto [line, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    for (QWidget *text : texts)
        column->addWidget(text);
    // The text column takes the stretch, which pushes the chevron to the far end however short the
    // texts are.
    row->addLayout(column, 1);
    auto *chevron = new StrategyIcon(
        kChevronRightGlyph, [] { return AppTheme::txtTertiary(); }, 18, false);
    chevron->setObjectName(QStringLiteral("chevron"));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    made->contentLayout()->addWidget(line);
    return made;
}

// What scopeAccordion needs to draw one row. It is filled by position in sections(), so the order
// of the fields matters.
struct Scope
{
    // Also part of the object names "scope:" and "scopeCount:", so two scopes on the page need
    // different titles to be told apart.
    QString title;
    QStringList ids;
    // Null and empty mean different things. With null the count falls back to ids; with an empty
    // list the count is 0 and emptyText shows, even if ids has entries.
    std::optional<QList<StrategyReference>> references;
    QString emptyText;
    // Raw pointers to the two count words, not copies, so they must outlive the Scope. String
    // literals do. They are read as Latin-1.
    const char *singular;
    const char *plural;
    // Where a reference opens: the prefix the encoded id follows.
    QString prefix;
};

// One kind of scope: its count, and its references when the service
// named them.
QWidget *scopeAccordion(const Scope &scope, const PageContext &context)
{
    // References win over ids when both are there: 3 ids with 2 named references read "2 goals",
    // which matches the number of links that unfold. With 3 ids and no references it reads "3
    // goals".
    const qsizetype count = scope.references ? scope.references->size() : scope.ids.size();
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(kit::text(TextRole::BodyMedium, scope.title, {}, 700));
    row->addStretch(1);
    // Zero gives the scope's own sentence in a fainter colour instead of "0 goals". One takes the
    // singular word and larger counts the plural.
    auto *counted = count == 0
        ? kit::text(TextRole::BodySmall, scope.emptyText, [] { return AppTheme::txtTertiary(); })
        : kit::text(TextRole::BodySmall,
            QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? scope.singular : scope.plural),
            [] { return AppTheme::txtSecondary(); });
    counted->setObjectName(QStringLiteral("scopeCount:") + scope.title);
    row->addWidget(counted);
    // With no references there is nothing to unfold, so the header goes into a plain padded
    // widget. That holds for a count above zero too, when just the ids are known.
    if (!scope.references || scope.references->isEmpty()) {
        auto *plain = new QWidget;
        plain->setObjectName(QStringLiteral("scope:") + scope.title);
        auto *column = new QVBoxLayout(plain);
        column->setContentsMargins(16, 12, 16, 12);
        column->addWidget(header);
        return plain;
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    for (const StrategyReference &reference : *scope.references) {
        // The tap runs long after this loop, when the Scope is gone, so the closure takes its own
        // copies of the id and the prefix. The context is held by pointer and must outlive the
        // button.
        const QString id = reference.id;
        const QString prefix = scope.prefix;
        const PageContext *pages = &context;
        auto *open = new TextActionButton(
            (reference.name.isEmpty() ? QStringLiteral("(unnamed)") : reference.name) + QStringLiteral("  →"),
            [pages, id, prefix] {
                // The id as one encoded value of the location, so it cannot
                // add a query key or another path.
                const std::optional<QString> encoded = pathsegment::encode(id);
                // An id that cannot be encoded, or a page without a navigator, makes the tap do
                // nothing.
                if (!encoded || !pages->navigator)
                    return;
                pages->navigator->push(prefix + *encoded);
            });
        open->setObjectName(QStringLiteral("scopeRef:") + id);
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    ElegantAccordionOptions options;
    options.header = header;
    options.body = body;
    auto *accordion = new ElegantAccordion(options);
    accordion->setObjectName(QStringLiteral("scope:") + scope.title);
    return accordion;
}

} // namespace strategy_detail
} // namespace

using namespace strategy_detail;

// Fills in a DetailPage spec, hands it to the view, then registers the screen's data. The closures
// in the spec call back into this page for the sections, for the menu and for leaving.
StrategyDetailPage::StrategyDetailPage(const PageContext &context, QString id, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("strategyDetailPage"));
    // Asked once, here, and kept. It decides whether the menu, the restrategize link and the
    // control button exist, and it is passed on to the proposal card.
    m_mayAct = rulepieces::permits(m_context, QStringLiteral("strategies_management"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DetailPage<Strategy>::Spec spec;
    // The closure below takes this copy, so a fetch does not read the page's own fields for the
    // id.
    const QString strategyId = m_id;
    spec.subject = QStringLiteral("this strategy");
    spec.fetch = [http = &m_context.http, strategyId] { return loadStrategy(http, strategyId); };
    // The pointer may be null, as when no strategy is loaded. In that case, or when the name is
    // empty, the title is the plain word "Strategy".
    spec.title = [](const Strategy *strategy) {
        return strategy && !strategy->name.isEmpty() ? strategy->name : QStringLiteral("Strategy");
    };
    spec.onBack = [this] { leave(); };
    spec.failure = PageFailureWords { QStringLiteral("I had trouble loading this strategy"), std::nullopt,
        QStringLiteral("Retry"), {} };
    // A strategy that is gone gets its own words, and its button leaves the page where the failure
    // case offers a retry.
    spec.notFound = PageFailureWords { QStringLiteral("This strategy isn't here anymore"),
        QStringLiteral("It may have been archived or replaced."), QStringLiteral("Back to strategies"),
        [this] { leave(); } };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const Strategy &strategy) { return sections(strategy); };
    if (m_mayAct) {
        // One action, owned by the page and handed out again at each call of spec.actions. What
        // the menu offers is worked out when it opens, so the action need not follow the status.
        auto *menu = new QAction(QStringLiteral("Strategy actions"), this);
        menu->setObjectName(QStringLiteral("strategyActions"));
        connect(
            menu, &QAction::triggered, this, [this] { detachTask(openMenu(), this, "opening a strategy's actions"); });
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        spec.actions = [menu](const Strategy &) { return QList<QAction *> { menu }; };
    }
    m_view = new DetailPage<Strategy>(m_context, spec);
    layout->addWidget(m_view);

    SingleEntityScreenContext::Config screen;
    screen.moduleId = QStringLiteral("strategies.detail");
    // Gives nothing until a strategy is loaded. After that id, name and status are always in the
    // map, while a blank narrative and empty id lists are left out rather than sent as empty
    // values.
    screen.serialize = [this]() -> std::optional<QJsonObject> {
        const Strategy *shown = strategy();
        if (!shown)
            return std::nullopt;
        QJsonObject map { { QStringLiteral("id"), shown->id }, { QStringLiteral("name"), shown->name },
            { QStringLiteral("status"), lowerStatus(shown->status) } };
        if (!shown->narrative.trimmed().isEmpty())
            map.insert(QStringLiteral("narrative"), shown->narrative);
        if (!shown->goalIds.isEmpty())
            map.insert(QStringLiteral("goalIds"), QJsonArray::fromStringList(shown->goalIds));
        if (!shown->subjectIds.isEmpty())
            map.insert(QStringLiteral("subjectIds"), QJsonArray::fromStringList(shown->subjectIds));
        return map;
    };
    // The location falls back to the list's own path when the id cannot be made into a path
    // segment.
    m_screen = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, screen,
        pathsegment::location(QStringLiteral("/strategies"), m_id).value_or(QStringLiteral("/strategies")));
}

// Defined here, where the type that m_screen points to is complete, as the deleter of a unique_ptr
// needs it to be.
StrategyDetailPage::~StrategyDetailPage() = default;

// Maps a status to the menu's entries in the order shown. Delete is in every list and comes last.
QList<QPair<StrategyDetailPage::Action, QString>> StrategyDetailPage::menuFor(StrategyStatus status)
{
    const QPair<Action, QString> remove { Action::remove, QStringLiteral("Delete") };
    switch (status) {
    case StrategyStatus::active:
        return { { Action::pause, QStringLiteral("Pause") }, { Action::markAchieved, QStringLiteral("Mark reached") },
            { Action::abandon, QStringLiteral("Stop") }, remove };
    case StrategyStatus::paused:
        return { { Action::resume, QStringLiteral("Resume") }, { Action::markAchieved, QStringLiteral("Mark reached") },
            { Action::abandon, QStringLiteral("Stop") }, remove };
    // Other statuses, pending among them, can just be deleted from the menu. A pending strategy is
    // started from the proposal card or the control button instead.
    default:
        return { remove };
    }
}

// clang-tidy 16 takes a function holding a coroutine lambda for a coroutine.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
QList<KeyedColumn::Entry> StrategyDetailPage::sections(const Strategy &strategy)
{
    // The builders and tap handlers below outlive this call, so they capture a copy and not the
    // reference passed in.
    const Strategy shown = strategy;
    // Stands for the state the entries are drawn from. m_busy is part of it so that the print
    // differs while a request runs: for a strategy never activated it ends in "|busy-" during the
    // request and in "-" otherwise.
    QByteArray print = (toWire(shown.status) + u'|' + shown.name + u'|' + shown.narrative).toUtf8()
        + (m_busy ? "|busy" : "") + (shown.activatedAt ? shown.activatedAt->toString(Qt::ISODate).toUtf8() : "-");
    QList<KeyedColumn::Entry> entries;
    const PageContext *pages = &m_context;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto scopeCard = [pages, shown](QWidget *) {
        QWidget *made = strategyCard(QStringLiteral("What I am tracking for you"), QStringLiteral("scopeDetails"));
        QVBoxLayout *column = static_cast<ElegantCard *>(made)->contentLayout();
        column->addWidget(
            scopeAccordion({ QStringLiteral("Goals"), shown.goalIds, shown.hydratedGoals,
                               QStringLiteral("No goals linked yet"), "goal", "goals", QStringLiteral("/goals?id=") },
                *pages));
        column->addWidget(scopeAccordion(
            { QStringLiteral("Subjects"), shown.subjectIds, shown.hydratedSubjects,
                QStringLiteral("No subjects in scope"), "subject", "subjects", QStringLiteral("/subjects?id=") },
            *pages));
        // Playbooks open by path, while goals and subjects open by an id query. Either way the id
        // must come last, since scopeAccordion appends it to the prefix.
        column->addWidget(
            scopeAccordion({ QStringLiteral("Playbooks"), shown.playbookIds, shown.hydratedPlaybooks,
                               QStringLiteral("No playbooks yet — proposal is anchored on your profile alone"),
                               "playbook", "playbooks", QStringLiteral("/notes/") },
                *pages));
        // Trimmed first, so a schedule of nothing but spaces counts as none and cannot bring up
        // the heading below on its own.
        const QString cron = shown.reviewCronSchedule.value_or(QString()).trimmed();
        // The divider and heading appear when at least one of the three rows will follow them. The
        // two times are tested for being present, not for being above zero, so a stored 0 still
        // gets its row.
        if (shown.expectedTimeToFirstSignalMin || shown.expectedTimeToOutcomeMin || !cron.isEmpty()) {
            column->addWidget(new ElegantDivider);
            column->addWidget(makeElegantSectionLabel(QStringLiteral("When I'll check in")));
            if (shown.expectedTimeToFirstSignalMin)
                column->addWidget(new ElegantBulletRow(QStringLiteral("First signal expected in ")
                    + StrategyProposalCard::humanise(*shown.expectedTimeToFirstSignalMin)));
            if (shown.expectedTimeToOutcomeMin)
                column->addWidget(new ElegantBulletRow(QStringLiteral("Outcome expected in ")
                    + StrategyProposalCard::humanise(*shown.expectedTimeToOutcomeMin)));
            if (!cron.isEmpty()) {
                auto *review = new ElegantBulletRow(QStringLiteral("Review schedule: ") + cronToLabel(cron));
                review->setObjectName(QStringLiteral("reviewSchedule"));
                kit::setPlainToolTip(review, cronTooltip(cron));
                column->addWidget(review);
            }
        }
        return made;
    };
    // Adds the number of goal ids and of named goals, with -1 for no list at all. Two ids add
    // "2-1" before the goals are named and "22" after, so the print changes even though the ids
    // did not; an empty list adds 0 and stays distinct from a missing one.
    const QByteArray scopePrint = print + QByteArray::number(shown.goalIds.size())
        + QByteArray::number(shown.hydratedGoals ? shown.hydratedGoals->size() : -1);

    // Proposed but never activated: the page is then just the proposal and its scope, and the
    // early return skips the header, history and controls. The proposal card brings its own way to
    // accept.
    if (shown.proposedAt && !shown.activatedAt) {
        entries.append({ QStringLiteral("proposal"), print,
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [this, shown](QWidget *) {
                // The card's callbacks may run when the page is already gone. The guarded pointer
                // turns null then, and the callback does nothing.
                QPointer<StrategyDetailPage> self(this);
                auto *proposal = new StrategyProposalCard(
                    shown,
                    [self]() -> QCoro::Task<void> {
                        if (self)
                            co_await self->activate();
                    },
                    [self] {
                        if (self)
                            self->leave();
                    },
                    m_mayAct);
                proposal->setObjectName(QStringLiteral("proposalCard"));
                return proposal;
            },
            {} });
        entries.append({ QStringLiteral("scope"), scopePrint, scopeCard, {} });
        return entries;
    }

    entries.append({ QStringLiteral("header"), print,
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [shown](QWidget *) {
            auto *header = new QWidget;
            auto *row = new QHBoxLayout(header);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(kit::text(TextRole::HeadlineSmall, strategylabels::displayName(shown), {}, 700));
            auto *chip = new ElegantToneChip(
                strategylabels::statusLabel(shown.status), strategylabels::statusTone(shown.status));
            chip->setObjectName(QStringLiteral("statusChip"));
            row->addWidget(chip);
            row->addStretch(1);
            return header;
        },
        {} });
    // The goal list must not be empty, because the link passes goalIds.first() to the dialog. A
    // strategy with several goals is restrategized for the first one.
    if (m_mayAct && !shown.goalIds.isEmpty()) {
        entries.append({ QStringLiteral("restrategize"), print,
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [this, shown](QWidget *) {
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                auto *link = new TextActionButton(QStringLiteral("Restrategize →"), [this, shown] {
                    detachTask(
                        showRestrategizeDialog(this, m_context.http, shown.goalIds.first(), shown.id, shown.name), this,
                        "restrategizing a strategy");
                });
                link->setObjectName(QStringLiteral("restrategizeLink"));
                return link;
            },
            {} });
    }
    // The narrative alone is the print, since nothing else shows in this card. A change of m_busy
    // or status leaves it as it is.
    entries.append({ QStringLiteral("narrative"), shown.narrative.toUtf8(),
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [shown](QWidget *) {
            QWidget *made
                = strategyCard(QStringLiteral("Here's how I'm getting you there"), QStringLiteral("narrativeCard"));
            static_cast<ElegantCard *>(made)->contentLayout()->addWidget(
                strategyLine(shown.narrative.isEmpty() ? QStringLiteral("Narrative coming soon.") : shown.narrative,
                    QStringLiteral("narrative")));
            return made;
        },
        {} });
    entries.append({ QStringLiteral("scope"), scopePrint, scopeCard, {} });
    // The texts are fixed and the tap uses just the id, so the id is enough as the print.
    entries.append({ QStringLiteral("approvals"), shown.id.toUtf8(),
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [pages, shown](QWidget *) {
            auto *tile = new StrategyIcon(
                kApprovalsGlyph, [] { return AppTheme::accentAdapted(AppTheme::primary()); }, 36, true);
            tile->setObjectName(QStringLiteral("approvalsIcon"));
            ElegantCard *made = linkCard(QStringLiteral("approvalsCard"), tile,
                { kit::text(TextRole::BodyLarge, QStringLiteral("Approvals waiting"), {}, 600),
                    kit::text(TextRole::BodySmall, QStringLiteral("I'll draft; you approve. Tap to see what's queued."),
                        [] { return AppTheme::txtSecondary(); }) });
            const QString id = shown.id;
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            made->setOnTap([pages, id] {
                // The id as one query value: it cannot add or replace a key.
                if (pages->navigator)
                    pages->navigator->push(QStringLiteral("/notifications?tab=approval&strategyId=")
                        + QString::fromUtf8(QUrl::toPercentEncoding(id)));
            });
            return made;
        },
        {} });
    // Read once, so the print and the ages written in the card come from the same moment.
    const QDateTime now = m_context.now();
    // The time is part of the print because the card shows ages such as how long ago the strategy
    // started. Without it those would stay as first written while the strategy itself was
    // unchanged.
    entries.append({ QStringLiteral("history"), print + now.toString(Qt::ISODate).toUtf8(),
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [shown, now](QWidget *) {
            QWidget *made = strategyCard(QStringLiteral("How it's tracking"), QStringLiteral("historyCard"));
            QVBoxLayout *column = static_cast<ElegantCard *>(made)->contentLayout();
            // An activated strategy without a review gets two rows, its start and the note that no
            // review has been done. With a review the second row gives its age instead. A pending
            // one never activated or reviewed gets just the hint to accept the draft.
            if (shown.activatedAt)
                column->addWidget(new ElegantBulletRow(
                    QStringLiteral("Started ") + strategylabels::formatSince(*shown.activatedAt, now)));
            if (shown.lastReviewedAt)
                column->addWidget(new ElegantBulletRow(
                    QStringLiteral("Last reviewed ") + strategylabels::formatSince(*shown.lastReviewedAt, now)));
            else if (shown.activatedAt)
                column->addWidget(
                    new ElegantBulletRow(QStringLiteral("No reviews yet — I'll do the first check on schedule.")));
            if (!shown.activatedAt && shown.status == StrategyStatus::pending)
                column->addWidget(new ElegantBulletRow(QStringLiteral("Not running yet. Accept the draft to start.")));
            return made;
        },
        {} });
    // An empty parent id is treated like a missing one, so no card appears that would lead
    // nowhere.
    if (shown.parentStrategyId && !shown.parentStrategyId->isEmpty()) {
        entries.append({ QStringLiteral("supersession"), shown.parentStrategyId->toUtf8(),
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [pages, shown](QWidget *) {
                auto *icon = new StrategyIcon(
                    QStringLiteral("info"), [] { return toneColor(ElegantTone::Info); }, 20, false);
                icon->setObjectName(QStringLiteral("supersessionIcon"));
                ElegantCard *made = linkCard(QStringLiteral("supersessionCard"), icon,
                    { strategyLine(QStringLiteral("Replaces an earlier strategy. Tap to see what it looked like.")) },
                    [] { return toneColor(ElegantTone::Info); });
                const QString parent = *shown.parentStrategyId;
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                made->setOnTap([pages, parent] {
                    // A parent id that does not fit in a path gives no location, and the tap is
                    // then ignored.
                    if (const std::optional<QString> location
                        = pathsegment::location(QStringLiteral("/strategies"), parent);
                        location && pages->navigator)
                        pages->navigator->push(*location);
                });
                return made;
            },
            {} });
    }
    // The single button offers the one step that fits the status. A pending strategy gets this far
    // when it has no proposal date or was activated before; the others are closed and have no next
    // step here.
    if (m_mayAct
        && (shown.status == StrategyStatus::pending || shown.status == StrategyStatus::active
            || shown.status == StrategyStatus::paused)) {
        entries.append({ QStringLiteral("controls"), print,
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [this, shown](QWidget *) {
                QString label;
                QString busy;
                std::function<void()> act;
                QPointer<StrategyDetailPage> self(this);
                if (shown.status == StrategyStatus::pending) {
                    label = QStringLiteral("Accept and run this");
                    busy = QStringLiteral("Starting…");
                    // Starting, pausing and resuming are detached tasks, as a button's callback
                    // cannot wait. The guarded pointer is checked at the click because the
                    // button's closure may outlast the page.
                    act = [self] {
                        if (self)
                            detachTask(self->activate(), self, "starting a strategy");
                    };
                } else if (shown.status == StrategyStatus::active) {
                    label = QStringLiteral("Pause");
                    busy = QStringLiteral("Pausing…");
                    act = [self] {
                        if (self)
                            detachTask(self->run(Action::pause), self, "pausing a strategy");
                    };
                } else {
                    label = QStringLiteral("Resume");
                    busy = QStringLiteral("Resuming…");
                    act = [self] {
                        if (self)
                            detachTask(self->run(Action::resume), self, "resuming a strategy");
                    };
                }
                auto *holder = new QWidget;
                auto *row = new QHBoxLayout(holder);
                row->setContentsMargins(0, 0, 0, 0);
                row->addStretch(1);
                // While busy the button gets the waiting text and an empty function, so a second
                // click has nothing to run. The status changes only once the reply is stored, so a
                // strategy being paused still takes the active branch and reads "Pausing…" until
                // then.
                auto *button = new PrimaryButton(m_busy ? busy : label, m_busy ? std::function<void()>() : act);
                button->setObjectName(QStringLiteral("controlButton"));
                row->addWidget(button);
                return holder;
            },
            {} });
    }
    return entries;
}

// Used by both the proposal card and the "Accept and run this" button. It asks for no
// confirmation.
QCoro::Task<void> StrategyDetailPage::activate()
{
    const QString step = QStringLiteral("activate");
    const QString failure = QStringLiteral("Could not start this strategy");
    const QString success = QStringLiteral("Strategy running");
    co_await transition(step, failure, success);
}

// Carries out one choice from the menu or the control button. Pause and resume go straight to
// transition(); reaching and stopping ask first, and delete asks inside remove().
QCoro::Task<void> StrategyDetailPage::run(Action action)
{
    QPointer<StrategyDetailPage> self(this);
    switch (action) {
    case Action::pause: {
        const QString step = QStringLiteral("pause");
        const QString failure = QStringLiteral("Could not pause this strategy");
        const QString success = QStringLiteral("Paused");
        co_await transition(step, failure, success);
        co_return;
    }
    case Action::resume: {
        const QString step = QStringLiteral("resume");
        const QString failure = QStringLiteral("Could not resume this strategy");
        const QString success = QStringLiteral("Strategy resumed");
        co_await transition(step, failure, success);
        co_return;
    }
    case Action::markAchieved:
    case Action::abandon: {
        // The two closing steps share one flow and differ in words, in the step sent and in
        // whether the dialog is marked destructive, which holds for stopping alone.
        const bool reached = action == Action::markAchieved;
        ElegantConfirmOptions confirm;
        confirm.title = reached ? QStringLiteral("Mark this as reached?") : QStringLiteral("Stop this strategy?");
        confirm.body = reached
            ? QStringLiteral("I'll close it out and stop drafting more actions. The goal's progress stays as-is.")
            : QStringLiteral("I'll stop drafting actions for this one. You can pick a new direction later.");
        confirm.confirmLabel = reached ? QStringLiteral("Mark reached") : QStringLiteral("Stop");
        confirm.destructive = !reached;
        // The page can be destroyed while the dialog is open, so self is checked before any member
        // is used. Closing the dialog without an answer gives no value, which differs from true
        // and so counts as a no.
        const std::optional<bool> agreed = co_await showElegantConfirm(this, confirm);
        if (!self || agreed != true)
            co_return;
        const QString step = reached ? QStringLiteral("mark-achieved") : QStringLiteral("abandon");
        const QString failure = reached ? QStringLiteral("Could not mark this strategy as reached")
                                        : QStringLiteral("Could not stop this strategy");
        const QString success = reached ? QStringLiteral("Marked as reached") : QStringLiteral("Stopped");
        co_await transition(step, failure, success);
        co_return;
    }
    case Action::remove:
        co_await remove();
        co_return;
    }
}

// Sends one state change and shows its outcome. The strings are taken by value so that they live
// in the coroutine's frame until the toast, after the caller's own may be gone.
QCoro::Task<void> StrategyDetailPage::transition(QString move, QString failure, QString success)
{
    // One request at a time: a second step during a running one ends here without a message, as
    // does a step before a strategy is loaded.
    if (m_busy || !strategy())
        co_return;
    QPointer<StrategyDetailPage> self(this);
    // Set before the refresh, so that sections() sees it and draws the button in its waiting
    // state.
    m_busy = true;
    m_view->frame()->refresh();
    StrategyService strategies(m_context.http);
    // After the try block either updated or error holds a value, and the code below picks the
    // toast by looking at updated.
    std::optional<Strategy> updated;
    std::optional<QString> error;
    try {
        // The steps are matched by text, and whatever matches none of the four runs markAchieved.
        // That is how "mark-achieved" gets there, so a new step needs a branch of its own before
        // the last else.
        if (move == QLatin1String("activate"))
            updated = co_await strategies.activateStrategy(m_id);
        else if (move == QLatin1String("pause"))
            updated = co_await strategies.pauseStrategy(m_id);
        else if (move == QLatin1String("resume"))
            updated = co_await strategies.resumeStrategy(m_id);
        else if (move == QLatin1String("abandon"))
            updated = co_await strategies.abandonStrategy(m_id);
        else
            updated = co_await strategies.markAchieved(m_id);
    } catch (const std::exception &thrown) {
        error = friendlyErrorMessage(thrown);
    }
    // The page may have closed during the request. Its members must not be touched then, so no
    // toast is shown either, though the change may have been made by the service.
    if (!self)
        co_return;
    // Cleared before the value is stored and the frame refreshed, so the new sections are drawn
    // with a working button. On failure too, or the page would stay locked.
    m_busy = false;
    if (updated) {
        // The service's reply replaces the shown strategy directly, with no second fetch. On
        // failure the old value stays, and the refresh below brings back the button it had.
        m_view->resource()->setValue(*updated);
        m_context.toast(ToastVariant::Success, success);
    } else {
        m_context.toast(ToastVariant::Error, failure, error);
    }
    m_view->frame()->refresh();
}

// Kept apart from transition() because the service answers with a yes or no and not with an
// updated strategy, and because success ends in leaving the page.
QCoro::Task<void> StrategyDetailPage::remove()
{
    QPointer<StrategyDetailPage> self(this);
    const QString title = QStringLiteral("Delete this strategy?");
    const QString body = QStringLiteral("I'll archive it. The Goal it served is untouched.");
    const QString confirmLabelText = QStringLiteral("Delete");
    if (!co_await confirmDestructive(this, title, body, confirmLabelText) || m_busy)
        co_return;
    m_busy = true;
    StrategyService strategies(m_context.http);
    // Stays false when the request throws, so a refusal and an exception share the error toast
    // below. A plain refusal has no detail to add to it.
    bool deleted = false;
    std::optional<QString> error;
    try {
        deleted = co_await strategies.deleteStrategy(m_id);
    } catch (const std::exception &thrown) {
        error = friendlyErrorMessage(thrown);
    }
    if (!self)
        co_return;
    m_busy = false;
    if (!deleted) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not delete this strategy"), error);
        co_return;
    }
    m_context.toast(ToastVariant::Success, QStringLiteral("Deleted"));
    // Reached on success alone; after a failure the page stays open with the strategy still shown.
    leave();
}

// Opens the popup at the mouse pointer and runs what was picked. The entries come from the status
// at that moment, so they follow earlier changes such as a pause.
QCoro::Task<void> StrategyDetailPage::openMenu()
{
    const Strategy *shown = strategy();
    if (!shown)
        co_return;
    QList<ElegantPopupItem<int>> items;
    for (const auto &[action, label] : menuFor(shown->status)) {
        // Stop and Delete are flagged as destructive, the same two choices that ask with a
        // destructive confirmation later.
        const bool destructive = action == Action::abandon || action == Action::remove;
        // The popup works with int values, so the action is stored as its number and cast back
        // once picked. Both casts must keep to the same enum.
        items.append({ int(action), label, std::nullopt, std::nullopt, true, destructive });
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<StrategyDetailPage> self(this);
    const std::optional<int> picked = co_await chooseElegantPopupAt<int>(this, QCursor::pos(), items, options);
    // Closing the menu without a choice gives no value. The page may also have gone while it was
    // open, so self is checked before run() is called on it.
    if (!self || !picked)
        co_return;
    const Action action = Action(*picked);
    co_await run(action);
}

// The one way out, shared by the back button, the not-found notice, the proposal card and a
// finished delete. The list's path is passed along as the place this page belongs under.
void StrategyDetailPage::leave()
{
    pagehost::goBack(m_context, QStringLiteral("/strategies"));
}
