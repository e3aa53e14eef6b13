/*
 * Renders SVG assets in one flat colour and wraps them as icons that pick their colour while
 * painting. An asset name is looked up in the compiled-in resources and then in folders around the
 * executable, rendered into a transparent image, and flooded with the tint wherever the shape left
 * alpha. One icon engine calls that path and caches its last picture; the other paints an existing
 * icon and lays a ringed dot over it. Colours come from callbacks run during drawing, so whatever
 * a callback captures must live as long as the icon and its copies.
 */
#include "theme/ui/tinted_svg.h"

#include "theme/ui/smooth_painter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>

namespace {

QString locate(const QString &relative)
{
    if (QFile::exists(QStringLiteral(":/") + relative))
        return QStringLiteral(":/") + relative;
    return assetBesideApplication(relative);
}

class ThemedIconEngine final : public QIconEngine
{
public:
    ThemedIconEngine(QString asset, std::function<QColor()> tint)
        : m_asset(std::move(asset))
        , m_tint(std::move(tint))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The picture is made in device pixels and then marked with the ratio: a 16x16 rect at
        // ratio 1.5 asks for 24x24 pixels, which draw back as 16x16. A painter without a device
        // counts as ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        // QPixmap shares its data until it is changed, so setting the ratio here detaches this
        // copy and the cached m_last keeps ratio 1.
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        QColor colour = m_tint();
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4);
        // A button paints its icon on every repaint: the last picture is
        // kept while neither its size nor its colour changes.
        if (size != m_size || colour != m_colour || m_last.isNull()) {
            // The size is already in device pixels, so tintedSvg runs at its default ratio of 1.
            // An asset that fails to load leaves m_last null, and the next call tries it again.
            m_last = QPixmap::fromImage(tintedSvg(m_asset, size, colour));
            m_size = size;
            m_colour = colour;
        }
        return m_last;
    }

    QIconEngine *clone() const override { return new ThemedIconEngine(m_asset, m_tint); }

private:
    QString m_asset;
    std::function<QColor()> m_tint;
    QSize m_size;
    QColor m_colour;
    QPixmap m_last;
};

class DottedIconEngine final : public QIconEngine
{
public:
    DottedIconEngine(QIcon base, QColor dot, std::function<QColor()> ring)
        : m_base(std::move(base))
        , m_dot(dot)
        , m_ring(std::move(ring))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_base.paint(painter, rect, Qt::AlignCenter, mode, state);
        // A 22-pixel icon gets an 8-pixel dot with a 1.6-pixel ring; an 11-pixel one gets a
        // 4-pixel dot, and its ring is held at 1 pixel instead of 0.8.
        const qreal diameter = rect.width() * 8.0 / 22.0;
        const qreal edge = std::max<qreal>(1.0, diameter / 5.0);
        // QRect::right() is the last pixel inside the rect, so the 1 is added to reach the true
        // right edge.
        const QRectF dot(rect.right() + 1 - diameter, rect.top(), diameter, diameter);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_ring ? m_ring() : QColor(Qt::transparent));
        // The ring is a larger disc under the dot and must be drawn first. Without a ring function
        // its brush is transparent and leaves the icon as it was.
        painter->drawEllipse(dot.adjusted(-edge, -edge, edge, edge));
        QColor colour = m_dot;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4);
        painter->setBrush(colour);
        painter->drawEllipse(dot);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap drawn(size);
        // A new pixmap has undefined content, so it is cleared before the icon is painted over it.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return drawn;
    }

    QIconEngine *clone() const override { return new DottedIconEngine(m_base, m_dot, m_ring); }

private:
    QIcon m_base;
    QColor m_dot;
    std::function<QColor()> m_ring;
};

} // namespace

QIcon dottedIcon(QIcon base, QColor dot, std::function<QColor()> ring)
{
    return QIcon(new DottedIconEngine(std::move(base), dot, std::move(ring)));
}

QIcon themedIcon(const QString &relativeAsset, std::function<QColor()> tint)
{
    return QIcon(new ThemedIconEngine(relativeAsset, std::move(tint)));
}

QString assetBesideApplication(const QString &relative)
{
    QDir dir(QCoreApplication::applicationDirPath());
    // At most five folders are tested, beginning with the executable's own; the walk ends sooner
    // when there is no parent to go to.
    for (int up = 0; up < 5; ++up) {
        QString candidate = dir.filePath(relative);
        if (QFile::exists(candidate))
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return {};
}

QImage tintedSvg(const QString &relativeAsset, QSizeF size, const QColor &tint, qreal devicePixelRatio)
{
    // Only bundled assets: a relative path that climbs out is refused.
    if (relativeAsset.isEmpty() || relativeAsset.contains(QStringLiteral("..")) || size.isEmpty())
        return {};
    const QString file = locate(relativeAsset);
    if (file.isEmpty())
        return {};
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // SourceIn replaces the drawn colours with the tint and scales it by the alpha already
        // there, so untouched pixels stay transparent. This depends on the clear fill above.
        SmoothPainter p(&image);
        renderer.render(&p);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    // Set after painting, because the render and the fill above work in raw pixels, and a ratio
    // set earlier would scale the painter's coordinates.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
