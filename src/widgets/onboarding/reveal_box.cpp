/*
 * Scales the held content's height by a clamped share and asks for a new layout when that share
 * changes.
 */
#include "widgets/onboarding/reveal_box.h"

#include <algorithm>
#include <cmath>

RevealBox::RevealBox(QWidget *content, QWidget *parent)
    : ContentHost(parent)
{
    hold(content);
}

void RevealBox::setShare(qreal share)
{
    share = std::clamp(share, 0.0, 1.0);
    if (share == m_share)
        return;
    m_share = share;
    updateGeometry();
    place();
}

int RevealBox::heightForWidth(int width) const
{
    // A share of 0.5 of 101 pixels gives 51.
    return int(std::lround(m_share * contentHeight(width)));
}
