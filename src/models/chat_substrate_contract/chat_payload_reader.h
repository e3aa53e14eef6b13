#pragma once

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The reading rules shared by every interrupt payload record. They are
// stricter than the general records: a payload whose required key is missing
// is not built at all (the record's fromJson returns none), while a present
// key of the wrong JSON type throws JsonShapeError, which the chat's stream
// reader catches and logs.
//
// "Required" is not a reader of its own: a record calls the reader for the
// key's kind and returns std::nullopt when that gives none.
namespace chat_payload {

// Missing or null.
bool isMissing(const QJsonObject &json, const QString &key);

// Text or null; any other type throws.
std::optional<QString> text(const QJsonObject &json, const QString &key);
QString text(const QJsonObject &json, const QString &key, const QString &fallback);

// Type-checked like any key, but the record keeps nothing. expected is the
// kind the key must hold when present and not null.
enum class Kind { text, number, integer, boolean, list, object };
void checkOnly(const QJsonObject &json, const QString &key, Kind expected);

// Any JSON number, truncated toward zero; other types throw. A number beyond
// the 64-bit range throws too, since no truncation can represent it.
std::optional<qint64> numberAsInteger(const QJsonObject &json, const QString &key);

// A whole number or null; a fraction throws.
std::optional<qint64> integer(const QJsonObject &json, const QString &key);

// True or false or null; other types throw.
std::optional<bool> boolean(const QJsonObject &json, const QString &key);

// A non-list gives []; non-text elements are dropped.
QStringList textList(const QJsonObject &json, const QString &key);

// A non-list gives []; non-object elements are skipped, and so are elements
// whose reader gives none. A reader's JsonShapeError propagates.
template<typename T>
QList<T> recordList(
    const QJsonObject &json, const QString &key, const std::function<std::optional<T>(const QJsonObject &)> &read)
{
    QList<T> result;
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return result;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isObject())
            continue;
        if (std::optional<T> record = read(item.toObject()))
            result.append(std::move(*record));
    }
    return result;
}

// A non-object counts as missing.
std::optional<QJsonObject> object(const QJsonObject &json, const QString &key);

// An object or null; any other type throws.
std::optional<QJsonObject> strictObject(const QJsonObject &json, const QString &key);

} // namespace chat_payload
