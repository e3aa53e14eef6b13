#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// ISO-8601 as the service writes it: "Z" or an offset gives UTC, no zone gives
// local time; fractions longer than milliseconds are accepted and cut.
std::optional<QDateTime> parseIso8601(const QString &text);

// UTC with milliseconds and "Z", the form records write back.
QString formatIso8601Utc(const QDateTime &time);

// Local time with milliseconds and no zone designator, the log file's form.
QString formatIso8601Local(const QDateTime &time);
