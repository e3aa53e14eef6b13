/*
 * Reads single keys of a payload object for the record readers. Most functions pass straight to
 * the json helpers, which throw on a wrong type; textList and object test the type themselves and
 * treat a mismatch as nothing there. numberAsInteger adds a range check of its own before it
 * converts.
 */
#include "models/chat_substrate_contract/chat_payload_reader.h"

#include <cmath>

namespace chat_payload {
namespace {
// Marked noreturn because callers go straight on to code that relies on the failed check, such as
// the cast in numberAsInteger.
[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    throw JsonShapeError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

// 2^63: the first double that no qint64 holds.
constexpr double kInt64Limit = 9223372036854775808.0;
} // namespace

bool isMissing(const QJsonObject &json, const QString &key)
{
    return json::isAbsent(json, key);
}

std::optional<QString> text(const QJsonObject &json, const QString &key)
{
    return json::optString(json, key);
}

QString text(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return json::optString(json, key).value_or(fallback);
}

// The readers are called only for the exception they may throw, and their results are discarded. A
// missing key therefore passes for every kind.
void checkOnly(const QJsonObject &json, const QString &key, Kind expected)
{
    switch (expected) {
    case Kind::text:
        json::optString(json, key);
        break;
    case Kind::number:
        numberAsInteger(json, key);
        break;
    case Kind::integer:
        json::optInt(json, key);
        break;
    case Kind::boolean:
        json::optBool(json, key);
        break;
    case Kind::list:
        json::optArray(json, key);
        break;
    case Kind::object:
        json::optObject(json, key);
        break;
    }
}

std::optional<qint64> numberAsInteger(const QJsonObject &json, const QString &key)
{
    const std::optional<double> number = json::optNumber(json, key);
    if (!number)
        return std::nullopt;
    // Truncating comes before the range test, so the test sees the very value that is cast: 3.9
    // gives 3 and -3.9 gives -3.
    const double truncated = std::trunc(*number);
    // The bounds differ on purpose: -2^63 fits a qint64 and passes, while 2^63 does not and
    // throws. NaN fails neither comparison, so it needs the isfinite test. Casting a double
    // outside the range would be undefined behaviour.
    if (!std::isfinite(truncated) || truncated >= kInt64Limit || truncated < -kInt64Limit)
        wrongType(key, "a number in range");
    return static_cast<qint64>(truncated);
}

std::optional<qint64> integer(const QJsonObject &json, const QString &key)
{
    return json::optInt(json, key);
}

std::optional<bool> boolean(const QJsonObject &json, const QString &key)
{
    return json::optBool(json, key);
}

QStringList textList(const QJsonObject &json, const QString &key)
{
    QStringList result;
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return result;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString())
            result.append(item.toString());
    }
    return result;
}

std::optional<QJsonObject> object(const QJsonObject &json, const QString &key)
{
    // A missing key yields an undefined value, which is not an object either, so one test covers
    // both cases.
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject> strictObject(const QJsonObject &json, const QString &key)
{
    return json::optObject(json, key);
}

} // namespace chat_payload
