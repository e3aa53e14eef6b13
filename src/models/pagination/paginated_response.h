#pragma once

#include "models/pagination/pagination_meta.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>

// One page of a list with where it sits. A value of the wrong JSON type, or
// a failing item parser, throws; the caller catches it.
template<typename T> struct PaginatedResponse
{
    QList<T> items;
    PaginationMeta pagination;
    std::optional<QJsonObject> metadata;

    static PaginatedResponse fromJson(const QJsonObject &json, const std::function<T(const QJsonValue &)> &parseItem)
    {
        PaginatedResponse page;
        if (const auto items = json::optArray(json, QStringLiteral("items"))) {
            page.items.reserve(items->size());
            for (const QJsonValue &item : *items)
                page.items.append(parseItem(item));
        }
        if (const auto meta = json::optObject(json, QStringLiteral("pagination")))
            page.pagination = PaginationMeta::fromJson(*meta);
        else
            page.pagination = PaginationMeta { 1, 20, page.items.size(), 1, false, false };
        page.metadata = json::optObject(json, QStringLiteral("metadata"));
        return page;
    }
};
