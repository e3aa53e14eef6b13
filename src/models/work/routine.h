#pragma once

#include "models/work/work_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A job the assistant runs on a schedule, shown to the user as a check-in.
struct Routine
{
    QString id;
    QString name = QStringLiteral("Untitled check-in");
    RoutineStatus status = RoutineStatus::unknown;
    std::optional<QString> description;
    std::optional<QString> cronExpression;
    std::optional<qint64> intervalMinutes;
    std::optional<QDateTime> lastFiredAt;
    std::optional<QString> lastErrorMessage;

    // Throws JsonShapeError for a value of the wrong kind under a checked key
    // (a text under "intervalMinutes", even a numeric one).
    static Routine fromJson(const QJsonObject &json);
};
