#include "utils/json_reader.h"

#include "utils/iso8601.h"

#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace json {
namespace {
[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    throw JsonShapeError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}
} // namespace

bool isAbsent(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isUndefined() || v.isNull();
}

std::optional<QString> optString(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongType(key, "a text");
    return v.toString();
}

QString string(const QJsonObject &object, const QString &key, const QString &fallback)
{
    return optString(object, key).value_or(fallback);
}

std::optional<bool> optBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool())
        wrongType(key, "a boolean");
    return v.toBool();
}

bool boolean(const QJsonObject &object, const QString &key, bool fallback)
{
    return optBool(object, key).value_or(fallback);
}

std::optional<qint64> optInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        wrongType(key, "a number");
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.007199254740992e15)
        wrongType(key, "a whole number");
    return static_cast<qint64>(d);
}

qint64 integer(const QJsonObject &object, const QString &key, qint64 fallback)
{
    return optInt(object, key).value_or(fallback);
}

std::optional<double> optNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        wrongType(key, "a number");
    return v.toDouble();
}

double number(const QJsonObject &object, const QString &key, double fallback)
{
    return optNumber(object, key).value_or(fallback);
}

std::optional<QJsonObject> optObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isObject())
        wrongType(key, "an object");
    return v.toObject();
}

std::optional<QJsonArray> optArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray())
        wrongType(key, "a list");
    return v.toArray();
}

std::optional<QDateTime> optDateTime(const QJsonObject &object, const QString &key)
{
    const std::optional<QString> text = optString(object, key);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> parsed = parseIso8601(*text);
    if (!parsed)
        wrongType(key, "an ISO-8601 date");
    return parsed;
}

std::optional<QStringList> optStringList(const QJsonObject &object, const QString &key)
{
    const std::optional<QJsonArray> array = optArray(object, key);
    if (!array)
        return std::nullopt;
    QStringList result;
    result.reserve(array->size());
    for (const QJsonValue &item : *array) {
        if (!item.isString())
            wrongType(key, "a list of texts");
        result.append(item.toString());
    }
    return result;
}

std::optional<QString> firstPresentKey(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString k = QString::fromLatin1(key);
        if (!isAbsent(object, k))
            return k;
    }
    return std::nullopt;
}

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Every integer up to 2^53 is exact in a double, so it is written
        // whole; beyond that, and for fractions, the shortest text that reads
        // back as the same double (19.99, not 19.989999999999998).
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

std::optional<QJsonObject> parseObject(const QByteArray &bytes)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace json
