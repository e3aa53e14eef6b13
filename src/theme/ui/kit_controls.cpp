/*
 * Paints and drives the switch, check box, slider and tab strip without native controls. The two
 * toggles leave input to KitButtonBase and only flip a value when it reports a press; the slider
 * and the tab strip handle mouse and keys themselves and send both through one setter, which
 * checks the value, repaints and emits. Geometry helpers such as trackRect() and tabRect() serve
 * painting and hit testing alike, so what is drawn and what is clicked stay in step. Shared state
 * is small: the value, the hover or drag state, and whether the focus ring may show.
 */
#include "theme/ui/kit_controls.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/zoom_scope.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Measuring and painting both take their font from here, so text sizes agree at the widget's zoom.
QFont labelFont(const QWidget *widget, int weight = 400)
{
    return TextStyle { 14, weight, 0.1, 1.4, {} }.font(ZoomScope::zoomFor(widget));
}

void paintRing(QPainter &painter, const QRectF &box, qreal radius)
{
    // The 2 px pen is centred on the outline, so moving it in by 1 px keeps the whole stroke
    // inside box.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppTheme::accent(), 2));
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
}

constexpr int kCheckBox = 18;
constexpr int kCheckGap = 10;
constexpr qreal kTrackHeight = 4;
constexpr qreal kKnob = 18;
constexpr int kTabPadding = 16;
constexpr int kTabHeight = 40;
constexpr qreal kIndicator = 2.5;

} // namespace

// --- ElegantToggle ---

ElegantToggle::ElegantToggle(bool on, std::function<void(bool on)> onToggled, QWidget *parent)
    : KitButtonBase(parent)
    , m_on(on)
{
    // The value changes before anyone is told, so a callback that reads isOn() sees the new state.
    // The callback runs before the signal, and the signal reads m_on again: if the callback calls
    // setOn() to roll back, toggled carries the value rolled back to.
    setOnPressed([this, onToggled = std::move(onToggled)] {
        m_on = !m_on;
        update();
        if (onToggled)
            onToggled(m_on);
        emit toggled(m_on);
    });
}

void ElegantToggle::setOn(bool on)
{
    // Neither the callback nor the signal runs here, so an owner can load a value without setting
    // off its own save.
    if (m_on == on)
        return;
    m_on = on;
    update();
}

// --- ElegantSwitch ---

ElegantSwitch::ElegantSwitch(bool on, std::function<void(bool on)> onToggled, QWidget *parent)
    : ElegantToggle(on, std::move(onToggled), parent)
{
    setObjectName(QStringLiteral("elegantSwitch"));
    setFixedSize(sizeHint());
}

QRectF ElegantSwitch::focusRingRect() const
{
    return QRectF(rect());
}

void ElegantSwitch::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    // At 40 x 24 the track is 36 x 18, starting at (2, 3). The knob is then 14 px wide and its
    // left edge stands at 4 when off and at 38 - 2 - 14 = 22 when on.
    const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
    painter.setPen(Qt::NoPen);
    QColor fill = isOn() ? AppTheme::primary() : AppTheme::bdrStrong();
    if (isInert())
        fill = AppTheme::withOpacity(fill, 0.45);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    const qreal x = isOn() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

// --- ElegantCheckBox ---

ElegantCheckBox::ElegantCheckBox(QString label, bool checked, std::function<void(bool)> onToggled, QWidget *parent)
    : ElegantToggle(checked, std::move(onToggled), parent)
    , m_label(std::move(label))
{
    setObjectName(QStringLiteral("elegantCheckBox"));
    // The label is only painted, so assistive tools need it as the accessible name.
    setAccessibleName(m_label);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A narrower box wraps its label onto more lines and grows taller, so layouts have to ask for
    // the height by width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect ElegantCheckBox::textRect(int width) const
{
    const int left = kCheckBox + kCheckGap;
    const QFontMetrics metrics(labelFont(this));
    // The height of 10000 leaves the wrapped text room to run on, and the result tells how tall it
    // really is. The width stays at least 1 even when the widget is narrower than the box and gap.
    const QRect bounds = metrics.boundingRect(
        QRect(left, 0, std::max(1, width - left - 2), 10000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_label);
    // A one-line label in a small font must still leave room for the 18 px box.
    const int height = std::max(bounds.height(), kCheckBox);
    return QRect(left, 2, std::max(1, width - left - 2), height);
}

int ElegantCheckBox::heightForWidth(int width) const
{
    // textRect() starts 2 px down; the other 2 px are the margin below.
    return textRect(width).height() + 4;
}

QSize ElegantCheckBox::sizeHint() const
{
    const QFontMetrics metrics(labelFont(this));
    // The 4 px cover the 2 px textRect() keeps free at the right and 2 px of slack, so the label
    // fits on one line. An advance of 100 gives a width of 132 and a text width of 102.
    const int width = kCheckBox + kCheckGap + metrics.horizontalAdvance(m_label) + 4;
    return { width, heightForWidth(width) };
}

QSize ElegantCheckBox::minimumSizeHint() const
{
    return { kCheckBox + 4, kCheckBox + 4 };
}

QRectF ElegantCheckBox::boxRect() const
{
    const QFontMetrics metrics(labelFont(this));
    // Level with the first line of the label.
    const qreal top = 2 + std::max(0.0, (metrics.height() - kCheckBox) / 2.0);
    return QRectF(1, top, kCheckBox, kCheckBox);
}

QRectF ElegantCheckBox::focusRingRect() const
{
    // The ring goes round the box alone, though the label can be clicked too.
    return boxRect().adjusted(-3, -3, 3, 3);
}

void ElegantCheckBox::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QRectF box = boxRect();
    const qreal opacity = isInert() ? 0.45 : 1.0;
    if (isOn()) {
        paintFilledRoundedRect(painter, box, AppTheme::withOpacity(AppTheme::primary(), opacity), 4);
        QPainterPath tick;
        // The tick's points are fractions of the box, so it keeps its shape if kCheckBox changes.
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
        painter.setPen(QPen(AppTheme::onPrimary(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        const QColor border = isHovered() ? AppTheme::primary() : AppTheme::bdrStrong();
        painter.setPen(QPen(AppTheme::withOpacity(border, opacity), 1.5));
        painter.setBrush(AppTheme::bgCard());
        // Moving in by half the 1.5 px pen keeps the border's outer edge on the box, level with
        // the filled state.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
    painter.setFont(labelFont(this));
    painter.setPen(AppTheme::withOpacity(AppTheme::txtPrimary(), opacity));
    painter.drawText(textRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_label);
}

// --- KitFocusWidget ---

void KitFocusWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Any reason but the mouse turns the ring on, including a window that becomes active again.
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    update();
}

void KitFocusWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The flag keeps its value when the focus goes, which is why the painters test hasFocus() as
    // well.
    update();
}

// --- ElegantSlider ---

ElegantSlider::ElegantSlider(int minimum, int maximum, int value, QWidget *parent)
    : KitFocusWidget(parent)
    , m_min(std::min(minimum, maximum))
    , m_max(std::max(minimum, maximum))
    , m_value(std::clamp(value, m_min, m_max))
{
    // The bounds may be passed in either order. The value is clamped against the sorted members,
    // so m_min and m_max must stay declared before m_value. It is not yet snapped, which changes
    // nothing while the step is 1.
    setObjectName(QStringLiteral("elegantSlider"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElegantSlider::setStep(int step)
{
    // A step of at least 1 keeps snapped() from dividing by zero. The present value moves onto the
    // new steps without a signal.
    m_step = std::max(1, step);
    m_value = snapped(m_value);
    update();
}

int ElegantSlider::snapped(int value) const
{
    const int clamped = std::clamp(value, m_min, m_max);
    // Steps are counted from the minimum, not from zero. With a range of 5 to 25 and a step of 10,
    // 17 is 1.2 steps up, rounds to 1 and gives 15. Rounding up near the end can pass the maximum,
    // so the result is capped again.
    const int steps = int(std::lround(double(clamped - m_min) / m_step));
    return std::min(m_max, m_min + steps * m_step);
}

void ElegantSlider::setValue(int value)
{
    const int next = snapped(value);
    // The comparison comes after snapping, so a drag that moves within one step neither repaints
    // nor emits.
    if (next == m_value)
        return;
    // The value is stored before the signal, so a slot that calls value() gets the new one.
    m_value = next;
    update();
    emit valueChanged(m_value);
}

QRectF ElegantSlider::trackRect() const
{
    // The inset is half the knob plus 2 px, which keeps the knob whole at both ends. A 200 px
    // slider has its track from 11 to 189. The width of at least 1 keeps valueAt() from dividing
    // by zero.
    const qreal inset = kKnob / 2 + 2;
    return QRectF(inset, height() / 2.0 - kTrackHeight / 2, std::max(1.0, width() - 2 * inset), kTrackHeight);
}

QPointF ElegantSlider::knobCentre(int value) const
{
    const QRectF track = trackRect();
    const qreal span = m_max - m_min;
    // With equal bounds there is no span to divide by, and the knob rests at the left end.
    const qreal fraction = span > 0 ? (std::clamp(value, m_min, m_max) - m_min) / span : 0;
    return { track.left() + fraction * track.width(), track.center().y() };
}

int ElegantSlider::valueAt(qreal x) const
{
    const QRectF track = trackRect();
    // The reverse of knobCentre(). On a 200 px slider from 0 to 100, x = 100 is (100 - 11) / 178 =
    // 0.5 and gives 50. A pointer dragged past either end is held at that end.
    const qreal fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    return snapped(m_min + int(std::lround(fraction * (m_max - m_min))));
}

void ElegantSlider::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QRectF track = trackRect();
    const qreal opacity = isEnabled() ? 1.0 : 0.45;
    paintFilledRoundedRect(painter, track, AppTheme::withOpacity(AppTheme::bdrMedium(), opacity), kTrackHeight / 2);
    const QPointF centre = knobCentre(m_value);
    painter.setBrush(AppTheme::withOpacity(AppTheme::primary(), opacity));
    // The filled part ends at the knob's centre; the knob is drawn after it and covers that end.
    painter.drawRoundedRect(QRectF(track.left(), track.top(), centre.x() - track.left(), track.height()),
        kTrackHeight / 2, kTrackHeight / 2);
    const QRectF knob(centre.x() - kKnob / 2, centre.y() - kKnob / 2, kKnob, kKnob);
    painter.setBrush(AppTheme::bgCard());
    painter.setPen(QPen(AppTheme::withOpacity(AppTheme::primary(), opacity), 2));
    painter.drawEllipse(knob.adjusted(1, 1, -1, -1));
    if (hasFocus() && m_keyboardFocus)
        paintRing(painter, knob.adjusted(-3, -3, 3, 3), kKnob / 2 + 3);
}

void ElegantSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // A press on a slider that already has the focus brings no new focusInEvent, so the ring is
    // turned off here.
    m_keyboardFocus = false;
    setValue(valueAt(event->position().x()));
}

void ElegantSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        setValue(valueAt(event->position().x()));
}

void ElegantSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // Sent on each release that ends a drag, even if the value is the same as before the press.
    emit valueCommitted(m_value);
}

void ElegantSlider::keyPressEvent(QKeyEvent *event)
{
    // A range of 0 to 100 gives a page of 10, while 0 to 5 gives 0 by whole division and falls
    // back to one step. Targets need no range check, as setValue() clamps and snaps them: from 0
    // with a step of 4, a page of 10 is 2.5 steps and lands on 12.
    const int page = std::max(m_step, (m_max - m_min) / 10);
    std::optional<int> next;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        next = m_value - m_step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        next = m_value + m_step;
        break;
    case Qt::Key_PageDown:
        next = m_value - page;
        break;
    case Qt::Key_PageUp:
        next = m_value + page;
        break;
    case Qt::Key_Home:
        next = m_min;
        break;
    case Qt::Key_End:
        next = m_max;
        break;
    default:
        // Other keys go to QWidget, so a parent can still use them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_keyboardFocus = true;
    const int before = m_value;
    setValue(*next);
    // A key at the end of the range changes nothing and so commits nothing.
    if (m_value != before)
        emit valueCommitted(m_value);
}

// --- ElegantTabStrip ---

ElegantTabStrip::ElegantTabStrip(QStringList labels, QWidget *parent)
    : KitFocusWidget(parent)
{
    setObjectName(QStringLiteral("elegantTabStrip"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held and hover would not show.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLabels(std::move(labels));
}

void ElegantTabStrip::setLabels(QStringList labels)
{
    m_labels = std::move(labels);
    // The hovered index belonged to the old labels; the next mouse move sets it again.
    m_hovered = -1;
    const int previous = m_current;
    // The index is kept where it still fits: tab 4 of five becomes 2 when three labels are left.
    // From -1, the first labels to arrive select tab 0, and an empty list goes back to -1.
    m_current = m_labels.isEmpty() ? -1 : std::clamp(m_current, 0, int(m_labels.size()) - 1);
    // The size hint is the sum of the tab widths, so new labels call for a new layout.
    updateGeometry();
    update();
    if (m_current != previous)
        emit currentChanged(m_current);
}

void ElegantTabStrip::setCurrentIndex(int index)
{
    // Callers lean on this check: a click beside the tabs arrives as -1, and the arrow keys may
    // step past either end.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    update();
    emit currentChanged(m_current);
}

int ElegantTabStrip::tabWidth(int index) const
{
    // Measured at the current tab's weight of 600 for every tab, so the tabs don't shift when
    // another one is selected.
    const QFontMetrics metrics(labelFont(this, 600));
    return metrics.horizontalAdvance(m_labels.value(index)) + 2 * kTabPadding;
}

QRect ElegantTabStrip::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    int x = 0;
    // Tabs stand side by side from the left edge: after widths of 60 and 80 the third begins at
    // 140.
    for (int i = 0; i < index; ++i)
        x += tabWidth(i);
    return QRect(x, 0, tabWidth(index), height());
}

int ElegantTabStrip::tabAt(QPoint pos) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(pos))
            return i;
    }
    return -1;
}

QSize ElegantTabStrip::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width += tabWidth(i);
    return { width, kTabHeight };
}

void ElegantTabStrip::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), AppTheme::dividerClr());
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const bool current = i == m_current;
        if (i == m_hovered && !current) {
            paintFilledRoundedRect(painter, QRectF(tab).adjusted(2, 4, -2, -4), AppTheme::subtleOverlay(0.05), 6);
        }
        painter.setFont(labelFont(this, current ? 600 : 500));
        painter.setPen(current ? AppTheme::txtPrimary() : AppTheme::txtSecondary());
        painter.drawText(tab, Qt::AlignCenter, m_labels.at(i));
        if (current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::accent());
            // The underline is 8 px shorter than the tab on each side; an 80 px tab gets a 64 px
            // bar at the very bottom, over the divider.
            const QRectF bar(
                tab.left() + kTabPadding / 2.0, height() - kIndicator, tab.width() - kTabPadding, kIndicator);
            painter.drawRoundedRect(bar, kIndicator / 2, kIndicator / 2);
        }
        if (current && m_keyboardFocus && hasFocus())
            paintRing(painter, QRectF(tab).adjusted(1, 3, -1, -4), 6);
    }
}

void ElegantTabStrip::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = tabAt(event->position().toPoint());
    // Repainting only when the hovered tab changes spares a repaint for every move within it.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ElegantTabStrip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // No move arrives once the pointer is outside, so the hover has to be cleared here.
    m_hovered = -1;
    update();
}

void ElegantTabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_keyboardFocus = false;
    setCurrentIndex(tabAt(event->position().toPoint()));
}

void ElegantTabStrip::keyPressEvent(QKeyEvent *event)
{
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        next = m_current - 1;
        break;
    case Qt::Key_Right:
        next = m_current + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count() - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The ring may show from the first key on, even if a click brought the focus.
    m_keyboardFocus = true;
    setCurrentIndex(next);
    // setCurrentIndex() does not repaint when the index stays the same, as with Left on the first
    // tab, but the ring may still have to appear.
    update();
}
