#pragma once

#include "models/pagination/paginated_response.h"

#include <QList>

namespace pagination {

// A list the service sends whole, as the one page that holds all of it.
template<typename T> PaginatedResponse<T> wholePage(QList<T> items)
{
    PaginatedResponse<T> page;
    const auto count = static_cast<qint64>(items.size());
    page.items = std::move(items);
    page.pagination = PaginationMeta { 1, count, count, 1, false, false };
    return page;
}

} // namespace pagination
