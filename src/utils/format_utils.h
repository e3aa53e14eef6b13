#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// "true" or "false", as the log lines spell a flag.
QString trueOrFalse(bool value);

// "Just now", "5m ago", "3h ago" or "2d ago" for a time `seconds` back, up to
// a week (a time ahead is "Just now"); none for one a week back or more,
// which each list spells its own way.
std::optional<QString> agoWithinAWeek(qint64 seconds);

// Compact counts for tiles and lists: "999", "1.5K", "1.3M".
QString formatCount(qint64 n);

// "59s ago", "3h ago", "2mo ago", "1y ago"; "Never" for no time. Months are
// 30 days and years 365 days.
QString formatRelativeTime(
    const std::optional<QDateTime> &time, const QDateTime &now = QDateTime::currentDateTimeUtc());

// The symbol of a currency code in any case ("eur" -> "€"); an unknown code
// comes back upper-cased.
QString currencySymbol(const QString &code);
