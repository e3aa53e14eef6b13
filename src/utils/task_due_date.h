#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// A due date as the task lists say it: "Today", "Tomorrow", "Yesterday",
// else the day of the month and the English month ("5 Mar"); none for no
// date. Days are calendar days in local time, counted from `today`.
std::optional<QString> formatTaskDueDate(const std::optional<QDateTime> &due, const QDate &today);
