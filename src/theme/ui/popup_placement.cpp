#include "theme/ui/popup_placement.h"

#include <algorithm>

namespace {

// The start of an extent inside [margin, window - margin]; the start edge
// wins when the extent does not fit.
int keptInside(int start, int extent, int window)
{
    const int margin = PopupPlacement::kWindowMargin;
    if (start + extent > window - margin)
        start = window - extent - margin;
    return std::max(start, margin);
}

} // namespace

namespace PopupPlacement {

QPoint atPointer(QPoint position, QSize window, QSize menu)
{
    return { keptInside(position.x(), menu.width(), window.width()),
        keptInside(position.y(), menu.height(), window.height()) };
}

qreal anchoredLeft(const QRectF &anchor, qreal windowWidth, qreal menuWidth, PopupAlign align)
{
    const qreal margin = kWindowMargin;
    const auto leftFor
        = [&](PopupAlign a) { return a == PopupAlign::start ? anchor.left() : anchor.right() - menuWidth; };
    const auto fits = [&](qreal l) { return l >= margin && l + menuWidth <= windowWidth - margin; };
    const qreal preferred = leftFor(align);
    if (fits(preferred))
        return preferred;
    const qreal other = leftFor(align == PopupAlign::start ? PopupAlign::end : PopupAlign::start);
    if (fits(other))
        return other;
    // Too narrow for both margins: pin to the left margin rather than clamp
    // into an empty range.
    return std::max(margin, std::min(preferred, windowWidth - margin - menuWidth));
}

qreal anchoredTop(const QRectF &anchor, qreal windowHeight, qreal menuHeight)
{
    const qreal below = windowHeight - anchor.bottom();
    const qreal above = anchor.top();
    if (below >= menuHeight + 8 || below >= above)
        return anchor.bottom() + 4;
    return std::max(anchor.top() - menuHeight - 4, qreal(kWindowMargin));
}

} // namespace PopupPlacement
