/*
 * Shows the teams of a session as a column of cards and, in front of that, a gate page that
 * decides whether the cards are needed at all. The gate starts its coroutine from its constructor,
 * waits for the session, then either swaps its loader for the selector within the same layout or
 * navigates to a home route. A tap on a card starts a second coroutine, which waits for the team
 * to be set before it navigates, so the home page opens with the choice in place. Both coroutines
 * can outlive their page, so they hold it through a QPointer and test it after waiting.
 */
#include "pages/team/team_selector_page.h"

#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/focus_order.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "utils/display_initials.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxContent = 640;

// The arguments are taken by value because the coroutine goes on after its caller has returned; a
// reference to the tapped team could dangle during the wait.
QCoro::Task<void> selectThenGoHome(
    QPointer<TeamSelectorPage> page, QPointer<TeamContextViewModel> teamContext, SessionTeamMembership team)
{
    // Without a view model the selection is skipped, yet the navigation below still happens.
    if (teamContext)
        co_await teamContext->setCurrentTeam(team.leaderId, team);
    // The page may have been destroyed during the wait. Navigating then would pull the user away
    // from wherever they have gone since.
    if (!page)
        co_return;
    if (Navigator *navigator = Navigator::current())
        navigator->go(QStringLiteral("/team-member-home"));
}

QWidget *badgeRow(const SessionTeamMembership &team, QWidget *parent)
{
    auto *row = new QWidget(parent);
    QHBoxLayout *layout = TeamLook::addRoleBadges(row, team, QStringLiteral("permissions"));
    if (team.isPrimary) {
        auto *primary = new TintBadge(QStringLiteral("Primary"), TeamLook::currentGreen(), row);
        primary->setObjectName(QStringLiteral("primaryBadge"));
        layout->addWidget(primary);
    }
    // The stretch takes the spare width, so the badges stay together at the leading edge.
    layout->addStretch(1);
    return row;
}

ElegantLabel *label(const QString &text, TextRole role, int weight, bool secondary, QWidget *parent)
{
    auto *result = new ElegantLabel(text, parent);
    result->setStyle(AppTheme::textStyle(role).withWeight(weight));
    if (secondary)
        result->setColorFunction([] { return AppTheme::txtSecondary(); });
    else
        result->setColorFunction([] { return AppTheme::txtPrimary(); });
    return result;
}
} // namespace

TeamSelectorPage::TeamSelectorPage(SessionContext sessionContext, TeamContextViewModel *teamContext, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(sessionContext))
    , m_teamContext(teamContext)
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome { QStringLiteral("Select Team"), {}, false, {}, false }))
{
    setObjectName(QStringLiteral("teamSelectorPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);

    auto *column = new QWidget(this);
    column->setMaximumWidth(kMaxContent);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *title = label(QStringLiteral("Select Team"), TextRole::HeadlineMedium, 600, false, column);
    title->setObjectName(QStringLiteral("selectorTitle"));
    layout->addWidget(title);
    layout->addWidget(
        label(QStringLiteral("Choose which team you want to work with"), TextRole::BodyMedium, 400, true, column));
    layout->addSpacing(18);

    // A session without a membership list is treated like one with an empty list: both lead to the
    // empty state.
    const QList<SessionTeamMembership> teams = m_session.teamMemberships.value_or(QList<SessionTeamMembership>());
    if (teams.isEmpty()) {
        layout->addWidget(buildEmptyState(), 1);
    } else {
        QScrollArea *scroll = TeamLook::listScroll(column);
        auto *host = new QWidget(scroll);
        auto *list = new QVBoxLayout(host);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(16);
        for (const SessionTeamMembership &team : teams) {
            auto *tile = new TeamLetterTile(DisplayInitials::leaderInitial(team.leaderName), 44);
            tile->setFill(TeamLetterTile::Fill::Tint, TeamLook::gradientStart());
            TeamChoiceCard::Look look;
            look.radius = 12;
            look.padding = QMargins(16, 14, 16, 14);
            look.tileGap = 14;
            auto *card = new TeamChoiceCard(tile, team.leaderName, team.leaderEmail, look, host);
            card->addBelow(badgeRow(team, card));
            card->setTrailing(new GlyphView(TeamLook::kChevronRightGlyph, 18, QColor(), card));
            // The lambda copies the team: the loop variable refers into a local list that is gone
            // once the constructor returns, long before a tap.
            card->setOnTap([this, team] { selectTeam(team); });
            m_cards.append(card);
            list->addWidget(card);
        }
        // Takes the height left over by a short list, so the cards keep their own height and stay
        // at the top.
        list->addStretch(1);
        scroll->setWidget(host);
        layout->addWidget(scroll, 1);
    }
    // Centred, at most kMaxContent wide.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The large stretch lets the column take nearly all the width until its maximum stops it. With
    // 1000 px inside the margins the column gets 640 and each side 180; with 400 px it gets about
    // 392 and each side about 4.
    row->addWidget(column, 100);
    row->addStretch(1);
    outer->addLayout(row, 1);
    // Runs last, once the cards or the empty state exist as children of the page.
    FocusOrder::apply(this);
}

// Defined here rather than in the header, where PageScaffold is just declared: the unique_ptr
// needs the complete type to delete it.
TeamSelectorPage::~TeamSelectorPage() = default;

// The result starts as a child of the page and moves to the column when the constructor adds it to
// that layout. The stretches of 1 above and 2 below place the content over the middle: of 300
// spare px, 100 go above and 200 below.
QWidget *TeamSelectorPage::buildEmptyState()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("teamSelectorEmpty"));
    auto *layout = new QVBoxLayout(empty);
    layout->addStretch(1);
    auto *icon = new GlyphView(TeamLook::kTeamsGlyph, 56, QColor(), empty);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    auto *heading = label(QStringLiteral("No Teams Available"), TextRole::HeadlineSmall, 600, false, empty);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    auto *body = label(QStringLiteral("You are not a member of any teams yet"), TextRole::BodyMedium, 400, true, empty);
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    layout->addStretch(2);
    return empty;
}

void TeamSelectorPage::selectTeam(const SessionTeamMembership &team)
{
    // Passing the team here copies it into the coroutine, so the reference needs to hold just for
    // this call.
    detachTask(selectThenGoHome(QPointer<TeamSelectorPage>(this), m_teamContext, team), this, "selecting the team");
}

void TeamSelectorPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}

// A friend of the gate page, since it sets m_selector and reads m_teamContext. fetch is held by
// value so that a closure behind it, with its captures, lives as long as the task it returned.
QCoro::Task<void> runTeamSelectorGate(QPointer<TeamSelectorGatePage> page, TeamSelectorGatePage::Fetch fetch)
{
    std::optional<SessionContext> session;
    try {
        session = co_await fetch();
    } catch (...) {
        // A fetch that throws ends up like one that returned no session, so the user still moves
        // on to a home route instead of staying on the loader.
        session.reset();
    }
    if (!page)
        co_return;
    // Having no own workspace is the sole test; the number of teams is not looked at. Such a user
    // with no team sees the selector's empty state.
    if (session && !session->hasOwnWorkspace) {
        page->m_selector = new TeamSelectorPage(*session, page->m_teamContext, page);
        auto *layout = page->layout();
        // The loader has to leave the layout before the selector enters, or both would share the
        // page. takeAt hands over the layout item, which is deleted here, but the item does not
        // own its widget, so that is released separately.
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        layout->addWidget(page->m_selector);
        co_return;
    }
    // An owner, or no session: stay on the progress page and move on after
    // the frame.
    RouteContext context;
    context.teamContext = page->m_teamContext;
    context.windowWidth = page->window() ? page->window()->width() : 0;
    // A fetch that finishes without suspending brings the coroutine here while the page's
    // constructor is still running. Waiting for the event loop lets construction finish first, and
    // with the page as context object the timer is dropped if the page goes.
    QTimer::singleShot(0, page, [page, context] {
        if (!page)
            return;
        if (Navigator *navigator = Navigator::current())
            navigator->go(RoleBasedNavigation::homeForBreakpoint(context));
    });
}

TeamSelectorGatePage::TeamSelectorGatePage(TeamContextViewModel *teamContext, Fetch fetch, QWidget *parent)
    : QWidget(parent)
    , m_teamContext(teamContext)
{
    setObjectName(QStringLiteral("teamSelectorGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *loader = new CircularLoader(this, 32, 2.5, AppTheme::primary());
    loader->setObjectName(QStringLiteral("teamSelectorLoader"));
    layout->addWidget(loader, 0, Qt::AlignCenter);
    // Comes after the layout is filled: the coroutine starts at once and may already replace the
    // loader before this call returns.
    detachTask(
        runTeamSelectorGate(QPointer<TeamSelectorGatePage>(this), std::move(fetch)), this, "opening the team selector");
}

void TeamSelectorGatePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}
