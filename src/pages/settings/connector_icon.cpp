/*
 * Paints a connector's tile in two layers, the rounded card and then one mark on top, which is a
 * line glyph if the catalogue has one for the key and otherwise the SVG file named after the key.
 */
#include "pages/settings/connector_icon.h"

#include "models/connector_catalog.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/chrome/shell_look.h"

#include <QPainter>
#include <QPainterPath>

ConnectorIcon::ConnectorIcon(QString key, int size, QWidget *parent)
    : QWidget(parent)
    , m_key(std::move(key))
{
    setFixedSize(size, size);
    setObjectName(QStringLiteral("connectorIcon:") + m_key);
}

void ConnectorIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel comes off each side so the 1 px outline falls inside the widget instead of
    // being cut at its edge.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(AppTheme::bdrLight(), 1));
    painter.setBrush(AppTheme::bgCard());
    painter.drawRoundedRect(tile, 10, 10);
    // Whole-number halving: a 40 px tile gives a 20 px mark starting at 10, a 41 px tile still 20
    // px but starting at 10.5.
    const int glyphSize = width() / 2;
    const QRectF inner((width() - glyphSize) / 2.0, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    if (const std::optional<char32_t> glyph = connectorcatalog::lineIconGlyph(m_key)) {
        Icon::paintGlyph(painter, *glyph, AppTheme::txtPrimary(), inner, glyphSize);
        return;
    }
    // Reached only for keys without a line glyph. The pixmap is drawn at its own size from the
    // corner of the inner square, not stretched to fit it.
    const QPixmap mark = ShellLook::svgIcon(QStringLiteral("assets/icons/") + m_key + QStringLiteral(".svg"), glyphSize,
        AppTheme::txtPrimary(), devicePixelRatioF());
    painter.drawPixmap(inner.topLeft(), mark);
}
