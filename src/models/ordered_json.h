#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Records whose written key order is part of what they store (the user record
// in "user_data", the session context) build an ordered JSON value first;
// QJsonObject would sort the keys.
namespace orderedjson {

using Value = nlohmann::ordered_json;

inline Value text(const QString &value)
{
    return value.toStdString();
}

inline Value optText(const std::optional<QString> &value)
{
    return value ? text(*value) : Value(nullptr);
}

inline Value optBool(const std::optional<bool> &value)
{
    return value ? Value(*value) : Value(nullptr);
}

inline QByteArray dump(const Value &value)
{
    return QByteArray::fromStdString(value.dump());
}

inline QJsonObject toObject(const Value &value)
{
    return QJsonDocument::fromJson(dump(value)).object();
}

} // namespace orderedjson
