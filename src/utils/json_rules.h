#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace json {
class Member;
}

// Reading rules shared by the dashboard records and the chat payloads, on top
// of the strict readers of json_reader.h. Each says how a present value of an
// unexpected kind is treated: some raise JsonShapeError, some count it absent.
namespace jsonrules {

// Truncated toward zero, saturating at the int range.
int truncateToInt(double value);

// Any JSON number truncated toward zero (saturating at the int range); null or
// missing gives nullopt; any other type raises.
std::optional<int> optTruncated(const QJsonObject &object, const QString &key);
int truncated(const QJsonObject &object, const QString &key, int fallback = 0);

// A whole number: a fraction raises, like a wrong type.
std::optional<int> optWhole(const QJsonObject &object, const QString &key);
int whole(const QJsonObject &object, const QString &key, int fallback = 0);

// The value when it is an object, otherwise nullopt; never raises.
std::optional<QJsonObject> objectIfObject(const QJsonObject &object, const QString &key);

// The text elements of a list value, in order; other elements are dropped and
// a value that is not a list gives the empty list. Never raises.
QStringList textElements(const QJsonValue &value);

// The rules above for a member already found, as field tables
// (utils/record_fields.h) call them.
namespace member {
std::optional<int> optTruncated(const json::Member &member);
std::optional<int> optWhole(const json::Member &member);
std::optional<QJsonObject> objectIfObject(const json::Member &member);
QStringList textElements(const json::Member &member);
} // namespace member

// Raises unless the value is a text, null or missing (a key read only to
// check its type).
void checkText(const QJsonObject &object, const QString &key);
void checkNumber(const QJsonObject &object, const QString &key);
void checkBool(const QJsonObject &object, const QString &key);

// A list of records: a value that is not a list gives the empty list, elements
// that are not objects are skipped, and so are those the parser gives none for.
template<typename Parse>
auto recordList(const QJsonValue &value, Parse parse) -> QList<typename decltype(parse(QJsonObject()))::value_type>
{
    QList<typename decltype(parse(QJsonObject()))::value_type> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isObject())
            continue;
        if (auto parsed = parse(item.toObject()))
            out.append(std::move(*parsed));
    }
    return out;
}

// As recordList, for parsers that always give a record.
template<typename Parse> auto objectList(const QJsonValue &value, Parse parse) -> QList<decltype(parse(QJsonObject()))>
{
    QList<decltype(parse(QJsonObject()))> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            out.append(parse(item.toObject()));
    }
    return out;
}

} // namespace jsonrules
