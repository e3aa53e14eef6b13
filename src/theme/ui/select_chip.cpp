/*
 * Sizes and paints a pill from its label, picked state, colour and look. The setters store a value
 * and ask for a repaint, and for a new layout where the size can change. sizeHint() and
 * paintEvent() share chipFont(), leadWidth() and shownLabel(), so a change to one of these helpers
 * keeps the measured and the drawn chip in step. A tap only runs the callback given to the
 * constructor; the picked state changes through setSelected().
 */
#include "theme/ui/select_chip.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"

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
    // The check mark, and the heavier weight on a small chip, change the width with the state.
    updateGeometry();
    update();
}

void SelectChip::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

void SelectChip::setLook(Look look)
{
    m_look = std::move(look);
    updateGeometry();
    update();
}

QFont SelectChip::chipFont(bool selected) const
{
    if (m_look.small)
        return AppTheme::textStyle(TextRole::LabelMedium).withWeight(selected ? 600 : 500).font();
    QFont font = AppTheme::textStyle(TextRole::LabelLarge).font();
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

int SelectChip::leadWidth() const
{
    switch (m_look.lead) {
    case Lead::dot:
        // The mark's width plus a 6-pixel gap before the label; paintEvent() draws the marks at
        // these same 12 and 20 pixels.
        return 12 + 6;
    case Lead::initial:
        return 20 + 6;
    case Lead::none:
        break;
    }
    return 0;
}

QString SelectChip::shownLabel(bool selected) const
{
    return m_label + (m_look.check && selected ? QStringLiteral(" ✓") : QString());
}

QSize SelectChip::sizeHint() const
{
    if (m_look.small) {
        const QFontMetrics metrics(chipFont(m_selected));
        // A small chip with a dot and a label 40 pixels wide asks for 12 + 18 + 40 + 12 = 82 by
        // 32.
        return { 12 + leadWidth() + metrics.horizontalAdvance(shownLabel(m_selected)) + 12, 32 };
    }
    // The widest of the two states.
    const QFontMetrics metrics(chipFont(true));
    // The 28 is the 14-pixel pad that paintEvent() uses, once for each side.
    return { metrics.horizontalAdvance(shownLabel(m_selected)) + leadWidth() + 28, metrics.height() + 14 };
}

void SelectChip::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    // Half a pixel in on each side, so the 1-pixel border falls on whole pixels and is not cut at
    // the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QColor fill = AppTheme::bgSecondary();
    QColor edge = AppTheme::bdrLight();
    QColor text = AppTheme::txtSecondary();
    if (m_selected && m_look.tint) {
        fill = AppTheme::withOpacity(m_colour, *m_look.tint);
        edge = AppTheme::withOpacity(m_colour, 0.5);
        text = m_colour;
    } else if (m_selected) {
        fill = AppTheme::accentBgTint(m_colour);
        edge = AppTheme::withOpacity(m_colour, 0.6);
        text = AppTheme::accentText(m_colour);
    }
    // Pressed is tested first, as a pressed chip is usually hovered too.
    if (m_pressed)
        fill = fill.darker(108);
    else if (m_hovered)
        fill = fill.darker(103);
    painter.setBrush(fill);
    painter.setPen(QPen(edge, 1));
    painter.drawRoundedRect(box, radius, radius);
    const int pad = m_look.small ? 12 : 14;
    int x = pad;
    const int middle = height() / 2;
    if (m_look.lead == Lead::dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(x, middle - 6, 12, 12));
    } else if (m_look.lead == Lead::initial) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withOpacity(m_colour, 0.15));
        const QRectF circle(x, middle - 10, 20, 20);
        painter.drawEllipse(circle);
        painter.setFont(AppTheme::textStyle(TextRole::LabelSmall).withWeight(600).font());
        painter.setPen(m_colour);
        painter.drawText(circle, Qt::AlignCenter, m_look.initial);
    }
    x += leadWidth();
    painter.setFont(chipFont(m_selected));
    painter.setPen(text);
    // The plain chip was measured in the bold weight, so centring shares out the room left by the
    // lighter one. Other chips start the label after the lead: at 14 + 18 = 32 for a large chip
    // with a dot.
    if (m_look.lead == Lead::none && !m_look.small)
        painter.drawText(rect(), Qt::AlignCenter, shownLabel(m_selected));
    else
        painter.drawText(
            QRect(x, 0, width() - x - pad, height()), Qt::AlignVCenter | Qt::AlignLeft, shownLabel(m_selected));
}
