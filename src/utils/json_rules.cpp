/*
 * Narrows what the strict JSON readers return: doubles and 64-bit integers become int, and lists
 * lose their non-text elements. The overloads taking an object and a key wrap the pair in a
 * json::Member and pass it to the member overload, so those rules are written once; the fallback
 * forms then replace only a nullopt. Wrong types raise from the strict readers, while the object
 * and list readers test the type first and return empty.
 */
#include "utils/json_rules.h"

#include "utils/json_member.h"
#include "utils/json_reader.h"

#include <cmath>
#include <limits>

namespace jsonrules {
int truncateToInt(double d)
{
    // NaN compares false with both limits, so it would otherwise reach the cast, which is
    // undefined for it. Infinities and large values stop at the limits: 3e9 gives 2147483647,
    // while -3.7 gives -3.
    if (std::isnan(d))
        return 0;
    const double t = std::trunc(d);
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

std::optional<int> member::optTruncated(const json::Member &member)
{
    const std::optional<double> value = json::member::optNumber(member);
    if (!value)
        return std::nullopt;
    return truncateToInt(*value);
}

std::optional<int> optTruncated(const QJsonObject &object, const QString &key)
{
    return member::optTruncated(json::Member(object, key));
}

int truncated(const QJsonObject &object, const QString &key, int fallback)
{
    return optTruncated(object, key).value_or(fallback);
}

std::optional<int> member::optWhole(const json::Member &member)
{
    const std::optional<qint64> value = json::member::optInt(member);
    if (!value)
        return std::nullopt;
    // Going through double loses nothing: every int is exact in a double, and a larger value
    // saturates whether or not it was rounded.
    return truncateToInt(static_cast<double>(*value));
}

std::optional<int> optWhole(const QJsonObject &object, const QString &key)
{
    return member::optWhole(json::Member(object, key));
}

int whole(const QJsonObject &object, const QString &key, int fallback)
{
    return optWhole(object, key).value_or(fallback);
}

std::optional<QJsonObject> member::objectIfObject(const json::Member &member)
{
    if (!member.isObject())
        return std::nullopt;
    return member.toObject();
}

std::optional<QJsonObject> objectIfObject(const QJsonObject &object, const QString &key)
{
    return member::objectIfObject(json::Member(object, key));
}

QStringList textElements(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    // A const list: iterating a shared one that is not const copies it.
    const QJsonArray list = value.toArray();
    for (const QJsonValueConstRef item : list) {
        if (item.isString())
            out.append(item.toString());
    }
    return out;
}

QStringList member::textElements(const json::Member &member)
{
    return member.isArray() ? jsonrules::textElements(QJsonValue(member.toArray())) : QStringList();
}

// The result is dropped; the call is made for its throw on a wrong type.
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
