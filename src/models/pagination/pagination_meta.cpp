#include "models/pagination/pagination_meta.h"

#include "utils/json_reader.h"

PaginationMeta PaginationMeta::fromJson(const QJsonObject &json)
{
    PaginationMeta meta;
    const QJsonValue limit = json.value(QStringLiteral("limit"));
    if (limit.isString()) {
        bool ok = false;
        const qint64 parsed = limit.toString().trimmed().toLongLong(&ok);
        meta.limit = ok ? parsed : 0;
    } else if (limit.isDouble()) {
        meta.limit = static_cast<qint64>(limit.toDouble());
    }
    meta.page = json::integer(json, QStringLiteral("page"), 1);
    meta.total = json::integer(json, QStringLiteral("total"));
    meta.totalPages = json::integer(json, QStringLiteral("totalPages"));
    if (const auto hasMore = json::optBool(json, QStringLiteral("hasMore")))
        meta.hasNext = *hasMore;
    else
        meta.hasNext = json::boolean(json, QStringLiteral("hasNext"));
    meta.hasPrevious = json::optBool(json, QStringLiteral("hasPrevious")).value_or(meta.page > 1);
    return meta;
}
