#include "theme/icon.h"

#include "theme/app_theme.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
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
} // namespace

QPixmap Icon::pixmap(const QString &name, const QColor &color, qreal size, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (QSvgRenderer *renderer = rendererFor(name)) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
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
    painter.save();
    painter.setFont(AppTheme::iconFont(px));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    painter.restore();
}
