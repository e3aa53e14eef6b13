#pragma once

#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// How the typed providers read a module. A key that is absent or null counts
// as absent. A required key of another kind raises JsonShapeError; a tested
// one (the "...IfList"/"...IfObject" readers) counts as absent instead.
namespace modulereading {

// A required list: absent gives the empty list.
inline QJsonArray list(const QJsonObject &data, const QString &key)
{
    return json::optArray(data, key).value_or(QJsonArray());
}

// A required map: absent gives none.
inline std::optional<QJsonObject> object(const QJsonObject &data, const QString &key)
{
    return json::optObject(data, key);
}

// An entry of a required list of maps.
inline QJsonObject entry(const QJsonValue &value, const char *what)
{
    if (!value.isObject())
        throw JsonShapeError(QStringLiteral("an entry of %1 is not a map").arg(QLatin1String(what)));
    return value.toObject();
}

// "previewItems" as a required list.
inline QJsonArray previewItems(const QJsonObject &data)
{
    return list(data, QStringLiteral("previewItems"));
}

// Text with its surrounding white space removed; none when nothing is left.
inline std::optional<QString> trimmedText(const QJsonObject &data, const QString &key)
{
    const QString text = json::optString(data, key).value_or(QString()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The word, with "s" unless the count is one.
inline QString plural(qint64 count, const QString &word)
{
    return count == 1 ? word : word + QLatin1Char('s');
}

} // namespace modulereading
