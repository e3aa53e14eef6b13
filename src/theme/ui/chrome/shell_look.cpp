/*
 * Supplies the shell's colours, fonts and icon pixmaps. Colours are asked of AppTheme at each call
 * and not stored here, so a repaint picks up the current theme. The font functions load the
 * bundled fonts before they use them, and svgIcon finds its file through assetFile, renders it at
 * device resolution and recolours it.
 */
#include "theme/ui/chrome/shell_look.h"

#include "theme/app_theme.h"
#include "theme/ui/tinted_svg.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace ShellLook {

bool isDark()
{
    return AppTheme::isDark();
}

QColor bg()
{
    return AppTheme::bg();
}
QColor bgCard()
{
    return AppTheme::bgCard();
}
QColor txtPrimary()
{
    return AppTheme::txtPrimary();
}
QColor txtSecondary()
{
    return AppTheme::txtSecondary();
}
QColor txtTertiary()
{
    return AppTheme::txtTertiary();
}
QColor sidebarBackground()
{
    return AppTheme::sidebarBackground();
}
QColor sidebarBorderColor()
{
    return AppTheme::sidebarBorderColor();
}
QColor dividerColor()
{
    return AppTheme::dividerClr();
}

QColor withOpacity(QColor color, double opacity)
{
    // The colour came by value, so the caller's own is unchanged.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QFont textFont(int pixelSize, int weight, double letterSpacing)
{
    // Comes first: a family that is not loaded yet would be replaced by some other font.
    AppTheme::loadFonts();
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0.0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont iconFont(int pixelSize)
{
    AppTheme::loadFonts();
    QFont font = AppTheme::iconFont(pixelSize);
    // The icon codes are private-use characters. With merging, Qt could fill a missing one from
    // another font and show an unrelated symbol.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString assetFile(const QString &relative)
{
    if (QFileInfo(relative).isAbsolute())
        return relative;
    const QString found = assetBesideApplication(relative);
    // A file that is not found keeps its relative path, which then opens against the working
    // directory or fails.
    return found.isEmpty() ? relative : found;
}

QPixmap svgIcon(const QString &relativeAsset, int size, const QColor &tint, qreal devicePixelRatio)
{
    QFile file(assetFile(relativeAsset));
    // A file that cannot be opened gives a null pixmap, which callers can test with isNull().
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // Line icons stroke with currentColor; tinting the rendered alpha keeps
    // anti-aliased edges intact.
    QSvgRenderer renderer(svg);
    // Rendered in device pixels to stay sharp: size 18 at a ratio of 1.5 gives a 27-pixel image.
    const int px = qRound(size * devicePixelRatio);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the SVG paints only its own shapes.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, px, px));
        if (tint.isValid()) {
            // SourceIn keeps the drawing's alpha and takes the colour from the tint, so an SVG of
            // several colours comes out in one.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the 27-pixel pixmap of that example draw at 18 logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace ShellLook
