/*
 * Paints a tappable card with an icon bubble, a title and a subtitle, either stacked or in a row
 * that ends in a chevron. Enter and leave events drive an animation that moves m_hover between 0
 * and 1, and paintEvent derives the shadow, border, halo and chevron from that value. Mouse and
 * key events lead to the same onTap callback. Sizing and painting share textRect and the two font
 * helpers, so a change to padding, gaps or fonts must keep both in step.
 */
#include "pages/onboarding_v2/widgets/choice_card.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kPadding = 28;
constexpr int kBubble = 56;
constexpr int kGap = 16;
// Width kept free of text at the right of a row: the 20 pixel chevron box plus 8 pixels of air.
constexpr int kChevronRoom = 28;
constexpr char32_t kChevronGlyph = 0xE049;

QFont titleFont()
{
    return AppTheme::textStyle(TextRole::HeadlineSmall).withWeight(600).font();
}

QFont subtitleFont()
{
    return AppTheme::textStyle(TextRole::BodyMedium).font();
}

} // namespace

ChoiceCard::ChoiceCard(Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    // paintEvent calls accent() without checking it, so an empty one is filled in here. Being a
    // function, it is asked again at each paint and can follow a theme change.
    if (!m_params.accent)
        m_params.accent = [] { return AppTheme::primary(); };
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(KitMotion::easeOutCubic());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hover = value.toReal();
        update();
    });
}

// A box 480 wide leaves 424 after padding. The vertical layout gives the text all of that, below
// the bubble; the horizontal one takes off 72 for bubble and gap and 28 for the chevron, leaving
// 324.
QRectF ChoiceCard::textRect(const QRectF &box) const
{
    QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    if (m_params.layout == ChoiceCardLayout::vertical)
        return inner.adjusted(0, kBubble + kGap, 0, 0);
    return inner.adjusted(kBubble + kGap, 0, -kChevronRoom, 0);
}

// Measures the wrapped texts at the width textRect leaves them; the 1000 is just ample height to
// wrap into. With 40 pixels of text a row is 56 + 56 = 112 high, as the bubble is the taller part,
// while a vertical card is 56 + 56 + 16 + 40 = 168.
int ChoiceCard::heightForWidth(int width) const
{
    const QRectF text = textRect(QRectF(0, 0, width, 1000));
    // Very narrow widths would leave the text next to nothing or a negative width, so at least 40
    // is measured.
    const int textWidth = qMax(40, int(text.width()));
    const QFontMetrics title(titleFont());
    const QFontMetrics subtitle(subtitleFont());
    const int textHeight = title.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_params.title).height()
        + 6 + subtitle.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_params.subtitle).height();
    if (m_params.layout == ChoiceCardLayout::vertical)
        return 2 * kPadding + kBubble + kGap + textHeight;
    return 2 * kPadding + qMax(kBubble, textHeight);
}

QSize ChoiceCard::sizeHint() const
{
    return { 480, heightForWidth(480) };
}

QSize ChoiceCard::minimumSizeHint() const
{
    return { 240, heightForWidth(240) };
}

void ChoiceCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_animation->stop();
    m_animation->setDuration(KitMotion::duration(kAnimationMs));
    // Starts from the present value, so a pointer leaving at 0.4 fades from 0.4 to 0 instead of
    // jumping to 1 first.
    m_animation->setStartValue(m_hover);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    // With no duration there is nothing to animate: the end value is set at once and the repaint
    // asked for here.
    if (m_animation->duration() <= 0) {
        m_hover = hovered ? 1.0 : 0.0;
        update();
        return;
    }
    m_animation->start();
}

void ChoiceCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ChoiceCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
    // Leaving cancels a press: lifting outside runs nothing.
    if (m_pressed) {
        m_pressed = false;
        update();
    }
}

void ChoiceCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

// Dragging out drops the press for good; coming back in before the release does not arm it again.
void ChoiceCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        update();
    }
}

void ChoiceCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Read before m_pressed is cleared on the next line. The callback comes last, so this handler
    // does nothing more with the card once onTap has run.
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (tapped && m_params.onTap)
        m_params.onTap();
}

// Without an onTap the keys go on to QWidget like any other key.
void ChoiceCard::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_params.onTap) {
        m_params.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChoiceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppTheme::isDark();
    const QColor accent = AppTheme::accentAdapted(m_params.accent());
    // The inset of one pixel leaves room for the border and its smoothed edge inside the widget.
    QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_pressed) {
        // Scales about the centre rather than the top-left corner. The transform stays on, so all
        // that follows, focus ring included, shrinks with the card.
        const QPointF centre = box.center();
        painter.translate(centre);
        painter.scale(0.99, 0.99);
        painter.translate(-centre);
    }
    if (!dark) {
        // A soft shadow: accent-tinged at rest, deeper while hovered.
        QColor shadow = m_hover > 0 ? QColor(0, 0, 0, int(18 * m_hover)) : AppTheme::withOpacity(accent, 0.06);
        paintFilledRoundedRect(painter, box.translated(0, 2), shadow, 16);
    }
    QLinearGradient surface(box.topLeft(), box.bottomRight());
    surface.setColorAt(0, AppTheme::warmSurfaceClr());
    surface.setColorAt(1, AppTheme::warmSurfaceMutedClr());
    const QColor rest = AppTheme::warmBorderSubtleClr();
    const QColor hoverBorder = AppTheme::withOpacity(accent, 0.3);
    // The border does not blend: its colour and width switch together once the hover is halfway.
    QColor border = m_hover >= 0.5 ? hoverBorder : rest;
    painter.setPen(QPen(border, m_hover >= 0.5 ? 1.0 : 0.5));
    painter.setBrush(surface);
    painter.drawRoundedRect(box, 16, 16);

    const QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    QRectF bubble(inner.left(), inner.top(), kBubble, kBubble);
    const QRectF text = textRect(box);
    // In a row the bubble is centred on the card's height; in the vertical layout it stays at the
    // top, where textRect leaves space for it.
    if (m_params.layout == ChoiceCardLayout::horizontal)
        bubble.moveTop(inner.center().y() - kBubble / 2.0);
    const QColor tint = AppTheme::accentBgTint(accent);
    // The halo reaches 4 pixels beyond the bubble and is painted first, so the bubble lies over
    // it.
    if (m_hover > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withOpacity(AppTheme::accentText(accent), 0.18 * m_hover));
        painter.drawEllipse(bubble.adjusted(-4, -4, 4, 4));
    }
    QLinearGradient bubbleFill(bubble.topLeft(), bubble.bottomRight());
    bubbleFill.setColorAt(0, tint);
    // Fades to 55% of the tint's own alpha, so a tint at 0.2 ends at 0.11.
    bubbleFill.setColorAt(1, AppTheme::withOpacity(tint, tint.alphaF() * 0.55));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bubbleFill);
    painter.drawEllipse(bubble);
    if (m_params.icon)
        Icon::paintGlyph(painter, m_params.icon, AppTheme::accentText(accent), bubble, 26);

    painter.setFont(titleFont());
    painter.setPen(AppTheme::warmTextNearBlackClr());
    const QFontMetrics titleMetrics(titleFont());
    const QRect titleBox
        = titleMetrics.boundingRect(text.toRect().adjusted(0, 0, 0, 1000), Qt::TextWordWrap, m_params.title);
    const QFontMetrics subtitleMetrics(subtitleFont());
    const QRect subtitleBox
        = subtitleMetrics.boundingRect(text.toRect().adjusted(0, 0, 0, 1000), Qt::TextWordWrap, m_params.subtitle);
    // A row centres title, gap and subtitle as one block: heights of 30 and 40 make 76, so the
    // text starts 38 above the middle. The 6 is the same gap heightForWidth counts.
    qreal top = text.top();
    if (m_params.layout == ChoiceCardLayout::horizontal)
        top = inner.center().y() - (titleBox.height() + 6 + subtitleBox.height()) / 2.0;
    painter.drawText(QRectF(text.left(), top, text.width(), titleBox.height()), Qt::TextWordWrap, m_params.title);
    painter.setFont(subtitleFont());
    painter.setPen(AppTheme::warmTextBodyClr());
    painter.drawText(QRectF(text.left(), top + titleBox.height() + 6, text.width(), subtitleBox.height()),
        Qt::TextWordWrap, m_params.subtitle);

    if (m_params.layout == ChoiceCardLayout::horizontal) {
        const QColor muted = AppTheme::warmTextMutedClr();
        const QColor to = AppTheme::accentText(accent);
        // Blends one colour channel by the hover: from 100 to 200 at 0.25 gives 125.
        const auto mix = [&](int a, int b) { return int(a + (b - a) * m_hover); };
        const QColor chevron(mix(muted.red(), to.red()), mix(muted.green(), to.green()), mix(muted.blue(), to.blue()));
        // Slides 4 pixels to the right at full hover, into the card's padding.
        const QRectF chevronBox(inner.right() - 20 + 4 * m_hover, inner.center().y() - 10, 20, 20);
        Icon::paintGlyph(painter, kChevronGlyph, chevron, chevronBox, 18);
    }
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::withOpacity(accent, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        // One pixel further in than the border, with the radius cut from 16 to 15 so that the two
        // curves stay parallel.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 15, 15);
    }
}
