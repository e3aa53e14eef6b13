/*
 * Paints the strip at the panel's edge and turns mouse events into the callbacks it was built
 * with. A left press starts a drag, each move passes on the distance since the previous move, and
 * the left release ends it. Hovering and the active flag set from outside both feed one fade,
 * which drives the opacity the paint step uses for the grip.
 */
#include "widgets/artifact_panel/artifact_panel_drag_handle.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

ArtifactPanelDragHandle::ArtifactPanelDragHandle(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("artifactPanelDragHandle"));
    setFixedWidth(kWidth);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
}

void ArtifactPanelDragHandle::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    fadeGrip();
}

void ArtifactPanelDragHandle::fadeGrip()
{
    // Either reason is enough: leaving the strip while it is active keeps the target at 1, so the
    // grip does not vanish mid-drag.
    const qreal target = m_hovered || m_active ? 1.0 : 0.0;
    m_fade->stop();
    const int ms = KitMotion::duration(150);
    if (ms <= 0 || m_opacity == target) {
        m_opacity = target;
        update();
        return;
    }
    m_fade->setDuration(ms);
    // Starting from the present opacity avoids a jump when the direction turns: leaving at 0.4
    // fades from 0.4 to 0.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(target);
    m_fade->start();
}

void ArtifactPanelDragHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg());
    // With the 8 px width the centre is 4: the line covers 3.5 to 4.5 and the grip 2 to 6.
    const qreal centre = width() / 2.0;
    painter.fillRect(QRectF(centre - 0.5, 0, 1, height()), AppTheme::bdrMedium());
    if (m_opacity <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    paintFilledRoundedRect(painter, QRectF(centre - 2, (height() - 48) / 2.0, 4, 48), AppTheme::txtSecondary(), 2);
}

void ArtifactPanelDragHandle::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    fadeGrip();
}

void ArtifactPanelDragHandle::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    fadeGrip();
}

void ArtifactPanelDragHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastX = event->globalPosition().x();
    if (m_callbacks.dragStart)
        m_callbacks.dragStart();
    event->accept();
}

void ArtifactPanelDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Global positions: the strip moves with the width it changes.
    const qreal x = event->globalPosition().x();
    const qreal delta = x - m_lastX;
    // Each delta is a step, not a total: positions 100, 103, 101 report 3 and then -2.
    m_lastX = x;
    if (delta != 0 && m_callbacks.dragUpdate)
        m_callbacks.dragUpdate(delta);
    event->accept();
}

void ArtifactPanelDragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (m_callbacks.dragEnd)
        m_callbacks.dragEnd();
    event->accept();
}

void ArtifactPanelDragHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press, so no drag starts here and the release that
    // follows goes to the base class.
    if (event->button() == Qt::LeftButton && m_callbacks.doubleTap) {
        event->accept();
        m_callbacks.doubleTap();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
