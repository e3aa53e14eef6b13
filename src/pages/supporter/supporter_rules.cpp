#include "pages/supporter/supporter_rules.h"

#include <QStringList>
#include <QUrl>

namespace supporterrules {

std::optional<QString> extractSlug(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(
        trimmed.startsWith(QLatin1String("http")) ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (url.isValid()) {
        const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
        if (segments.size() >= 2
            && (segments.first() == QLatin1String("support") || segments.first() == QLatin1String("supporters")))
            return segments.at(1);
        if (segments.size() == 1)
            return segments.first();
    }
    if (!trimmed.contains(u'/') && !trimmed.contains(u'.'))
        return trimmed;
    return std::nullopt;
}

QString levelForCategory(const QString &category)
{
    const QString word = category.toUpper();
    if (word == QLatin1String("I") || word == QLatin1String("FULL"))
        return QStringLiteral("FULL");
    if (word == QLatin1String("SENSITIVE"))
        return QStringLiteral("SENSITIVE");
    return QStringLiteral("REGULAR");
}

QString levelTitle(const QString &level)
{
    if (level == QLatin1String("SENSITIVE"))
        return QStringLiteral("Sensitive");
    if (level == QLatin1String("FULL"))
        return QStringLiteral("Full (Office)");
    return QStringLiteral("Regular");
}

} // namespace supporterrules
