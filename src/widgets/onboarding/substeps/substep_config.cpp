/*
 * Reads single keys of a substep's configuration with a check of their JSON type, so a missing key
 * and one of another type come out the same. The readers keep no state, and the more specific text
 * readers build on text().
 */
#include "widgets/onboarding/substeps/substep_config.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

namespace substepconfig {

std::optional<QString> text(const QJsonObject &config, const QString &key)
{
    const QJsonValue value = config.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> nonEmptyText(const QJsonObject &config, const QString &key)
{
    std::optional<QString> value = text(config, key);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QStringList> texts(const QJsonObject &config, const QString &key)
{
    const QJsonValue value = config.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString())
            out.append(item.toString());
    }
    return out;
}

std::optional<int> integer(const QJsonObject &config, const QString &key)
{
    const QJsonValue value = config.value(key);
    // A number written as text, such as "30", gives none.
    if (!value.isDouble())
        return std::nullopt;
    // Cutting comes before the range checks, which must come before the cast: 3e9 gives
    // 2147483647, -2.9 gives -2.
    const double number = std::trunc(value.toDouble());
    // Saturates: a huge number stays the largest integer, not undefined.
    if (number >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(number);
}

QString question(const QJsonObject &config)
{
    // An absent question turns into an empty one, for which addHeading() adds no label.
    return text(config, QStringLiteral("question")).value_or(QString());
}

std::optional<QString> rationale(const QJsonObject &config)
{
    return nonEmptyText(config, QStringLiteral("rationale"));
}

} // namespace substepconfig
