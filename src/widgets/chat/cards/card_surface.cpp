#include "widgets/chat/cards/card_surface.h"

#include "theme/app_theme.h"

#include <QPainter>

CardSurface::CardSurface(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

void CardSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::bdrLight(), 1));
    p.setBrush(AppTheme::bgCard());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

CardTile::CardTile(QWidget *parent)
    : FilledBox([] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.08); }, 4, parent)
{
    setFixedSize(32, 32);
}
