/*
 * Paints and drives a row of equally wide text segments with a thumb that slides to the selected
 * one. setLabels fixes the segment width that painting, hit testing and the size hint share.
 * setSelectedIndex moves the thumb, whose position is kept in segments rather than pixels so that
 * the animation doesn't depend on the width. A tap only emits segmentTapped and leaves the
 * selection as it is until setSelectedIndex is called.
 */
#include "theme/ui/elegant_segmented_control.h"

#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

TextStyle labelStyle(int weight)
{
    return TextStyle { 14, weight, 0.2, 1.4, {} };
}

} // namespace

ElegantSegmentedControlBase::ElegantSegmentedControlBase(QWidget *parent)
    : QWidget(parent)
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("elegantSegmentedControl"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    m_slide->setEasingCurve(KitMotion::easeOutCubic());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_thumb = v.toReal();
        update();
    });
}

void ElegantSegmentedControlBase::setLabels(QStringList labels)
{
    m_labels = std::move(labels);
    // Every segment is as wide as the widest label in the selected style.
    const QFontMetricsF metrics(labelStyle(600).font());
    qreal widest = 0;
    for (const QString &label : std::as_const(m_labels))
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The 40 leaves 20 px on either side of the widest label: 51.3 rounds up to 52 and gives 92.
    m_segmentWidth = m_labels.isEmpty() ? 0 : std::ceil(widest) + 40;
    // A shorter list can leave the selection past its end. An empty list comes here too, since 0
    // >= 0, and settles on index 0.
    if (m_selected >= m_labels.size())
        setSelectedIndex(0);
    updateGeometry();
    update();
}

void ElegantSegmentedControlBase::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_labels.size())
        index = 0;
    const bool changed = index != m_selected;
    m_selected = index;
    const int ms = KitMotion::duration(240);
    m_slide->stop();
    // Selecting the same index again during a slide puts the thumb straight at its end, as the
    // slide has just been stopped.
    if (!changed || ms <= 0 || !isVisible()) {
        m_thumb = index;
        update();
        return;
    }
    m_slide->setDuration(ms);
    // Starts where the thumb is drawn, not at the old index, so a change of mind at 1.3 goes on
    // from 1.3 without a jump.
    m_slide->setStartValue(m_thumb);
    m_slide->setEndValue(qreal(index));
    m_slide->start();
}

QRectF ElegantSegmentedControlBase::segmentRect(int index) const
{
    return QRectF(kTrackPadding + index * m_segmentWidth, kTrackPadding, m_segmentWidth, kAreaHeight);
}

QSize ElegantSegmentedControlBase::sizeHint() const
{
    if (m_labels.isEmpty())
        return { 0, 0 };
    const qreal width = m_labels.size() * m_segmentWidth + 2 * kTrackPadding;
    return { int(std::ceil(width)), int(std::ceil(kAreaHeight + 2 * kTrackPadding)) };
}

void ElegantSegmentedControlBase::paintEvent(QPaintEvent *)
{
    if (m_labels.isEmpty())
        return;
    SmoothPainter p(this);
    const QRectF track(0, 0, m_labels.size() * m_segmentWidth + 2 * kTrackPadding, kAreaHeight + 2 * kTrackPadding);
    paintFilledRoundedRect(p, track, AppTheme::withOpacity(AppTheme::txtTertiary(), 0.1), track.height() / 2);

    // Painted before the labels so the text stays on top of the thumb.
    const QRectF thumb(kTrackPadding + m_thumb * m_segmentWidth, kTrackPadding, m_segmentWidth, kAreaHeight);
    BoxDecoration box;
    box.color = AppTheme::bgCard();
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = kAreaHeight / 2;
    box.shadows = { { QColor(0, 0, 0, int(0.08 * 255)), QPointF(0, 2), 8, 0 } };
    BoxPainter::paint(p, thumb, box);

    for (int i = 0; i < m_labels.size(); ++i) {
        const bool selected = i == m_selected;
        p.setFont(labelStyle(selected ? 600 : 500).font());
        p.setPen(selected ? AppTheme::txtPrimary() : AppTheme::txtTertiary());
        const QRectF r = segmentRect(i);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
            p.fontMetrics().elidedText(m_labels.at(i), Qt::ElideRight, int(r.width())));
    }
}

void ElegantSegmentedControlBase::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        // The padding around the segments hits none of them. QRectF counts its edges as inside, so
        // a point on a shared edge goes to the left segment, which is tested first.
        if (segmentRect(i).contains(event->position())) {
            emit segmentTapped(i);
            return;
        }
    }
}
