#pragma once

#include <QUrlQuery>

// The page request of every paged list.
struct PaginationParams
{
    qint64 page = 1;
    qint64 limit = 20;

    QUrlQuery toQueryParams() const
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("page"), QString::number(page));
        query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
        return query;
    }
};
