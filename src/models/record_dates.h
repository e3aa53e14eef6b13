#pragma once

#include <QDateTime>
#include <QString>

// How chat records write their dates: ISO-8601 with milliseconds, "Z" for a
// UTC time and no offset for a local one, so a date read without a zone is
// written back without one.
QString formatRecordDate(const QDateTime &time);
