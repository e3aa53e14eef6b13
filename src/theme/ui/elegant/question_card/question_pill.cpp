/*
 * Draws one selectable pill and fades its colours between a resting and a picked look. setPicked
 * moves m_progress between 0 and 1, at once or through m_fade, and the three colour getters blend
 * by that same value, so fill, border and text stay in step on each repaint. A click only runs the
 * callback given to the base button; the picked look changes when the owner calls setPicked.
 */
#include "theme/ui/elegant/question_card/question_pill.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

const QColor kIndigo = QColor::fromRgba(0xFF3D4A94);
const QColor kOnPicked = QColor::fromRgba(0xFFF5F8FA);
constexpr qreal kRadius = 8;
constexpr int kPadX = 16;
constexpr int kPadY = 8;

TextStyle restStyle()
{
    return TextStyle { 16, 400, 0.2, 1.55, {} };
}

TextStyle pickedStyle()
{
    return TextStyle { 16, 600, 0.3, 1.55, {} };
}

// Linear per channel, alpha included. t is used as given, so blend clamps it first.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto lerp = [t](qreal x, qreal y) { return x + (y - x) * t; };
    QColor c;
    c.setRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())), float(lerp(a.blueF(), b.blueF())),
        float(lerp(a.alphaF(), b.alphaF())));
    return c;
}

} // namespace

QuestionPill::QuestionPill(Style style, QString label, std::function<void()> onTap, QWidget *parent)
    : KitButtonBase(parent)
    , m_style(style)
    , m_label(std::move(label))
    , m_fade(new QVariantAnimation(this))
{
    setOnPressed(std::move(onTap));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_fade->setEasingCurve(KitMotion::easeOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

void QuestionPill::setPicked(bool picked)
{
    if (picked == m_picked)
        return;
    m_picked = picked;
    // Stopping first keeps a running fade from overwriting the progress set below.
    m_fade->stop();
    const qreal target = picked ? 1 : 0;
    const int ms = KitMotion::duration(150);
    if (ms <= 0) {
        m_progress = target;
        update();
        return;
    }
    m_fade->setDuration(ms);
    // Starts from the current progress, so unpicking at 0.4 runs from 0.4 to 0 without a jump.
    m_fade->setStartValue(m_progress);
    m_fade->setEndValue(target);
    m_fade->start();
}

QColor QuestionPill::blend(const QColor &rest, const QColor &picked) const
{
    return mix(rest, picked, std::clamp<qreal>(m_progress, 0, 1));
}

QColor QuestionPill::fillColor() const
{
    const QColor accent = AppTheme::accentAdapted(kIndigo);
    const QColor picked = m_style == Style::Option ? accent : AppTheme::withOpacity(accent, 0.08);
    return blend(AppTheme::bgSecondary(), picked);
}

QColor QuestionPill::borderColor() const
{
    const QColor accent = AppTheme::accentAdapted(kIndigo);
    // The accent at zero alpha instead of Qt::transparent, which is transparent black and would
    // darken the border midway through the fade.
    const QColor picked
        = m_style == Style::Option ? AppTheme::withOpacity(accent, 0) : AppTheme::withOpacity(accent, 0.32);
    return blend(AppTheme::bdrLight(), picked);
}

QColor QuestionPill::textColor() const
{
    const QColor picked = m_style == Style::Option ? kOnPicked : AppTheme::accentAdapted(kIndigo);
    return blend(AppTheme::txtPrimary(), picked);
}

QSize QuestionPill::sizeHint() const
{
    // As wide as the bolder picked label, so picking never reflows the flow.
    const qreal text = std::max(QFontMetricsF(restStyle().font()).horizontalAdvance(m_label),
        QFontMetricsF(pickedStyle().font()).horizontalAdvance(m_label));
    // Rounded up so the label is not elided at its own hint. The height is 24.8 rounded up to 25,
    // plus 16 of padding: 41.
    return { int(std::ceil(text)) + 2 * kPadX, int(std::ceil(16 * 1.55)) + 2 * kPadY };
}

void QuestionPill::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // The half-pixel inset keeps the 1 px pen, centred on the outline, within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColor(), 1));
    p.setBrush(fillColor());
    p.drawRoundedRect(box, kRadius, kRadius);
    if (isActionable() && (m_pressed || m_hovered)) {
        // Feedback stays inside the corners.
        p.setClipPath(roundedRectPath(box, kRadius));
        p.fillRect(box, AppTheme::subtleOverlay(m_pressed ? 0.10 : 0.04));
        p.setClipping(false);
    }
    // Weight cannot be blended like a colour, so the font switches once, past the halfway point.
    p.setFont((m_progress > 0.5 ? pickedStyle() : restStyle()).font());
    p.setPen(textColor());
    p.drawText(QRectF(rect()).adjusted(kPadX, 0, -kPadX, 0), Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetricsF(p.font()).elidedText(m_label, Qt::ElideRight, width() - 2 * kPadX));
}
