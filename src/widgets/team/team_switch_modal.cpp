/*
 * Shows a searchable list of teams with the personal account below it, and starts an account
 * switch when one is picked. The constructor builds the fixed parts once, while rebuild() clears
 * and refills the list whenever the search text or the team context changes. The team list is a
 * copy taken at construction, so a context change alters which team is marked current, not which
 * teams exist. A tap and the Return key both end in selectTeam(), which closes the sheet and then
 * starts the switch.
 */
#include "widgets/team/team_switch_modal.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/team_cards.h"
#include "utils/display_initials.h"
#include "view_models/team_context_view_model.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char32_t kCloseGlyph = 0xE1B2;

// The pixmap has twice the logical size and a device pixel ratio of 2, so painting still uses
// logical coordinates: size 16 gives 32 by 32 real pixels, and the glyph is drawn into a 16 by 16
// rectangle.
QIcon glyphIcon(char32_t glyph, const QColor &color, int size)
{
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    SmoothPainter painter(&pixmap);
    Icon::paintGlyph(painter, glyph, color, QRectF(0, 0, size, size), size);
    return QIcon(pixmap);
}

QWidget *footerStrip(const SessionTeamMembership &team, bool current, QWidget *parent)
{
    auto *row = new QWidget(parent);
    QHBoxLayout *layout = TeamLook::addRoleBadges(row, team, QStringLiteral("permissions"));
    // The stretch stays between the role badges and the mark, which pushes "Current" to the right
    // edge of the card.
    layout->addStretch(1);
    if (current) {
        auto *mark = new TintBadge(QStringLiteral("Current"), TeamLook::currentGreen(), row);
        mark->setObjectName(QStringLiteral("currentMark"));
        mark->setGlyph(TeamLook::kCheckGlyph);
        layout->addWidget(mark);
    }
    return row;
}
} // namespace

TeamSwitchModal::TeamSwitchModal(QList<SessionTeamMembership> teams, TeamContextViewModel *teamContext, QWidget *parent)
    : QWidget(parent)
    , m_teams(std::move(teams))
    , m_teamContext(teamContext)
{
    setObjectName(QStringLiteral("teamSwitchModal"));
    auto *outer = kit::columnLayout(this, { 20, 4, 20, 16 }, 12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new ElegantLabel(
        QStringLiteral("Switch Team"), AppTheme::textStyle(TextRole::HeadlineSmall).withWeight(600),
        [] { return AppTheme::txtPrimary(); }, this);
    titles->addWidget(title);
    auto *subtitle = new ElegantLabel(
        QStringLiteral("Select which leader you want to work with"), AppTheme::textStyle(TextRole::BodyMedium),
        [] { return AppTheme::txtSecondary(); }, this);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("teamSheetClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(32, 32);
    close->setIconSize(QSize(16, 16));
    close->setIcon(glyphIcon(kCloseGlyph, AppTheme::txtSecondary(), 16));
    // The radius is half of the fixed 32-pixel side, which makes the background a circle.
    close->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 16px; background: %1; }"
                       "QToolButton:hover { background: %2; }")
            .arg(AppTheme::bgSecondary().name(QColor::HexArgb), AppTheme::bgTertiary().name(QColor::HexArgb)));
    connect(close, &QToolButton::clicked, this, [this] { closeModal(this); });
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);

    m_search = new PageSearchField(QStringLiteral("Search teams"), this);
    outer->addWidget(m_search);

    m_scroll = TeamLook::listScroll(this);
    m_scroll->setObjectName(QStringLiteral("teamSheetList"));
    m_listHost = new QWidget(m_scroll);
    m_list = kit::columnLayout(m_listHost, { 0, 0, 0, 0 }, 12);
    // The scroll area owns the host from here on. The rows are children of the host, so rebuild()
    // can replace them without touching the scroll area.
    m_scroll->setWidget(m_listHost);
    outer->addWidget(m_scroll, 1);

    connect(m_search, &PageSearchField::textChanged, this, &TeamSwitchModal::rebuild);
    connect(m_search, &PageSearchField::submitted, this, &TeamSwitchModal::selectTopMatch);
    // The context may be null. The list then follows the search alone and marks no team as
    // current.
    if (m_teamContext)
        connect(m_teamContext, &TeamContextViewModel::changed, this, &TeamSwitchModal::rebuild);
    // This comes last because rebuild() reads m_search and fills m_list, which must both exist by
    // now.
    rebuild();
}

// Reads the search text at the time of the call. rebuild() and selectTopMatch() both go through
// here, so Return acts on the same first team that the list shows.
QList<SessionTeamMembership> TeamSwitchModal::filteredTeams() const
{
    return TeamFilter::filter(m_teams, m_search->text());
}

void TeamSwitchModal::rebuild()
{
    TeamLook::clearList(m_list);
    // Empty when there is no context or it has no leader. No team then counts as current, and each
    // card can be tapped.
    const std::optional<QString> currentId = m_teamContext ? m_teamContext->leaderId() : std::optional<QString>();
    const QList<SessionTeamMembership> teams = filteredTeams();
    if (teams.isEmpty()) {
        ElegantLabel *empty = TeamLook::noMatchLabel(m_listHost);
        empty->setObjectName(QStringLiteral("teamSheetEmpty"));
        m_list->addSpacing(12);
        m_list->addWidget(empty);
        m_list->addSpacing(12);
    }
    for (const SessionTeamMembership &team : teams) {
        const bool current = currentId && *currentId == team.leaderId;
        auto *tile = new TeamLetterTile(DisplayInitials::leaderInitial(team.leaderName), 40);
        tile->setFill(current ? TeamLetterTile::Fill::Gradient : TeamLetterTile::Fill::Tint);
        TeamChoiceCard::Look look;
        look.radius = 12;
        look.padding = QMargins(14, 12, 14, 12);
        if (current)
            look.tint = TeamLook::gradientStart();
        auto *card = new TeamChoiceCard(tile, team.leaderName, team.leaderEmail, look, m_listHost);
        card->addBelow(footerStrip(team, current, card));
        // The team is captured by value, because the card keeps the callback long after this loop
        // and its list are gone.
        if (!current)
            card->setOnTap([this, team] { selectTeam(team); });
        m_list->addWidget(card);
    }

    // From here on the filter has no say: the divider and the personal account are added even when
    // no team matches the search.
    m_list->addWidget(TeamLook::divider(m_listHost));

    auto *tile = new TeamLetterTile(QString(), 40);
    tile->setGlyph(TeamLook::kPersonGlyph);
    tile->setFill(TeamLetterTile::Fill::Tint, TeamLook::personalBlue());
    TeamChoiceCard::Look look;
    look.radius = 12;
    look.padding = QMargins(14, 12, 14, 12);
    look.tint = TeamLook::personalBlue();
    auto *personal = new TeamChoiceCard(tile, QStringLiteral("My Personal Account"),
        QStringLiteral("Switch to your personal account"), look, m_listHost);
    personal->setObjectName(QStringLiteral("personalAccountCard"));
    personal->setTrailing(new GlyphView(TeamLook::kArrowRightGlyph, 18, TeamLook::personalBlue(), personal));
    personal->setOnTap([this] { switchToMyAccount(); });
    m_list->addWidget(personal);
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    m_list->addStretch(1);
}

// Looks at the first match alone. If the matches are the current team followed by another one,
// Return does nothing rather than skip ahead to the second.
void TeamSwitchModal::selectTopMatch()
{
    const QList<SessionTeamMembership> teams = filteredTeams();
    const std::optional<QString> currentId = m_teamContext ? m_teamContext->leaderId() : std::optional<QString>();
    // The current team is listed but not a choice, so its Return does nothing.
    if (!teams.isEmpty() && !(currentId && *currentId == teams.first().leaderId))
        selectTeam(teams.first());
}

void TeamSwitchModal::selectTeam(const SessionTeamMembership &team)
{
    closeModal(this);
    TeamLook::startSwitch(team);
}

void TeamSwitchModal::switchToMyAccount()
{
    closeModal(this);
    // An empty optional in place of a team stands for the personal account.
    TeamLook::startSwitch(std::nullopt);
}

// The content is made inside the callback, once the sheet exists, since its scroll area has to be
// attached to that sheet. The callback holds teamContext as a plain pointer, so the context must
// live until the callback has run; the modal itself then tracks it with a QPointer.
ModalOverlay *showTeamSwitchSheet(
    QWidget *context, QList<SessionTeamMembership> teams, TeamContextViewModel *teamContext)
{
    return openElegantDraggableSheet(context, [teams = std::move(teams), teamContext](ElegantDraggableSheet *sheet) {
        auto *content = new TeamSwitchModal(teams, teamContext);
        sheet->attachScrollArea(content->scrollArea());
        return content;
    });
}
