/*
 * Draws the rounded chip that names the team being worked for and passes clicks on it to a
 * callback. refresh turns the team context and the membership source into a few display fields,
 * and the size and the painting are worked out from those fields, not from the sources. It runs on
 * construction, when a source is set and when the context signals a change; a source whose answer
 * changes at another time needs an outside call to refresh. sizeHint and paintEvent add up the
 * same paddings and gaps, so they must be changed together.
 */
#include "shell/team_pill.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/team_cards.h"
#include "utils/display_initials.h"
#include "view_models/team_context_view_model.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 6;
constexpr int kLead = 24;
constexpr int kGap = 6;
constexpr int kChevronGap = 4;
constexpr int kIcon = 16;
// Kept free on each side for the shadow, since a widget cannot paint outside its own rectangle.
// sizeHint adds it twice and paintEvent takes it off again.
constexpr int kShadowRoom = 4;
constexpr int kMaxName = 220;
const QString kPrefix = QStringLiteral("Working for: ");

QFont prefixFont()
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(14);
    return font;
}

QFont nameFont()
{
    QFont font = prefixFont();
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

TeamPill::TeamPill(TeamContextViewModel *teamContext, Options options, QWidget *parent)
    : QWidget(parent)
    , m_teamContext(teamContext)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("teamPill"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Answers nullopt, not an empty list, so that refresh uses the context's teams until a real
    // source is set.
    m_source = [] { return std::optional<QList<SessionTeamMembership>>(); };
    if (m_teamContext)
        connect(m_teamContext, &TeamContextViewModel::changed, this, &TeamPill::refresh);
    if (m_options.onTap && m_options.hoverable)
        setCursor(Qt::PointingHandCursor);
    refresh();
}

void TeamPill::setMembershipSource(MembershipSource source)
{
    m_source = std::move(source);
    refresh();
}

void TeamPill::refresh()
{
    const std::optional<SessionTeamMembership> current
        = m_teamContext ? m_teamContext->currentTeam() : std::optional<SessionTeamMembership>();
    std::optional<QList<SessionTeamMembership>> list = m_source ? m_source() : std::nullopt;
    // Only a missing list falls back to the context. An empty list counts as an answer, and
    // without a current team it hides the pill.
    if (!list && m_teamContext)
        list = m_teamContext->availableTeams();
    m_memberships = list.value_or(QList<SessionTeamMembership>());
    m_visible = !m_memberships.isEmpty() || current.has_value();
    m_hasTeam = current.has_value();
    m_initial = current ? DisplayInitials::leaderInitial(current->leaderName) : QString();
    m_name = current ? current->leaderName : QStringLiteral("yourself");
    m_chevron = m_memberships.size() > 1;
    setVisible(m_visible);
    // The size policy is Fixed, so the layout has to ask for sizeHint again whenever the name,
    // lead or chevron changes the width.
    updateGeometry();
    update();
}

int TeamPill::nameWidth() const
{
    // The 4 px of slack count towards the cap: a name measuring 100 px gets 104, and one measuring
    // 230 gets 220 and is elided when painted.
    return std::min(QFontMetrics(nameFont()).horizontalAdvance(m_name) + 4, kMaxName);
}

QSize TeamPill::sizeHint() const
{
    if (!m_visible)
        return { 0, 0 };
    // Compact, with a team, a name width of 104 and a chevron: 12 + 24 + 6 + 104 + 4 + 16 + 12 =
    // 178, plus 8 of shadow room makes 186. The height is 24 + 12 + 8 = 44 in both forms.
    int width = kPadX + (m_hasTeam ? kLead : kIcon) + kGap;
    if (!m_options.compact)
        width += QFontMetrics(prefixFont()).horizontalAdvance(kPrefix) + 2;
    width += nameWidth();
    if (m_chevron)
        width += kChevronGap + kIcon;
    width += kPadX;
    return { width + 2 * kShadowRoom, kLead + 2 * kPadY + 2 * kShadowRoom };
}

void TeamPill::paintEvent(QPaintEvent *)
{
    if (!m_visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    const qreal radius = pill.height() / 2;

    BoxDecoration box;
    box.color = AppTheme::bgCard();
    QColor border = AppTheme::bdrNeutral();
    border.setAlphaF(m_hovered ? 0.2 : 0.15);
    box.borderColor = border;
    box.borderWidth = 0.5;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = radius;
    box.shadows = m_hovered ? AppTheme::shadowThemedMd() : AppTheme::shadowThemed();
    BoxPainter::paint(painter, pill, box);

    qreal x = pill.left() + kPadX;
    const qreal midY = pill.center().y();
    if (m_hasTeam) {
        const QRectF circle(x, midY - kLead / 2.0, kLead, kLead);
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        gradient.setColorAt(0, TeamLook::gradientStart());
        gradient.setColorAt(1, TeamLook::gradientEnd());
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(circle);
        QFont letter(AppTheme::fontFamily());
        letter.setPixelSize(11);
        letter.setWeight(QFont::DemiBold);
        painter.setFont(letter);
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter, m_initial);
        x += kLead;
    } else {
        Icon::paintGlyph(painter, TeamLook::kPersonGlyph, AppTheme::txtSecondary(),
            QRectF(x, midY - kIcon / 2.0, kIcon, kIcon), kIcon);
        x += kIcon;
    }
    x += kGap;
    if (!m_options.compact) {
        painter.setFont(prefixFont());
        painter.setPen(AppTheme::txtSecondary());
        const int prefixWidth = QFontMetrics(prefixFont()).horizontalAdvance(kPrefix);
        painter.drawText(QRectF(x, pill.top(), prefixWidth + 4, pill.height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, kPrefix);
        // Moves on by the 2 px that sizeHint counted; the 4 px above only widen the text's box.
        x += prefixWidth + 2;
    }
    const int width = nameWidth();
    painter.setFont(nameFont());
    painter.setPen(AppTheme::txtPrimary());
    const QString elided = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, width);
    painter.drawText(QRectF(x, pill.top(), width + 1, pill.height()), Qt::AlignVCenter | Qt::AlignLeft, elided);
    x += width;
    if (m_chevron)
        Icon::paintGlyph(painter, TeamLook::kChevronDownGlyph, AppTheme::txtSecondary(),
            QRectF(x + kChevronGap, midY - kIcon / 2.0, kIcon, kIcon), kIcon);
}

void TeamPill::enterEvent(QEnterEvent *event)
{
    // The touch form never becomes hovered, so its border and shadow stay at their resting look.
    if (m_options.hoverable) {
        m_hovered = true;
        update();
    }
    QWidget::enterEvent(event);
}

void TeamPill::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void TeamPill::mouseReleaseEvent(QMouseEvent *event)
{
    // A press released outside the pill is no tap. The base handler still runs on this object
    // afterwards, so the callback must not delete the pill directly.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_options.onTap)
        m_options.onTap(this);
    QWidget::mouseReleaseEvent(event);
}
