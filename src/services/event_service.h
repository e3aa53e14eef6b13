#pragma once

#include "models/tracked_event.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class DioClient;

// The calendar page's active events.
class EventService
{
public:
    // None when the events cannot be read, which the page tells apart from
    // an empty calendar.
    static QCoro::Task<std::optional<QList<TrackedEvent>>> getActiveEvents(DioClient *client);
};
