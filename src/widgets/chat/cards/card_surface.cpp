/*
 * CardSurface reads its theme colours at each paint, while CardTile hands FilledBox a function for
 * its colour, so neither stores a colour value of its own.
 */
#include "widgets/chat/cards/card_surface.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>

CardSurface::CardSurface(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

void CardSurface::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrLight(), m_radius);
}

CardTile::CardTile(QWidget *parent)
    : FilledBox([] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.08); }, 4, parent)
{
    setFixedSize(32, 32);
}
