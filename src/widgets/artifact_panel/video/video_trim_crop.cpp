/*
 * Two input widgets for video editing: one drags the ends of a kept time range, the other a crop
 * rectangle. The trim bar stores no times; it reads them from the artifact, writes them with
 * setTrim and repaints on the artifact's changed signal. The crop overlay keeps its own rectangle,
 * as fractions of its size, and reports each edit through a callback. In both, a press picks the
 * part to drag, each move applies the distance since the previous event, and release ends the
 * drag. The arrow keys go through the same geometry helpers as the mouse, so both kinds of input
 * obey the same limits.
 */
#include "widgets/artifact_panel/video/video_trim_crop.h"

#include "services/video/editable_video_artifact.h"
#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/artifact_panel/video/video_edit_geometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

VideoTrimBar::VideoTrimBar(EditableVideoArtifact *artifact, QWidget *parent)
    : QWidget(parent)
    , m_artifact(artifact)
{
    setFocusPolicy(Qt::StrongFocus);
    // A source shorter than 1 ms, or a null artifact, gives the bar no height, so it takes no room
    // in the layout.
    setFixedHeight(duration() >= 1 ? kHeight : 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, Qt sends moves only while a button is held, and the resize cursor would
    // not appear on hover.
    setMouseTracking(true);
    if (artifact)
        connect(artifact, &Artifact::changed, this, qOverload<>(&QWidget::update));
}

QSize VideoTrimBar::sizeHint() const
{
    return { 320, duration() >= 1 ? kHeight : 0 };
}

// Falls to 0 once the artifact is gone, because QPointer clears itself. Painting and key handling
// both treat anything below 1 as having no timeline to work on.
qint64 VideoTrimBar::duration() const
{
    return m_artifact ? m_artifact->sourceInfo().durationMs : 0;
}

qint64 VideoTrimBar::start() const
{
    return m_artifact ? m_artifact->params().trimStartMs : 0;
}

qint64 VideoTrimBar::end() const
{
    return m_artifact ? m_artifact->params().effectiveTrimEndMs(duration()) : 0;
}

// A grip is hit up to 7 px to either side of its centre. With the start at 100 and the end at 110,
// x = 105 is within reach of both and gives End, while x = 94 is only near the start and gives
// Start.
VideoTrimBar::Grip VideoTrimBar::gripAt(double x) const
{
    const double w = width();
    const double endX = trimgeometry::toPx(end(), duration(), w);
    const double startX = trimgeometry::toPx(start(), duration(), w);
    // The end grip lies above the start grip where they overlap.
    if (std::abs(x - endX) <= kGripWidth / 2.0)
        return Grip::End;
    if (std::abs(x - startX) <= kGripWidth / 2.0)
        return Grip::Start;
    return Grip::None;
}

void VideoTrimBar::paintEvent(QPaintEvent *)
{
    const qint64 d = duration();
    if (d < 1)
        return;
    SmoothPainter painter(this);
    const double w = width();
    const double y = height() / 2.0;
    paintFilledRoundedRect(painter, QRectF(0, y - 4, w, 8), AppTheme::withOpacity(AppTheme::txtTertiary(), 0.25), 4);
    const double startX = trimgeometry::toPx(start(), d, w);
    const double endX = trimgeometry::toPx(end(), d, w);
    painter.setBrush(AppTheme::withOpacity(AppTheme::accent(), 0.45));
    painter.drawRoundedRect(QRectF(startX, y - 4, endX - startX, 8), 4, 4);
    // The playhead is drawn at position 0 while the artifact has no player.
    const qint64 position = m_artifact && m_artifact->player() ? m_artifact->player()->positionMs() : 0;
    const double playX = trimgeometry::playheadFraction(position, d) * w;
    painter.setPen(QPen(AppTheme::accent(), 2));
    painter.drawLine(QPointF(playX, y - 10), QPointF(playX, y + 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::accent());
    // The painted grips are 5 px wide, narrower than the 14 px that gripAt accepts, so they are
    // easier to catch than they look.
    for (const double x : { startX, endX })
        painter.drawRoundedRect(QRectF(x - 2.5, y - 13, 5, 26), 3, 3);
}

void VideoTrimBar::mousePressEvent(QMouseEvent *event)
{
    // The grip is fixed at the press and kept until release, so a fast drag that runs ahead of the
    // grip does not lose it.
    m_dragging = gripAt(event->position().x());
    m_lastX = event->position().x();
    m_moved = false;
}

void VideoTrimBar::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    // With no grip held, a move only sets the cursor and leaves m_moved false. Pressing the bare
    // bar, sliding and letting go therefore still counts as a tap, at the release point.
    if (m_dragging == Grip::None) {
        setCursor(gripAt(x) == Grip::None ? Qt::ArrowCursor : Qt::SizeHorCursor);
        return;
    }
    if (!m_artifact)
        return;
    // The step is measured from the previous event, not from the press, because start() and end()
    // already contain the earlier steps of this drag. A total distance would be added again on
    // each move.
    const double dx = x - m_lastX;
    m_lastX = x;
    m_moved = true;
    // Only the dragged end gets a value; nullopt stands for the other one.
    if (m_dragging == Grip::Start)
        m_artifact->setTrim(trimgeometry::draggedStart(start(), end(), duration(), width(), dx), std::nullopt);
    else
        m_artifact->setTrim(std::nullopt, trimgeometry::draggedEnd(start(), end(), duration(), width(), dx));
}

void VideoTrimBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A grip that was pressed but not moved also seeks. After a real drag the seek is skipped, so
    // trimming does not end with a jump to the pointer.
    if (!m_moved && m_artifact && m_artifact->player())
        m_artifact->player()->seek(trimgeometry::tapSeek(event->position().x(), start(), end(), duration(), width()));
    m_dragging = Grip::None;
}

void VideoTrimBar::keyPressEvent(QKeyEvent *event)
{
    const int direction = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // The pixel step below needs a real width and duration. Keys not used here go to the base
    // class, which ignores them so that a parent can handle them.
    if (!direction || !m_artifact || width() <= 0 || duration() < 1) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The step in pixels, so the keys take exactly the drag's clamps.
    const double dx = trimgeometry::toPx(kKeyStepMs, duration(), width()) * direction;
    if (event->modifiers() & Qt::ShiftModifier)
        m_artifact->setTrim(std::nullopt, trimgeometry::draggedEnd(start(), end(), duration(), width(), dx));
    else
        m_artifact->setTrim(trimgeometry::draggedStart(start(), end(), duration(), width(), dx), std::nullopt);
}

VideoCropOverlay::VideoCropOverlay(QRectF fractions, std::function<void(const QRectF &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_fractions(fractions)
    , m_onChanged(std::move(onChanged))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

// Changes the rectangle without calling the callback, so the owner can push a value in without
// getting it back as a user edit. An equal rectangle costs no repaint.
void VideoCropOverlay::setFractions(const QRectF &fractions)
{
    if (fractions == m_fractions)
        return;
    m_fractions = fractions;
    update();
}

// The common end of mouse and key edits. The new fractions are stored before the callback runs, so
// a handler that reads fractions() sees the new value, and one that sets the same value again has
// no effect.
void VideoCropOverlay::apply(const QRectF &pixels)
{
    const QRectF next = cropgeometry::normalised(pixels, size());
    setFractions(next);
    if (m_onChanged)
        m_onChanged(next);
}

// Each corner answers within 11 px both ways, also outside the rectangle, which is why corners are
// tested before contains(). In a 10 by 10 px rectangle the centre is 5 px from all four corners,
// and BottomRight wins.
VideoCropOverlay::Part VideoCropOverlay::partAt(QPointF point) const
{
    const QRectF r = cropgeometry::toPixels(m_fractions, size());
    const auto near = [&](QPointF corner) {
        return std::abs(point.x() - corner.x()) <= kHandleHit / 2.0
            && std::abs(point.y() - corner.y()) <= kHandleHit / 2.0;
    };
    // Handles lie above the body, the last laid one on top.
    if (near(r.bottomRight()))
        return Part::BottomRight;
    if (near(r.bottomLeft()))
        return Part::BottomLeft;
    if (near(r.topRight()))
        return Part::TopRight;
    if (near(r.topLeft()))
        return Part::TopLeft;
    return r.contains(point) ? Part::Body : Part::None;
}

void VideoCropOverlay::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    SmoothPainter painter(this);
    const QRectF r = cropgeometry::toPixels(m_fractions, size());
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(r);
    // Subtracting the crop from the full area leaves a frame, so the dimming never covers the
    // picture inside.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 115));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(QPen(QColor(255, 255, 255, 89), 0.75));
    // With left = 30 and width = 90, the vertical lines fall at x = 60 and x = 90.
    for (int i = 1; i <= 2; ++i) {
        const double x = r.left() + r.width() * i / 3.0;
        const double y = r.top() + r.height() * i / 3.0;
        painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    painter.setPen(QPen(AppTheme::accent(), 2));
    painter.setBrush(Qt::white);
    for (const QPointF corner : { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() })
        painter.drawEllipse(corner, 6, 6);
}

void VideoCropOverlay::mousePressEvent(QMouseEvent *event)
{
    m_dragging = partAt(event->position());
    m_last = event->position();
    // An ignored press goes on to the parent widget, so clicks outside the crop are not swallowed.
    if (m_dragging == Part::None)
        event->ignore();
}

void VideoCropOverlay::mouseMoveEvent(QMouseEvent *event)
{
    // During a drag the held part decides the cursor, even when the pointer has left that part.
    const Part hovered = m_dragging != Part::None ? m_dragging : partAt(event->position());
    setCursor(hovered == Part::Body ? Qt::SizeAllCursor : hovered == Part::None ? Qt::ArrowCursor : Qt::OpenHandCursor);
    if (m_dragging == Part::None)
        return;
    const QPointF delta = event->position() - m_last;
    m_last = event->position();
    // Taken anew from the stored fractions on each move, so the delta is added to the rectangle
    // the previous step really produced, after its limits were applied.
    const QRectF r = cropgeometry::toPixels(m_fractions, size());
    switch (m_dragging) {
    case Part::Body:
        apply(cropgeometry::draggedBody(r, size(), delta));
        break;
    // The two flags say whether the left and the top edge move; false means the right or the
    // bottom edge. TopRight is therefore false, true.
    case Part::TopLeft:
        apply(cropgeometry::draggedCorner(r, size(), delta, true, true));
        break;
    case Part::TopRight:
        apply(cropgeometry::draggedCorner(r, size(), delta, false, true));
        break;
    case Part::BottomLeft:
        apply(cropgeometry::draggedCorner(r, size(), delta, true, false));
        break;
    case Part::BottomRight:
        apply(cropgeometry::draggedCorner(r, size(), delta, false, false));
        break;
    case Part::None:
        break;
    }
}

void VideoCropOverlay::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = Part::None;
}

// The step is a share of the widget, so a key press means the same crop change at any size: at 400
// px wide, Right moves by 4 px, which is 0.01 as a fraction.
void VideoCropOverlay::keyPressEvent(QKeyEvent *event)
{
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = { -0.01 * width(), 0 };
        break;
    case Qt::Key_Right:
        step = { 0.01 * width(), 0 };
        break;
    case Qt::Key_Up:
        step = { 0, -0.01 * height() };
        break;
    case Qt::Key_Down:
        step = { 0, 0.01 * height() };
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const QRectF r = cropgeometry::toPixels(m_fractions, size());
    if (event->modifiers() & Qt::ShiftModifier)
        apply(cropgeometry::draggedCorner(r, size(), step, false, false));
    else
        apply(cropgeometry::draggedBody(r, size(), step));
}
