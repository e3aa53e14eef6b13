#pragma once

#include "services/http/http_types.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The reply rules the projects, routines and sequences services share. The
// reply's "status" word is never looked at.
namespace work_replies {

// The items of a list reply: "data" when it is an array, else the "items" of
// an object "data" (an "items" of another kind throws JsonShapeError), else
// none. Elements that are not objects are skipped.
QList<QJsonObject> listItems(const HttpResponse &response);

// "data" when the body and it are objects; else none.
std::optional<QJsonObject> singleData(const HttpResponse &response);

template<typename T> QList<T> parseList(const HttpResponse &response)
{
    QList<T> records;
    for (const QJsonObject &item : listItems(response))
        records.append(T::fromJson(item));
    return records;
}

template<typename T> std::optional<T> parseOne(const HttpResponse &response)
{
    const std::optional<QJsonObject> data = singleData(response);
    if (!data)
        return std::nullopt;
    return T::fromJson(*data);
}

} // namespace work_replies
