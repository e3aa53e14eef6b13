#include "models/record_dates.h"

#include "utils/iso8601.h"

#include <nlohmann/json.hpp>

QString formatRecordDate(const QDateTime &time)
{
    if (time.timeSpec() == Qt::LocalTime)
        return formatIso8601Local(time);
    return formatIso8601Utc(time);
}

OrderedJson recordDateOrNull(const std::optional<QDateTime> &time)
{
    return time ? ordered_json::text(formatRecordDate(*time)) : OrderedJson(nullptr);
}
