#include "models/onboarding/onboarding_json.h"

#include "utils/json_rules.h"

#include <algorithm>

namespace onboardingjson {

QString requiredText(const QJsonObject &object, const QString &key)
{
    const std::optional<QString> value = json::optString(object, key);
    if (!value)
        throw JsonShapeError(QStringLiteral("missing required text \"%1\"").arg(key));
    return *value;
}

int truncated(const QJsonObject &object, const QString &key, int fallback)
{
    return jsonrules::optTruncated(object, key).value_or(fallback);
}

bool exactlyTrue(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

double confidence(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0.0;
    const double number = value.toDouble();
    if (!(number > 0.0))
        return 0.0; // NaN is impossible from JSON, but stays out either way
    return std::min(number, 1.0);
}

QJsonArray strictArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw JsonShapeError(QStringLiteral("\"%1\" is not a list").arg(key));
    return value.toArray();
}

QJsonObject strictObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw JsonShapeError(QStringLiteral("\"%1\" is not an object").arg(key));
    return value.toObject();
}

QStringList texts(const QJsonObject &object, const QString &key)
{
    return jsonrules::textElements(strictArray(object, key));
}

std::optional<QStringList> optTexts(const QJsonObject &object, const QString &key)
{
    if (json::isAbsent(object, key))
        return std::nullopt;
    return texts(object, key);
}

QStringList lenientTexts(const QJsonValue &value)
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

void checkArray(const QJsonObject &object, const QString &key)
{
    (void)strictArray(object, key);
}

} // namespace onboardingjson
