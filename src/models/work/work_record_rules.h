#pragma once

// Reading rules shared by the project, routine and sequence records; included
// by their sources only.
#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace work_rules {

// Any JSON number truncated toward zero; a text or other kind throws, and so
// does a number beyond the 64-bit range rather than wrapping.
inline std::optional<qint64> truncatedNumber(const QJsonObject &object, const QString &key)
{
    return chat_payload::numberAsInteger(object, key);
}

// A non-empty ISO-8601 text gives its date; anything else gives none.
inline std::optional<QDateTime> lenientDate(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return parseIso8601(value.toString());
}

// A name that is a text not blank after trimming, kept untrimmed; anything
// else leaves the record's placeholder.
inline std::optional<QString> nonBlankName(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

// A status word: a text, or none for any other value (which maps to unknown).
inline std::optional<QString> statusWord(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// An object under the key, or none for any other value.
inline std::optional<QJsonObject> objectOrNone(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

} // namespace work_rules
