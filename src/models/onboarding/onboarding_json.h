#pragma once

#include "utils/json_member.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The reading rules of the onboarding records, on top of json_reader.h: a
// missing or null key takes its default, a present value of another JSON
// type raises JsonShapeError, list elements of the wrong kind are dropped.
namespace onboardingjson {

// A text that must be there: missing or null raises like a wrong type.
QString requiredText(const QJsonObject &object, const QString &key);

// Any JSON number truncated toward zero, saturating at the int range.
int truncated(const QJsonObject &object, const QString &key, int fallback);

// True only for the JSON value true; never raises.
bool exactlyTrue(const QJsonObject &object, const QString &key);

// Any JSON number clamped to 0..1; anything else is 0. Never raises.
double confidence(const QJsonObject &object, const QString &key);

// Texts of a list: missing or null gives the empty list, non-text elements
// are dropped, a value that is not a list raises.
QStringList texts(const QJsonObject &object, const QString &key);
// As texts, but missing or null gives none.
std::optional<QStringList> optTexts(const QJsonObject &object, const QString &key);

// The list under `key`: missing or null gives an empty list, a value that is
// not a list raises.
QJsonArray strictArray(const QJsonObject &object, const QString &key);

// The object under `key`: missing or null gives the empty object, another
// type raises.
QJsonObject strictObject(const QJsonObject &object, const QString &key);

// The records of a list whose non-object elements are dropped; a value
// that is not a list raises.
template<typename Parse> auto records(const QJsonObject &object, const QString &key, Parse parse)
{
    QList<decltype(parse(QJsonObject()))> out;
    // Const, so the walk shares the list rather than copying it.
    const QJsonArray list = strictArray(object, key);
    out.reserve(list.size());
    for (const QJsonValueConstRef item : list) {
        if (item.isObject())
            out.append(parse(item.toObject()));
    }
    return out;
}

// As records, for fields where a value that is not a list reads as empty.
template<typename Parse> auto lenientRecords(const QJsonValue &value, Parse parse)
{
    QList<decltype(parse(QJsonObject()))> out;
    if (!value.isArray())
        return out;
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (const QJsonValueConstRef item : list) {
        if (item.isObject())
            out.append(parse(item.toObject()));
    }
    return out;
}

// Raises unless the value is an array, null or missing (a key read only to
// check its kind).
void checkArray(const QJsonObject &object, const QString &key);

// The rules above for a member already found, as the onboarding records'
// field tables (utils/record_fields.h) call them.
namespace member {
QString requiredText(const json::Member &member);
double confidence(const json::Member &member);
QStringList texts(const json::Member &member);

// The records of a list whose non-object elements are dropped; a value
// that is not a list raises, missing or null gives none.
template<typename T> struct Records
{
    std::optional<QList<T>> operator()(const json::Member &member) const
    {
        const std::optional<QJsonArray> list = json::member::optArray(member);
        if (!list)
            return std::nullopt;
        QList<T> out;
        out.reserve(list->size());
        for (const QJsonValueConstRef item : *list) {
            if (item.isObject())
                out.append(T::fromJson(item.toObject()));
        }
        return out;
    }
};
template<typename T> inline constexpr Records<T> records {};
} // namespace member

} // namespace onboardingjson
