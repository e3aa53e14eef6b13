#pragma once

#include "utils/json_reader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace jsonbytes {
struct Value;
}

namespace json {

// One member of an object, looked up once: its kind is known and its value
// is read where it lies, with no QJsonValue copy and no detached container.
// The name is the key as error messages print it. The object must outlive
// the member.
class Member
{
public:
    Member(const QJsonObject &object, const QString &key);
    Member(const QJsonObject &object, QLatin1StringView key, QStringView name);
    // The member refers into the object, which must be kept.
    Member(QJsonObject &&, const QString &) = delete;
    Member(QJsonObject &&, QLatin1StringView, QStringView) = delete;
    // A member found by walking the object.
    Member(QJsonObject::const_iterator at, QStringView name);
    // A member found in a document's bytes (utils/json_bytes.h); undefined
    // for none. The value must outlive the member.
    Member(const jsonbytes::Value &value, QStringView name);
    // A key the object lacks.
    explicit Member(QStringView name)
        : m_name(name)
    { }

    QJsonValue::Type type() const { return m_type; }
    // Missing or null: the strict readers' "none".
    bool isAbsent() const { return m_type == QJsonValue::Undefined || m_type == QJsonValue::Null; }
    bool isString() const { return m_type == QJsonValue::String; }
    bool isDouble() const { return m_type == QJsonValue::Double; }
    bool isBool() const { return m_type == QJsonValue::Bool; }
    bool isObject() const { return m_type == QJsonValue::Object; }
    bool isArray() const { return m_type == QJsonValue::Array; }

    // Each gives the type's default when the member holds another type.
    QString toString() const;
    double toDouble() const;
    bool toBool() const;
    QJsonObject toObject() const;
    QJsonArray toArray() const;
    // The value itself; undefined when the key is missing.
    QJsonValue value() const;

    QStringView name() const { return m_name; }
    // The bytes of a member found in them, else null: readers of lists and
    // nested records walk them instead of a parsed copy.
    const jsonbytes::Value *bytes() const { return m_bytes; }

private:
    QJsonObject::const_iterator m_at;
    const jsonbytes::Value *m_bytes = nullptr;
    QJsonValue::Type m_type = QJsonValue::Undefined;
    QString m_key; // a key given as a text is kept, so the name never dangles
    QStringView m_name;
};

// The strict readers below, for a member already found; the forms taking an
// object and a key look the key up and read it with these.
namespace member {
std::optional<QString> optString(const Member &member);
std::optional<bool> optBool(const Member &member);
std::optional<qint64> optInt(const Member &member);
std::optional<double> optNumber(const Member &member);
std::optional<QJsonObject> optObject(const Member &member);
std::optional<QJsonArray> optArray(const Member &member);
std::optional<QDateTime> optDateTime(const Member &member);
std::optional<QStringList> optStringList(const Member &member);
} // namespace member

} // namespace json
