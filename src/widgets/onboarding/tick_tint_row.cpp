/*
 * Paints a row whose tint follows the tween kept under m_key in the shared KeyedTweens, and
 * reports clicks through onToggle. A click changes nothing here: the look moves only when
 * setLook() is called, and paintEvent() then reads the tween's current value. The tweens object
 * must outlive the row's use of it.
 */
#include "widgets/onboarding/tick_tint_row.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/onboarding/keyed_tweens.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

TickTintRow::TickTintRow(KeyedTweens *tweens, QString key, int tintMs, std::function<void()> onToggle)
    : m_onToggle(std::move(onToggle))
    , m_tweens(tweens)
    , m_key(std::move(key))
    , m_tintMs(tintMs)
{
    setAttribute(Qt::WA_StyledBackground, false);
    m_tweens->repaintOnStep(m_key, this);
}

void TickTintRow::setLook(bool selected, bool active, bool striped)
{
    m_selected = selected;
    m_active = active;
    m_striped = striped;
    m_tweens->track(m_key, selected ? 1 : 0, m_tintMs, QEasingCurve::Linear);
    update();
}

void TickTintRow::paintEvent(QPaintEvent *)
{
    const QColor rest = m_striped ? AppTheme::subtleOverlay(0.03) : QColor(Qt::transparent);
    const QColor fill = KeyedTweens::blend(
        rest, AppTheme::withOpacity(AppTheme::accent(), 0.06), m_tweens->value(m_key, m_selected ? 1 : 0));
    // An unticked row without a stripe has a fully transparent fill, so nothing is drawn.
    if (fill.alpha() == 0)
        return;
    SmoothPainter painter(this);
    paintFilledRoundedRect(painter, rect(), fill, 8);
}

void TickTintRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the row before letting go cancels the click.
    if (m_active && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onToggle)
        m_onToggle();
}
