/*
 * Paints a text label and a chevron on a button that takes its exact size from the label's width.
 * Hover and inert states only change the colours, so they need no new layout.
 */
#include "widgets/onboarding/onboarding_dropdown_chip.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/onboarding/onboarding_glyph.h"

#include <QPainter>

OnboardingDropdownChip::OnboardingDropdownChip(QWidget *parent)
    : KitButtonBase(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingDropdownChip::setLabel(const QString &label)
{
    m_label = label;
    // The fixed size policy follows sizeHint(), which depends on the label, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

QFont OnboardingDropdownChip::labelFont()
{
    QFont font = AppTheme::textStyle(TextRole::LabelLarge).font();
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize OnboardingDropdownChip::sizeHint() const
{
    // The 36 px hold the margins and the chevron. A 50 px label gives a width of 86: the text ends
    // at 58 and the chevron's box starts at 60.
    return { QFontMetrics(labelFont()).horizontalAdvance(m_label) + 36, 32 };
}

void OnboardingDropdownChip::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    if (m_hovered && !isInert()) {
        paintFilledRoundedRect(painter, QRectF(rect()), AppTheme::withOpacity(AppTheme::accent(), 0.10), 6);
    }
    const QColor color = isInert() ? AppTheme::txtTertiary() : AppTheme::accent();
    painter.setPen(color);
    painter.setFont(labelFont());
    painter.drawText(QRect(8, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    Icon::paintGlyph(painter, onboardingglyph::kChevronDown, color, QRect(width() - 26, 0, 20, height()), 14);
}
