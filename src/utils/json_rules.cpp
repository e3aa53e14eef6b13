#include "utils/json_rules.h"

#include "utils/json_reader.h"

#include <cmath>
#include <limits>

namespace jsonrules {
int truncateToInt(double d)
{
    if (std::isnan(d))
        return 0;
    const double t = std::trunc(d);
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

std::optional<int> optTruncated(const QJsonObject &object, const QString &key)
{
    const std::optional<double> value = json::optNumber(object, key);
    if (!value)
        return std::nullopt;
    return truncateToInt(*value);
}

int truncated(const QJsonObject &object, const QString &key, int fallback)
{
    return optTruncated(object, key).value_or(fallback);
}

std::optional<int> optWhole(const QJsonObject &object, const QString &key)
{
    const std::optional<qint64> value = json::optInt(object, key);
    if (!value)
        return std::nullopt;
    return truncateToInt(static_cast<double>(*value));
}

int whole(const QJsonObject &object, const QString &key, int fallback)
{
    return optWhole(object, key).value_or(fallback);
}

std::optional<QJsonObject> objectIfObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

QStringList textElements(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString())
            out.append(item.toString());
    }
    return out;
}

void checkText(const QJsonObject &object, const QString &key)
{
    (void)json::optString(object, key);
}

void checkNumber(const QJsonObject &object, const QString &key)
{
    (void)json::optNumber(object, key);
}

void checkBool(const QJsonObject &object, const QString &key)
{
    (void)json::optBool(object, key);
}

} // namespace jsonrules
