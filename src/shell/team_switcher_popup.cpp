/*
 * Builds the team switcher's panel and opens it as a modal placed under an anchor widget. The
 * memberships are fixed at construction; typing in the search or a change of the team context runs
 * rebuild, which recreates the cards from the filtered list and the current leader id. A tap on a
 * card or Return in the search ends in choose, which closes the modal and then hands the team over
 * to start the switch. The panel's size follows the number of filtered teams, so rebuild also asks
 * the overlay to place it again.
 */
#include "shell/team_switcher_popup.h"

#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/team_cards.h"
#include "utils/display_initials.h"
#include "view_models/team_context_view_model.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Room around the card for its shadow. The placement in showTeamSwitcherPopup takes off the same
// 14 as a literal, so the two must change together.
constexpr int kShadowRoom = 14;
constexpr int kInner = 12;

QWidget *badgeRow(const SessionTeamMembership &team, QWidget *parent)
{
    auto *row = new QWidget(parent);
    TeamLook::addRoleBadges(row, team, QStringLiteral("perms"))->addStretch(1);
    return row;
}
} // namespace

TeamSwitcherPopup::TeamSwitcherPopup(
    QList<SessionTeamMembership> memberships, TeamContextViewModel *teamContext, QWidget *parent)
    : QWidget(parent)
    , m_memberships(std::move(memberships))
    , m_teamContext(teamContext)
{
    setObjectName(QStringLiteral("teamSwitcherPopup"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 12);
    auto *title = new ElegantLabel(QStringLiteral("Switch Team"), this);
    title->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600));
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    title->setWordWrap(false);
    header->addWidget(title, 1);
    m_count = new ElegantLabel(QString(), this);
    m_count->setObjectName(QStringLiteral("teamSwitcherCount"));
    m_count->setStyle(AppTheme::textStyle(TextRole::LabelMedium));
    m_count->setColorFunction([] { return AppTheme::txtSecondary(); });
    m_count->setWordWrap(false);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(m_count, 0, Qt::AlignVCenter);
    outer->addLayout(header);
    outer->addWidget(TeamLook::divider(this));

    m_search = new PageSearchField(QStringLiteral("Search teams"), this);
    auto *searchBox = new QVBoxLayout;
    searchBox->setContentsMargins(kInner, kInner, kInner, 8);
    searchBox->addWidget(m_search);
    outer->addLayout(searchBox);

    QScrollArea *scroll = TeamLook::listScroll(this);
    scroll->setObjectName(QStringLiteral("teamSwitcherList"));
    m_listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(kInner, 0, kInner, 8);
    m_list->setSpacing(4);
    scroll->setWidget(m_listHost);
    outer->addWidget(scroll, 1);

    outer->addWidget(TeamLook::divider(this));
    m_personalSlot = new QVBoxLayout;
    m_personalSlot->setContentsMargins(kInner, 8, kInner, kInner);
    outer->addLayout(m_personalSlot);

    connect(m_search, &PageSearchField::textChanged, this, &TeamSwitcherPopup::rebuild);
    connect(m_search, &PageSearchField::submitted, this, &TeamSwitcherPopup::chooseTopMatch);
    if (m_teamContext)
        connect(m_teamContext, &TeamContextViewModel::changed, this, &TeamSwitcherPopup::rebuild);
    // Comes last because it fills the count, the list and the personal slot and reads the search
    // text, all of which must exist by now.
    rebuild();
}

QList<SessionTeamMembership> TeamSwitcherPopup::filteredTeams() const
{
    // Filters the full membership list every time, so shortening the search text brings teams
    // back.
    return TeamFilter::filter(m_memberships, m_search->text());
}

QString TeamSwitcherPopup::countText() const
{
    return m_count->text();
}

QSize TeamSwitcherPopup::sizeHint() const
{
    // The list's natural height, so a short list needs no scrolling; the
    // card never grows past its maximum.
    const qsizetype rows = filteredTeams().size();
    // Two teams: 2 * 89 + 8 = 186, and 48 + 1 + 64 + 186 + 1 + 80 = 380, under the cap, so 408
    // with the shadow room. Three teams come to 469, are capped at 400 and give 428, and the list
    // scrolls. With no match the 52 stands for the message, which gives 246, or 274 with the
    // shadow room.
    const int list = rows > 0 ? int(rows) * 89 + 8 : 52;
    const int height = 48 + 1 + 64 + list + 1 + 80;
    return { kWidth + 2 * kShadowRoom, std::min(height, kMaxHeight) + 2 * kShadowRoom };
}

void TeamSwitcherPopup::rebuild()
{
    TeamLook::clearList(m_list);
    // No id means the personal account is active, and a context that is missing or already
    // destroyed reads the same way.
    const std::optional<QString> currentId = m_teamContext ? m_teamContext->leaderId() : std::optional<QString>();
    const QList<SessionTeamMembership> teams = filteredTeams();
    m_count->setText(QString::number(teams.size()));
    if (teams.isEmpty()) {
        ElegantLabel *empty = TeamLook::noMatchLabel(m_listHost);
        empty->setObjectName(QStringLiteral("teamSwitcherEmpty"));
        m_list->addSpacing(16);
        m_list->addWidget(empty);
    }
    for (const SessionTeamMembership &team : teams) {
        // The id must be present as well as equal, so on the personal account no team card is
        // marked.
        const bool current = currentId && *currentId == team.leaderId;
        auto *tile = new TeamLetterTile(DisplayInitials::leaderInitial(team.leaderName), 32);
        tile->setFill(current ? TeamLetterTile::Fill::Gradient : TeamLetterTile::Fill::Neutral);
        TeamChoiceCard::Look look;
        look.plainBorder = false;
        if (current)
            look.tint = TeamLook::gradientStart();
        auto *card = new TeamChoiceCard(tile, team.leaderName, team.leaderEmail, look, m_listHost);
        card->addBelow(badgeRow(team, card));
        if (current)
            card->setTrailing(new GlyphView(TeamLook::kCheckGlyph, 18, TeamLook::currentGreen(), card));
        else
            card->setOnTap([this, team] { choose(team); });
        // The cards are added in the filter's order, which is also the order chooseTopMatch takes
        // its first team from.
        m_list->addWidget(card);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its cards
    // out.
    m_list->addStretch(1);

    // Deletion is deferred because a rebuild may be reached from an event the old card is still
    // handling. The new card then takes its place in m_personal.
    if (m_personal)
        m_personal->deleteLater();
    const bool personal = !currentId.has_value();
    auto *tile = new TeamLetterTile(QString(), 32);
    tile->setGlyph(TeamLook::kPersonGlyph);
    tile->setFill(TeamLetterTile::Fill::Tint, TeamLook::personalBlue());
    TeamChoiceCard::Look look;
    look.tint = TeamLook::personalBlue();
    auto *card = new TeamChoiceCard(tile, QStringLiteral("My Personal Account"),
        personal ? QStringLiteral("Currently active") : QStringLiteral("Switch to your personal account"), look, this);
    card->setObjectName(QStringLiteral("personalAccountCard"));
    if (personal) {
        card->setTrailing(new GlyphView(TeamLook::kCheckGlyph, 18, TeamLook::currentGreen(), card));
    } else {
        card->setTrailing(new GlyphView(TeamLook::kArrowRightGlyph, 18, TeamLook::personalBlue(), card));
        // The empty optional stands for the personal account all the way through choose. The
        // active account's card gets no tap handler, just like the current team's.
        card->setOnTap([this] { choose(std::nullopt); });
    }
    m_personalSlot->addWidget(card);
    m_personal = card;
    updateGeometry();
    // The number of rows may have changed the height, and the overlay's place callback reads
    // sizeHint again. The constructor's own rebuild runs before the popup is handed to a modal,
    // hence the check.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->relayout();
}

// Looks at the filtered teams alone, so Return never picks the personal account and does nothing
// when no team matches.
void TeamSwitcherPopup::chooseTopMatch()
{
    const QList<SessionTeamMembership> teams = filteredTeams();
    const std::optional<QString> currentId = m_teamContext ? m_teamContext->leaderId() : std::optional<QString>();
    // The current team is listed but not a choice, so its Return does nothing.
    if (!teams.isEmpty() && !(currentId && *currentId == teams.first().leaderId))
        choose(teams.first());
}

// The team is passed by value because it is still needed after the modal, and with it the card
// whose handler held the team, has been told to close. Nothing of the popup is used after that.
void TeamSwitcherPopup::choose(std::optional<SessionTeamMembership> team)
{
    closeModal(this);
    TeamLook::startSwitch(std::move(team));
}

void TeamSwitcherPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CleanCardOptions options;
    options.borderRadius = 12;
    options.shadow = AppTheme::shadowThemedMd();
    const BoxDecoration box = AppTheme::cleanCardDecorationThemed(options);
    BoxPainter::paint(painter, QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom), box);
}

ModalOverlay *showTeamSwitcherPopup(
    QWidget *anchor, QList<SessionTeamMembership> memberships, TeamContextViewModel *teamContext)
{
    // Callers must expect a null result, as no popup is created without a visible anchor.
    if (!anchor || !anchor->isVisible())
        return nullptr;
    // Prefers the window of the anchor's modal host and falls back to its top-level window. The
    // anchor's position is mapped into this same widget, so it must be an ancestor of the anchor.
    QWidget *window = ModalHost::of(anchor).window() ? ModalHost::of(anchor).window() : anchor->window();
    auto *popup = new TeamSwitcherPopup(std::move(memberships), teamContext);
    ModalOptions options;
    options.barrierColor = QColor(Qt::transparent);
    options.placement = ModalPlacement::Custom;
    options.maxWidth = TeamSwitcherPopup::kWidth;
    const QPoint topLeft = anchor->mapTo(window, QPoint(0, 0));
    const QRect anchorRect(topLeft, anchor->size());
    // The anchor's rectangle is captured as it was on opening, while the popup's hint is read on
    // each call so that filtering can change the height.
    options.place = [popup, anchorRect](const QSize &overlay) {
        const QSize hint = popup->sizeHint();
        // An anchor at x 100, y 10, sized 200 by 44, has its centre at x 199, so a popup 388 wide
        // starts at 5. Its top is 53 + 1 + 4 - 14 = 44, which puts the card's edge at 58; the + 1
        // is there because QRect's bottom is the last row inside it.
        const int left = anchorRect.center().x() - hint.width() / 2;
        // The popup's shadow room sits above its card, so the card's top
        // edge lands 4 px under the anchor.
        const int top = anchorRect.bottom() + 1 + 4 - 14;
        // Cuts the height to what is left below the top: in an overlay 300 high with a top of 44,
        // a hint of 428 becomes 256. The inner max keeps it from going negative.
        const int height = std::min(hint.height(), std::max(0, overlay.height() - top));
        // std::clamp needs an upper bound no lower than its lower one, so an overlay narrower than
        // the popup uses 0 and the popup starts at the left edge.
        return QRect(std::clamp(left, 0, std::max(0, overlay.width() - hint.width())), top, hint.width(), height);
    };
    return ModalHost::of(window).open(window, popup, std::move(options));
}
