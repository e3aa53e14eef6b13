/*
 * Holds the painted and animated pieces that a tile is put together from: vector glyphs, a glyph
 * button, a turning chevron, a folding body, an icon badge and a tap filter. paintGlyph is the
 * shared drawing routine behind the button, the chevron and the badge's last resort. The chevron
 * and the folding body follow one pattern: setOpen records the new state, then either jumps to the
 * end when motion is off or the widget is hidden, or animates from where it stands. The mouse
 * handlers consume the events they act on, so that a tap does not also reach the widget
 * underneath.
 */
#include "widgets/dashboard/tile/tile_parts.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/responsive_utils.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "widgets/dashboard/tile/tile_rules.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace tileparts {

// Draws inside the rect less a fifth on each side, with a stroke that scales with the width but is
// never thinner than 1.5. A 20 pixel square leaves 12 pixels for the shape and a stroke of 2. The
// painter's state is saved and restored, so a caller's pen, brush and transform survive.
void paintGlyph(QPainter &p, Glyph glyph, const QColor &color, const QRectF &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect.adjusted(rect.width() * 0.2, rect.height() * 0.2, -rect.width() * 0.2, -rect.height() * 0.2);
    QPen pen(color, std::max(1.5, rect.width() / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case Glyph::chevronDown: {
        p.setPen(pen);
        QPainterPath path;
        path.moveTo(r.left(), r.top() + r.height() * 0.3);
        path.lineTo(r.center().x(), r.top() + r.height() * 0.7);
        path.lineTo(r.right(), r.top() + r.height() * 0.3);
        p.drawPath(path);
        break;
    }
    case Glyph::arrowRight: {
        p.setPen(pen);
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        p.drawLine(
            QPointF(r.right() - r.width() * 0.35, r.top() + r.height() * 0.2), QPointF(r.right(), r.center().y()));
        p.drawLine(
            QPointF(r.right() - r.width() * 0.35, r.bottom() - r.height() * 0.2), QPointF(r.right(), r.center().y()));
        break;
    }
    case Glyph::more: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The three dots are centred at 0.1, 0.5 and 0.9 of the width, and their diameter does not
        // fall below 2.5 so they stay visible at small sizes.
        const qreal d = std::max(2.5, r.width() / 5);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(r.left() + r.width() * (0.1 + 0.4 * i), r.center().y()), d / 2, d / 2);
        break;
    }
    case Glyph::play: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath path;
        path.moveTo(r.left() + r.width() * 0.2, r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.left() + r.width() * 0.2, r.bottom());
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::pause: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The bars cover 15 to 40 and 60 to 85 percent of the width, which leaves a gap of a fifth
        // between them.
        p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top(), r.width() * 0.25, r.height()));
        p.drawRect(QRectF(r.right() - r.width() * 0.4, r.top(), r.width() * 0.25, r.height()));
        break;
    }
    case Glyph::spark: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath path;
        const QPointF c = r.center();
        path.moveTo(c.x(), r.top());
        // Each curve uses the centre as its control point, which pulls the sides inwards and gives
        // a star with four points.
        path.quadTo(c, QPointF(r.right(), c.y()));
        path.quadTo(c, QPointF(c.x(), r.bottom()));
        path.quadTo(c, QPointF(r.left(), c.y()));
        path.quadTo(c, QPointF(c.x(), r.top()));
        p.drawPath(path);
        break;
    }
    case Glyph::forum:
        p.setPen(pen);
        // The outline leaves the lowest quarter of the area empty.
        p.drawRoundedRect(r.adjusted(0, 0, 0, -r.height() * 0.25), 2, 2);
        break;
    case Glyph::work:
        p.setPen(pen);
        p.drawRect(r.adjusted(0, r.height() * 0.25, 0, 0));
        p.drawLine(QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.25),
            QPointF(r.left() + r.width() * 0.35, r.top()));
        p.drawLine(QPointF(r.right() - r.width() * 0.35, r.top() + r.height() * 0.25),
            QPointF(r.right() - r.width() * 0.35, r.top()));
        break;
    case Glyph::cross:
        p.setPen(pen);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        break;
    case Glyph::dot:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(r.center(), r.width() / 4, r.width() / 4);
        break;
    }
    p.restore();
}

// The button has no visible text, so the tooltip doubles as its accessible name. Focus comes by
// the Tab key only; a mouse click does not take it away from another widget.
GlyphButton::GlyphButton(Glyph glyph, QString tooltip, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_onTap(std::move(onTap))
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void GlyphButton::setColor(QColor color)
{
    m_color = color;
    update();
}

// The single way to the callback, used by mouse and keyboard. Without a callback it does nothing.
void GlyphButton::click()
{
    if (m_onTap)
        m_onTap();
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An invalid colour, the state before setColor is called, means the theme's tertiary text
    // colour, looked up on each paint.
    const QColor color = m_color.isValid() ? m_color : AppTheme::txtTertiary();
    // The margin of 6 turns the 28 pixel button into a 16 pixel glyph area, while the whole button
    // stays clickable.
    const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (m_settings)
        Icon::paint(p, QStringLiteral("settings"), color, r);
    else
        paintGlyph(p, m_glyph, color, r);
}

// QWidget's own handler ignores a press, which would pass it on to the parent. Accepting it keeps
// the tap with the button.
void GlyphButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void GlyphButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Acts on release and only inside the button, so a press can be called off by dragging away
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void GlyphButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        return;
    }
    // Keys that are not handled go to the base class, which ignores them so that a parent can use
    // them.
    QWidget::keyPressEvent(event);
}

DisclosureChevron::DisclosureChevron(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(20, 20);
    // Clicks fall through to the widget below, so a chevron does not make a hole in the clickable
    // row it sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setDuration(KitMotion::duration(180));
    m_turn->setEasingCurve(KitMotion::easeOut());
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void DisclosureChevron::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    const qreal target = open ? 180.0 : 0.0;
    // Must come before the jump below as well, or a turn still running would overwrite the angle
    // with its next value.
    m_turn->stop();
    // Never animated before the chevron is on screen: a row built open
    // shows it turned at once.
    if (!KitMotion::animationsEnabled() || m_turn->duration() <= 0 || !isVisible()) {
        m_angle = target;
        update();
        return;
    }
    // Starting from the present angle lets a turn be reversed half-way without a jump, for example
    // from 90 back to 0.
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(target);
    m_turn->start();
}

void DisclosureChevron::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Moves the origin to the middle so that the rotation turns the chevron about its own centre;
    // the rect passed to paintGlyph is centred on that origin.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_angle);
    paintGlyph(
        p, Glyph::chevronDown, AppTheme::txtTertiary(), QRectF(-width() / 2.0, -height() / 2.0, width(), height()));
}

// The body goes into the layout and becomes a child of this widget. The first state is applied
// through settle, without animation.
Accordion::Accordion(QWidget *body, bool open, QWidget *parent)
    : QWidget(parent)
    , m_body(body)
    , m_grow(new QVariantAnimation(this))
{
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(body);
    m_grow->setDuration(KitMotion::duration(200));
    m_grow->setEasingCurve(KitMotion::easeOut());
    // The body's full height is worked out on every step, since its width, and with it any wrapped
    // text, may change meanwhile. With a full height of 200, progress 0.25 caps the widget at 50
    // and sets the opacity to 0.25.
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal progress = value.toReal();
        const int full = m_body->hasHeightForWidth() ? m_body->heightForWidth(width()) : m_body->sizeHint().height();
        setMaximumHeight(std::max(0, qRound(full * progress)));
        if (m_fade)
            m_fade->setOpacity(progress);
    });
    connect(m_grow, &QVariantAnimation::finished, this, &Accordion::settle);
    m_open = open;
    settle();
}

bool Accordion::isAnimating() const
{
    return m_grow->state() == QAbstractAnimation::Running;
}

void Accordion::setOpen(bool open)
{
    // A repeated call returns early only at rest. While an animation runs, the code below starts
    // it afresh from the present height towards the requested end.
    if (open == m_open && !isAnimating())
        return;
    m_open = open;
    if (!KitMotion::animationsEnabled() || m_grow->duration() <= 0 || !isVisible()) {
        // Stopping an animation before its end does not emit finished, so settle has to be called
        // by hand.
        m_grow->stop();
        settle();
        return;
    }
    // From where it stands now, also when it turns round half-way.
    const int full = m_body->hasHeightForWidth() ? m_body->heightForWidth(width()) : m_body->sizeHint().height();
    // The share of the full height now on show: closing at 80 of 200 starts from 0.4. A body
    // without height gives no ratio, so opening then starts from 0 and closing from 1.
    const qreal from = full > 0 ? std::clamp(qreal(height()) / full, 0.0, 1.0) : (open ? 0.0 : 1.0);
    m_grow->stop();
    // A closed body is hidden by settle and must be shown before it can grow; the height cap keeps
    // it from appearing at full size at once.
    m_body->setVisible(true);
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(m_body);
        m_body->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(from);
    m_grow->setStartValue(from);
    m_grow->setEndValue(open ? 1.0 : 0.0);
    m_grow->start();
}

// Brings visibility, height cap and effect in line with m_open. It runs at construction, after
// each finished animation and whenever motion is skipped.
void Accordion::settle()
{
    // The fade's effect goes once the body stands: it would cost every paint.
    if (m_fade) {
        // Removing the effect also deletes it, because the body owns it. The pointer must
        // therefore be cleared, and setOpen creates a new effect next time.
        m_body->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    }
    m_body->setVisible(m_open);
    // Lifting the cap while open lets the widget follow a body whose content grows later.
    setMaximumHeight(m_open ? QWIDGETSIZE_MAX : 0);
    updateGeometry();
}

// A path that isBundledAsset rejects is stored as empty, so paintEvent goes straight to the glyph.
// The badge is 12 larger than the icon, matching the margin of 6 on each side in paintEvent.
IconBadge::IconBadge(QString asset, char32_t glyph, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_asset(tilerules::isBundledAsset(asset) ? std::move(asset) : QString())
    , m_glyph(glyph)
    , m_color(color)
{
    setFixedSize(AppScale::iconMd + 12, AppScale::iconMd + 12);
}

void IconBadge::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintFilledRoundedRect(p, QRectF(rect()), AppTheme::accentBgTint(m_color), 8);
    const QColor accent = AppTheme::accentText(m_color);
    const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (!m_asset.isEmpty()) {
        const QImage image = tintedSvg(m_asset, inner.size(), accent, devicePixelRatioF());
        // An SVG that yields no image is not the end: painting goes on to the icon-font glyph, or
        // to the painted spark when the glyph is 0.
        if (!image.isNull()) {
            p.drawImage(inner, image);
            return;
        }
    }
    if (m_glyph != 0)
        Icon::paintGlyph(p, m_glyph, accent, inner, AppScale::iconMd);
    else
        paintGlyph(p, Glyph::spark, accent, inner);
}

namespace {

// Turns left clicks on a plain widget into a callback. It is a child of its target and so is
// destroyed along with it.
class TapFilter : public QObject
{
public:
    TapFilter(QWidget *target, std::function<void()> onTap)
        : QObject(target)
        , m_onTap(std::move(onTap))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Consuming the left press stops it from travelling to the parent; presses of other
        // buttons are left to the widget.
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            auto *widget = static_cast<QWidget *>(watched);
            // Only a left release within the bounds counts, so dragging off cancels the tap.
            // Releases are consumed in any case.
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()) && m_onTap)
                m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Qt runs the filter installed last first. A second call on the same widget therefore replaces the
// earlier callback in effect, as the newer filter consumes the release.
void makeTappable(QWidget *widget, std::function<void()> onTap)
{
    widget->installEventFilter(new TapFilter(widget, std::move(onTap)));
    widget->setCursor(Qt::PointingHandCursor);
}

} // namespace tileparts
