#pragma once

#include "models/pagination/paginated_response.h"
#include "models/tracked_event.h"

#include <QCoroTask>

class DioClient;

// The user's tracked events from the main API host.
class CalendarEventRepository
{
public:
    explicit CalendarEventRepository(DioClient &client);

    // The active events as one page; a reply without status "success" gives
    // an empty page. Transport and parse failures reach the caller.
    QCoro::Task<PaginatedResponse<TrackedEvent>> getEvents();

private:
    DioClient &m_client;
};
