#include "theme/ui/tinted_svg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QString locate(const QString &relative)
{
    if (QFile::exists(QStringLiteral(":/") + relative))
        return QStringLiteral(":/") + relative;
    return assetBesideApplication(relative);
}

} // namespace

QString assetBesideApplication(const QString &relative)
{
    QDir dir(QCoreApplication::applicationDirPath());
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
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
