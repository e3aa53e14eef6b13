#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QString>
#include <optional>

// How chat records write their dates: ISO-8601 with milliseconds, "Z" for a
// UTC time and no offset for a local one, so a date read without a zone is
// written back without one.
QString formatRecordDate(const QDateTime &time);
// The same as a JSON text, and none as null: the writer of a date field that
// is always written.
OrderedJson recordDateOrNull(const std::optional<QDateTime> &time);
