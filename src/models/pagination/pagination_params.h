#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrlQuery>

// The page request of every paged list: the page counted from 1 and its size.
struct PaginationParams
{
    qint64 page = 1;
    qint64 limit = 20;

    // "page" and "limit" in decimal; services add their own filters after.
    QUrlQuery toQueryParams() const
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("page"), QString::number(page));
        query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
        return query;
    }

    QString toDebugText() const { return QStringLiteral("PaginationParams(page: %1, limit: %2)").arg(page).arg(limit); }

    bool operator==(const PaginationParams &) const = default;
};

inline size_t qHash(const PaginationParams &params, size_t seed = 0) noexcept
{
    return qHashMulti(seed, params.page, params.limit);
}
