#pragma once

#include <QJsonObject>

// Where a page sits in its list.
struct PaginationMeta
{
    qint64 page = 1;
    qint64 limit = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    bool hasNext = false;
    bool hasPrevious = false;

    // "limit" may come as numeric text; "hasMore" wins over "hasNext";
    // without "hasPrevious" any page after the first has one.
    static PaginationMeta fromJson(const QJsonObject &json);
    bool operator==(const PaginationMeta &) const = default;
};
