/*
 * Values are carried between Qt's string and JSON types and an insertion-ordered JSON tree, and
 * that tree is written out as bytes. The overloads of fromQt call one another for nested values,
 * as toQt and toQtObject do, so a conversion recurses as deep as its input. The small builders
 * cover single fields and differ in whether an absent value becomes null or no key.
 */
#include "utils/ordered_json_writer.h"

#include <QStringDecoder>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {
// The text as written: QString::fromUtf8 drops a byte order mark at the
// start, which in a field is a character of the text like any other.
QString textOf(const std::string &utf8)
{
    // Stateless makes a sequence cut off at the end an error in this result rather than bytes held
    // back for a later call.
    QStringDecoder decode(
        QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}
} // namespace

namespace ordered_json {
OrderedJson text(const QString &value)
{
    return OrderedJson(value.toStdString());
}

OrderedJson texts(const QStringList &values)
{
    // Starting from array() makes an empty list write as [] and not as null.
    OrderedJson list = OrderedJson::array();
    for (const QString &value : values)
        list.push_back(text(value));
    return list;
}

OrderedJson optText(const std::optional<QString> &value)
{
    return value ? text(*value) : OrderedJson(nullptr);
}

void putText(OrderedJson &out, const char *key, const std::optional<QString> &value)
{
    // A null `out` turns into an object when the first key is set. With no value nothing is
    // touched, so an entry already under the key stays.
    if (value)
        out[key] = text(*value);
}

void putNonEmptyText(OrderedJson &out, const char *key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        out[key] = text(*value);
}

OrderedJson optBool(const std::optional<bool> &value)
{
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

OrderedJson fromQt(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return nullptr;
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // toInteger answers its default for anything that is not a whole
        // number within 64 bits; two different defaults tell it apart.
        const qint64 whole = value.toInteger(0);
        // 12.0 answers 12 both times and becomes an integer; 12.5 answers 0 and then 1, so it
        // falls through to the double.
        if (whole == value.toInteger(1))
            return static_cast<std::int64_t>(whole);
        return value.toDouble();
    }
    case QJsonValue::String:
        return text(value.toString());
    case QJsonValue::Array:
        return fromQt(value.toArray());
    case QJsonValue::Object:
        return fromQt(value.toObject());
    }
    return nullptr;
}

OrderedJson fromQt(const QJsonObject &object)
{
    OrderedJson result = OrderedJson::object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        result[it.key().toStdString()] = fromQt(it.value());
    return result;
}

OrderedJson fromQt(const QJsonArray &array)
{
    OrderedJson result = OrderedJson::array();
    for (const QJsonValue &item : array)
        result.push_back(fromQt(item));
    return result;
}

QJsonValue toQt(const OrderedJson &value)
{
    switch (value.type()) {
    // Discarded and binary values have no counterpart among Qt's JSON types, so they end as null
    // too.
    case OrderedJson::value_t::null:
    case OrderedJson::value_t::discarded:
    case OrderedJson::value_t::binary:
        return QJsonValue(QJsonValue::Null);
    case OrderedJson::value_t::boolean:
        return value.get<bool>();
    case OrderedJson::value_t::number_integer:
        return static_cast<qint64>(value.get<std::int64_t>());
    case OrderedJson::value_t::number_unsigned:
        // A cast to qint64 would turn values from 2^63 up negative. The double keeps their size,
        // though it holds each whole number exactly only up to 2^53.
        return static_cast<double>(value.get<std::uint64_t>());
    case OrderedJson::value_t::number_float:
        return value.get<double>();
    case OrderedJson::value_t::string:
        return textOf(value.get_ref<const std::string &>());
    case OrderedJson::value_t::array: {
        QJsonArray array;
        for (const OrderedJson &item : value)
            array.append(toQt(item));
        return array;
    }
    case OrderedJson::value_t::object:
        return toQtObject(value);
    }
    return QJsonValue(QJsonValue::Null);
}

QJsonObject toQtObject(const OrderedJson &value)
{
    QJsonObject object;
    // The guard must come before the loop: key() on an iterator over anything but an object
    // throws.
    if (!value.is_object())
        return object;
    for (auto it = value.begin(); it != value.end(); ++it)
        object.insert(textOf(it.key()), toQt(it.value()));
    return object;
}

QByteArray writeOrderedJson(const OrderedJson &value)
{
    const std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ordered_json
