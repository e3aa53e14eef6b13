/*
 * Paints a disc with a letter centred on it, asking the look's functions for both colours at each
 * paint. The letter is worked out once, in the constructor, and the size is always twice the
 * radius.
 */
#include "theme/ui/letter_avatar.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>

LetterAvatar::LetterAvatar(const QString &name, int radius, Look look, QWidget *parent)
    : QWidget(parent)
    , m_letter(letterOf(name))
    , m_radius(radius)
    , m_look(std::move(look))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString LetterAvatar::letterOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // The first character, whole even when it is a surrogate pair.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    // Upper-casing can lengthen the text: "ß" becomes "SS".
    return trimmed.left(length).toUpper();
}

// The colour is captured by value, so this look keeps its accent through a theme switch.
LetterAvatar::Look LetterAvatar::accentLook(QColor accent)
{
    return { [accent] {
                QColor fill = accent;
                fill.setAlphaF(0.1);
                return fill;
            },
        [accent] { return accent; } };
}

QSize LetterAvatar::sizeHint() const
{
    return { m_radius * 2, m_radius * 2 };
}

void LetterAvatar::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.setPen(Qt::NoPen);
    // Either function of the look may be empty; a theme colour then stands in.
    painter.setBrush(m_look.fill ? m_look.fill() : AppTheme::bgCard());
    painter.drawEllipse(QRectF(0, 0, m_radius * 2, m_radius * 2));
    QFont font = AppTheme::textStyle(TextRole::BodyMedium).font();
    // The letter scales with the disc but stays readable: radius 20 gives 18 pixels, radius 10
    // gives 10 instead of 8.
    font.setPixelSize(qMax(10, m_radius - 2));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_look.letter ? m_look.letter() : AppTheme::txtPrimary());
    painter.drawText(QRectF(0, 0, m_radius * 2, m_radius * 2), Qt::AlignCenter, m_letter);
}
