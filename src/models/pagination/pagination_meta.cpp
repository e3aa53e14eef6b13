#include "models/pagination/pagination_meta.h"

#include "models/pagination/pagination_params.h"
#include "utils/json_reader.h"

#include <nlohmann/json.hpp>

namespace {
// A whole number, or a value whose text form is a decimal integer; anything
// else (20.5, true, "many") is no usable limit.
qint64 tolerantLimit(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return 0;
    bool ok = false;
    const qint64 parsed = json::textForm(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}
} // namespace

PaginationMeta PaginationMeta::fromJson(const QJsonObject &json)
{
    PaginationMeta meta;
    meta.page = json::integer(json, QStringLiteral("page"), 1);
    meta.limit = tolerantLimit(json.value(QStringLiteral("limit")));
    meta.total = json::integer(json, QStringLiteral("total"));
    meta.totalPages = json::integer(json, QStringLiteral("totalPages"));
    if (const auto hasMore = json::optBool(json, QStringLiteral("hasMore")))
        meta.hasNext = *hasMore;
    else
        meta.hasNext = json::boolean(json, QStringLiteral("hasNext"));
    meta.hasPrevious = json::optBool(json, QStringLiteral("hasPrevious")).value_or(meta.page > 1);
    return meta;
}

PaginationMeta PaginationMeta::emptyFor(const PaginationParams &params)
{
    return PaginationMeta { params.page, params.limit, 0, 0, false, false };
}

OrderedJson PaginationMeta::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["page"] = page;
    out["limit"] = limit;
    out["total"] = total;
    out["totalPages"] = totalPages;
    out["hasNext"] = hasNext;
    out["hasPrevious"] = hasPrevious;
    return out;
}

QString PaginationMeta::toDebugText() const
{
    return QStringLiteral("PaginationMeta(page: %1/%2, items: %3, hasNext: %4)")
        .arg(page)
        .arg(totalPages)
        .arg(total)
        .arg(hasNext ? QStringLiteral("true") : QStringLiteral("false"));
}
