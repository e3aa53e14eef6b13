#pragma once

// Reading rules shared by the report, audit and mentions records; included by
// their sources only.
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace report_rules {

// A finite number within the 64-bit range truncated toward zero; none for a
// non-finite or out-of-range one (truncating those would wrap).
inline std::optional<qint64> truncatedInRange(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double cut = std::trunc(number);
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (cut >= kLimit || cut < -kLimit)
        return std::nullopt;
    return static_cast<qint64>(cut);
}

// An integer unchanged, another number truncated toward zero, a text that
// parses as an integer; anything else gives none.
inline std::optional<qint64> asInt(const QJsonValue &value)
{
    if (value.isDouble())
        return truncatedInRange(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

// A number, or a text that parses as a finite decimal ("nan" and "inf" do not
// count: they would poison sums and print as words).
inline std::optional<double> asDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

// A non-empty ISO-8601 text gives its time; anything else gives none. Never throws.
inline std::optional<QDateTime> parseDate(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return parseIso8601(value.toString());
}

// Field readers over the rules above.
inline std::optional<qint64> intField(const QJsonObject &object, const QString &key)
{
    return asInt(object.value(key));
}

inline std::optional<double> doubleField(const QJsonObject &object, const QString &key)
{
    return asDouble(object.value(key));
}

inline std::optional<QDateTime> dateField(const QJsonObject &object, const QString &key)
{
    return parseDate(object.value(key));
}

// The string elements of a list, in order; a value that is not a list gives none.
inline std::optional<QStringList> textList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return jsonrules::textElements(value);
}

// A record built from the value only when it is an object; a section that is
// missing, null, a list or a scalar is absent.
template<typename T> std::optional<T> section(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return T::fromJson(value.toObject());
}

// Any string value, for enumeration words; none for every other value.
inline std::optional<QString> wordIfText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace report_rules
