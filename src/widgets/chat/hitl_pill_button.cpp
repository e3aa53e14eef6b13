/*
 * Paints a pill-shaped button by hand over QAbstractButton, which supplies the text and click
 * handling. setLoading() starts or stops a timer that advances an angle and schedules repaints.
 * paintEvent() reads that angle, the loading flag and the current theme colours on each pass, so
 * no colours are cached here.
 */
#include "widgets/chat/hitl_pill_button.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr int kHeight = 40;
constexpr int kPadding = 16;
constexpr QRgb kSecondaryLabelLight = 0xFFBF5A28;
} // namespace

HitlPillButton::HitlPillButton(const QString &label, bool primary, QWidget *parent)
    : QAbstractButton(parent)
    , m_primary(primary)
    , m_spin(new QTimer(this))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin->setInterval(16);
    // One turn takes 30 ticks of 12 degrees, about 480 ms at the 16 ms interval.
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void HitlPillButton::setLoading(bool loading)
{
    // Starting a running QTimer restarts its interval, so repeated calls with the same value stop
    // here.
    if (m_loading == loading)
        return;
    m_loading = loading;
    if (loading)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

QSize HitlPillButton::sizeHint() const
{
    QFont font = AppTheme::textStyle(TextRole::BodyMedium).font();
    font.setPixelSize(14);
    return { QFontMetrics(font).horizontalAdvance(text()) + 2 * kPadding, kHeight };
}

QSize HitlPillButton::minimumSizeHint() const
{
    // Leaves the text out, so a layout may squeeze the pill below its label; paintEvent() then
    // elides it.
    return { 2 * kPadding, kHeight };
}

void HitlPillButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QColor accent = AppTheme::accent();
    const bool dark = AppTheme::isDark();
    // The half-pixel inset centres the 1 px outline on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    if (m_primary) {
        if (!dark) {
            // The soft accent shadow of the light theme, 2 px down.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(0x1AD97548));
            p.drawRoundedRect(box.translated(0, 2), radius, radius);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(box.adjusted(0, 0, 0, -2), radius, radius);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppTheme::withOpacity(accent, dark ? 0.20 : 0.30), 1));
        p.drawRoundedRect(box.adjusted(0, 0, 0, -2), radius, radius);
    }
    // Drops the same 2 px at the bottom as the pill shapes, so the label and ring centre on the
    // pill rather than the widget.
    const QRectF content = QRectF(rect()).adjusted(kPadding, 0, -kPadding, -2);
    if (m_loading) {
        const QRectF ring(content.center() - QPointF(8, 8), QSizeF(16, 16));
        p.setPen(QPen(m_primary ? QColor(Qt::white) : accent, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise; the negated start makes the
        // three-quarter ring turn clockwise.
        p.drawArc(ring.adjusted(1, 1, -1, -1), -m_angle * 16, 270 * 16);
        return;
    }
    QFont font = AppTheme::textStyle(TextRole::BodyMedium).font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    p.setFont(font);
    p.setPen(m_primary ? QColor(Qt::white)
                       : (dark ? AppTheme::withOpacity(accent, 0.85) : QColor::fromRgba(kSecondaryLabelLight)));
    p.drawText(content, Qt::AlignCenter, QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(content.width())));
}
