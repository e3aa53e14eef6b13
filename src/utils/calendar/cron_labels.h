#pragma once

#include <QString>
#include <optional>

// A routine's schedule in words: from its interval when it has one ("Every 2
// hours"), else from its cron expression ("Weekdays at 5:30 PM"), else
// "On a custom schedule".
QString cadenceLabel(const std::optional<QString> &cron, std::optional<qint64> intervalMinutes = std::nullopt);

// The short label plans and goals show for their cron schedule ("Monday
// mornings", "Every morning", ...), or "Custom schedule".
QString cronToLabel(const QString &cron);

// The trimmed expression when cronToLabel has no better label than
// "Custom schedule", so the raw schedule is still one hover away; else "".
QString cronTooltip(const QString &cron);
