/*
 * Draws and drives the small controls of the panel's header. The button's action decides its whole
 * state: with one it has the hand cursor, hover background and normal colour, without one it is
 * shown as disabled. Mouse and keyboard both end in trigger(), and the setters store a value and
 * ask for a repaint.
 */
#include "widgets/artifact_panel/panel_chrome.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PanelIconButton::PanelIconButton(
    const QString &tooltip, char32_t glyph, std::function<void()> action, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_action(std::move(action))
    , m_color(color)
{
    setFixedSize(32, 32);
    // A disabled control still explains itself.
    setToolTip(tooltip);
    // Disabled here means having no action. The widget's own enabled flag is not touched, so it
    // goes on receiving events, and the handlers test m_action instead.
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::TabFocus);
    updateCursor();
}

void PanelIconButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    updateCursor();
    update();
}

void PanelIconButton::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void PanelIconButton::setGlyph(char32_t glyph)
{
    m_glyph = glyph;
    update();
}

// A missing action wins over a colour that was set, so a coloured button still looks disabled.
QColor PanelIconButton::iconColor() const
{
    if (!m_action)
        return AppTheme::txtTertiary();
    return m_color.value_or(AppTheme::txtSecondary());
}

void PanelIconButton::trigger()
{
    if (m_action) {
        // The action may rebuild the header and replace this button.
        const std::function<void()> action = m_action;
        action();
    }
}

void PanelIconButton::updateCursor()
{
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PanelIconButton::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    if (m_hovered) {
        painter.fillPath(roundedRectPath(QRectF(rect()), 6), AppTheme::subtleOverlay(0.06));
    }
    Icon::paintGlyph(painter, m_glyph, iconColor(), QRectF(rect()), kIconPx);
}

void PanelIconButton::enterEvent(QEnterEvent *)
{
    // A disabled control never takes the hover background.
    if (m_action) {
        m_hovered = true;
        update();
    }
}

void PanelIconButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void PanelIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the square does nothing, so a press can be called off by dragging away
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        trigger();
}

void PanelIconButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

PanelChromeDivider::PanelChromeDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(17, 20);
}

void PanelChromeDivider::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    QPen pen(AppTheme::bdrNeutral());
    pen.setWidthF(0.5);
    painter.setPen(pen);
    // A 0.5 px pen centred on 8.25 covers 8.0 to 8.5, which leaves 8 px on the left and 8.5 px on
    // the right of the 17 px width.
    painter.drawLine(QPointF(8.25, 0), QPointF(8.25, height()));
}

PanelBusyIndicator::PanelBusyIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panelBusyIndicator"));
    setFixedSize(32, 32);
    auto *row = kit::rowLayout(this, { 0, 0, 0, 0 });
    row->addWidget(new CircularLoader(this, 17, 1.5, AppTheme::txtSecondary()), 0, Qt::AlignCenter);
}
