#include "theme/icon.h"

#include "theme/app_theme.h"
#include "theme/ui/smooth_painter.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace {
QString resourcePath(const QString &name)
{
    return QStringLiteral(":/assets/icons/lucide/%1.svg").arg(name);
}

QSvgRenderer *rendererFor(const QString &name)
{
    // Parsed once per icon; the kit draws the same few icons all the time.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto renderer = std::make_shared<QSvgRenderer>(resourcePath(name));
        it = cache.insert(name, renderer);
    }
    return it.value()->isValid() ? it.value().get() : nullptr;
}

// The icon font at a pixel size, as a raw font drawn glyph by glyph. A QFont
// of the icon family costs each pixel size a font engine of its own, set up
// through a fontconfig match and shaped through the font's ligature tables;
// the login screen's icons at six sizes were a fifth of its first paint. A
// raw font's other sizes share its face and its settings. Per thread: a
// raw font is used in the thread that made it.
const QRawFont &glyphFont(qreal px)
{
    thread_local QRawFont base;
    thread_local QHash<int, QRawFont> sized;
    const int pixels = std::max(1, qRound(px));
    if (const auto found = sized.constFind(pixels); found != sized.constEnd())
        return *found;
    if (!base.isValid()) {
        const QByteArray bytes = AppTheme::iconFontData();
        if (!bytes.isEmpty())
            base = QRawFont(bytes, pixels, QFont::PreferNoHinting);
    }
    QRawFont font = base;
    if (font.isValid())
        font.setPixelSize(pixels);
    return *sized.insert(pixels, font);
}
} // namespace

QPixmap Icon::pixmap(const QString &name, const QColor &color, qreal size, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (QSvgRenderer *renderer = rendererFor(name)) {
        SmoothPainter p(&image);
        renderer->render(&p, QRectF(0, 0, side, side));
        // Keep the drawn shape, replace its colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void Icon::paint(QPainter &painter, const QString &name, const QColor &color, const QRectF &rect)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = pixmap(name, color, qMin(rect.width(), rect.height()), dpr);
    const QSizeF logical(pm.width() / dpr, pm.height() / dpr);
    const QPointF topLeft(rect.center().x() - logical.width() / 2, rect.center().y() - logical.height() / 2);
    painter.drawPixmap(QRectF(topLeft, logical), pm, QRectF(pm.rect()));
}

void Icon::paintGlyph(QPainter &painter, char32_t codePoint, const QColor &color, const QRectF &rect, qreal px)
{
    const QRawFont &font = glyphFont(px);
    const QString text = QString::fromUcs4(&codePoint, 1);
    if (!font.isValid()) {
        painter.save();
        painter.setFont(AppTheme::iconFont(px));
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignCenter, text);
        painter.restore();
        return;
    }
    // Placed as a centred line of the icon font's text is: its advance
    // centred across, its line (ascent and descent, rounded up) down.
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal advance = 0;
    for (const QPointF &step : advances) {
        positions.append(QPointF(advance, 0));
        advance += step.x();
    }
    const qreal line = std::ceil(font.ascent() + font.descent());
    const QPointF baseline(
        rect.x() + (rect.width() - advance) / 2, rect.y() + (rect.height() - line) / 2 + font.ascent());
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.save();
    painter.setPen(color);
    painter.drawGlyphRun(baseline, run);
    painter.restore();
}
