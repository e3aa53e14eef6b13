/*
 * Reads typed members out of JSON objects, whether Qt has parsed them or they still lie in checked
 * bytes. A Member finds the value and its kind once, and its getters then pick the byte reader
 * when it has bytes and the Qt iterator otherwise. The strict readers go through ofKind, where a
 * missing or null member gives none and another kind throws JsonShapeError; the forms with a
 * fallback sit on top of them. Parsing whole documents and writing a value as text stand apart and
 * don't throw that error.
 */
#include "utils/json_reader.h"

#include "utils/iso8601.h"
#include "utils/json_bytes.h"
#include "utils/json_member.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariant>
#include <cmath>

namespace json {
namespace {
// Both placeholders are filled in one arg call, so a key that itself holds %2 is printed as it
// stands. A result reads: "count" is not a whole number.
[[noreturn]] void wrongType(QStringView key, const char *expected)
{
    throw JsonShapeError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

QJsonValue::Type typeAt(const QJsonObject &object, QJsonObject::const_iterator at)
{
    return at == object.constEnd() ? QJsonValue::Undefined : (*at).type();
}
} // namespace

// Members are initialised in the order the class declares them: m_at before the type read through
// it, and m_key before the name that views it.
Member::Member(const QJsonObject &object, const QString &key)
    : m_at(object.constFind(key))
    , m_type(typeAt(object, m_at))
    , m_key(key)
    , m_name(m_key)
{ }

// The name is only viewed here, not copied, so its text must live as long as the member.
Member::Member(const QJsonObject &object, QLatin1StringView key, QStringView name)
    : m_at(object.constFind(key))
    , m_type(typeAt(object, m_at))
    , m_name(name)
{ }

// Dereferences at once, so the iterator must stand on a member, not at the end.
Member::Member(QJsonObject::const_iterator at, QStringView name)
    : m_at(at)
    , m_type((*at).type())
    , m_name(name)
{ }

Member::Member(const jsonbytes::Value &value, QStringView name)
    : m_type(value.type)
    , m_name(name)
{
    // m_at is left unset in this form. With m_bytes null only for Undefined, and each getter
    // testing the type first, it is never followed.
    if (m_type != QJsonValue::Undefined)
        m_bytes = &value;
}

QString Member::toString() const
{
    if (m_type != QJsonValue::String)
        return QString();
    return m_bytes ? jsonbytes::text(*m_bytes) : (*m_at).toString();
}

double Member::toDouble() const
{
    if (m_type != QJsonValue::Double)
        return 0.0;
    return m_bytes ? jsonbytes::number(*m_bytes) : (*m_at).toDouble();
}

bool Member::toBool() const
{
    if (m_type != QJsonValue::Bool)
        return false;
    return m_bytes ? jsonbytes::boolean(*m_bytes) : (*m_at).toBool();
}

QJsonObject Member::toObject() const
{
    if (m_type != QJsonValue::Object)
        return QJsonObject();
    // From bytes, each call parses the slice again, so keep the result when it is needed twice.
    return m_bytes ? jsonbytes::toQtObject(*m_bytes) : (*m_at).toObject();
}

QJsonArray Member::toArray() const
{
    if (m_type != QJsonValue::Array)
        return QJsonArray();
    return m_bytes ? jsonbytes::toQtArray(*m_bytes) : (*m_at).toArray();
}

QJsonValue Member::value() const
{
    if (m_type == QJsonValue::Undefined)
        return QJsonValue(QJsonValue::Undefined);
    return m_bytes ? jsonbytes::toQt(*m_bytes) : QJsonValue(*m_at);
}

namespace member {

namespace {
// A present value read as its kind; none when absent or null; a value of
// another kind throws, naming the kind expected.
template<auto Is, auto Read> auto ofKind(const Member &member, const char *expected)
{
    using Value = decltype((member.*Read)());
    // Absence is tested before the kind; the other way round, a null member would throw instead of
    // giving none.
    if (member.isAbsent())
        return std::optional<Value>();
    if (!(member.*Is)())
        wrongType(member.name(), expected);
    return std::optional<Value>((member.*Read)());
}
} // namespace

std::optional<QString> optString(const Member &member)
{
    return ofKind<&Member::isString, &Member::toString>(member, "a text");
}

std::optional<bool> optBool(const Member &member)
{
    return ofKind<&Member::isBool, &Member::toBool>(member, "a boolean");
}

std::optional<qint64> optInt(const Member &member)
{
    const std::optional<double> d = optNumber(member);
    if (!d)
        return std::nullopt;
    // 3.0 passes as 3, while 2.5 and 1e16 throw. The limit is 2^53, beyond which a double can't
    // hold every integer; it also keeps the cast below in range.
    if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9.007199254740992e15)
        wrongType(member.name(), "a whole number");
    return static_cast<qint64>(*d);
}

std::optional<double> optNumber(const Member &member)
{
    return ofKind<&Member::isDouble, &Member::toDouble>(member, "a number");
}

std::optional<QJsonObject> optObject(const Member &member)
{
    return ofKind<&Member::isObject, &Member::toObject>(member, "an object");
}

std::optional<QJsonArray> optArray(const Member &member)
{
    return ofKind<&Member::isArray, &Member::toArray>(member, "a list");
}

std::optional<QDateTime> optDateTime(const Member &member)
{
    // A number or other kind throws "a text" from optString; only a text that doesn't parse is
    // reported as not a date.
    const std::optional<QString> text = optString(member);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> parsed = parseIso8601(*text);
    if (!parsed)
        wrongType(member.name(), "an ISO-8601 date");
    return parsed;
}

std::optional<QStringList> optStringList(const Member &member)
{
    const std::optional<QJsonArray> array = optArray(member);
    if (!array)
        return std::nullopt;
    QStringList result;
    result.reserve(array->size());
    // One item of another kind, null included, rejects the whole list. An empty list gives an
    // empty result, which differs from none.
    for (const QJsonValueConstRef item : *array) {
        if (!item.isString())
            wrongType(member.name(), "a list of texts");
        result.append(item.toString());
    }
    return result;
}

} // namespace member

bool isAbsent(const QJsonObject &object, const QString &key)
{
    return Member(object, key).isAbsent();
}

std::optional<QString> optString(const QJsonObject &object, const QString &key)
{
    return member::optString(Member(object, key));
}

// The fallback covers only a missing or null member: an empty text is returned as it is, and
// another kind still throws.
QString string(const QJsonObject &object, const QString &key, const QString &fallback)
{
    std::optional<QString> text = optString(object, key);
    return text ? *std::move(text) : fallback;
}

std::optional<bool> optBool(const QJsonObject &object, const QString &key)
{
    return member::optBool(Member(object, key));
}

bool boolean(const QJsonObject &object, const QString &key, bool fallback)
{
    return optBool(object, key).value_or(fallback);
}

std::optional<qint64> optInt(const QJsonObject &object, const QString &key)
{
    return member::optInt(Member(object, key));
}

// A 0 in the object is kept, and 2.5 throws rather than giving the fallback.
qint64 integer(const QJsonObject &object, const QString &key, qint64 fallback)
{
    return optInt(object, key).value_or(fallback);
}

std::optional<double> optNumber(const QJsonObject &object, const QString &key)
{
    return member::optNumber(Member(object, key));
}

double number(const QJsonObject &object, const QString &key, double fallback)
{
    return optNumber(object, key).value_or(fallback);
}

std::optional<QJsonObject> optObject(const QJsonObject &object, const QString &key)
{
    return member::optObject(Member(object, key));
}

std::optional<QJsonArray> optArray(const QJsonObject &object, const QString &key)
{
    return member::optArray(Member(object, key));
}

std::optional<QDateTime> optDateTime(const QJsonObject &object, const QString &key)
{
    return member::optDateTime(Member(object, key));
}

std::optional<QStringList> optStringList(const QJsonObject &object, const QString &key)
{
    return member::optStringList(Member(object, key));
}

std::optional<QString> firstPresentKey(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    // The order of `keys` decides: with "id" then "uid", {"id":null,"uid":7} gives "uid", as null
    // is passed over.
    for (const char *key : keys) {
        const QString k = QString::fromLatin1(key);
        if (!isAbsent(object, k))
            return k;
    }
    return std::nullopt;
}

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // A number parsed from integer digits is held as a 64-bit integer
        // and written with all of them: an id past 2^53 stays itself.
        if (value.toVariant().metaType().id() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        // Every integer up to 2^53 is exact in a double, so it is written
        // whole; beyond that, and for fractions, the shortest text that reads
        // back as the same double (19.99, not 19.989999999999998).
        const double d = value.toDouble();
        // Stops infinity and NaN, for which JSON has no form, before the cast.
        if (!std::isfinite(d))
            return {};
        if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// None stands for both malformed bytes and a valid document that is a list.
std::optional<QJsonObject> parseObject(const QByteArray &bytes)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Undefined marks a failed parse; it can't be mistaken for a JSON null, which has its own type.
QJsonValue parseValue(const QByteArray &bytes)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace json
