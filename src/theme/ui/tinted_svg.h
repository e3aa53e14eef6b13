#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>

// A bundled SVG ("assets/icons/x.svg", a brand's "assets/velmorin/...")
// rendered at a size and recoloured by source-in, so only its shape is kept.
// Compiled-in resources are tried first, then the asset folders next to the
// executable or above it (tests run from the build tree). A null image when
// the file cannot be read.
QImage tintedSvg(const QString &relativeAsset, QSizeF size, const QColor &tint, qreal devicePixelRatio = 1.0);

// The asset's file in the asset folders next to the executable or up to
// five folders above it; empty when none of them has it.
QString assetBesideApplication(const QString &relative);

// The asset as an icon in a colour asked for each time it is drawn, so a
// button that shows it (the top bar draws its actions' icons) follows a
// switch between light and dark without being told. Disabled, it is drawn at
// 40 % of the colour's opacity.
QIcon themedIcon(const QString &relativeAsset, std::function<QColor()> tint);

// The icon with a dot on its top-right corner (an 8-pixel dot on a 22-pixel
// icon, in proportion at other sizes), ringed in a colour asked for each
// time it is drawn so the ring follows the ground it sits on.
QIcon dottedIcon(QIcon base, QColor dot, std::function<QColor()> ring);
