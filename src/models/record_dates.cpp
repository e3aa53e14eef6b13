#include "models/record_dates.h"

#include "utils/iso8601.h"

QString formatRecordDate(const QDateTime &time)
{
    if (time.timeSpec() == Qt::LocalTime)
        return formatIso8601Local(time);
    return formatIso8601Utc(time);
}
