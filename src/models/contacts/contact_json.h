#pragma once

#include "utils/json_member.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Reader and writer rules the contact, list and supporter records share.
// The rules of one key read the member the record found for it.
namespace contactjson {

// A text that must be there: missing or null throws like a wrong type.
QString requiredText(const json::Member &member);
// A present text, else the empty text; another type throws.
QString textOrEmpty(const QJsonObject &json, const QString &key);
// A list (another type throws) keeping its text elements; a few odd tags
// must not lose the whole contact.
std::optional<QStringList> textElementsOfList(const json::Member &member);
// A strict ISO-8601 date as json::optDateTime reads it. The service's own
// forms ("2026-01-12T10:00:00.000Z", "2026-01-12") are read without the
// general parser, which costs more than the JSON parse of a whole page.
std::optional<QDateTime> optDateTime(const json::Member &member);
// The calendar day of such a text: a bare day needs no time zone at all.
std::optional<QDate> optDay(const QJsonObject &json, const QString &key);
// A strict date, or the time of parsing when the key is missing.
QDateTime dateOrNow(const json::Member &member);

OrderedJson optDate(const std::optional<QDateTime> &time);
OrderedJson date(const QDateTime &time);

} // namespace contactjson
