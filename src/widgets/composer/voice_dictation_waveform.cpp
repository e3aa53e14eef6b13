/*
 * Draws recent input levels as a centred row of bars. setLevels() keeps the newest values and asks
 * for a repaint, and paintEvent() takes its shapes from barsFor(), which depends on nothing but
 * its arguments.
 */
#include "widgets/composer/voice_dictation_waveform.h"

#include "theme/ui/smooth_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

VoiceDictationWaveform::VoiceDictationWaveform(int stripHeight, QWidget *parent)
    : QWidget(parent)
    , m_height(stripHeight)
{
    setObjectName(QStringLiteral("dictationWaveform"));
    setFixedHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Bars cover only part of the strip; the rest is the parent's, so no
    // background is painted and the parent need not repaint under us.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void VoiceDictationWaveform::setLevels(const QList<double> &levels)
{
    // With 40 levels this skips the first 8; with 10 it keeps them all. Trimming first means the
    // comparison sees only what would be drawn.
    const QList<double> newest = levels.mid(std::max<qsizetype>(0, levels.size() - kBars));
    if (newest == m_levels)
        return;
    m_levels = newest;
    update();
}

QList<QRectF> VoiceDictationWaveform::barsFor(const QList<double> &levels, const QSizeF &size)
{
    QList<double> shown = levels.mid(std::max<qsizetype>(0, levels.size() - kBars));
    // Silence is added at the front, so the newest level is at the right end even when few have
    // arrived.
    while (shown.size() < kBars)
        shown.prepend(0.0);
    // 31 steps of 6 plus a last bar of 3 make 189 px; in a 200 px strip the first bar starts at
    // 5.5.
    const qreal group = (kBars - 1) * kPitch + kBarWidth;
    const qreal left = (size.width() - group) / 2;
    const qreal full = size.height();
    QList<QRectF> bars;
    bars.reserve(kBars);
    for (int i = 0; i < kBars; ++i) {
        const qreal v = std::clamp(shown[i] / kFullScale, 0.0, 1.0);
        // The square root lifts quiet input: 0.02 is a quarter of full scale but fills half the
        // height. Silence still shows 2 px, and the height must be at least that for std::clamp to
        // be valid.
        const qreal h = std::clamp(std::sqrt(v) * full, 2.0, full);
        bars.append(QRectF(left + i * kPitch, (full - h) / 2, kBarWidth, h));
    }
    return bars;
}

QSize VoiceDictationWaveform::sizeHint() const
{
    return { 200, m_height };
}

void VoiceDictationWaveform::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF6A3D94));
    for (const QRectF &bar : barsFor(m_levels, size()))
        painter.drawRoundedRect(bar, 1.5, 1.5);
}
