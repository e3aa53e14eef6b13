#include "app/window_geometry.h"

#include <algorithm>

namespace WindowGeometry {

QSize minimum(const QRect &available)
{
    return available.isEmpty() ? kMinimum : kMinimum.boundedTo(available.size());
}

QRect initial(const QRect &available)
{
    if (available.isEmpty())
        return QRect(QPoint(0, 0), kPreferred);
    const auto fit = [](int preferred, int room, int least) {
        // The margin only where the area has room for it.
        const int withMargin = std::max(least, room - 2 * kMargin);
        return std::min({ preferred, withMargin, room });
    };
    const QSize least = minimum(available);
    const QSize size(fit(kPreferred.width(), available.width(), least.width()),
        fit(kPreferred.height(), available.height(), least.height()));
    const QPoint topLeft(available.x() + (available.width() - size.width()) / 2,
        available.y() + (available.height() - size.height()) / 2);
    return QRect(topLeft, size);
}

} // namespace WindowGeometry
