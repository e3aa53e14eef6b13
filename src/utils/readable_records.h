#pragma once

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

namespace record {

// A list of records, forgiving: a value that is not a list gives none, and
// an element that is not an object or does not read (JsonShapeError) is
// skipped, so one bad element never costs the rest. For views that parse on
// every paint, where a skipped element is not logged.
template<typename T> QList<T> readableRecords(const QJsonValue &value)
{
    QList<T> records;
    if (!value.isArray())
        return records;
    const QJsonArray list = value.toArray();
    for (const QJsonValueConstRef item : list) {
        if (!item.isObject())
            continue;
        try {
            records.append(T::fromJson(item.toObject()));
        } catch (const JsonShapeError &) { }
    }
    return records;
}

} // namespace record
