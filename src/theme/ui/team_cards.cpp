/*
 * Builds and paints the pieces of a team list: letter tiles, badges, choice cards, and helpers for
 * the list around them. Colours are read from the theme while painting, so a repaint picks up the
 * current light or dark values. A card lays out its tile and texts once and keeps both layouts, so
 * that rows and a trailing widget can be added later. Mouse and keyboard both end in the card's
 * activate(), while a team switch runs as a detached coroutine.
 */
#include "theme/ui/team_cards.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/permission_utils.h"
#include "utils/team_switch.h"
#include "view_models/team_context_view_model.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Measuring and painting a badge both use this font; if they differed, the width reserved would
// not fit the text drawn.
QFont badgeFont()
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}
constexpr int kBadgeGlyph = 12;
} // namespace

// The corner radius starts at a quarter of the side, 10 for a 40 pixel tile; half the side gives a
// circle.
TeamLetterTile::TeamLetterTile(const QString &letter, int size, QWidget *parent)
    : QWidget(parent)
    , m_letter(letter)
    , m_size(size)
    , m_radius(size / 4.0)
    , m_tint(TeamLook::gradientStart())
{
    setFixedSize(size, size);
}

// Only the Tint fill reads the tint, and a call that leaves it out puts the default colour back.
void TeamLetterTile::setFill(Fill fill, QColor tint)
{
    m_fill = fill;
    m_tint = tint;
    update();
}

void TeamLetterTile::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QRectF box = rect();
    const QPainterPath path = roundedRectPath(box, m_radius);
    QColor ink;
    switch (m_fill) {
    case Fill::Gradient: {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, TeamLook::gradientStart());
        gradient.setColorAt(1, TeamLook::gradientEnd());
        painter.fillPath(path, gradient);
        ink = Qt::white;
        break;
    }
    case Fill::Tint:
        painter.fillPath(path, AppTheme::withOpacity(m_tint, AppTheme::isDark() ? 0.22 : 0.12));
        ink = AppTheme::isDark() ? m_tint.lighter(170) : m_tint;
        break;
    case Fill::Neutral:
        painter.fillPath(path, AppTheme::bgTertiary());
        ink = AppTheme::txtSecondary();
        break;
    }
    // A glyph replaces the letter and takes half the tile's side; 0 means none is set.
    if (m_glyph) {
        const qreal px = m_size * 0.5;
        Icon::paintGlyph(painter, m_glyph, ink, box, px);
        return;
    }
    QFont font(AppTheme::fontFamily());
    // A 40 pixel tile gets a 17 pixel letter (16.8 rounded).
    font.setPixelSize(qRound(m_size * 0.42));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, m_letter);
}

TintBadge::TintBadge(const QString &text, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    // Layouts neither stretch nor squeeze the badge, so its size hint is the size it gets.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TintBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // The glyph and its gap of 4 must match the step paintEvent() makes. A 50 pixel text with a
    // glyph asks for 50 + 16 + 20 = 86; the text then starts at 8 + 16 = 24, which leaves 12 on
    // the right.
    const int glyph = m_glyph ? kBadgeGlyph + 4 : 0;
    // A little slack: the painter may resolve the font a hair wider.
    return { metrics.horizontalAdvance(m_text) + glyph + 20, 20 };
}

void TintBadge::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QPainterPath path = roundedRectPath(QRectF(rect()), 6);
    const QColor ink = AppTheme::isDark() ? AppTheme::accentAdapted(m_color) : m_color;
    painter.fillPath(path, AppTheme::withOpacity(m_color, AppTheme::isDark() ? 0.2 : 0.1));
    qreal x = 8;
    if (m_glyph) {
        Icon::paintGlyph(
            painter, m_glyph, ink, QRectF(x, (height() - kBadgeGlyph) / 2.0, kBadgeGlyph, kBadgeGlyph), kBadgeGlyph);
        x += kBadgeGlyph + 4;
    }
    painter.setFont(badgeFont());
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, m_text);
}

namespace {
// Takes the team by value, so that it lives in the coroutine's frame across the suspension. No
// team means the personal workspace. A standard exception ends here as a log line instead of
// leaving the task.
QCoro::Task<void> runSwitch(std::optional<SessionTeamMembership> team)
{
    RouteContext context;
    context.teamContext = TeamContextViewModel::installed();
    try {
        if (team)
            co_await TeamSwitch::switchToTeam(context, *team);
        else
            co_await TeamSwitch::switchToPersonal(context);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[TeamSwitch] Could not open the switching page: ")
                + QString::fromUtf8(error.what());
    }
}
} // namespace

void TeamLook::startSwitch(std::optional<SessionTeamMembership> team)
{
    // Held by the application, not by the popup or sheet that asked: those
    // are already closing.
    detachTask(runSwitch(std::move(team)), QCoreApplication::instance(), "switching the team");
}

QHBoxLayout *TeamLook::addRoleBadges(QWidget *row, const SessionTeamMembership &team, const QString &unit)
{
    auto *layout = kit::rowLayout(row, { 0, 0, 0, 0 }, 6);
    layout->addWidget(new TintBadge(PermissionUtils::getRoleDisplayName(team.role), gradientStart(), row));
    layout->addWidget(
        new TintBadge(QString::number(PermissionUtils::countEnabledPermissions(team.permissions)) + u' ' + unit,
            AppTheme::txtSecondary(), row));
    return layout;
}

QFrame *TeamLook::divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // The name is written with its alpha, so a translucent divider colour stays translucent in the
    // style sheet.
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(AppTheme::dividerClr().name(QColor::HexArgb)));
    return line;
}

QScrollArea *TeamLook::listScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is why no horizontal bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

ElegantLabel *TeamLook::noMatchLabel(QWidget *parent)
{
    auto *empty = new ElegantLabel(
        QStringLiteral("No teams match your search"), AppTheme::textStyle(TextRole::BodyMedium),
        [] { return AppTheme::txtSecondary(); }, parent);
    empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return empty;
}

void TeamLook::clearList(QVBoxLayout *list)
{
    // takeAt() hands over the layout item, which is deleted at once. Its widget goes only when
    // control is back in the event loop, as one of its own handlers may still be running. Only
    // widgets placed directly in the list are removed this way.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

TeamChoiceCard::TeamChoiceCard(QWidget *tile, const QString &title, const QString &subtitle, Look look, QWidget *parent)
    : HoverTracked(parent)
    , m_look(look)
    , m_title(title)
{
    setObjectName(QStringLiteral("teamChoiceCard"));
    // Makes Qt repaint the card when the pointer enters or leaves it, which the hover overlay
    // relies on.
    setAttribute(Qt::WA_Hover);
    auto *outer = kit::rowLayout(this, m_look.padding, m_look.tileGap);
    outer->addWidget(tile, 0, Qt::AlignTop);
    m_text = new QVBoxLayout;
    m_text->setContentsMargins(0, 0, 0, 0);
    m_text->setSpacing(2);
    auto *titleLabel = new ElegantLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("teamCardTitle"));
    titleLabel->setStyle(AppTheme::textStyle(TextRole::BodyMedium).withWeight(600));
    titleLabel->setColorFunction([] { return AppTheme::txtPrimary(); });
    titleLabel->setWordWrap(false);
    titleLabel->setMaxLines(1);
    m_text->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto *subtitleLabel = new ElegantLabel(subtitle, this);
        subtitleLabel->setObjectName(QStringLiteral("teamCardSubtitle"));
        subtitleLabel->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        subtitleLabel->setColorFunction([] { return AppTheme::txtSecondary(); });
        subtitleLabel->setWordWrap(false);
        subtitleLabel->setMaxLines(1);
        m_text->addWidget(subtitleLabel);
    }
    // The text column takes all spare width, so a trailing widget added later ends up at the right
    // edge.
    outer->addLayout(m_text, 1);
    m_row = outer;
}

// An empty callback makes the card inert: the arrow cursor returns and the card leaves the Tab
// order.
void TeamChoiceCard::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TeamChoiceCard::addBelow(QWidget *row)
{
    m_text->addSpacing(6);
    m_text->addWidget(row);
}

void TeamChoiceCard::setTrailing(QWidget *trailing)
{
    m_row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void TeamChoiceCard::activate()
{
    if (m_onTap) {
        // The tap may close (and delete) the list this card is in.
        const auto onTap = m_onTap;
        // The local copy stays valid even if the card and its member are gone, so nothing after
        // this call may touch the card.
        onTap();
    }
}

void TeamChoiceCard::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    // A 1 pixel pen is centred on its path. Inset by half a pixel, the border of a 200 pixel wide
    // card runs along 0.5 and 199.5 and covers whole pixels inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = roundedRectPath(box, m_look.radius);
    QColor fill = AppTheme::bgCard();
    QColor border = AppTheme::bdrLight();
    if (m_look.tint) {
        fill = AppTheme::withOpacity(*m_look.tint, AppTheme::isDark() ? 0.14 : 0.06);
        border = AppTheme::withOpacity(*m_look.tint, AppTheme::isDark() ? 0.45 : 0.3);
    }
    painter.fillPath(path, fill);
    if (isHovered() && m_onTap)
        painter.fillPath(path, AppTheme::subtleOverlay(AppTheme::isDark() ? 0.06 : 0.035));
    if (m_look.plainBorder || m_look.tint) {
        // Focus changes only the border's colour, so the card keeps its size and shape.
        painter.setPen(QPen(hasFocus() ? AppTheme::primary() : border, 1));
        painter.drawPath(path);
    }
}

void TeamChoiceCard::mouseReleaseEvent(QMouseEvent *event)
{
    // An inert card still consumes a left release inside it; the parent does not see it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TeamChoiceCard::keyPressEvent(QKeyEvent *event)
{
    // On an inert card these keys go to the base class like any other key, and so on to the
    // parent.
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}
