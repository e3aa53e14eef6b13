#pragma once

#include "utils/ordered_json_writer.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

struct PaginationParams;

// Where a page sits in its list, as the service tells it.
struct PaginationMeta
{
    qint64 page = 1;
    qint64 limit = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    bool hasNext = false;
    bool hasPrevious = false;

    // "limit" is the one tolerant key: a whole number or decimal text, else
    // 0. "hasMore" wins over "hasNext"; without "hasPrevious" any page after
    // the first has one. The other keys throw JsonShapeError on a wrong type.
    static PaginationMeta fromJson(const QJsonObject &json);
    // The page a failed read answers with: the asked page and size, nothing
    // in it and nothing around it.
    static PaginationMeta emptyFor(const PaginationParams &params);

    // page, limit, total, totalPages, hasNext, hasPrevious, in that order;
    // never "hasMore".
    OrderedJson toJson() const;
    // For debug lines; the limit and hasPrevious are left out.
    QString toDebugText() const;

    bool operator==(const PaginationMeta &) const = default;
};

inline size_t qHash(const PaginationMeta &meta, size_t seed = 0) noexcept
{
    return qHashMulti(seed, meta.page, meta.limit, meta.total, meta.totalPages, meta.hasNext, meta.hasPrevious);
}
