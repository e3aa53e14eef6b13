/*
 * Supplies the shell's colours, fonts, icons and asset paths. Each colour function chooses between
 * a light and a dark value at the moment of the call, so a colour kept by a caller does not follow
 * a palette change. Font families, by contrast, are resolved once per run. Both the icon font and
 * the SVG icons find their files through assetFile().
 */
#include "theme/ui/shell/shell_look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace ShellLook {

namespace {
QColor pick(QRgb light, QRgb dark)
{
    // fromRgba() keeps the alpha byte, which the light divider colour needs: its 0x1A is about 10
    // % opacity.
    return QColor::fromRgba(isDark() ? dark : light);
}

QString loadFamily(const QString &asset, const QString &fallback)
{
    // A font that fails to load gives id -1, and the fallback name is used.
    const int id = QFontDatabase::addApplicationFont(assetFile(asset));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? fallback : families.first();
}
} // namespace

bool isDark()
{
    // Lightness runs from 0 to 255: a window colour of 0xFF1E1E1E has 30 and counts as dark.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor bg() { return pick(0xFFF5F1E8, 0xFF1E1E1E); }
QColor bgCard() { return pick(0xFFFAF8F4, 0xFF2D2D2D); }
QColor txtPrimary() { return pick(0xFF1A1A1A, 0xFFB8B8B8); }
QColor txtSecondary() { return pick(0xFF555B64, 0xFF909090); }
QColor txtTertiary() { return pick(0xFF7D8590, 0xFF707070); }
QColor sidebarBackground() { return pick(0xFFF0ECE3, 0xFF181818); }
QColor sidebarBorderColor() { return pick(0xFFE4DFD5, 0xFF3C3C3C); }
QColor dividerColor() { return pick(0x1A111827, 0xFF333333); }

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QFont textFont(int pixelSize, int weight, double letterSpacing)
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        return installed.contains(QStringLiteral("Inter")) ? QStringLiteral("Inter") : QApplication::font().family();
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0.0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont iconFont(int pixelSize)
{
    static const QString family = loadFamily(QStringLiteral("assets/fonts/lucide.ttf"), QStringLiteral("lucide"));
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Without merging, a glyph this font lacks is not borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString assetFile(const QString &relative)
{
    if (QFileInfo(relative).isAbsolute())
        return relative;
    QDir dir(QCoreApplication::applicationDirPath());
    // Tries the executable's folder and up to four parents, the nearest match winning: from
    // /a/b/c/d it looks in d, c, b, a and the root. If none has the file, the path returns
    // unchanged and is then relative to the working directory.
    for (int up = 0; up < 5; ++up) {
        const QString candidate = dir.filePath(relative);
        if (QFile::exists(candidate))
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return relative;
}

QPixmap svgIcon(const QString &relativeAsset, int size, const QColor &tint, qreal devicePixelRatio)
{
    QFile file(assetFile(relativeAsset));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // Line icons stroke with currentColor; tinting the rendered alpha keeps
    // anti-aliased edges intact.
    QSvgRenderer renderer(svg);
    // A 16 px icon at ratio 1.5 is rendered 24 pixels wide; setting the ratio on the pixmap makes
    // it draw at 16 again.
    const int px = qRound(size * devicePixelRatio);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is converted.
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, px, px));
        if (tint.isValid()) {
            // SourceIn replaces the drawing's own colours with the tint; an invalid tint leaves
            // them as they are.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace ShellLook
