/*
 * Lets a tile be picked up by its grip and shows where it may land. A left press on the handle
 * followed by enough movement starts a drag whose mime data holds the tile's index as text, with a
 * scaled picture of the tile under the pointer. The receiving page reads that index back through
 * draggedIndex. The highlight is a separate overlay, a child of the tile, that setActive fades in
 * and out; both the fade and the painting work from m_level.
 */
#include "pages/dashboard/dashboard_tile_drag.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int kDragImageMaxWidth = 340;
constexpr qreal kDragImageOpacity = 0.92;
const QColor kDropRing = QColor::fromRgba(0xFFD97548);
} // namespace

DashboardDragHandle::DashboardDragHandle(std::function<int()> index, QWidget *tile, QWidget *parent)
    : QWidget(parent)
    , m_index(std::move(index))
    , m_tile(tile)
{
    setObjectName(QStringLiteral("tileDragHandle"));
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Drag to reorder"));
    setAccessibleName(QStringLiteral("Drag to reorder"));
    setFixedSize(sizeHint());
}

// The cast yields null for a null source or another kind of object, and the ancestor test turns
// away handles of a different page. Text that is not a number, or a negative number, gives -1 as
// well. There is no upper bound here, so the caller must check the index against its own list.
int DashboardDragHandle::draggedIndex(const QObject *source, const QMimeData *mime, const QWidget *page)
{
    const auto *handle = qobject_cast<const DashboardDragHandle *>(source);
    if (!handle || !mime || !page || !page->isAncestorOf(handle) || !mime->hasFormat(QLatin1String(kMimeType)))
        return -1;
    bool ok = false;
    const int index = mime->data(QLatin1String(kMimeType)).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

void DashboardDragHandle::paintEvent(QPaintEvent *)
{
    // Two columns of three dots, 16 px tall, in the tertiary text colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withOpacity(AppTheme::txtTertiary(), 0.55));
    // In the 20 by 20 widget the centre is (10, 10), so the dots sit at x 7 and 13 and y 4.5, 10
    // and 15.5.
    const QPointF centre = QRectF(rect()).center();
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            painter.drawEllipse(QPointF(centre.x() - 3 + column * 6, centre.y() - 5.5 + row * 5.5), 1.6, 1.6);
}

void DashboardDragHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressAt = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void DashboardDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, because exec blocks in its own event loop and the button's release
    // goes to the drag instead of this widget.
    m_pressed = false;
    startDrag();
    setCursor(Qt::OpenHandCursor);
}

void DashboardDragHandle::startDrag()
{
    const int index = m_index ? m_index() : -1;
    if (index < 0)
        return;
    // The drag takes ownership of the mime data.
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kMimeType), QByteArray::number(index));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    if (m_tile) {
        const QPixmap shot = m_tile->grab();
        // Shrinks wide tiles but never enlarges: a tile 680 by 200 gets scale 0.5 and a 340 by 100
        // picture, which at a pixel ratio of 2 is a 680 by 200 pixmap. The width test also keeps
        // an empty tile from dividing by zero.
        const qreal scale = shot.width() > 0 ? std::min<qreal>(1.0, qreal(kDragImageMaxWidth) / m_tile->width()) : 1.0;
        QPixmap faded(QSize(qRound(m_tile->width() * scale), qRound(m_tile->height() * scale)) * devicePixelRatioF());
        faded.setDevicePixelRatio(devicePixelRatioF());
        faded.fill(Qt::transparent);
        {
            QPainter painter(&faded);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(kDragImageOpacity);
            painter.drawPixmap(
                QRectF(QPointF(0, 0), QSizeF(faded.size()) / faded.devicePixelRatio()), shot, QRectF(shot.rect()));
        }
        drag->setPixmap(faded);
        // Anchored where the pointer took the tile.
        drag->setHotSpot(mapTo(m_tile, m_pressAt) * scale);
    }
    drag->exec(Qt::MoveAction);
}

DashboardDropHighlight::DashboardDropHighlight(QWidget *tile)
    : QWidget(tile)
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("tileDropHighlight"));
    // The overlay covers the whole tile, so without this it would swallow the clicks meant for the
    // card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(tile->rect());
    m_fade->setDuration(KitMotion::duration(140));
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_level = value.toReal();
        update();
    });
    tile->installEventFilter(this);
    hide();
}

void DashboardDropHighlight::setActive(bool active)
{
    // Repeated calls with the same value must not restart the fade.
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        setGeometry(parentWidget()->rect());
        raise();
        show();
    }
    m_fade->stop();
    // Starting from the present level avoids a jump when the direction turns midway: left at 0.4,
    // the ring fades from 0.4 to 0.
    m_fade->setStartValue(m_level);
    m_fade->setEndValue(active ? 1.0 : 0.0);
    if (KitMotion::animationsEnabled() && m_fade->duration() > 0) {
        m_fade->start();
    } else {
        m_level = active ? 1.0 : 0.0;
        update();
    }
}

void DashboardDropHighlight::paintEvent(QPaintEvent *)
{
    if (m_level <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::withOpacity(kDropRing, 0.6 * m_level), 2));
    painter.setBrush(Qt::NoBrush);
    // Around the card, which the tile paints inside room for its shadow.
    const QMargins room = WidgetTile::cardRoom();
    // The ring lies 2 px outside the card. The intersection then keeps it 1 px inside the widget,
    // so half of the 2 px pen is not cut off at the edge.
    const QRectF card = QRectF(rect()).marginsRemoved(QMarginsF(room)).adjusted(-2, -2, 2, 2);
    painter.drawRoundedRect(card.intersected(QRectF(rect()).adjusted(1, 1, -1, -1)), 6, 6);
}

bool DashboardDropHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
