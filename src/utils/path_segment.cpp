/*
 * Ids are checked and percent-encoded into one path segment, joined onto a base, or decoded back.
 */
#include "utils/path_segment.h"

#include <QUrl>

namespace pathsegment {

bool usable(const QString &id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..");
}

std::optional<QString> encode(const QString &id)
{
    if (!usable(id))
        return std::nullopt;
    // Dots pass through the encoding unchanged, hence the check before it; "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString decode(const QString &segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

std::optional<QString> location(const QString &base, const QString &id, const QString &tail)
{
    const std::optional<QString> encoded = encode(id);
    if (!encoded)
        return std::nullopt;
    return base + QLatin1Char('/') + *encoded + tail;
}

} // namespace pathsegment
