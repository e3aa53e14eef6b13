/*
 * Draws a round chevron button whose opacity follows a 150 ms fade. m_visible holds the wanted
 * state and changes at once, while m_opacity catches up through m_fade; clicks go by the first,
 * painting by the second.
 */
#include "pages/conversation/scroll_to_bottom_button.h"

#include "theme/app_theme.h"
#include "theme/icon.h"

#include <QPainter>

namespace {

constexpr char32_t kScrollChevronDown = 0xE06D;

} // namespace

ScrollToBottomButton::ScrollToBottomButton(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("scrollToBottomButton"));
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    m_fade.setDuration(150);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    setVisibleState(false, false);
}

void ScrollToBottomButton::setVisibleState(bool visible, bool animate)
{
    m_visible = visible;
    // A hidden button lets clicks through to the transcript below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    m_fade.stop();
    if (!animate) {
        m_opacity = visible ? 1.0 : 0.0;
        update();
        return;
    }
    // Fading starts from the opacity reached so far, so a button turned around at 0.4 does not
    // jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(visible ? 1.0 : 0.0);
    m_fade.start();
}

void ScrollToBottomButton::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.4), 0.5));
    painter.setBrush(AppTheme::bgCard());
    // The inset keeps the outline inside the 36 px square, where its outer edge would otherwise be
    // clipped.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    Icon::paintGlyph(painter, kScrollChevronDown, AppTheme::txtSecondary(), QRectF(rect()).translated(0, 2), 18);
}

void ScrollToBottomButton::mouseReleaseEvent(QMouseEvent *)
{
    // A release that still arrives after hiding has begun does nothing.
    if (m_visible && m_onTap)
        m_onTap();
}
