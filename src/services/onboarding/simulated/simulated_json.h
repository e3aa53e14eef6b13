#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// Small JSON helpers the simulated backend's files share.
namespace simulated_json {

// The map entries of a list, in order; other entries dropped.
inline QJsonArray mapEntries(const QJsonArray &list)
{
    QJsonArray maps;
    for (const QJsonValue &value : list) {
        if (value.isObject())
            maps.append(value);
    }
    return maps;
}

inline QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace simulated_json
