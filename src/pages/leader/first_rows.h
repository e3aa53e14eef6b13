#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QDebug>
#include <QList>
#include <QString>
#include <exception>

class DioClient;

namespace leaderpages {

// The first three rows of a paged list, which a leader page's section
// previews. The service is made here and lives while its read runs; read is
// a call on it that returns the page's task. A failure is logged after the
// given words and thrown on, so the section shows its error.
template<typename Row, typename Service, typename Read>
QCoro::Task<QList<Row>> firstThreeRows(DioClient *client, Read read, QString failure)
{
    Service service(*client);
    try {
        PaginationParams params;
        params.page = 1;
        params.limit = 3;
        const PaginatedResponse<Row> page = co_await read(service, params);
        co_return page.items;
    } catch (const std::exception &error) {
        qDebug().noquote() << failure + QString::fromUtf8(error.what());
        throw;
    }
}

} // namespace leaderpages
