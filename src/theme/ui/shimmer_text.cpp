/*
 * Draws text with a gradient pen, so that the moving band dims the glyphs and not their
 * background. A looping clock stores the phase and requests repaints; paintEvent() breaks the text
 * with visibleLines() and stretches the gradient over the result. heightForWidth() uses the same
 * line breaking, which keeps the height given by a layout in step with what is drawn. With
 * animations disabled there is no clock and the phase keeps its initial value.
 */
#include "theme/ui/shimmer_text.h"

#include "theme/ui/kit_motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr int kCycleMs = 1600;
constexpr qreal kBandAlpha = 0.4;
} // namespace

QColor shimmerColorAt(qreal alignment, qreal v, const QColor &base)
{
    const QColor band = AppTheme::withOpacity(base, kBandAlpha);
    // With v = 0.5, alignment 0 gives t = 0.25 and so w = 0.5 below: a colour midway between base
    // and band.
    const qreal t = (alignment - (v - 1)) / 2; // 0 at v - 1, 1 at v + 1
    if (t <= 0 || t >= 1)
        return base;
    const qreal w = t < 0.5 ? t / 0.5 : (1 - t) / 0.5; // 0 at the ends, 1 at the band
    auto mix = [w](int a, int b) { return qRound(a + (b - a) * w); };
    return QColor(mix(base.red(), band.red()), mix(base.green(), band.green()), mix(base.blue(), band.blue()),
        mix(base.alpha(), band.alpha()));
}

QLinearGradient shimmerGradient(const QRectF &bounds, qreal v, const QColor &base)
{
    auto x = [&bounds](qreal a) { return bounds.left() + (a + 1) / 2 * bounds.width(); };
    // Over bounds 100 px wide from 0, v = 0.5 runs the gradient from 25 to 125 with its dimmest
    // point at 75.
    QLinearGradient gradient(QPointF(x(v - 1), 0), QPointF(x(v + 1), 0));
    gradient.setColorAt(0, base);
    gradient.setColorAt(0.5, AppTheme::withOpacity(base, kBandAlpha));
    gradient.setColorAt(1, base);
    gradient.setSpread(QGradient::PadSpread);
    return gradient;
}

ShimmerText::ShimmerText(const QString &text, const TextStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(style)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts consult heightForWidth() only if the size policy says so as well.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (KitMotion::animationsEnabled()) {
        // The peak starts a quarter of the text's width in from the left and ends a quarter past
        // the right edge.
        m_clock = KitMotion::loopingClock(this, -0.5, 1.5, kCycleMs, [this](qreal phase) {
            m_phase = phase;
            update();
        });
        m_clock->start();
    }
}

void ShimmerText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ShimmerText::setStyle(const TextStyle &style)
{
    m_style = style;
    updateGeometry();
    update();
}

void ShimmerText::setMaxLines(int lines)
{
    // Negative limits become 0, which means no limit.
    m_maxLines = std::max(0, lines);
    updateGeometry();
    update();
}

void ShimmerText::setElide(bool elide)
{
    m_elide = elide;
    // Eliding changes the last line's content but not the number of lines, so the geometry stands.
    update();
}

QColor ShimmerText::baseColor() const
{
    return m_style.color.isValid() ? m_style.color : AppTheme::warmTextMutedClr();
}

bool ShimmerText::isRunning() const
{
    return m_clock && m_clock->state() == QAbstractAnimation::Running;
}

void ShimmerText::setPhaseForTesting(qreal v)
{
    // A running clock would overwrite v at its next tick. Nothing here starts it again.
    if (m_clock)
        m_clock->stop();
    m_phase = v;
    update();
}

qreal ShimmerText::lineHeight() const
{
    return m_style.px * m_style.lineHeight;
}

QStringList ShimmerText::visibleLines(int width) const
{
    QStringList lines;
    if (m_text.isEmpty())
        return lines;
    const QFont font = m_style.font();
    QTextLayout layout(m_text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A zero or negative width is laid out as 1 px.
        line.setLineWidth(std::max(width, 1));
        // With a limit of 2, the first line is added as usual and the second takes all that
        // follows its start. simplified() folds line breaks and runs of spaces in it. Without
        // eliding, this line can be wider than the widget.
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text.
            const QString rest = m_text.mid(line.textStart()).simplified();
            lines.append(m_elide ? QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width) : rest);
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize ShimmerText::sizeHint() const
{
    if (m_text.isEmpty())
        return QSize(0, 0);
    // The preferred size holds the whole text on one line, whatever the line limit; the added
    // pixel is slack for rounding.
    const qreal w = QFontMetricsF(m_style.font()).horizontalAdvance(m_text);
    return QSize(int(std::ceil(w)) + 1, int(std::ceil(lineHeight())));
}

QSize ShimmerText::minimumSizeHint() const
{
    // A minimum width of 0 lets layouts squeeze the text until it wraps.
    return QSize(0, m_text.isEmpty() ? 0 : int(std::ceil(lineHeight())));
}

int ShimmerText::heightForWidth(int width) const
{
    // Rounds the total and not each line: three lines of 19.5 px need 59 px, not 60.
    return int(std::ceil(visibleLines(width).size() * lineHeight()));
}

void ShimmerText::paintEvent(QPaintEvent *)
{
    const QStringList lines = visibleLines(width());
    if (lines.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = m_style.font();
    p.setFont(font);
    const QFontMetricsF metrics(font);
    qreal textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // The band crosses the widest line, not the whole widget, so short text in a wide widget still
    // shows the full sweep. An overlong line is cut to the widget's width.
    const QRectF bounds(0, 0, std::min<qreal>(textWidth, width()), lines.size() * lineHeight());
    // One gradient serves all the lines, so the band stands at the same x in each of them.
    p.setPen(QPen(QBrush(shimmerGradient(bounds, m_phase, baseColor())), 0));
    const qreal lh = lineHeight();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(0, i * lh, width(), lh), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}
