#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <stdexcept>

// Thrown by a record's fromJson when a present key holds the wrong JSON type.
// Services catch it, log a line and return their documented failure value.
class JsonShapeError : public std::runtime_error
{
public:
    explicit JsonShapeError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromStdString(what()); }
};

// Strict readers for records: a missing or null key gives nullopt (or the
// default), a key of another JSON type throws JsonShapeError.
namespace json {

bool isAbsent(const QJsonObject &object, const QString &key);

std::optional<QString> optString(const QJsonObject &object, const QString &key);
QString string(const QJsonObject &object, const QString &key, const QString &fallback = {});

std::optional<bool> optBool(const QJsonObject &object, const QString &key);
bool boolean(const QJsonObject &object, const QString &key, bool fallback = false);

// An integer: a JSON number without a fractional part. 3.5 throws.
std::optional<qint64> optInt(const QJsonObject &object, const QString &key);
qint64 integer(const QJsonObject &object, const QString &key, qint64 fallback = 0);

std::optional<double> optNumber(const QJsonObject &object, const QString &key);
double number(const QJsonObject &object, const QString &key, double fallback = 0);

std::optional<QJsonObject> optObject(const QJsonObject &object, const QString &key);
std::optional<QJsonArray> optArray(const QJsonObject &object, const QString &key);

// An ISO-8601 text; a text that does not parse throws, like a wrong type.
std::optional<QDateTime> optDateTime(const QJsonObject &object, const QString &key);

// A list of texts; any non-text item throws.
std::optional<QStringList> optStringList(const QJsonObject &object, const QString &key);

// The first of the keys whose value is neither missing nor null (snake_case
// first, then its camelCase alias, where the server sends both).
std::optional<QString> firstPresentKey(const QJsonObject &object, std::initializer_list<const char *> keys);

// "Text form" of a value: texts unchanged; parsed integers with every digit,
// whole numbers up to 2^53 without ".0", other numbers in their shortest
// round-trip form ("42.5", "1e+300"); booleans as "true"/"false"; lists and
// objects as compact JSON; null, undefined and a non-finite number give "".
QString textForm(const QJsonValue &value);

// Parses a JSON object document; nullopt when the bytes are not a JSON object.
std::optional<QJsonObject> parseObject(const QByteArray &bytes);

// Parses a JSON document: the object or list it holds, undefined when the
// bytes are no JSON document.
QJsonValue parseValue(const QByteArray &bytes);

} // namespace json
