#include "models/onboarding/onboarding_json.h"

#include "utils/json_member.h"
#include "utils/json_rules.h"

#include <algorithm>

namespace onboardingjson {

QString member::requiredText(const json::Member &member)
{
    const std::optional<QString> value = json::member::optString(member);
    if (!value)
        throw JsonShapeError(QStringLiteral("missing required text \"%1\"").arg(member.name()));
    return *value;
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    return member::requiredText(json::Member(object, key));
}

int truncated(const QJsonObject &object, const QString &key, int fallback)
{
    return jsonrules::optTruncated(object, key).value_or(fallback);
}

bool exactlyTrue(const QJsonObject &object, const QString &key)
{
    return json::Member(object, key).toBool();
}

double member::confidence(const json::Member &value)
{
    if (!value.isDouble())
        return 0.0;
    const double number = value.toDouble();
    if (!(number > 0.0))
        return 0.0; // NaN is impossible from JSON, but stays out either way
    return std::min(number, 1.0);
}

double confidence(const QJsonObject &object, const QString &key)
{
    return member::confidence(json::Member(object, key));
}

QJsonArray strictArray(const QJsonObject &object, const QString &key)
{
    const json::Member value(object, key);
    if (value.isAbsent())
        return {};
    if (!value.isArray())
        throw JsonShapeError(QStringLiteral("\"%1\" is not a list").arg(key));
    return value.toArray();
}

QJsonObject strictObject(const QJsonObject &object, const QString &key)
{
    const json::Member value(object, key);
    if (value.isAbsent())
        return {};
    if (!value.isObject())
        throw JsonShapeError(QStringLiteral("\"%1\" is not an object").arg(key));
    return value.toObject();
}

QStringList member::texts(const json::Member &member)
{
    return jsonrules::textElements(json::member::optArray(member).value_or(QJsonArray()));
}

QStringList texts(const QJsonObject &object, const QString &key)
{
    return member::texts(json::Member(object, key));
}

std::optional<QStringList> optTexts(const QJsonObject &object, const QString &key)
{
    if (json::isAbsent(object, key))
        return std::nullopt;
    return texts(object, key);
}

void checkArray(const QJsonObject &object, const QString &key)
{
    (void)strictArray(object, key);
}

} // namespace onboardingjson
