#include "theme/ui/filled_box.h"

#include <QPainter>

FilledBox::FilledBox(std::function<QColor()> fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{ }

void FilledBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill());
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
