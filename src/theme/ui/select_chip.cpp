#include "theme/ui/select_chip.h"

#include "theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>

SelectChip::SelectChip(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
    : KitButtonBase(parent)
    , m_label(label)
    , m_selected(selected)
{
    setAccessibleName(label);
    setOnPressed(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SelectChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SelectChip::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

QFont SelectChip::chipFont() const
{
    QFont font = AppTheme::textStyle(TextRole::LabelLarge).font();
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

QSize SelectChip::sizeHint() const
{
    QFont font = chipFont();
    font.setWeight(QFont::DemiBold); // the widest of the two states
    const QFontMetrics metrics(font);
    return { metrics.horizontalAdvance(m_label) + 28, metrics.height() + 14 };
}

void SelectChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QColor fill = m_selected ? AppTheme::accentBgTint(m_colour) : AppTheme::bgSecondary();
    if (m_pressed)
        fill = fill.darker(108);
    else if (m_hovered)
        fill = fill.darker(103);
    painter.setBrush(fill);
    painter.setPen(QPen(m_selected ? AppTheme::withOpacity(m_colour, 0.6) : AppTheme::bdrLight(), 1));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(chipFont());
    painter.setPen(m_selected ? AppTheme::accentText(m_colour) : AppTheme::txtSecondary());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}
