/*
 * Keeps a small clickable badge in step with the service's available update. The constructor and
 * each availableUpdateChanged signal run sync, which sets the size, tooltip and visibility;
 * painting then depends only on hover and theme colours.
 */
#include "widgets/update/update_pill.h"

#include "services/update/update_service.h"
#include "theme/ui/chrome/right_tooltip.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

UpdatePill::UpdatePill(UpdateService *service, QWidget *parent)
    : HoverTracked(parent)
    , m_service(service ? service : &UpdateService::instance())
{
    setObjectName(QStringLiteral("updatePill"));
    setCursor(Qt::PointingHandCursor);
    m_tooltip = new RightTooltip(this, QString());
    connect(m_service, &UpdateService::availableUpdateChanged, this, &UpdatePill::sync);
    sync();
}

void UpdatePill::sync()
{
    const std::optional<UpdateInfo> found = m_service ? m_service->availableUpdate() : std::nullopt;
    if (!found) {
        // A fixed size of zero replaces the 40 × 40 set for an earlier update; both sizes are set
        // here because a fixed size holds until changed.
        setFixedSize(0, 0);
        hide();
        return;
    }
    setFixedSize(40, 40);
    m_tooltip->setText(QStringLiteral("Update available: v") + found->version);
    show();
    update();
}

QColor UpdatePill::fillColor() const
{
    return ShellLook::withOpacity(ShellLook::accent(), isHovered() ? 0.20 : 0.14);
}

void UpdatePill::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(square, fillColor());
    const QPixmap icon
        = ShellLook::svgIcon(QStringLiteral("assets/icons/version.svg"), 20, ShellLook::accent(), devicePixelRatioF());
    painter.drawPixmap((width() - 20) / 2, (height() - 20) / 2, icon);
    // The dot, ringed in the page colour so it reads against the square.
    const QRectF dot(width() - 6 - 8, 6, 8, 8);
    // At 40 pixels wide the dot spans x 26 to 34 and y 6 to 14. The ring is centred on that edge,
    // reaching 0.75 pixels to either side.
    painter.setPen(QPen(ShellLook::bg(), 1.5));
    painter.setBrush(ShellLook::accent());
    painter.drawEllipse(dot);
}

void UpdatePill::mouseReleaseEvent(QMouseEvent *event)
{
    // The button must come up inside the square, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_service)
        detachTask(m_service->triggerDesktopUpdate(), m_service, "updating");
    QWidget::mouseReleaseEvent(event);
}
