#pragma once

#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Reader and writer rules the contact, list and supporter records share.
namespace contactjson {

// A text that must be there: missing or null throws like a wrong type.
QString requiredText(const QJsonObject &json, const QString &key);
// A present text, else the empty text; another type throws.
QString textOrEmpty(const QJsonObject &json, const QString &key);
// A list (another type throws) keeping its text elements; a few odd tags
// must not lose the whole contact.
std::optional<QStringList> textElementsOfList(const QJsonObject &json, const QString &key);
// A strict date, or the time of parsing when the key is missing.
QDateTime dateOrNow(const QJsonObject &json, const QString &key);

OrderedJson optDate(const std::optional<QDateTime> &time);
OrderedJson date(const QDateTime &time);
OrderedJson optObject(const std::optional<QJsonObject> &object);

} // namespace contactjson
