/*
 * Gives roles their accent colours and draws the round member avatar. The widget paints the
 * gradient disc and ring itself; the letters come from paintEvent, or from a child PictureAvatar
 * laid over the disc when the constructor received a picture address.
 */
#include "pages/team/team_member_record.h"

#include "theme/app_theme.h"
#include "theme/ui/media/picture_avatar.h"

#include <QLinearGradient>
#include <QPainter>

namespace teammember {

QColor roleColor(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return QColor::fromRgba(0xFF0078D4);
    if (role == QLatin1String("MEMBER"))
        return QColor::fromRgba(0xFFD97548);
    if (role == QLatin1String("VIEWER"))
        return QColor::fromRgba(0xFF0F7B0F);
    return AppTheme::txtSecondary();
}

MemberAvatar::MemberAvatar(int diameter, QString letters, Look look, std::optional<QUrl> picture, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_letters(std::move(letters))
    , m_look(look)
{
    setObjectName(QStringLiteral("memberAvatar"));
    setFixedSize(diameter, diameter);
    if (picture) {
        // Inside the ring; its own letter, in the same colour, until the
        // picture is in.
        const int inset = m_look.ring ? 2 : 0;
        const QColor ink = m_look.letters;
        // The transparent fill lets the painted gradient show behind the child's letter. With
        // diameter 48 and a ring, the inset of 2 gives 22 here and a 44 by 44 child.
        m_picture = new PictureAvatar(m_letters, picture, diameter / 2 - inset,
            LetterAvatar::Look { [] { return QColor(Qt::transparent); }, [ink] { return ink; } }, this);
        m_picture->setGeometry(inset, inset, diameter - 2 * inset, diameter - 2 * inset);
    }
}

bool MemberAvatar::showsPicture() const
{
    return m_picture && m_picture->showsPicture();
}

void MemberAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel in on each side, because half of the 2-pixel ring falls outside the ellipse and
    // would be clipped.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, m_look.from);
    fill.setColorAt(1, m_look.to);
    painter.setBrush(fill);
    painter.setPen(m_look.ring ? QPen(*m_look.ring, 2) : Qt::NoPen);
    painter.drawEllipse(box);
    if (m_picture)
        return;
    QFont font = AppTheme::textStyle(TextRole::LabelLarge).withWeight(600).font();
    // Two fifths of the diameter in whole pixels, at least 10: 48 gives 19, while 20 would give 8
    // and gets 10.
    font.setPixelSize(std::max(10, m_diameter * 2 / 5));
    painter.setFont(font);
    painter.setPen(m_look.letters);
    painter.drawText(rect(), Qt::AlignCenter, m_letters);
}

} // namespace teammember
