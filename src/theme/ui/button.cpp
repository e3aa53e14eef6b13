/*
 * Implements a family of clickable widgets on one base that turns mouse, keyboard and programmatic
 * presses into a call of a stored callback. The base's event handlers keep the hovered, pressed
 * and focus-ring flags; after a hover or press change they call stateChanged(), where the buttons
 * with animations start a fade towards the new look, and paintEvent() then draws from those flags.
 * The focus ring is painted by the base once the subclass has painted. Sizes are held unzoomed and
 * multiplied by the zoom in both sizeHint() and paintEvent(), so a change to fonts, gaps or
 * padding has to be made in both.
 */
#include "theme/ui/button.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"
#include "theme/zoom_scope.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
// Runs diagonally between the corners of r in the painter's coordinates, so it must be built from
// the same rectangle that is then filled.
QLinearGradient kitGradient(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor::fromRgba(AppTheme::accentRgb));
    g.setColorAt(1, QColor::fromRgba(AppTheme::accentDeepRgb));
    return g;
}

// Shared by sizeHint() and paintEvent(), so the label is measured in the font it is drawn in.
QFont primaryFont(const QWidget *w)
{
    return TextStyle { 14, 600, 0.2, 1.2, {} }.font(ZoomScope::zoomFor(w));
}

BoxDecoration roundedBox(qreal radius)
{
    BoxDecoration box;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = radius;
    return box;
}

// Two faint black layers: the leading byte of each colour is its alpha, 4 and 3 out of 255.
// CleanButton::boxRect() derives its bottom room from this list, so a change here can move the box
// as well as its shadow.
QList<ThemeShadow> softShadow()
{
    return { { QColor::fromRgba(0x04000000), { 0, 1 }, 3, 0 }, { QColor::fromRgba(0x03000000), { 0, 2 }, 8, -1 } };
}
} // namespace

// --- KitButtonBase ---

KitButtonBase::KitButtonBase(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    // Focus comes by Tab as well as by click, which the key handling and the focus ring depend on.
    setFocusPolicy(Qt::StrongFocus);
    refreshCursor();
}

void KitButtonBase::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    refreshCursor();
    stateChanged();
}

void KitButtonBase::refreshCursor()
{
    setCursor(isActionable() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

// The gate shared by the mouse, keyboard, press() and runAction() paths: on a button that is not
// actionable nothing runs and activated() is not emitted.
void KitButtonBase::trigger()
{
    if (!isActionable())
        return;
    // Copy first: the action may replace or delete this button.
    auto action = m_onPressed;
    action();
    emit activated();
}

void KitButtonBase::press()
{
    // A click arrives through the event loop after what was already posted
    // (a widget added to a shown layout appears on the next turn), so the
    // button is pressed as the user would find it.
    const QPointer<KitButtonBase> self(this);
    // Handlers run by this call may delete the button, so self is checked before a member is used
    // again.
    QCoreApplication::sendPostedEvents();
    if (self)
        activateAsClick();
}

// isVisibleTo(window()) asks whether the button would show once its window does, so a button in a
// window not yet shown still takes the click. A button that is itself a window skips that test.
void KitButtonBase::activateAsClick()
{
    // Only a button the user can reach takes a click: not one that is
    // disabled or hidden, or inside a disabled or hidden parent.
    if (!isEnabled() || !(isWindow() || isVisibleTo(window())))
        return;
    trigger();
}

// Unlike activateAsClick(), this works on a hidden button too; only a disabled one, or one inside
// a disabled parent, is refused.
void KitButtonBase::runAction()
{
    if (isEnabled())
        trigger();
}

void KitButtonBase::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler ignores the event, which passes other mouse buttons on to the parent. A
    // left press stays accepted even when the button does nothing with it, so it does not fall
    // through to what lies behind.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (!isActionable() && !tracksWhileInert())
        return;
    m_pressed = isActionable();
    stateChanged();
}

void KitButtonBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The flag is cleared and the look reset before trigger(), because the action may delete this
    // button. Only a press that began here counts, and dragging off the button before letting go
    // cancels it.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    stateChanged();
    if (wasPressed && rect().contains(event->position().toPoint()))
        trigger();
}

void KitButtonBase::enterEvent(QEnterEvent *event)
{
    // Hover is decided on entry: a button that is not actionable when the pointer arrives stays
    // unhovered until the pointer leaves and enters again.
    m_hovered = isActionable();
    stateChanged();
    QWidget::enterEvent(event);
}

void KitButtonBase::leaveEvent(QEvent *event)
{
    m_hovered = false;
    stateChanged();
    QWidget::leaveEvent(event);
}

// Space, Return and the keypad's Enter act on the press, not on the release. They are not passed
// to QWidget, so the event stays accepted and a parent does not act on the same key; other keys go
// on as usual.
void KitButtonBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The keyboard is in use: show where the focus is. Set before the
        // action, which may delete this button.
        m_focusRing = true;
        update();
        trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

// How the focus arrived decides the ring: a mouse click, a popup or a menu bar turns it off, while
// the default branch, which takes in Tab, Shift+Tab, shortcuts and a plain setFocus(), turns it
// on.
void KitButtonBase::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        m_focusRing = false;
        break;
    // The window came back: the ring is as it was when it left.
    case Qt::ActiveWindowFocusReason:
        break;
    default:
        m_focusRing = true;
        break;
    }
    update();
    QWidget::focusInEvent(event);
}

void KitButtonBase::focusOutEvent(QFocusEvent *event)
{
    // Losing focus to another window or to a popup leaves the flag alone. focusInEvent() relies on
    // this when the window comes back, since it does not touch the flag then either.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_focusRing = false;
    update();
    QWidget::focusOutEvent(event);
}

QRectF KitButtonBase::focusRingRect() const
{
    return QRectF(rect());
}

bool KitButtonBase::event(QEvent *event)
{
    // This dispatches to the subclass's paintEvent(), whose painter has ended by the time it
    // returns. A widget takes one painter at a time, so the ring's own painter can only be opened
    // after this call.
    const bool handled = QWidget::event(event);
    // Drawn over what the button itself painted, so every kit button gets
    // the same ring without repeating it in each paintEvent.
    if (event->type() == QEvent::Paint && showsFocusRing())
        paintFocusRing();
    return handled;
}

void paintKitFocusRing(QPainter &painter, const QRectF &box, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = 2;
    painter.setPen(QPen(AppTheme::accent(), width));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so the path is pulled in by half the pen width: on a 100
    // by 34 box it measures 98 by 32, and the 2 px ring ends exactly at the edge instead of being
    // clipped.
    painter.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
    painter.restore();
}

// Draws in white alone, with a hover or press disc whose alphas come from look on a 0 to 255
// scale. The painter's pen, brush and opacity may be left changed, so a caller that goes on
// painting must save and restore them itself.
void paintOverlayGlyphButton(QPainter &painter, const KitButtonBase &button, char32_t glyph, OverlayGlyphLook look)
{
    const QRectF box(button.rect());
    const bool actionable = !button.isInert();
    if (actionable && (button.isHovered() || button.isPressed())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, button.isPressed() ? look.pressAlpha : look.hoverAlpha));
        painter.drawEllipse(box);
    }
    // Set after the disc, so it dims only the glyph; the disc is not drawn for an inert button
    // anyway.
    painter.setOpacity(actionable ? 1 : 0.4);
    const QRectF glyphBox(
        box.center().x() - look.glyphPx / 2, box.center().y() - look.glyphPx / 2, look.glyphPx, look.glyphPx);
    Icon::paintGlyph(painter, glyph, Qt::white, glyphBox, look.glyphPx);
}

void KitButtonBase::paintFocusRing()
{
    QPainter p(this);
    paintKitFocusRing(p, focusRingRect(), focusRingRadius());
}

// --- PrimaryButton ---

PrimaryButton::PrimaryButton(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : KitButtonBase(parent)
    , m_text(text)
    , m_overlay(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("primaryButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_overlay->setEasingCurve(KitMotion::easeOut());
    // Each animation step stores the alpha and repaints; paintEvent() reads m_overlayAlpha and
    // never the animation.
    connect(m_overlay, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_overlayAlpha = v.toReal();
        update();
    });
    // This calls stateChanged(), which uses m_overlay, so the animation has to exist by now.
    setOnPressed(std::move(onPressed));
}

PrimaryButton *PrimaryButton::topBar(const QString &text, std::function<void()> onPressed, QWidget *parent)
{
    auto *button = new PrimaryButton(text, std::move(onPressed), parent);
    button->setPadding(QMargins(14, 7, 14, 7));
    button->setBorderRadius(6);
    button->setHeight(34);
    return button;
}

void PrimaryButton::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void PrimaryButton::setIcon(const QString &iconName)
{
    m_icon = iconName;
    updateGeometry();
    update();
}

// Only the left and right sides count towards sizeHint(); the height comes from m_height alone.
void PrimaryButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
}

void PrimaryButton::setBorderRadius(qreal radius)
{
    m_radius = radius;
    update();
}

// No value sizes the button to its label, a finite value fixes the width before zoom, and infinity
// lets the layout stretch it. For infinity sizeHint() still reports the label's width, as there is
// no finite number to give.
void PrimaryButton::setWidth(std::optional<qreal> width)
{
    m_width = width;
    if (width && std::isinf(*width))
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void PrimaryButton::setHeight(qreal height)
{
    m_height = height;
    updateGeometry();
}

void PrimaryButton::setDisabledColor(const QColor &color)
{
    m_disabledColor = color;
    update();
}

void PrimaryButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // The spinner is made on first use and kept for later, owned by the button as its child. It
    // needs the explicit setVisible() below because a child added to a widget already on screen
    // starts hidden.
    if (busy && !m_spinner) {
        m_spinner = new CircularLoader(this, 18, 2, Qt::white);
        m_spinner->setObjectName(QStringLiteral("primaryButtonSpinner"));
        placeSpinner();
    }
    if (m_spinner)
        m_spinner->setVisible(busy);
    // Dropping the pressed state means that a mouse release arriving after the button turned busy
    // does not trigger the action.
    if (busy)
        m_hovered = m_pressed = false;
    refreshCursor();
    stateChanged();
}

void PrimaryButton::placeSpinner()
{
    if (m_spinner)
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void PrimaryButton::resizeEvent(QResizeEvent *event)
{
    KitButtonBase::resizeEvent(event);
    placeSpinner();
}

// Alpha of the black laid over the gradient, out of 255: about 18% while pressed and 8% while
// hovered. Pressed is tested first because a pressed button is normally hovered too.
int PrimaryButton::targetOverlayAlpha() const
{
    if (isInert())
        return 0;
    if (m_pressed)
        return 46;
    if (m_hovered)
        return 20;
    return 0;
}

QColor PrimaryButton::inertBackground() const
{
    QColor c = m_disabledColor;
    if (m_pressed)
        c.setAlphaF(c.alphaF() * 0.8);
    else if (m_hovered)
        c.setAlphaF(c.alphaF() * 0.9);
    return c;
}

// A new fade starts from the alpha now on screen, so a change midway does not jump: if the pointer
// leaves while the overlay has reached 12 of 20, it runs from 12 back to 0. A zero duration sets
// the target at once.
void PrimaryButton::stateChanged()
{
    const int target = targetOverlayAlpha();
    m_overlay->stop();
    const int duration = KitMotion::duration(120);
    if (duration == 0) {
        m_overlayAlpha = target;
    } else {
        m_overlay->setStartValue(m_overlayAlpha);
        // The end value is made a qreal to match the start value; QVariantAnimation interpolates
        // only between values of one type.
        m_overlay->setEndValue(qreal(target));
        m_overlay->setDuration(duration);
        m_overlay->start();
    }
    update();
}

// At zoom 1 a 60 px label with an icon takes 60 + 26, and with the top bar's padding of 14 a side
// that gives 114 by 34. A finite m_width replaces the whole sum, icon and padding included.
QSize PrimaryButton::sizeHint() const
{
    const qreal z = ZoomScope::zoomFor(this);
    const QFontMetricsF m(primaryFont(this));
    qreal content = m.horizontalAdvance(m_text);
    if (!m_icon.isEmpty())
        content += (18 + 8) * z;
    qreal w = std::ceil(content) + (m_padding.left() + m_padding.right()) * z;
    if (m_width && !std::isinf(*m_width))
        w = *m_width * z;
    return QSize(int(std::ceil(w)), qRound(m_height * z));
}

QSize PrimaryButton::minimumSizeHint() const
{
    return sizeHint();
}

qreal PrimaryButton::focusRingRadius() const
{
    return Theme::px(m_radius, this);
}

void PrimaryButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF r = rect();
    const qreal radius = Theme::px(m_radius, this);
    const QPainterPath path = BoxPainter::roundedPath(r, roundedBox(radius));
    if (isInert())
        p.fillPath(path, inertBackground());
    else
        p.fillPath(path, kitGradient(r));
    // Half a step of alpha or less is as good as invisible, so the second fill is skipped.
    if (!isInert() && m_overlayAlpha > 0.5)
        p.fillPath(path, QColor(0, 0, 0, qRound(m_overlayAlpha)));
    // The spinner child takes the place of icon and label; the button's size does not change,
    // because sizeHint() ignores the busy state.
    if (m_busy)
        return;

    const QFont font = primaryFont(this);
    const QFontMetricsF m(font);
    const qreal z = ZoomScope::zoomFor(this);
    const qreal iconSize = 18 * z;
    const qreal textW = m.horizontalAdvance(m_text);
    const qreal total = textW + (m_icon.isEmpty() ? 0 : iconSize + 8 * z);
    // Icon, gap and label are centred as one block. In a 160 px button with a 60 px label and an
    // icon at zoom 1, the block is 86 wide, the icon starts at 37 and the label at 63.
    qreal x = (r.width() - total) / 2;
    if (!m_icon.isEmpty()) {
        Icon::paint(p, m_icon, Qt::white, QRectF(x, (r.height() - iconSize) / 2, iconSize, iconSize));
        x += iconSize + 8 * z;
    }
    p.setFont(font);
    p.setPen(Qt::white);
    const QString shown = m.elidedText(m_text, Qt::ElideRight, r.width() - x);
    p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// --- IconActionButton ---

IconActionButton::IconActionButton(
    char32_t glyph, const QString &name, std::function<void()> onPressed, QWidget *parent)
    : KitButtonBase(parent)
    , m_glyph(glyph)
{
    setObjectName(QStringLiteral("iconActionButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button shows no text, so its name reaches the user through the tooltip and assistive
    // tools through the accessible name.
    setToolTip(name);
    setAccessibleName(name);
    setOnPressed(std::move(onPressed));
}

void IconActionButton::setGlyphPx(qreal px)
{
    m_glyphPx = px;
    updateGeometry();
    update();
}

void IconActionButton::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

// The function is called again on each paint, so a colour that depends on the theme is current at
// the next repaint. Without one, the secondary text colour is used.
QColor IconActionButton::color() const
{
    return m_color ? m_color() : AppTheme::txtSecondary();
}

QSize IconActionButton::sizeHint() const
{
    const qreal z = ZoomScope::zoomFor(this);
    // Five pixels around the glyph on each side, but never under 24 before zoom: a 12 px glyph
    // gives 24, an 18 px one gives 28, or 42 at zoom 1.5.
    const int side = int(std::ceil(std::max<qreal>(24, m_glyphPx + 10) * z));
    return QSize(side, side);
}

qreal IconActionButton::focusRingRadius() const
{
    return std::min(width(), height()) / 2.0;
}

void IconActionButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF r = rect();
    if (!isInert() && (m_pressed || m_hovered)) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(m_pressed ? 0.10 : 0.05));
        p.drawEllipse(r.center(), r.width() / 2, r.height() / 2);
    }
    QColor c = color();
    // Scales the alpha the colour already has, so a translucent colour fades in proportion rather
    // than being set to a fixed value.
    if (isInert())
        c.setAlphaF(c.alphaF() * 0.38);
    Icon::paintGlyph(p, m_glyph, c, r, m_glyphPx * ZoomScope::zoomFor(this));
}

// --- TextActionButton ---

TextActionButton::TextActionButton(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : KitButtonBase(parent)
    , m_text(text)
    , m_color([] { return AppTheme::txtSecondary(); })
{
    setObjectName(QStringLiteral("textActionButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnPressed(std::move(onPressed));
}

void TextActionButton::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void TextActionButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
}

// The function must not be empty: paintEvent() calls it unchecked, relying on the default set in
// the constructor or on this one.
void TextActionButton::setTextStyleColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void TextActionButton::setPressedColor(const QColor &color)
{
    m_pressedColor = color;
}

void TextActionButton::setHoverColor(const QColor &color)
{
    m_hoverColor = color;
}

void TextActionButton::setBorderRadius(qreal radius)
{
    m_radius = radius;
}

void TextActionButton::setFontPx(qreal px, int weight)
{
    m_fontPx = px;
    m_fontWeight = weight;
    updateGeometry();
}

void TextActionButton::setIcon(const QString &name)
{
    m_icon = name;
    updateGeometry();
    update();
}

// The icon is as wide as the font's pixel size, with a gap of 6 after it: a 13 px font gives 19 at
// zoom 1. Both sizeHint() and paintEvent() use this, so the room reserved is the room drawn into.
qreal TextActionButton::iconRoom() const
{
    return m_icon.isEmpty() ? 0 : (m_fontPx + 6) * ZoomScope::zoomFor(this);
}

// Hides QWidget::font(), which is not virtual: code holding a plain QWidget pointer gets the
// widget's own font instead of this one.
QFont TextActionButton::font() const
{
    return TextStyle { m_fontPx, m_fontWeight, 0.2, 1.4, {} }.font(ZoomScope::zoomFor(this));
}

QColor TextActionButton::backgroundColor() const
{
    if (isInert())
        return Qt::transparent;
    if (m_pressed)
        return m_pressedColor;
    if (m_hovered)
        return m_hoverColor;
    return Qt::transparent;
}

QSize TextActionButton::sizeHint() const
{
    const qreal z = ZoomScope::zoomFor(this);
    const QFontMetricsF m(font());
    return QSize(int(std::ceil(m.horizontalAdvance(m_text) + iconRoom() + (m_padding.left() + m_padding.right()) * z)),
        int(std::ceil(m.height() + (m_padding.top() + m_padding.bottom()) * z)));
}

qreal TextActionButton::focusRingRadius() const
{
    return Theme::px(m_radius, this);
}

void TextActionButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QColor bg = backgroundColor();
    if (bg.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        const qreal r = Theme::px(m_radius, this);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    const QColor color = m_color();
    p.setFont(font());
    p.setPen(color);
    if (m_icon.isEmpty()) {
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
        return;
    }
    const QFontMetricsF metrics(font());
    const qreal iconSize = m_fontPx * ZoomScope::zoomFor(this);
    // Centres icon room and label together: in a 120 px button with a 13 px font and a 50 px label
    // at zoom 1, the icon starts at 25.5 and the label at 44.5.
    const qreal x = (width() - iconRoom() - metrics.horizontalAdvance(m_text)) / 2;
    Icon::paint(p, m_icon, color, QRectF(x, (height() - iconSize) / 2, iconSize, iconSize));
    p.drawText(QRectF(x + iconRoom(), 0, width() - x - iconRoom(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// --- CleanButton ---

CleanButton::CleanButton(const QString &text, CleanButtonVariant variant, std::function<void()> onTap, QWidget *parent)
    : KitButtonBase(parent)
    , m_text(text)
    , m_variant(variant)
    , m_spinner(new CircularLoader(this, 16, 2, Qt::white))
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("cleanButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinner->hide();
    m_fade->setEasingCurve(KitMotion::easeOutCubic());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    // Reaches stateChanged(), which uses both the fade and the spinner, so both are created in the
    // initialiser list.
    setOnPressed(std::move(onTap));
    m_opacity = targetOpacity();
}

void CleanButton::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    m_spinner->setVisible(loading);
    // As in PrimaryButton::setBusy(), a press under way is forgotten, so its release does not
    // trigger the action.
    if (loading)
        m_hovered = m_pressed = false;
    refreshCursor();
    stateChanged();
}

void CleanButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
}

void CleanButton::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CleanButton::setLabelFont(qreal px, int weight)
{
    m_labelPx = px;
    m_labelWeight = weight;
    updateGeometry();
    update();
}

void CleanButton::setLabelColor(std::function<QColor()> color)
{
    m_labelColor = std::move(color);
    // A repaint alone would not do: the spinner is handed its colour rather than asking for it,
    // and stateChanged() passes the new one on. The outline colour is read only in paintEvent(),
    // so its setter just repaints.
    stateChanged();
}

void CleanButton::setOutlineColor(std::function<QColor()> color)
{
    m_outlineColor = std::move(color);
    update();
}

QColor CleanButton::contentColor() const
{
    if (m_labelColor)
        return m_labelColor();
    return m_variant == CleanButtonVariant::Primary ? QColor(Qt::white) : AppTheme::txtPrimary();
}

void CleanButton::stateChanged()
{
    refreshOpacity();
    m_spinner->setColor(contentColor());
    update();
}

void CleanButton::refreshOpacity()
{
    const qreal target = targetOpacity();
    // A running fade is restarted even if the opacity happens to equal the target at this moment,
    // because it may be heading for another value.
    if (qFuzzyCompare(target, m_opacity) && m_fade->state() != QAbstractAnimation::Running)
        return;
    m_fade->stop();
    const int duration = KitMotion::duration(200);
    if (duration == 0) {
        // No repaint is asked for here; stateChanged() does that after this returns.
        m_opacity = target;
        return;
    }
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(target);
    m_fade->setDuration(duration);
    m_fade->start();
}

QSize CleanButton::sizeHint() const
{
    const qreal z = ZoomScope::zoomFor(this);
    const QFontMetricsF m(TextStyle { m_labelPx, m_labelWeight, 0.2, 1.2, {} }.font(z));
    return QSize(int(std::ceil(m.horizontalAdvance(m_text) + (m_padding.left() + m_padding.right()) * z)),
        int(std::ceil(m.height() + (m_padding.top() + m_padding.bottom()) * z)));
}

void CleanButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void CleanButton::changeEvent(QEvent *event)
{
    // The label colour may come from the theme and the spinner holds only the last one it was
    // given, so it is refreshed when the palette changes.
    if (event->type() == QEvent::PaletteChange)
        m_spinner->setColor(contentColor());
    QWidget::changeEvent(event);
}

QRectF CleanButton::boxRect() const
{
    // The filled variants keep room under the box for their soft shadow.
    const QMargins shadowRoom = BoxPainter::shadowMargins(softShadow());
    const bool filled = m_variant == CleanButtonVariant::Primary || m_variant == CleanButtonVariant::Secondary;
    // softShadow() asks for 13 px at the bottom (11 of blur extent plus an offset of 2), of which
    // at most 3 are given: a filled button 40 px high has a box of 37. The outline and ghost
    // variants use the whole widget.
    return filled ? QRectF(rect()).marginsRemoved(QMarginsF(0, 0, 0, std::min(3, shadowRoom.bottom())))
                  : QRectF(rect());
}

qreal CleanButton::focusRingRadius() const
{
    return Theme::px(m_radius, this);
}

void CleanButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // Applies to what this painter draws below: shadow, box, hover tint and label fade together.
    // The spinner is a child widget with its own painting and is not dimmed by it.
    p.setOpacity(m_opacity);
    const QRectF r = boxRect();
    BoxDecoration box = roundedBox(Theme::px(m_radius, this));
    switch (m_variant) {
    case CleanButtonVariant::Primary:
        box.color = Qt::transparent;
        box.shadows = softShadow();
        // BoxDecoration holds a single fill colour, so the shadows are painted separately and the
        // gradient is filled over them along the same rounded path.
        BoxPainter::paintShadows(p, r, box);
        p.fillPath(BoxPainter::roundedPath(r, box), kitGradient(r));
        break;
    case CleanButtonVariant::Secondary:
        box.color = AppTheme::bgSecondary();
        box.borderColor = AppTheme::bdrLight();
        box.borderWidth = 1;
        box.shadows = softShadow();
        BoxPainter::paint(p, r, box);
        break;
    case CleanButtonVariant::Outline:
        box.color = Qt::transparent;
        box.borderColor = m_outlineColor ? m_outlineColor() : AppTheme::txtPrimary();
        box.borderWidth = 1;
        BoxPainter::paint(p, r, box);
        break;
    // No box of its own: only the hover tint and the label are drawn, and the tint still takes its
    // corners from box.
    case CleanButtonVariant::Ghost:
        break;
    }
    // Actionability is checked again because m_hovered is set on entry and the callback can be
    // removed while the pointer rests on the button.
    if (m_hovered && isActionable())
        p.fillPath(BoxPainter::roundedPath(r, box), AppTheme::subtleOverlay(0.05));
    if (m_loading)
        return;
    p.setFont(TextStyle { m_labelPx, m_labelWeight, 0.2, 1.2, {} }.font(ZoomScope::zoomFor(this)));
    p.setPen(contentColor());
    p.drawText(r, Qt::AlignCenter, m_text);
}
