/*
 * Lays out and paints the cards, chips, stat tiles, advisories, bullets and rules of the elegant
 * look. Tones and elevations are turned into colours and shadows by two shared functions. A card's
 * shadow also sets its layout margins and its painted box, so those have to come from the same
 * shadow list. The stat tile and the advisory card are filled through the base card's content
 * layout, while the label chip and the pressable chip share one set of helpers for colour, font,
 * size and painting.
 */
#include "theme/ui/elegant/surfaces.h"

#include "theme/ui/box_painter.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/themed_color.h"
#include "theme/zoom_scope.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

// Warning and Neutral both end at the theme accent. A caller that wants Neutral to look like plain
// text has to test for it first, as the stat tile does for its value and its delta.
QColor toneColor(ElegantTone tone)
{
    switch (tone) {
    case ElegantTone::Critical:
        return QColor::fromRgba(0xFFD9534F);
    case ElegantTone::Success:
        return QColor::fromRgba(0xFF2D8B3D);
    case ElegantTone::Info:
        return QColor::fromRgba(0xFF0078D4);
    case ElegantTone::Warning:
    case ElegantTone::Neutral:
        break;
    }
    return AppTheme::accent();
}

// These numbers reach layout as well as painting: applyMargins and boxRect derive the room around
// the card from them, so a change here also moves the card's content.
QList<ThemeShadow> shadowFor(ElegantElevation elevation)
{
    switch (elevation) {
    case ElegantElevation::Flat:
        return {};
    case ElegantElevation::Standard:
        return { { AppTheme::withOpacity(Qt::black, 0.05), { 0, 1 }, 6, 0 } };
    case ElegantElevation::Lifted:
        return { { AppTheme::withOpacity(Qt::black, 0.09), { 0, 3 }, 14, 0 } };
    }
    return {};
}

namespace {
TextStyle bodyStyle(qreal lineHeight = 1.55)
{
    return TextStyle { 16, 400, 0.2, lineHeight, AppTheme::txtPrimary() };
}
} // namespace

// --- ElegantCard ---

ElegantCard::ElegantCard(QWidget *parent)
    : QWidget(parent)
    , m_content(new QVBoxLayout(this))
{
    m_content->setSpacing(0);
    applyMargins();
}

// Appends below whatever is already there; a second call stacks another widget instead of
// replacing the first.
void ElegantCard::setChild(QWidget *child)
{
    m_content->addWidget(child);
}

void ElegantCard::setPadding(const QMargins &padding)
{
    m_padding = padding;
    applyMargins();
}

void ElegantCard::setAccent(std::optional<QColor> accent)
{
    setAccent(kit::fixedColor(accent));
}

// The function is kept and called on each repaint, so an accent read from the theme follows a
// theme change at the next paint. An empty function means no border.
void ElegantCard::setAccent(std::function<QColor()> accent)
{
    m_accent = std::move(accent);
    update();
}

void ElegantCard::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    pointerTakenChanged();
}

void ElegantCard::setOnLongPress(std::function<void()> onLongPress)
{
    m_onLongPress = std::move(onLongPress);
    pointerTakenChanged();
}

// Runs after either handler changes. Only a tap handler brings the pointing hand; a card with just
// a long press keeps the arrow.
void ElegantCard::pointerTakenChanged()
{
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover, takesPointer());
    // The release handler ignores events once the card no longer takes the pointer, so a press
    // under way has to be cleared here or its tint would stay.
    if (!takesPointer()) {
        m_hovered = m_pressed = false;
        m_hold.reset();
    }
    update();
}

void ElegantCard::setElevation(ElegantElevation elevation)
{
    m_elevation = elevation;
    // A different elevation has a different shadow, and with it different margins around the
    // content.
    applyMargins();
    update();
}

void ElegantCard::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

// Padding counts from the painted box, not from the widget's edge, so the room for the shadow is
// added on top of it.
void ElegantCard::applyMargins()
{
    m_content->setContentsMargins(m_padding + BoxPainter::shadowMargins(shadowFor(m_elevation)));
}

// The visible card without its shadow. It must remove the same shadow margins that applyMargins
// adds, or the content would shift against the box. It is also the area in which a release counts
// as a tap.
QRectF ElegantCard::boxRect() const
{
    return QRectF(rect()).marginsRemoved(BoxPainter::shadowMargins(shadowFor(m_elevation)).toMarginsF());
}

BoxDecoration ElegantCard::decoration() const
{
    BoxDecoration box;
    box.color = AppTheme::bgCard();
    if (m_accent) {
        box.borderColor = AppTheme::withOpacity(m_accent(), 0.28);
        box.borderWidth = 1;
    }
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = m_radius;
    box.shadows = shadowFor(m_elevation);
    return box;
}

// Pressed wins over hovered. Full transparency means no feedback, and paintEvent then skips the
// tint.
QColor ElegantCard::feedbackColor() const
{
    if (!takesPointer())
        return Qt::transparent;
    if (m_pressed)
        return AppTheme::subtleOverlay(0.08);
    if (m_hovered)
        return AppTheme::subtleOverlay(0.04);
    return Qt::transparent;
}

void ElegantCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Blitted from pieces drawn once per look: a card in a scrolled page
    // repaints on every frame, and painted whole its shadow and rounded
    // fill make the frame wait for the raster engine's helper threads.
    const QRect area = boxRect().toRect();
    const BoxDecoration box = decoration();
    BoxPainter::paintSliced(p, area, box);
    const QColor feedback = feedbackColor();
    if (feedback.alpha() > 0) {
        // The tint takes the card's own radius, so it does not spill over the rounded corners.
        BoxDecoration tint;
        tint.color = feedback;
        tint.radiusTopLeft = tint.radiusTopRight = tint.radiusBottomLeft = tint.radiusBottomRight = m_radius;
        BoxPainter::paintSliced(p, area, tint);
    }
}

void ElegantCard::mousePressEvent(QMouseEvent *event)
{
    if (!takesPointer() || event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget, so a card without handlers does not
        // swallow clicks.
        event->ignore();
        return;
    }
    m_pressed = true;
    m_heldLong = false;
    // The hold is timed only when there is a long-press handler. Without one m_heldLong stays
    // false, and a press of any length can end as a tap.
    if (m_onLongPress) {
        m_hold = KitTimer::create();
        // The timer is the card's own, so it cannot outlive the card.
        m_hold->start(std::chrono::milliseconds(500), [this] {
            // Marks the press as used up, so the release that follows does not also run the tap
            // handler.
            m_heldLong = true;
            m_pressed = false;
            update();
            // The local copy keeps the running function alive if the callback replaces it through
            // setOnLongPress.
            auto onLongPress = m_onLongPress;
            if (onLongPress)
                onLongPress();
        });
    }
    update();
}

void ElegantCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!takesPointer() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_hold.reset();
    // Read before both flags are cleared. With a long-press handler set, a release after 600 ms
    // finds m_heldLong set by the 500 ms timer and is no tap.
    const bool wasPressed = m_pressed && !m_heldLong;
    m_pressed = false;
    m_heldLong = false;
    update();
    // The release has to land on the visible box; the shadow around it belongs to the widget but
    // does not count. The handler is copied first, as for the long press.
    if (wasPressed && m_onTap && boxRect().contains(event->position())) {
        auto onTap = m_onTap;
        onTap();
    }
}

void ElegantCard::enterEvent(QEnterEvent *event)
{
    if (takesPointer()) {
        m_hovered = true;
        update();
    }
    QWidget::enterEvent(event);
}

void ElegantCard::leaveEvent(QEvent *event)
{
    // Leaving ends the press and its hold, so a later release runs no tap. This is not tied to
    // takesPointer, so hover is cleared even if the handlers went away meanwhile.
    m_hovered = false;
    m_pressed = false;
    m_hold.reset();
    update();
    QWidget::leaveEvent(event);
}

// --- ElegantToneChip ---

ElegantToneChip::ElegantToneChip(const QString &label, ElegantTone tone, bool filled, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_tone(tone)
    , m_filled(filled)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ElegantToneChip::setLabel(const QString &label, ElegantTone tone)
{
    if (label == m_label && tone == m_tone)
        return;
    // Only the text affects the size hint; a change of tone alone needs a repaint but no new
    // layout.
    const bool resized = label != m_label;
    m_label = label;
    m_tone = tone;
    if (resized)
        updateGeometry();
    update();
}

namespace {

// What a tone chip and a pressable one share: its colours, type and box.
QColor chipBackground(ElegantTone tone, bool filled)
{
    return filled ? toneColor(tone) : AppTheme::withOpacity(toneColor(tone), 0.12);
}

QColor chipText(ElegantTone tone, bool filled)
{
    return filled ? QColor(Qt::white) : toneColor(tone);
}

// The zoom comes from the widget, so measuring and painting have to use this same font or the text
// would not fit its box.
QFont chipFontFor(const QWidget *chip)
{
    return TextStyle { 11, 700, 0.3, 1.2, {} }.font(ZoomScope::zoomFor(chip));
}

// The padding grows with the zoom: at 1 it adds 16 across and 6 down, at 1.5 it adds 24 and 9.
// Rounding up leaves room for the last fraction of the text.
QSize chipSize(const QWidget *chip, const QString &label)
{
    const QFontMetricsF m(chipFontFor(chip));
    const qreal z = ZoomScope::zoomFor(chip);
    return QSize(int(std::ceil(m.horizontalAdvance(label) + 16 * z)), int(std::ceil(m.height() + 6 * z)));
}

// The label is centred in the whole widget and not elided; it relies on the fixed size policy and
// chipSize to have enough room.
void paintChip(QWidget *chip, const QString &label, const QColor &background, const QColor &text)
{
    SmoothPainter p(chip);
    const qreal r = Theme::px(4, chip);
    paintFilledRoundedRect(p, QRectF(chip->rect()), background, r);
    p.setFont(chipFontFor(chip));
    p.setPen(text);
    p.drawText(QRectF(chip->rect()), Qt::AlignCenter, label);
}

} // namespace

QColor ElegantToneChip::backgroundColor() const
{
    return chipBackground(m_tone, m_filled);
}

QColor ElegantToneChip::textColor() const
{
    return chipText(m_tone, m_filled);
}

QFont ElegantToneChip::chipFont() const
{
    return chipFontFor(this);
}

QSize ElegantToneChip::sizeHint() const
{
    return chipSize(this, m_label);
}

void ElegantToneChip::paintEvent(QPaintEvent *)
{
    paintChip(this, m_label, backgroundColor(), textColor());
}

// --- ElegantToneChipButton ---

ElegantToneChipButton::ElegantToneChipButton(
    const QString &label, ElegantTone tone, bool filled, std::function<void()> onPressed, QWidget *parent)
    : KitButtonBase(parent)
    , m_label(label)
    , m_tone(tone)
    , m_filled(filled)
{
    // The label is painted by hand, so assistive tools are given it as the accessible name.
    setAccessibleName(label);
    setOnPressed(std::move(onPressed));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Pressed wins over hovered. The darkening applies to the finished background, so the pale
// unfilled tint keeps its alpha.
QColor ElegantToneChipButton::backgroundColor() const
{
    const QColor fill = chipBackground(m_tone, m_filled);
    if (m_pressed)
        return fill.darker(115);
    return m_hovered ? fill.darker(107) : fill;
}

QColor ElegantToneChipButton::textColor() const
{
    return chipText(m_tone, m_filled);
}

QSize ElegantToneChipButton::sizeHint() const
{
    // A chip someone presses is a little taller than a label chip.
    const QSize chip = chipSize(this, m_label);
    // paintChip centres the label, so the extra size is split evenly around it.
    return { chip.width() + int(Theme::px(8, this)), chip.height() + int(Theme::px(8, this)) };
}

void ElegantToneChipButton::paintEvent(QPaintEvent *)
{
    paintChip(this, m_label, backgroundColor(), textColor());
}

// --- ElegantStatTile ---

ElegantStatTile::ElegantStatTile(const QString &value, const QString &label, ElegantTone tone, QWidget *parent)
    : ElegantCard(parent)
    , m_tone(tone)
{
    setPadding(QMargins(16, 12, 16, 12));
    m_value = new ElegantLabel(value, this);
    m_value->setObjectName(QStringLiteral("statValue"));
    m_value->setStyle(TextStyle { 28, 700, 0, 1.0, {} });
    m_value->setWordWrap(false);
    // Asked for through a function, so setValueColor needs only a repaint to take effect.
    m_value->setColorFunction([this] { return valueColor(); });
    m_delta = new ElegantLabel(QString(), this);
    m_delta->setObjectName(QStringLiteral("statDelta"));
    m_delta->setStyle(TextStyle { 13, 600, 0.1, 1.2, {} });
    m_delta->setWordWrap(false);
    m_delta->setColorFunction(
        [this] { return m_deltaTone == ElegantTone::Neutral ? AppTheme::txtSecondary() : toneColor(m_deltaTone); });
    // Stays hidden until setDelta brings a non-empty text.
    m_delta->hide();
    auto *valueRow = new QHBoxLayout;
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(8);
    // Both labels sit on the row's bottom edge, which lines the small delta up with the foot of
    // the large value.
    valueRow->addWidget(m_value, 0, Qt::AlignBottom);
    valueRow->addWidget(m_delta, 0, Qt::AlignBottom);
    valueRow->addStretch(1);
    auto *caption = new ElegantLabel(label, this);
    caption->setObjectName(QStringLiteral("statLabel"));
    caption->setStyle(TextStyle { 14, 300, 0.25, 1.2, {} });
    caption->setColorFunction([] { return AppTheme::txtSecondary(); });
    contentLayout()->addLayout(valueRow);
    contentLayout()->addSpacing(6);
    contentLayout()->addWidget(caption);
    // Takes up spare height, so the value and caption stay at the top when the tile is stretched
    // taller than its content.
    contentLayout()->addStretch(1);
}

// An explicit colour wins over the tone. Neutral is handled here because toneColor would answer
// with the accent.
QColor ElegantStatTile::valueColor() const
{
    if (m_valueColor)
        return *m_valueColor;
    return m_tone == ElegantTone::Neutral ? AppTheme::txtPrimary() : toneColor(m_tone);
}

void ElegantStatTile::setValueColor(std::optional<QColor> color)
{
    m_valueColor = color;
    m_value->update();
}

void ElegantStatTile::setDelta(const QString &delta, ElegantTone tone)
{
    m_deltaTone = tone;
    m_delta->setText(delta);
    // An empty delta hides the label, so the layout gives it no space in the row.
    m_delta->setVisible(!delta.isEmpty());
    // The tone may change while the text stays the same, so the repaint is asked for explicitly.
    m_delta->update();
}

QString ElegantStatTile::delta() const
{
    return m_delta->text();
}

// --- ElegantStatsRow ---

ElegantStatsRow::ElegantStatsRow(const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    for (QWidget *child : children)
        addChild(child);
}

void ElegantStatsRow::addChild(QWidget *child)
{
    // Equal shares regardless of each child's own preferred width.
    QSizePolicy policy = child->sizePolicy();
    // Ignored takes the preferred width out of the sum and the equal stretch does the rest: three
    // children without minimum widths in 316 px lose 16 to spacing and get 100 each.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    child->setSizePolicy(policy);
    m_row->addWidget(child, 1);
}

// --- ElegantSectionLabel ---

ElegantLabel *makeElegantSectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionLabel"));
    label->setStyle(TextStyle { 12, 600, 0.6, 1.3, {} });
    label->setColorFunction([] { return AppTheme::txtPrimary(); });
    return label;
}

// --- ElegantAdvisoryCard ---

ElegantAdvisoryCard::ElegantAdvisoryCard(const QString &label, const QString &text, ElegantTone tone, QWidget *parent)
    : ElegantCard(parent)
{
    setAccent(toneColor(tone));
    setPadding(QMargins(12, 12, 12, 12));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *chip = new ElegantToneChip(label, tone, true, this);
    chip->setObjectName(QStringLiteral("advisoryChip"));
    // Top alignment keeps the chip beside the first line when the body wraps; the body's stretch
    // gives it the remaining width.
    row->addWidget(chip, 0, Qt::AlignTop);
    auto *body = new ElegantLabel(text, this);
    body->setObjectName(QStringLiteral("advisoryText"));
    body->setStyle(bodyStyle());
    body->setColorFunction([] { return AppTheme::txtPrimary(); });
    row->addWidget(body, 1, Qt::AlignTop);
    contentLayout()->addLayout(row);
}

// --- ElegantBulletRow ---

ElegantBulletRow::ElegantBulletRow(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    // The left margin of 13 holds the 5 px dot drawn in paintEvent and an 8 px gap before the
    // text.
    auto *row = kit::rowLayout(this, { 13, 0, 0, 0 });
    auto *label = new ElegantLabel(
        text, bodyStyle(1.4), [] { return AppTheme::txtPrimary(); }, this);
    row->addWidget(label, 1, Qt::AlignTop);
}

void ElegantBulletRow::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::txtPrimary());
    // Placed from the top and not from the widget's height, so the dot stays by the first line
    // when the text wraps.
    p.drawEllipse(QRectF(0, 7, 5, 5));
}

// --- ElegantDivider ---

ElegantDivider::ElegantDivider(const QMargins &padding, QWidget *parent)
    : QWidget(parent)
{
    setContentsMargins(padding);
    // Leaves exactly one pixel between the vertical paddings: 12 above and 12 below give a height
    // of 25. paintEvent fills what remains inside the margins.
    setFixedHeight(1 + padding.top() + padding.bottom());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor ElegantDivider::lineColor()
{
    return AppTheme::withOpacity(Qt::black, 0.04);
}

void ElegantDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(contentsRect(), lineColor());
}

ElegantHitlRule::ElegantHitlRule(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void ElegantHitlRule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(AppTheme::hitlSeparatorColor(), 0.5));
    // Runs through the middle of the 1 px high widget.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

// --- ElegantHitlCard ---

namespace {
// Shared by the constructor's margins, boxRect and paintEvent, which have to agree on the room
// around the card.
QList<ThemeShadow> hitlShadows()
{
    return { { AppTheme::withOpacity(AppTheme::accent(), 0.10), { 0, 2 }, 18, 0 },
        { AppTheme::withOpacity(Qt::black, 0.04), { 0, 1 }, 6, 0 } };
}
} // namespace

ElegantHitlCard::ElegantHitlCard(const QMargins &padding, QWidget *parent)
    : QWidget(parent)
    , m_content(new QVBoxLayout(this))
{
    m_content->setSpacing(0);
    m_content->setContentsMargins(padding + BoxPainter::shadowMargins(hitlShadows()));
}

QRectF ElegantHitlCard::boxRect() const
{
    return QRectF(rect()).marginsRemoved(BoxPainter::shadowMargins(hitlShadows()).toMarginsF());
}

void ElegantHitlCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    BoxDecoration outer;
    outer.color = Qt::transparent;
    outer.radiusTopLeft = outer.radiusTopRight = outer.radiusBottomLeft = outer.radiusBottomRight = 6;
    outer.shadows = hitlShadows();
    // Drawn in two passes: first the shadows alone, from a box with a transparent fill, then the
    // card on top of them.
    BoxPainter::paintShadows(p, boxRect(), outer);
    BoxDecoration inner = outer;
    // The copy keeps the radii but drops the shadows, so the second pass adds only fill and
    // border.
    inner.shadows.clear();
    inner.color = AppTheme::bgCard();
    inner.borderColor = AppTheme::withOpacity(AppTheme::accent(), 0.40);
    inner.borderWidth = 1;
    BoxPainter::paint(p, boxRect(), inner);
}
