/*
 * Reads the theme's colour and the screen's pixel ratio afresh on each paint, then draws the
 * tinted image centred.
 */
#include "pages/conversation/chat_monogram.h"

#include "config/brand_config.h"
#include "theme/app_theme.h"
#include "theme/ui/tinted_svg.h"

#include <QPainter>

void ChatMonogram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor tint = AppTheme::withOpacity(AppTheme::txtPrimary(), AppTheme::isDark() ? 0.15 : 0.12);
    const QImage image
        = tintedSvg(BrandConfig::asset(QStringLiteral("monogram.svg")), QSizeF(120, 120), tint, devicePixelRatioF());
    // A width of 400 gives x = 140; below 120 it turns negative and both sides are cropped
    // equally.
    const QRectF target(QPointF((width() - 120) / 2.0, (height() - 120) / 2.0), QSizeF(120, 120));
    painter.drawImage(target, image);
}
