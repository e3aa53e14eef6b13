#pragma once

#include "utils/json_bytes.h"
#include "utils/json_member.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/record_changes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// A record's fields declared once, in wire order, from which its fromJson and
// toJson come:
//
//   constexpr std::tuple kUserFields {
//       record::field<json::optString>("id", &User::id),
//       record::field<json::optBool>("emailVerified", &User::emailVerified),
//       record::field<json::optDateTime, writeUtc>("createdAt", &User::createdAt, record::Emit::unlessNull),
//   };
//   User User::fromJson(const QJsonObject &json) { return record::read<User>(json, kUserFields); }
//   OrderedJson User::toOrderedJson() const { return record::write(*this, kUserFields); }
//
// A record whose wire form is a QJsonObject (sorted keys, Qt's own numbers,
// texts kept as UTF-16) is written with record::writeQt instead; a field's
// own writer may then give a QJsonValue.
//
// The reader names the key's rule: a strict one (json::opt*) throws
// JsonShapeError for a value of another type, a converting one (json::optText,
// record::exactTrue) never does. A reader gives std::optional: none leaves the
// member at its default, so the fallback is the member's initializer in the
// struct. A reader that gives a plain value sets the member every time.
// A member whose type has fromJson is built from what the reader gives.
//
// A record that extends another (struct Enriched : Plain) reads and writes
// through the other's table with its own fields after it:
// std::tuple_cat(kPlainFields, std::tuple { ... }).
//
// The writer is chosen by the member's type (texts, flags, numbers, lists of
// texts, nested records, Qt's JSON values, objects and lists as they are, and
// std::optional of each as null) unless the field
// names its own. Readers and writers are template arguments, so the compiler
// sees every call: no indirection per field.
namespace record {

// When toJson writes a key.
enum class Emit {
    always, // an absent optional is written as null
    unlessNull, // an absent optional is left out
    unlessNullOrEmpty, // so is an empty text or list, present or not
};

// A wire key known at compile time: UTF-16 for Qt's lookups without an
// allocation, Latin-1 for the writer.
// Included by sources only: it pulls in the whole of nlohmann/json.
template<std::size_t N> struct Key
{
    char16_t utf16[N] {};
    char latin1[N] {};

    constexpr Key(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            utf16[i] = static_cast<char16_t>(text[i]);
            latin1[i] = text[i];
        }
    }
    QString qt() const { return QString::fromRawData(reinterpret_cast<const QChar *>(utf16), N - 1); }
    QStringView view() const { return QStringView(utf16, N - 1); }
    QLatin1StringView latin() const { return QLatin1StringView(latin1, N - 1); }
    std::string name() const { return std::string(latin1, N - 1); }
};

template<typename Record, typename Member, auto Read, auto Write, std::size_t N> struct Field
{
    Key<N> key;
    Member Record::*member;
    Emit when;
};

template<auto Read, auto Write = nullptr, typename Record, typename Member, std::size_t N>
constexpr auto field(const char (&key)[N], Member Record::*member, Emit when = Emit::always)
{
    return Field<Record, Member, Read, Write, N> { Key<N>(key), member, when };
}

// A key read only for its type: its rule runs, so a value of the wrong type
// throws as a kept field's would, and nothing is kept or written. Listed after
// the kept fields, it is checked once they are read.
template<auto Read, std::size_t N> struct Check
{
    Key<N> key;
};

template<auto Read, std::size_t N> constexpr auto checked(const char (&key)[N])
{
    return Check<Read, N> { Key<N>(key) };
}

// Converting readers for the common rules that json_reader.h reads strictly.
// Each is an object callable with a member already found (how record::read
// calls it) or with an object and a key.

// True only for the JSON value true; "true", 1 and every other value are false.
struct ExactTrue
{
    bool operator()(const json::Member &member) const { return member.toBool(); }
    bool operator()(const QJsonObject &object, const QString &key) const { return (*this)(json::Member(object, key)); }
};
inline constexpr ExactTrue exactTrue {};

// Any present value in its text form (42 gives "42"); missing or null gives none.
struct ConvertedText
{
    std::optional<QString> operator()(const json::Member &member) const
    {
        if (member.isAbsent())
            return std::nullopt;
        if (member.isString())
            return member.toString();
        return json::textForm(member.value());
    }
    std::optional<QString> operator()(const QJsonObject &object, const QString &key) const
    {
        return (*this)(json::Member(object, key));
    }
};
inline constexpr ConvertedText convertedText {};

// A strict text handed to a reading of it (a word table's lookup, a date
// parser): a value of another type throws JsonShapeError, and missing, null
// or a text the reading gives none for leaves the member's fallback.
template<auto Parse> struct ParsedText
{
    auto operator()(const json::Member &member) const -> decltype(Parse(std::declval<const QString &>()))
    {
        const std::optional<QString> text = json::member::optString(member);
        return text ? Parse(*text) : std::nullopt;
    }
    auto operator()(const QJsonObject &object, const QString &key) const { return (*this)(json::Member(object, key)); }
};
template<auto Parse> inline constexpr ParsedText<Parse> parsedText {};

namespace detail {
// A nested record from its bytes: by its own reader of bytes where it has
// one, else through the document path of those bytes alone.
template<typename T> T recordOfBytes(const jsonbytes::Value &object)
{
    if constexpr (requires { T::fromBytes(jsonbytes::Object(object)); })
        return T::fromBytes(jsonbytes::Object(object));
    else
        return T::fromJson(jsonbytes::toQtObject(object));
}
} // namespace detail

// A list of records, type-checked: a value that is not a list, or an element
// that is not an object, throws JsonShapeError. Missing or null gives none.
template<typename T> struct CheckedRecords
{
    std::optional<QList<T>> operator()(const json::Member &member) const
    {
        if (const jsonbytes::Value *bytes = member.bytes(); bytes && member.isArray()) {
            QList<T> records;
            jsonbytes::forEachItem(*bytes, [&](const jsonbytes::Value &item) {
                if (item.type != QJsonValue::Object)
                    throw JsonShapeError(QStringLiteral("\"%1\" must hold objects").arg(member.name()));
                records.append(detail::recordOfBytes<T>(item));
            });
            return records;
        }
        const std::optional<QJsonArray> array = json::member::optArray(member);
        if (!array)
            return std::nullopt;
        QList<T> records;
        records.reserve(array->size());
        for (const QJsonValueConstRef item : *array) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("\"%1\" must hold objects").arg(member.name()));
            records.append(T::fromJson(item.toObject()));
        }
        return records;
    }
    std::optional<QList<T>> operator()(const QJsonObject &object, const QString &key) const
    {
        return (*this)(json::Member(object, key));
    }
};
template<typename T> inline constexpr CheckedRecords<T> checkedRecords {};

// A list of records, converted: a value that is not a list gives none and
// elements that are not objects are skipped.
template<typename T> struct ObjectRecords
{
    std::optional<QList<T>> operator()(const json::Member &member) const
    {
        if (!member.isArray())
            return std::nullopt;
        if (const jsonbytes::Value *bytes = member.bytes()) {
            QList<T> records;
            jsonbytes::forEachItem(*bytes, [&](const jsonbytes::Value &item) {
                if (item.type == QJsonValue::Object)
                    records.append(detail::recordOfBytes<T>(item));
            });
            return records;
        }
        const QJsonArray array = member.toArray();
        QList<T> records;
        records.reserve(array.size());
        for (const QJsonValueConstRef item : array) {
            if (item.isObject())
                records.append(T::fromJson(item.toObject()));
        }
        return records;
    }
    std::optional<QList<T>> operator()(const QJsonObject &object, const QString &key) const
    {
        return (*this)(json::Member(object, key));
    }
};
template<typename T> inline constexpr ObjectRecords<T> objectRecords {};

namespace detail {

template<typename T> struct IsOptional : std::false_type
{
};
template<typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};
template<typename T> inline constexpr bool isOptional = IsOptional<std::remove_cvref_t<T>>::value;

template<typename T> struct IsList : std::false_type
{
};
template<typename T> struct IsList<QList<T>> : std::true_type
{
};

template<typename T> struct Plain
{
    using type = T;
};
template<typename T> struct Plain<std::optional<T>>
{
    using type = T;
};

template<typename M, typename V> void assign(M &member, V &&value)
{
    using Target = typename Plain<M>::type;
    // A fraction into an integer member needs a rule that range-checks it.
    static_assert(!(std::is_floating_point_v<std::remove_cvref_t<V>> && std::is_integral_v<Target>),
        "read integers with an integer rule");
    if constexpr (std::is_assignable_v<Target &, V &&>)
        member = static_cast<Target>(std::forward<V>(value));
    else
        member = Target::fromJson(std::forward<V>(value));
}

template<typename T> OrderedJson wireValue(const T &value)
{
    if constexpr (isOptional<T>) {
        return value ? wireValue(*value) : OrderedJson(nullptr);
    } else if constexpr (std::is_same_v<T, QString>) {
        return ordered_json::text(value);
    } else if constexpr (IsList<T>::value) {
        OrderedJson list = OrderedJson::array();
        for (const auto &item : value)
            list.push_back(wireValue(item));
        return list;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, QJsonValue> || std::is_same_v<T, QJsonObject>
        || std::is_same_v<T, QJsonArray>) {
        return ordered_json::fromQt(value);
    } else if constexpr (requires { value.toOrderedJson(); }) {
        return value.toOrderedJson();
    } else {
        return value.toJson();
    }
}

template<typename T> QJsonValue qtValue(const T &value)
{
    if constexpr (isOptional<T>) {
        return value ? qtValue(*value) : QJsonValue(QJsonValue::Null);
    } else if constexpr (std::is_convertible_v<const T &, QJsonValue>) {
        return QJsonValue(value);
    } else if constexpr (IsList<T>::value) {
        QJsonArray list;
        for (const auto &item : value)
            list.append(qtValue(item));
        return list;
    } else if constexpr (std::is_integral_v<T>) {
        return QJsonValue(static_cast<qint64>(value));
    } else if constexpr (std::is_same_v<T, OrderedJson>) {
        return ordered_json::toQt(value);
    } else {
        return qtValue(value.toJson());
    }
}

template<typename V> QJsonValue asQt(V &&value)
{
    if constexpr (std::is_convertible_v<V &&, QJsonValue>)
        return QJsonValue(std::forward<V>(value));
    else
        return ordered_json::toQt(value);
}

template<typename T> bool isNull(const T &value)
{
    if constexpr (isOptional<T>)
        return !value.has_value();
    else
        return false;
}

template<typename T> bool isEmpty(const T &value)
{
    if constexpr (isOptional<T>)
        return !value || isEmpty(*value);
    else if constexpr (requires { value.isEmpty(); })
        return value.isEmpty();
    else
        return false;
}

// The strict readers of json_reader.h, mapped to their
// forms for a member already found.
template<auto Read> struct MemberForm
{
    static constexpr std::nullptr_t read = nullptr;
};
template<> struct MemberForm<&json::optString>
{
    static constexpr auto read = &json::member::optString;
};
template<> struct MemberForm<&json::optBool>
{
    static constexpr auto read = &json::member::optBool;
};
template<> struct MemberForm<&json::optInt>
{
    static constexpr auto read = &json::member::optInt;
};
template<> struct MemberForm<&json::optNumber>
{
    static constexpr auto read = &json::member::optNumber;
};
template<> struct MemberForm<&json::optObject>
{
    static constexpr auto read = &json::member::optObject;
};
template<> struct MemberForm<&json::optArray>
{
    static constexpr auto read = &json::member::optArray;
};
template<> struct MemberForm<&json::optDateTime>
{
    static constexpr auto read = &json::member::optDateTime;
};
template<> struct MemberForm<&json::optStringList>
{
    static constexpr auto read = &json::member::optStringList;
};

// Where a field's member was found: by a walk over the object (`at`, a
// default iterator when the walk met no such key), or not yet (`walked`
// false: the field looks its key up).
struct Found
{
    bool walked = false;
    QJsonObject::const_iterator at;
};

// A field's reader applied: to the member of its key when the reader reads
// one member, else to the object and the key (a rule that looks at other
// keys as well).
template<std::size_t N> json::Member memberOf(const QJsonObject &json, const Key<N> &key, const Found &found)
{
    if (!found.walked)
        return json::Member(json, key.latin(), key.view());
    return found.at == QJsonObject::const_iterator() ? json::Member(key.view()) : json::Member(found.at, key.view());
}

template<auto Read, std::size_t N> auto readKey(const QJsonObject &json, const Key<N> &key, const Found &found)
{
    if constexpr (!std::is_null_pointer_v<decltype(MemberForm<Read>::read)>)
        return MemberForm<Read>::read(memberOf(json, key, found));
    else if constexpr (std::is_invocable_v<decltype(Read), const json::Member &>)
        return Read(memberOf(json, key, found));
    else
        return Read(json, key.qt());
}

template<typename Out, typename Record, typename Member, auto Read, auto Write, std::size_t N>
void readField(
    const QJsonObject &json, Out &out, const Field<Record, Member, Read, Write, N> &field, const Found &found = {})
{
    auto value = readKey<Read>(json, field.key, found);
    if constexpr (isOptional<decltype(value)>) {
        if (value)
            assign(out.*field.member, std::move(*value));
    } else {
        assign(out.*field.member, std::move(value));
    }
}

template<typename Out, auto Read, std::size_t N>
void readField(const QJsonObject &json, Out &, const Check<Read, N> &check, const Found &found = {})
{
    (void)readKey<Read>(json, check.key, found);
}

template<std::size_t N> bool keyIs(const QString &key, const Key<N> &field)
{
    return key.size() == qsizetype(N - 1) && std::memcmp(key.constData(), field.utf16, (N - 1) * sizeof(char16_t)) == 0;
}

// Every declared key's member in one walk over the object, each key copied
// out once. Qt's objects hold each key once (a parsed duplicate keeps its
// last value), so the walk finds what a lookup of the key would.
template<typename... Fields, std::size_t... I>
std::array<Found, sizeof...(Fields)> findAll(
    const QJsonObject &json, const std::tuple<Fields...> &fields, std::index_sequence<I...>)
{
    std::array<Found, sizeof...(Fields)> found;
    for (Found &each : found)
        each.walked = true;
    for (auto it = json.constBegin(), end = json.constEnd(); it != end; ++it) {
        const QString key = it.key();
        ((keyIs(key, std::get<I>(fields).key) ? void(found[I].at = it) : void()), ...);
    }
    return found;
}

// A lookup is a binary search comparing texts, about as dear as walking two
// members, so the walk pays while the object has at most twice the fields.
inline bool walkPays(qsizetype members, std::size_t fields)
{
    return members <= 2 * static_cast<qsizetype>(fields);
}

// The two ways of reading, which give the same record; read picks one.
template<typename Record, typename... Fields>
Record readByLookup(const QJsonObject &json, const std::tuple<Fields...> &fields)
{
    Record out;
    std::apply([&](const auto &...field) { (readField(json, out, field), ...); }, fields);
    return out;
}

template<typename Record, typename... Fields>
Record readByWalk(const QJsonObject &json, const std::tuple<Fields...> &fields)
{
    Record out;
    const std::array<Found, sizeof...(Fields)> found = findAll(json, fields, std::index_sequence_for<Fields...> {});
    [&]<std::size_t... I>(std::index_sequence<I...>) { (readField(json, out, std::get<I>(fields), found[I]), ...); }(
        std::index_sequence_for<Fields...> {});
    return out;
}

// Whether a field's reader reads the member of its key alone, which the
// bytes can give; a rule that looks at other keys wants the object.
template<typename F> struct ReadsMember;
template<typename Record, typename Member, auto Read, auto Write, std::size_t N>
struct ReadsMember<Field<Record, Member, Read, Write, N>>
{
    static constexpr bool value = !std::is_null_pointer_v<decltype(MemberForm<Read>::read)>
        || std::is_invocable_v<decltype(Read), const json::Member &>;
};

template<auto Read, std::size_t N> struct ReadsMember<Check<Read, N>>
{
    static constexpr bool value = !std::is_null_pointer_v<decltype(MemberForm<Read>::read)>
        || std::is_invocable_v<decltype(Read), const json::Member &>;
};

template<typename Out, auto Read, std::size_t N>
void readMemberField(Out &, const Check<Read, N> &check, const jsonbytes::Value &found)
{
    const json::Member member(found, check.key.view());
    if constexpr (!std::is_null_pointer_v<decltype(MemberForm<Read>::read)>)
        (void)MemberForm<Read>::read(member);
    else
        (void)Read(member);
}

template<typename Out, typename Record, typename Member, auto Read, auto Write, std::size_t N>
void readMemberField(Out &out, const Field<Record, Member, Read, Write, N> &field, const jsonbytes::Value &found)
{
    const json::Member member(found, field.key.view());
    auto value = [&] {
        if constexpr (!std::is_null_pointer_v<decltype(MemberForm<Read>::read)>)
            return MemberForm<Read>::read(member);
        else
            return Read(member);
    }();
    if constexpr (isOptional<decltype(value)>) {
        if (value)
            assign(out.*field.member, std::move(*value));
    } else {
        assign(out.*field.member, std::move(value));
    }
}

template<std::size_t N> bool keyIs(const jsonbytes::Key &key, const Key<N> &field)
{
    return key.is(field.latin1, N - 1);
}

// Whether a field's value is written, by its emission rule.
template<typename Member> bool emits(Emit when, const Member &value)
{
    if (when != Emit::always && isNull(value))
        return false;
    return when != Emit::unlessNullOrEmpty || !isEmpty(value);
}

template<typename Out, typename Record, typename Member, auto Read, auto Write, std::size_t N>
void writeField(OrderedJson &out, const Out &record, const Field<Record, Member, Read, Write, N> &field)
{
    const Member &value = record.*field.member;
    if (!emits(field.when, value))
        return;
    if constexpr (std::is_null_pointer_v<decltype(Write)>)
        out.emplace(field.key.name(), wireValue(value));
    else
        out.emplace(field.key.name(), Write(value));
}

template<typename Out, auto Read, std::size_t N> void writeField(OrderedJson &, const Out &, const Check<Read, N> &)
{ }

template<typename Out, auto Read, std::size_t N> void writeQtField(QJsonObject &, const Out &, const Check<Read, N> &)
{ }

template<typename Out, typename Record, typename Member, auto Read, auto Write, std::size_t N>
void writeQtField(QJsonObject &out, const Out &record, const Field<Record, Member, Read, Write, N> &field)
{
    const Member &value = record.*field.member;
    if (!emits(field.when, value))
        return;
    if constexpr (std::is_null_pointer_v<decltype(Write)>)
        out.insert(field.key.qt(), qtValue(value));
    else
        out.insert(field.key.qt(), asQt(Write(value)));
}

} // namespace detail

// A default record with each field read by its rule, in declaration order.
// The members are found by one walk over the object or by a lookup per
// field, whichever costs less for its size.
template<typename Record, typename... Fields> Record read(const QJsonObject &json, const std::tuple<Fields...> &fields)
{
    if (detail::walkPays(json.size(), sizeof...(Fields)))
        return detail::readByWalk<Record>(json, fields);
    return detail::readByLookup<Record>(json, fields);
}

// The same record read from an object's checked bytes: every declared key's
// member found in one walk over them (the last of a repeated key, as a
// parsed document keeps it), then each field read by its rule in
// declaration order, so the values, fallbacks and first error are the
// document path's. A table with a rule that looks at other keys reads the
// object parsed from the bytes instead.
template<typename Record, typename... Fields>
Record read(const jsonbytes::Object &json, const std::tuple<Fields...> &fields)
{
    if constexpr (!(detail::ReadsMember<Fields>::value && ...)) {
        return read<Record>(json.toQt(), fields);
    } else {
        std::array<jsonbytes::Value, sizeof...(Fields)> found {};
        jsonbytes::forEachMember(json.value(), [&](const jsonbytes::Key &key, const jsonbytes::Value &value) {
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                ((detail::keyIs(key, std::get<I>(fields).key) ? void(found[I] = value) : void()), ...);
            }(std::index_sequence_for<Fields...> {});
        });
        Record out;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (detail::readMemberField(out, std::get<I>(fields), found[I]), ...);
        }(std::index_sequence_for<Fields...> {});
        return out;
    }
}

// The record as an object whose keys keep the declaration's order.
template<typename Record, typename... Fields>
OrderedJson write(const Record &record, const std::tuple<Fields...> &fields)
{
    OrderedJson out = OrderedJson::object();
    std::apply([&](const auto &...field) { (detail::writeField(out, record, field), ...); }, fields);
    return out;
}

// The record as a QJsonObject, with the same emission rules.
template<typename Record, typename... Fields>
QJsonObject writeQt(const Record &record, const std::tuple<Fields...> &fields)
{
    QJsonObject out;
    std::apply([&](const auto &...field) { (detail::writeQtField(out, record, field), ...); }, fields);
    return out;
}

} // namespace record
